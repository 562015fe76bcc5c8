// SPDX-License-Identifier: MIT
// The scene the viewer opens when no file is named: default.txt in the current folder, as
// always; without one there, the scene installed with the program, found from where the
// program itself is, so that it is found wherever the program was installed (and the program
// in its build tree finds the build tree's link to the source tree's scene the same way).
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "model/printable_text.h"
#include "shell/shell.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* default_orbit_file = "default.txt";

}  // namespace

std::string program_folder()
{
    char program[4096] = {};
    const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    if (length == 0 || length >= sizeof program) return "";
    return fs::path(program).parent_path().string();
}

std::string installed_scene_path()
{
    const std::string folder = program_folder();
    if (folder.empty()) return "";
    return (fs::path(folder) / VARNOLT_SCENE_FROM_PROGRAM).lexically_normal().string();
}

std::string choose_startup_scene(const char* named)
{
    if (named) return named;
    std::error_code error;
    // A default.txt that is there but cannot be read is the user's to hear about, not to
    // be passed over for another.
    if (fs::exists(fs::symlink_status(default_orbit_file, error))) return default_orbit_file;
    const std::string own = installed_scene_path();
    if (own.empty() || !fs::exists(own, error)) return default_orbit_file;
    tell_note(std::string("no ") + default_orbit_file + " in the current folder, so reading " + printable_text(own));
    return own;
}
