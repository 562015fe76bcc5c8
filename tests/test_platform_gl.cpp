// SPDX-License-Identifier: MIT
// Pixel formats and GL contexts against a real X server and Mesa: GL state made before the
// window is shown is there when it is drawn, a cleared colour is read back from the screen
// after SwapBuffers, and DescribePixelFormat tells what GL itself reports.
#include "platform/platform.h"
#include "tests/kit/testkit.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

HINSTANCE const test_instance = GetModuleHandleA(nullptr);

// what the program asks for: double-buffered RGBA, 24 colour bits, 32 depth bits
constexpr PIXELFORMATDESCRIPTOR program_request{40, 1, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
                                                PFD_TYPE_RGBA, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0,
                                                0, PFD_MAIN_PLANE, 0, 0, 0, 0};

HGLRC made_context = nullptr;
HDC made_dc = nullptr;
int paints = 0;
bool gl_in_create = false;

// The program's order: context current in WM_CREATE, GL set up by WM_USER before the window
// is shown, a viewport for each size, and a frame drawn from WM_PAINT.
LRESULT gl_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        if (gl_in_create) {
            made_dc = GetDC(window);
            SetPixelFormat(made_dc, ChoosePixelFormat(made_dc, &program_request), &program_request);
            made_context = wglCreateContext(made_dc);
            wglMakeCurrent(made_dc, made_context);
        }
        return 1;
    case WM_USER:
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        // the left half of the view in red
        glNewList(1, GL_COMPILE);
        glColor3f(1.0f, 0.0f, 0.0f);
        glBegin(GL_QUADS);
        glVertex2f(-1.0f, -1.0f);
        glVertex2f(0.0f, -1.0f);
        glVertex2f(0.0f, 1.0f);
        glVertex2f(-1.0f, 1.0f);
        glEnd();
        glEndList();
        return 1;
    case WM_SIZE:
        if (wglGetCurrentContext()) glViewport(0, 0, LOWORD(lParam), HIWORD(lParam));
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glCallList(1);
        SwapBuffers(wglGetCurrentDC());
        EndPaint(window, &paint);
        ++paints;
        return 1;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void pump()
{
    testkit::pump_messages();
}

class PlatformGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testkit::display_available()) << "these tests need an X server (DISPLAY)";
        static const bool registered = [] {
            WNDCLASSA window_class{};
            window_class.lpfnWndProc = gl_proc;
            window_class.hInstance = test_instance;
            window_class.lpszClassName = "PlatformGlTest";
            return RegisterClassA(&window_class) != 0;
        }();
        ASSERT_TRUE(registered);
        made_context = nullptr;
        made_dc = nullptr;
        paints = 0;
    }
    void TearDown() override
    {
        wglMakeCurrent(nullptr, nullptr);
        if (made_context) wglDeleteContext(made_context);
        for (HWND window : windows) DestroyWindow(window);
        testkit::pump_messages();
    }

    HWND make_window(const char* title, bool with_gl, int width = CW_USEDEFAULT, int height = CW_USEDEFAULT)
    {
        gl_in_create = with_gl;
        HWND window = CreateWindowExA(0, "PlatformGlTest", title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                      width, height, nullptr, nullptr, test_instance, nullptr);
        if (window) windows.push_back(window);
        return window;
    }

    std::vector<HWND> windows;
};

bool near(testkit::Pixel p, int r, int g, int b)
{
    return std::abs(p.r - r) <= 2 && std::abs(p.g - g) <= 2 && std::abs(p.b - b) <= 2;
}

