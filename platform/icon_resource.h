// SPDX-License-Identifier: MIT
// Icons as data: our own addition to the platform, the one form of the program's icon for both
// builds. The pixels come from the desktop's picture of the icon (packaging/varnolt-32.png),
// decoded on the build machine (platform/write_icon_pixels.cpp). On Linux the layer keeps a
// registered icon for LoadIconA, and a frame whose class has it shows it (_NET_WM_ICON). On
// Windows the build writes every icon that register_resources registers into the module's
// resources (platform/win32/write_resources.cpp), so that LoadIconA finds it by name, as it
// finds any icon.
#pragma once

struct IconPixels {
    int width;
    int height;
    const unsigned char* rgba;  // rows from the top, 4 bytes a pixel, alpha 0 transparent
};

// makes the pixels known as the icon resource of that name; the layer keeps the pointer, so
// the pixels must live as long as the program
void register_icon_resource(HINSTANCE instance, const char* name, const IconPixels* pixels);
