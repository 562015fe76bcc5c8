// SPDX-License-Identifier: MIT
// settings.ini on the disk. Paths are UTF-8 in both builds (on Windows the program's manifest
// makes that the process's code page).
#include "model/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "model/printable_text.h"

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// Works out the settings file's path from the environment, loads the file into a SettingsLoad and
// replaces it on a save. An empty path stands for having no folder: the read then gives the
// defaults and the write an error text. Trouble with the disk comes back as a message, in the
// problem of a SettingsLoad or as the result of the write. A load hands on the file's text only
// when it parsed.
constexpr char separator = '\\';
#else
constexpr char separator = '/';
#endif

bool is_set(const char* value)
{
    return value && value[0] != '\0';
}

std::string folder_of(const std::string& path)
{
    const std::size_t last = path.find_last_of(separator == '/' ? "/" : "/\\");
    return last == std::string::npos ? std::string() : path.substr(0, last);
}

std::string name_of(const std::string& path)
{
    const std::size_t last = path.find_last_of(separator == '/' ? "/" : "/\\");
    return last == std::string::npos ? path : path.substr(last + 1);
}

int process_id()
{
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

// the written bytes on the disk itself, not only in the system's cache, before the rename
// makes them the file
bool flush_to_disk(std::FILE* file)
{
    // The buffer of stdio goes to the system first, since the call below can push to the disk only
    // what the system has been given.
    if (std::fflush(file) != 0) return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

std::string reason(int error)
{
    return std::strerror(error);
}

}  // namespace

std::string settings_path_from(const char* xdg_config_home, const char* home, const char* appdata)
{
#ifdef _WIN32
    (void)xdg_config_home;
    (void)home;
    if (!is_set(appdata)) return "";
    return std::string(appdata) + "\\varnolt\\" + settings_file_name;
#else
    (void)appdata;
    // a relative folder is no folder of the user's: the base directory rules say to ignore it
    if (is_set(xdg_config_home) && xdg_config_home[0] == '/')
        return std::string(xdg_config_home) + "/varnolt/" + settings_file_name;
    if (!is_set(home)) return "";
    return std::string(home) + "/.config/varnolt/" + settings_file_name;
#endif
}

std::string settings_path()
{
    return settings_path_from(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), std::getenv("APPDATA"));
}

SettingsLoad read_settings_file(const std::string& path)
{
    SettingsLoad load;
    if (path.empty()) return load;
    const std::string shown = printable_text(path);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        // With no file there, load goes back as Missing with the defaults, not as Broken. ENOTDIR
        // covers a path in which something used as a folder is a file.
        if (errno == ENOENT || errno == ENOTDIR) return load;
        load.state = SettingsState::Broken;
        load.problem = "cannot read " + shown + ": " + reason(errno);
        return load;
    }
    std::string text;
    char buffer[4096];
    bool too_long = false;
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
        // Checked after each block, so a huge file costs at most one block past the limit. A file
        // of exactly 1048576 bytes is still accepted.
        if (static_cast<long>(text.size()) > max_settings_bytes) {
            too_long = true;
            break;
        }
    }
    // The loop ends alike at the end of the file and on an error; ferror tells them apart and must
    // be asked before fclose.
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed || too_long) {
        load.state = SettingsState::Broken;
        load.problem = failed ? "cannot read " + shown + ": " + reason(error)
                              : shown + " is longer than " + std::to_string(max_settings_bytes) +
                                    " bytes; no settings file is";
        return load;
    }
    SettingsProblem problem;
    if (!parse_settings(text, load.settings, problem)) {
        load.state = SettingsState::Broken;
        load.problem = shown + " line " + std::to_string(problem.line) + ": " + problem.why;
        return load;
    }
    load.state = SettingsState::Read;
    load.text = std::move(text);
    return load;
}

std::string write_settings_file(const std::string& path, std::string_view text, bool keep_old,
                                void (*before_rename)())
{
    if (path.empty()) return "there is no folder for the settings (neither XDG_CONFIG_HOME nor HOME is set)";
    const std::string shown = printable_text(path);
    const std::string folder = folder_of(path);
    std::error_code error;
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, error);
        if (error) return "cannot make the folder " + printable_text(folder) + ": " + error.message();
    }
    // A name of this process's own, so that two viewers saving at once never write one file.
    const std::string temporary = path + "." + std::to_string(process_id()) + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return "cannot write " + printable_text(temporary) + ": " + reason(errno);
    // The flush runs only if all bytes were taken; a short write must not go on to replace the old
    // file.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && flush_to_disk(file);
    const int write_error = errno;
    // fclose stands first in the test so that the file is closed in both cases; Windows would not
    // let an open one be removed or renamed.
    if (std::fclose(file) != 0 || !written) {
        std::remove(temporary.c_str());
        return "cannot write " + printable_text(temporary) + ": " + reason(write_error);
    }
    if (before_rename) before_rename();
    if (keep_old) {
        // a copy, so that the file stays where it is until the new one replaces it in one step;
        // one the program cannot read is moved instead
        const std::string kept = path + ".bad";
        std::filesystem::copy_file(path, kept, std::filesystem::copy_options::overwrite_existing, error);
        // The same error is used again: a move that succeeds clears it, so the test below sees
        // only what still failed. No old file at all is no failure, for there is nothing to keep.
        if (error && error != std::errc::no_such_file_or_directory) std::filesystem::rename(path, kept, error);
        if (error && error != std::errc::no_such_file_or_directory) {
            std::remove(temporary.c_str());
            return "cannot keep the old " + name_of(path) + " as " + name_of(path) + ".bad: " + error.message();
        }
    }
    // The temporary lies in the same folder as path, so the new file takes the old one's place by
    // a change of name, without its bytes being copied.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        return "cannot replace " + shown + ": " + error.message();
    }
    return "";
}