TEST_F(PlatformGl, StateMadeBeforeShowingIsDrawnAndReadBackAfterTheSwap)
{
    HWND window = make_window("gl drawing", true, 320, 200);
    ASSERT_TRUE(window);
    ASSERT_TRUE(made_context);
    EXPECT_EQ(wglGetCurrentContext(), made_context);
    EXPECT_EQ(wglGetCurrentDC(), made_dc);
    SendMessageA(window, WM_USER, 0, 0);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    EXPECT_EQ(wglGetCurrentContext(), made_context) << "showing keeps the context current";

    const testkit::XWindow view = testkit::client_window_id(window);
    ASSERT_NE(view, 0u);
    testkit::Image image;
    const bool drawn = testkit::wait_until([&] {
        return testkit::read_window(view, image) && near(image.at(80, 100), 255, 0, 0) &&
               near(image.at(240, 100), 51, 102, 153);
    }, pump);
    testkit::write_png(image, VARNOLT_BINARY_DIR "/test_platform_gl.png");
    ASSERT_TRUE(drawn) << "left " << int(image.at(80, 100).r) << "," << int(image.at(80, 100).g) << ","
                       << int(image.at(80, 100).b) << " right " << int(image.at(240, 100).r) << ","
                       << int(image.at(240, 100).g) << "," << int(image.at(240, 100).b);
    EXPECT_GT(paints, 0);

    // a later size gets its own viewport: the red half follows the new width
    testkit::resize_window(testkit::window_id(window), 400, 200);
    ASSERT_TRUE(testkit::wait_until([&] {
        return testkit::read_window(view, image) && image.width == 400 && near(image.at(190, 100), 255, 0, 0) &&
               near(image.at(210, 100), 51, 102, 153);
    }, pump));

    // hidden and shown again, the view has a new X window, and the context follows it there
    ShowWindow(window, SW_HIDE);
    EXPECT_EQ(wglGetCurrentContext(), made_context);
    ShowWindow(window, SW_SHOW);
    const testkit::XWindow again = testkit::client_window_id(window);
    ASSERT_NE(again, 0u);
    EXPECT_TRUE(testkit::wait_until([&] {
        return testkit::read_window(again, image) && near(image.at(100, 100), 255, 0, 0) &&
               near(image.at(300, 100), 51, 102, 153);
    }, pump));
}

TEST_F(PlatformGl, TheChosenFormatIsDoubleBufferedRgbaWithTheDeepestDepthUpToTheRequest)
{
    HWND window = make_window("gl choice", false);
    ASSERT_TRUE(window);
    HDC dc = GetDC(window);
    const int count = DescribePixelFormat(dc, 1, 0, nullptr);
    ASSERT_GT(count, 0);
    const int chosen = ChoosePixelFormat(dc, &program_request);
    ASSERT_GE(chosen, 1);
    ASSERT_LE(chosen, count);

    // what the choice must be, worked out from the descriptions
    int deepest = -1;
    bool has_requested_depth = false;
    for (int format = 1; format <= count; ++format) {
        PIXELFORMATDESCRIPTOR d{};
        ASSERT_EQ(DescribePixelFormat(dc, format, sizeof d, &d), count);
        if (d.iPixelType != PFD_TYPE_RGBA || !(d.dwFlags & PFD_DOUBLEBUFFER)) continue;
        deepest = std::max<int>(deepest, d.cDepthBits);
        has_requested_depth = has_requested_depth || d.cDepthBits >= 32;
    }
    PIXELFORMATDESCRIPTOR d{};
    DescribePixelFormat(dc, chosen, sizeof d, &d);
    EXPECT_EQ(d.nSize, 40);
    EXPECT_EQ(d.iPixelType, PFD_TYPE_RGBA);
    EXPECT_TRUE(d.dwFlags & PFD_DOUBLEBUFFER);
    EXPECT_TRUE(d.dwFlags & PFD_SUPPORT_OPENGL);
    EXPECT_GE(d.cColorBits, 24);
    if (has_requested_depth) EXPECT_GE(d.cDepthBits, 32);
    else EXPECT_EQ(d.cDepthBits, deepest);
    EXPECT_FALSE(d.dwFlags & PFD_NEED_PALETTE) << "the test screen is true-colour";
    EXPECT_EQ(d.cRedShift, 16);
    EXPECT_EQ(d.cGreenShift, 8);
    EXPECT_EQ(d.cBlueShift, 0);

    EXPECT_EQ(DescribePixelFormat(dc, 0, sizeof d, &d), 0);
    EXPECT_EQ(DescribePixelFormat(dc, count + 1, sizeof d, &d), 0);
    EXPECT_EQ(ChoosePixelFormat(nullptr, &program_request), 0);
}

