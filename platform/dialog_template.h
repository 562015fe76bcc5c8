// SPDX-License-Identifier: MIT
// Dialog templates as data: our own addition to the platform, the one form of a dialog's
// layout for both builds. On Linux the layer builds FLTK widgets from a registered template.
// On Windows the build writes every template that register_resources registers into the
// module's resource script (platform/win32/write_resources.cpp), so that DialogBoxParamA
// finds it by name as a resource, as it finds any dialog.
#pragma once

// A dialog template as data: sizes and positions in dialog units of the template's font
// (x units are a quarter of the font's average character width, y units an eighth of its
// height). Class names are "button", "edit", "static" and "listbox"; id -1 marks a control
// nobody reads.
// Written with designated initialisers, each control reads as
// {.class_name = "edit", .id = 210, .style = edit_style, .x = 176, .y = 2, .width = 50, .height = 10};
// a control's text is empty unless given.
struct DialogControl {
    const char* class_name = "";
    int id = -1;
    DWORD style = 0;
    short x = 0;
    short y = 0;
    short width = 0;
    short height = 0;
    const char* text = "";
};

struct DialogTemplate {
    const char* name = "";  // the name DialogBoxParamA is given, for example "DIALOG1"
    DWORD style = 0;
    short x = 0;
    short y = 0;
    short width = 0;
    short height = 0;
    const char* caption = "";
    const char* font_name = "";
    int font_points = 0;
    const DialogControl* controls = nullptr;
    int control_count = 0;
};

// makes a template known under its name for DialogBoxParamA (the program's resources);
// the layer keeps the pointer, so the template must live as long as the program
void register_dialog_template(HINSTANCE instance, const DialogTemplate* dialog_template);
