// SPDX-License-Identifier: MIT
// Where settings.ini lives, and reading and saving it.
//
// It lives in $XDG_CONFIG_HOME/varnolt/ (~/.config/varnolt/ where that is unset) on Linux and
// in %APPDATA%\varnolt\ on Windows. A save writes a temporary file beside it, flushes it to the
// disk and renames it over the old one, so that a crash at any moment leaves either the old
// file or the new one, whole. A file that could not be read is left alone until the user
// saves; that save keeps it beside the new one as settings.ini.bad.
#pragma once

#include <string>
#include <string_view>

#include "model/settings.h"

constexpr const char* settings_file_name = "settings.ini";

// The file's path from the environment's values (null for an unset variable): on Linux
// xdg_config_home when it is an absolute path, else home/.config; on Windows appdata. Empty
// when none of them names a folder.
std::string settings_path_from(const char* xdg_config_home, const char* home, const char* appdata);
// settings_path_from this process's environment
std::string settings_path();

enum class SettingsState {
    Missing,  // no file there (or no place for one): the defaults
    Read,     // read and parsed
    Broken,   // there, but it could not be read or parsed: the defaults
};

struct SettingsLoad {
    SettingsState state = SettingsState::Missing;
    Settings settings;   // the file's, or the defaults
    std::string text;    // the file's text when it was read, for the next save to rewrite
    std::string problem; // Broken: one line that says which line of which file, and why
};

// The largest settings file read, bytes; anything longer is no settings file.
constexpr long max_settings_bytes = 1 << 20;

SettingsLoad read_settings_file(const std::string& path);

// Saves text as the file at path, making its folder where it is missing. With keep_old, the
// file there is first kept as path + ".bad" (a copy, or the file itself moved where it cannot be
// read). before_rename, when given, is called once the
// new text is written and flushed, just before it takes the old file's place. "" on success,
// otherwise why the file could not be saved (the old one is then still there, whole).
std::string write_settings_file(const std::string& path, std::string_view text, bool keep_old,
                                void (*before_rename)() = nullptr);
