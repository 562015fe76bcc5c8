// SPDX-License-Identifier: MIT
// What the download tests call a readable body: one with a first line of an element set. The
// programs pass their own scene reader instead.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline bool holds_element_lines(const std::string& path, std::string& why)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    if (text.starts_with("1 ") || text.find("\n1 ") != std::string::npos) return true;
    why = "no element sets in it";
    return false;
}
