// The module and its resources: the program's own module, its file name, and the stock icon
// and cursor (the module itself has no resources of these kinds).
#include "platform/internal.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

struct PlatformInstance {
    int unused;
};

struct PlatformIcon {
    int unused;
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

HICON LoadIconA(HINSTANCE instance, const char* name)
{
    static PlatformIcon stock_icon{};
    return is_stock_resource(instance, name) ? &stock_icon : nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, const char* name)
{
    static PlatformCursor stock_cursor{};
    return is_stock_resource(instance, name) ? &stock_cursor : nullptr;
}
