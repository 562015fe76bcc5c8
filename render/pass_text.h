// SPDX-License-Identifier: MIT
// The words the viewer says of whether a pass can be seen, the same wherever a pass is shown:
// the facts text's line for the next pass, and any list of passes.
#pragma once

#include <cstddef>

#include "orbit/passes.h"

// "visible 18:42:10 to 18:46:30, up to 41 deg": the visible part's ends in UTC, to the nearest
// second, each with its day ("Jun 26 01:00:00") where the part does not lie on the day the pass
// rises (or is under way) on, and how high the body stands in it; or "not visible, because"
// and what the pass lacks: "it is in the Earth's shadow", "the sky is not dark", or both at no
// time together. At most 62 characters, written into out (size bytes, the zero included, cut
// to fit) without allocating, for a frame to call; the length of the whole text is returned.
constexpr std::size_t pass_visibility_text_size = 64;  // bytes that hold any of them
int pass_visibility_text(const Pass& pass, char* out, std::size_t size);
