// SPDX-License-Identifier: MIT
// Points XDG_CACHE_HOME at a folder for as long as it lives, so that the downloads of the
// programs (and of children started meanwhile, which take the variable from the test) go into
// a cache of the test's own; the variable is put back as it was after.
#pragma once

#include <cstdlib>
#include <string>

class ScopedCacheHome {
public:
    explicit ScopedCacheHome(const std::string& folder)
    {
        const char* kept = std::getenv("XDG_CACHE_HOME");
        had_ = kept != nullptr;
        if (kept) kept_ = kept;
        setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    }
    ~ScopedCacheHome()
    {
        if (had_) setenv("XDG_CACHE_HOME", kept_.c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
    }
    ScopedCacheHome(const ScopedCacheHome&) = delete;
    ScopedCacheHome& operator=(const ScopedCacheHome&) = delete;

private:
    bool had_ = false;
    std::string kept_;
};
