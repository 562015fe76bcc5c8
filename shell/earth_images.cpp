// SPDX-License-Identifier: MIT
// Finding and reading the Earth's pictures at start. They come from Debian's xplanet-images
// package and are read where it installs them, never copied into the program; the Windows
// download carries them in its folder images, beside the program. Without them the Earth is the
// plain sphere, and the user is told which file is missing.
//
// Decoding a picture takes some tens of milliseconds, so the two are decoded at once on two
// threads of their own, started before the window is made and met when its rendering context
// is set up. Each thread writes only its own picture; nothing else is shared.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "model/printable_text.h"
#include "render/earth_image.h"
#include "render/image_file.h"
#include "shell/shell.h"

namespace {

#ifndef _WIN32
constexpr const char* installed_image_folder = "/usr/share/xplanet/images";
#endif
constexpr const char* day_image_name = "earth.jpg";
constexpr const char* night_image_name = "night.jpg";

bool plain_earth = false;

struct PictureRead {
    std::string path;
    DecodedImage image;
    std::string why;
    bool read = false;
    std::thread worker;

    void start(const std::string& file)
    {
        path = file;
        worker = std::thread([this] { read = read_image_file(path.c_str(), image, why); });
    }
    // waits for the picture; false when it was never asked for
    bool finish()
    {
        if (!worker.joinable()) return false;
        worker.join();
        return true;
    }
    ~PictureRead()
    {
        if (worker.joinable()) worker.join();
    }
};
PictureRead day;
PictureRead night;

}  // namespace

void use_plain_earth()
{
    plain_earth = true;
}

std::string earth_image_folder()
{
    const char* chosen = std::getenv("VARNOLT_EARTH_IMAGES");
    const bool named = chosen && chosen[0] != '\0';
#ifdef _WIN32
    // The pictures that came with the program win; where there are none beside it, a message
    // names the place they belong in.
    const std::filesystem::path beside = std::filesystem::path(program_folder()) / "images";
    std::error_code error;
    if (!named || std::filesystem::is_regular_file(beside / day_image_name, error)) return beside.string();
    return chosen;
#else
    return named ? chosen : installed_image_folder;
#endif
}

void start_reading_earth_images()
{
    if (plain_earth || day.worker.joinable()) return;
    const std::string folder = earth_image_folder();
    day.start((std::filesystem::path(folder) / day_image_name).string());
    night.start((std::filesystem::path(folder) / night_image_name).string());
}

void load_earth_images()
{
    forget_earth_images();
    if (plain_earth) return;
    start_reading_earth_images();
    day.finish();
    night.finish();
    if (!day.read) {
        tell_note("cannot read the Earth's picture " + printable_text(day.path) + ": " + day.why +
                  "; the Earth is drawn as a plain sphere");
    } else {
        if (!night.read)
            tell_note("cannot read the Earth's night picture " + printable_text(night.path) + ": " + night.why +
                      "; the night side is drawn dark");
        if (!upload_earth_images(day.image, night.read ? &night.image : nullptr))
            tell_note("the Earth's picture could not be made a texture; the Earth is drawn as a plain sphere");
    }
    // The pictures live only until they are uploaded.
    day.image = DecodedImage{};
    night.image = DecodedImage{};
}
