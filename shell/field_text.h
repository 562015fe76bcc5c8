// How the OrbitElements dialog shows numbers.
#pragma once

// a double with 8 significant digits in the %g style (exponent form below 1e-4 and from 1e8
// on, trailing zeros dropped); out holds 32 bytes, which any double fits
void format_element(double value, char* out);