TEST_F(PlatformGl, EveryFormatIsDescribedAsGlReportsIt)
{
    HWND probe = make_window("gl probe", false);
    ASSERT_TRUE(probe);
    const int count = DescribePixelFormat(GetDC(probe), 1, 0, nullptr);
    // formats that describe alike once each: a context per format is slow on a software renderer
    std::set<std::string> described;
    for (int format = 1; format <= count; ++format) {
        PIXELFORMATDESCRIPTOR listed{};
        DescribePixelFormat(GetDC(probe), format, sizeof listed, &listed);
        if (!described.insert(std::string(reinterpret_cast<const char*>(&listed), sizeof listed)).second) continue;
        SCOPED_TRACE("format " + std::to_string(format));
        HWND window = make_window("gl format", false, 64, 64);
        ASSERT_TRUE(window);
        HDC dc = GetDC(window);
        PIXELFORMATDESCRIPTOR d{};
        DescribePixelFormat(dc, format, sizeof d, &d);
        ASSERT_TRUE(SetPixelFormat(dc, format, &d));
        EXPECT_EQ(GetPixelFormat(dc), format);
        HGLRC context = wglCreateContext(dc);
        ASSERT_TRUE(context);
        ASSERT_TRUE(wglMakeCurrent(dc, context));
        GLint bits[6] = {};
        const GLenum names[6] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
        for (int i = 0; i < 6; ++i) glGetIntegerv(names[i], &bits[i]);
        GLboolean double_buffer = GL_FALSE;
        glGetBooleanv(GL_DOUBLEBUFFER, &double_buffer);
        EXPECT_EQ(d.cRedBits, bits[0]);
        EXPECT_EQ(d.cGreenBits, bits[1]);
        EXPECT_EQ(d.cBlueBits, bits[2]);
        EXPECT_EQ(d.cAlphaBits, bits[3]);
        EXPECT_EQ(d.cColorBits, bits[0] + bits[1] + bits[2]);
        EXPECT_EQ(d.cDepthBits, bits[4]);
        EXPECT_EQ(d.cStencilBits, bits[5]);
        EXPECT_EQ((d.dwFlags & PFD_DOUBLEBUFFER) != 0, double_buffer == GL_TRUE);
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
        DestroyWindow(window);
        windows.pop_back();
    }
}

TEST_F(PlatformGl, ContextCallsRefuseWhatDoesNotFit)
{
    HWND first = make_window("gl first", false, 64, 64);
    HWND second = make_window("gl second", false, 64, 64);
    ASSERT_TRUE(first && second);
    HDC dc = GetDC(first);
    EXPECT_EQ(GetDC(first), dc) << "the same handle on every call";
    EXPECT_EQ(ReleaseDC(first, dc), 1);
    EXPECT_EQ(ReleaseDC(second, dc), 0);
    EXPECT_EQ(wglCreateContext(dc), nullptr) << "no pixel format yet";
    EXPECT_FALSE(SwapBuffers(dc));

    const int count = DescribePixelFormat(dc, 1, 0, nullptr);
    const int format = ChoosePixelFormat(dc, &program_request);
    ASSERT_TRUE(SetPixelFormat(dc, format, &program_request));
    EXPECT_TRUE(SetPixelFormat(dc, format, &program_request)) << "the same format again";
    if (count > 1) {
        EXPECT_FALSE(SetPixelFormat(dc, format % count + 1, &program_request)) << "set once";
    }
    EXPECT_FALSE(SetPixelFormat(GetDC(second), count + 1, &program_request));

    HGLRC context = wglCreateContext(dc);
    ASSERT_TRUE(context);
    EXPECT_FALSE(wglMakeCurrent(GetDC(second), context)) << "the second window has no pixel format";
    EXPECT_FALSE(wglMakeCurrent(nullptr, context));
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_TRUE(SwapBuffers(dc)) << "a hidden window swaps harmlessly";

    // releasing with no context, twice: the program's teardown runs twice
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(wglGetCurrentDC(), nullptr);
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));

    // deleting the current context leaves none current
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_FALSE(wglDeleteContext(context));

    // a destroyed window's device context is a dead handle
    DestroyWindow(first);
    windows.erase(windows.begin());
    EXPECT_EQ(GetPixelFormat(dc), 0);
    EXPECT_EQ(wglCreateContext(dc), nullptr);
}

TEST_F(PlatformGl, PalettesAreKeptSelectedAndHarmlessOnATrueColourScreen)
{
    HWND window = make_window("gl palette", true, 64, 64);
    ASSERT_TRUE(window);
    HDC dc = GetDC(window);
    constexpr int entries = 4;
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[entries - 1];
    } block{};
    block.head.palVersion = 0x300;
    block.head.palNumEntries = entries;
    PALETTEENTRY* list = block.head.palPalEntry;
    for (int i = 0; i < entries; ++i) list[i] = PALETTEENTRY{static_cast<BYTE>(i * 80), 0, 0, 0};
    HPALETTE palette = CreatePalette(&block.head);
    ASSERT_TRUE(palette);

    HPALETTE original = SelectPalette(dc, palette, FALSE);
    EXPECT_NE(original, nullptr) << "a device context starts with the default palette";
    EXPECT_EQ(SelectPalette(dc, palette, FALSE), palette);
    EXPECT_EQ(RealizePalette(dc), 0u) << "nothing to realise on a true-colour visual";
    EXPECT_TRUE(UpdateColors(dc));
    EXPECT_EQ(SelectPalette(dc, original, FALSE), palette);

    LOGPALETTE empty{0x300, 0, {}};
    EXPECT_EQ(CreatePalette(&empty), nullptr);
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
}

}  // namespace
