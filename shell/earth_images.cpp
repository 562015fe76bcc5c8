// Finding and reading the Earth's pictures at start. They come from Debian's xplanet-images
// package and are read where it installs them, never copied into the program: without them the
// Earth is the plain sphere, and the user is told which file is missing.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/earth_image.h"
#include "render/image_file.h"
#include "shell/shell.h"

namespace {

constexpr const char* installed_image_folder = "/usr/share/xplanet/images";
constexpr const char* day_image_name = "earth.jpg";
constexpr const char* night_image_name = "night.jpg";

bool plain_earth = false;

}  // namespace

void use_plain_earth()
{
    plain_earth = true;
}

std::string earth_image_folder()
{
    const char* chosen = std::getenv("VARNOLT_EARTH_IMAGES");
    return chosen && chosen[0] != '\0' ? chosen : installed_image_folder;
}

void load_earth_images()
{
    forget_earth_images();
    if (plain_earth) return;
    const std::string folder = earth_image_folder();
    const std::string day_path = folder + "/" + day_image_name;
    const std::string night_path = folder + "/" + night_image_name;
    std::string why;
    // Each picture lives only until it is uploaded.
    DecodedImage day;
    if (!read_image_file(day_path.c_str(), day, why)) {
        std::fprintf(stderr, "varnolt: cannot read the Earth's picture %s: %s; the Earth is drawn as a plain sphere\n",
                     day_path.c_str(), why.c_str());
        return;
    }
    DecodedImage night;
    const bool have_night = read_image_file(night_path.c_str(), night, why);
    if (!have_night)
        std::fprintf(stderr, "varnolt: cannot read the Earth's night picture %s: %s; the night side is drawn dark\n",
                     night_path.c_str(), why.c_str());
    if (!upload_earth_images(day, have_night ? &night : nullptr))
        std::fprintf(stderr, "varnolt: the Earth's picture could not be made a texture; the Earth is drawn as a plain sphere\n");
}
