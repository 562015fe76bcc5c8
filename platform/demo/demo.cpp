// SPDX-License-Identifier: MIT
// A small program on the platform layer alone, to see it work: a window with the two-item
// menu whose client area GL clears to a colour each frame (with a turning triangle, so the
// frames can be seen coming), "File" opening the file chooser, "Edit..." a dialog built from
// a template in which a colour can be typed. The dialog may be opened more than once.
#include "platform/platform.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int file_command = 101;
constexpr int edit_command = 201;
constexpr int apply_id = 202;
constexpr int red_id = 203;
constexpr int green_id = 204;
constexpr int blue_id = 205;
constexpr int path_id = 206;

constexpr DWORD dialog_style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD button_style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr DWORD edit_style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT;
constexpr DWORD label_style = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;

const DialogControl colour_controls[] = {
    {"button", apply_id, button_style, 150, 4, 40, 10, "Apply"},
    {"edit", red_id, edit_style, 50, 4, 50, 10, ""},
    {"edit", green_id, edit_style, 50, 16, 50, 10, ""},
    {"edit", blue_id, edit_style, 50, 28, 50, 10, ""},
    {"static", -1, label_style, 10, 4, 40, 10, "red"},
    {"static", -1, label_style, 10, 16, 40, 10, "green"},
    {"static", -1, label_style, 10, 28, 40, 10, "blue"},
    {"static", path_id, label_style, 10, 42, 180, 10, ""},
};
const DialogTemplate colour_dialog{"DEMODIALOG", dialog_style, 0, 0, 200, 56, "Demo Colour", "system", 10,
                                   colour_controls, static_cast<int>(sizeof colour_controls / sizeof colour_controls[0])};

constexpr PIXELFORMATDESCRIPTOR request{40, 1, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
                                        PFD_TYPE_RGBA, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0,
                                        PFD_MAIN_PLANE, 0, 0, 0, 0};

HINSTANCE instance = nullptr;
float clear_colour[3] = {0.10f, 0.25f, 0.45f};
float turn = 0.0f;  // degrees
std::string last_file = "(no file chosen yet)";

void draw_frame()
{
    if (!wglGetCurrentContext()) return;
    glClearColor(clear_colour[0], clear_colour[1], clear_colour[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glRotatef(turn, 0.0f, 0.0f, 1.0f);
    glBegin(GL_TRIANGLES);
    glColor3f(1.0f, 0.8f, 0.2f);
    glVertex2f(0.0f, 0.6f);
    glColor3f(0.9f, 0.3f, 0.2f);
    glVertex2f(-0.5f, -0.4f);
    glColor3f(0.3f, 0.8f, 0.4f);
    glVertex2f(0.5f, -0.4f);
    glEnd();
    SwapBuffers(wglGetCurrentDC());
}

void show_colour(HWND dialog)
{
    const int ids[3] = {red_id, green_id, blue_id};
    for (int i = 0; i < 3; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", clear_colour[i]);
        SetDlgItemTextA(dialog, ids[i], text);
    }
    SetDlgItemTextA(dialog, path_id, last_file.c_str());
}

INT_PTR colour_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        show_colour(dialog);
        return 0;
    case WM_COMMAND:
        if (wParam == IDCANCEL) {
            EndDialog(dialog, 0);
            return 1;
        }
        if (wParam == apply_id) {
            const int ids[3] = {red_id, green_id, blue_id};
            for (int i = 0; i < 3; ++i) {
                char text[100];
                GetDlgItemTextA(dialog, ids[i], text, sizeof text);
                clear_colour[i] = static_cast<float>(std::strtod(text, nullptr));
            }
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

void choose_file(HWND window)
{
    char folder[512];
    GetCurrentDirectoryA(sizeof folder, folder);
    char file[256] = "";
    OPENFILENAMEA request_record{};
    request_record.lStructSize = 76;
    request_record.hwndOwner = window;
    request_record.lpstrFilter = "Orbit File (*.TXT)\0*.TXT\0All Files (*.*)\0*.*\0";
    request_record.nFilterIndex = 1;
    request_record.lpstrFile = file;
    request_record.nMaxFile = sizeof file;
    request_record.lpstrInitialDir = folder;
    request_record.lpstrTitle = "OPENFILENAME";
    request_record.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    request_record.lpstrDefExt = "*";
    if (GetOpenFileNameA(&request_record)) {
        last_file = file;
        MessageBoxA(window, file, "Chosen", MB_OK);
    }
}

LRESULT demo_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        HMENU menu = CreateMenu();
        AppendMenuA(menu, MF_STRING, file_command, "File");
        AppendMenuA(menu, MF_STRING, edit_command, "Edit...");
        SetMenu(window, menu);
        HDC dc = GetDC(window);
        const int format = ChoosePixelFormat(dc, &request);
        if (format == 0 || !SetPixelFormat(dc, format, &request)) {
            MessageBoxA(nullptr, "ChoosePixelFormat \xE5\xA4\xB1\xE6\x95\x97", "Error", MB_OK);
            return 1;
        }
        wglMakeCurrent(dc, wglCreateContext(dc));
        return 1;
    }
    case WM_SIZE:
        if (wglGetCurrentContext()) glViewport(0, 0, LOWORD(lParam), HIWORD(lParam));
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        draw_frame();
        EndPaint(window, &paint);
        return 1;
    }
    case WM_COMMAND:
        if (wParam == file_command) choose_file(window);
        if (wParam == edit_command) DialogBoxParamA(instance, "DEMODIALOG", nullptr, colour_proc, 0);
        return 0;
    case WM_CLOSE: {
        HGLRC context = wglGetCurrentContext();
        wglMakeCurrent(nullptr, nullptr);
        if (context) wglDeleteContext(context);
        DestroyWindow(window);
        return 1;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 1;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int main()
{
    instance = GetModuleHandleA(nullptr);
    register_dialog_template(instance, &colour_dialog);
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = demo_proc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.lpszClassName = "PlatformDemo";
    if (!RegisterClassA(&window_class)) return 1;
    HWND window = CreateWindowExA(0, "PlatformDemo", "Platform Demo", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 640, 480, nullptr, nullptr, instance, nullptr);
    if (!window) {
        std::fprintf(stderr, "no window: is there an X server (DISPLAY)?\n");
        return 1;
    }
    ShowWindow(window, SW_SHOWDEFAULT);
    UpdateWindow(window);
    // the program's kind of loop: a message when one waits, else a frame
    for (;;) {
        MSG message;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return 0;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        } else {
            turn += 0.5f;
            draw_frame();
        }
    }
}
