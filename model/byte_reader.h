// SPDX-License-Identifier: MIT
// A file's bytes as a reader pulls them: the libraries that parse XML and JSON ask for the next
// bytes when they want them, and a text reader takes them block by block, so that no reader
// holds more of a file than the block it is on.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// Puts the next bytes, at most size of them, into buffer and says how many; 0 at the end, or
// where the source stopped reading (it keeps the reason itself).
using ByteReader = std::function<std::size_t(char* buffer, std::size_t size)>;

// the bytes of a text held whole, at most chunk of them at each call (a small chunk shows that a
// reader copes with a number or a line cut between two blocks)
ByteReader bytes_of_text(std::string_view text, std::size_t chunk = 65536);
