// SPDX-License-Identifier: MIT
// The viewer keeps settings between runs (settings.ini in the user's config folder): a test
// that starts it must not read the user's or an earlier test's, nor leave its own for the next.
#pragma once

#include <cstdlib>
#include <filesystem>

// Points the programs started from now on at a config folder of their own, inside folder,
// empty until they save there.
inline void use_private_settings(const std::filesystem::path& folder)
{
    setenv("XDG_CONFIG_HOME", (folder / "config").string().c_str(), 1);
}
