// SPDX-License-Identifier: MIT
// The module and its resources: the program's own module, its file name, the icons the program
// registers, and the stock icon and cursor.
#include "platform/internal.h"

#include <FL/Fl_RGB_Image.H>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <system_error>

struct PlatformInstance {
    int unused;
};

struct PlatformIcon {
    std::string name;
    std::unique_ptr<Fl_RGB_Image> image;  // over the registered pixels; none for the stock icon
};

struct PlatformCursor {
    int unused;
};

namespace {

// the stock resources are the integer names from 32512 on; the module itself has none
constexpr std::uintptr_t first_stock_resource = 32512;
constexpr std::uintptr_t last_stock_resource = 32651;

bool is_stock_resource(HINSTANCE instance, const char* name)
{
    const auto value = reinterpret_cast<std::uintptr_t>(name);
    return !instance && value >= first_stock_resource && value <= last_stock_resource;
}

// a list, so that a handle keeps pointing at its icon as more are registered
std::list<PlatformIcon>& registered_icons()
{
    static std::list<PlatformIcon> icons;
    return icons;
}

}  // namespace

HINSTANCE GetModuleHandleA(const char* module_name)
{
    static PlatformInstance module{};
    return module_name ? nullptr : &module;
}

DWORD GetModuleFileNameA(HMODULE module, char* file_name, DWORD size)
{
    if (module && module != GetModuleHandleA(nullptr)) return 0;
    std::error_code error;
    const std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error || path.empty() || !file_name || size == 0) return 0;
    if (path.size() + 1 > size) {
        // as the platform does since Vista: cut short, still terminated
        std::memcpy(file_name, path.c_str(), size - 1);
        file_name[size - 1] = '\0';
        return size;
    }
    std::memcpy(file_name, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

void register_icon_resource(HINSTANCE, const char* name, const IconPixels* pixels)
{
    if (!name || !pixels || !pixels->rgba || pixels->width <= 0 || pixels->height <= 0) return;
    for (PlatformIcon& icon : registered_icons())
        if (icon.name == name) return;
    registered_icons().push_back(
        PlatformIcon{name, std::make_unique<Fl_RGB_Image>(pixels->rgba, pixels->width, pixels->height, 4)});
}

HICON LoadIconA(HINSTANCE instance, const char* name)
{
    static PlatformIcon stock_icon{};
    if (is_stock_resource(instance, name)) return &stock_icon;
    // the module's own icons, by name (an integer name is never one of them)
    if (!name || reinterpret_cast<std::uintptr_t>(name) < 0x10000 || instance != GetModuleHandleA(nullptr)) return nullptr;
    for (PlatformIcon& icon : registered_icons())
        if (icon.name == name) return &icon;
    return nullptr;
}

std::string program_name()
{
    char path[4096] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path) return "";
    return std::filesystem::path(path).filename().string();
}

const Fl_RGB_Image* icon_image(HICON icon)
{
    return icon ? icon->image.get() : nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, const char* name)
{
    static PlatformCursor stock_cursor{};
    return is_stock_resource(instance, name) ? &stock_cursor : nullptr;
}
