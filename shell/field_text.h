// SPDX-License-Identifier: MIT
// How the OrbitElements dialog shows numbers.
#pragma once

// a double as the shortest text that reads back to the very same double, in plain decimal
// unless exponent form is shorter (so 26353.54791667 stays 26353.54791667 and 1e-30 is 1e-30);
// infinities and NaN show as inf, -inf and nan, which read back as 0. out holds 32 bytes,
// which any double fits with its terminating zero.
void format_element(double value, char* out);
