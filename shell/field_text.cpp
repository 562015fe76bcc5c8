#include "shell/field_text.h"

#include <cstdio>

void format_element(double value, char* out)
{
    std::snprintf(out, 32, "%.8g", value);
}
