// SPDX-License-Identifier: MIT
// Device contexts, pixel formats and GL rendering contexts on GLX.
//
// A pixel format is one of the display's GL-capable visuals, numbered from 1 in the order
// the server lists them; SetPixelFormat fixes the visual the GL view's X window is made with.
// A context made current before the view has an X window (the program sets up its GL state
// inside CreateWindowExA, before ShowWindow) is bound to an unmapped stand-in window of the
// same visual, and moves to the view when the view appears. Display lists and all other
// state live in the context, so they move with it.
#include "platform/internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

struct PlatformGlContext {
    GLXContext glx = nullptr;
    int pixel_format = 0;
};

namespace {

constexpr DWORD pfd_stereo = 0x00000002;
constexpr DWORD pfd_doublebuffer_dontcare = 0x40000000;

struct PixelFormat {
    XVisualInfo visual;
    PIXELFORMATDESCRIPTOR description;
};

HGLRC current_context = nullptr;
HDC current_dc = nullptr;

std::vector<HGLRC>& live_contexts()
{
    static std::vector<HGLRC> contexts;
    return contexts;
}

bool context_alive(HGLRC context)
{
    const auto& contexts = live_contexts();
    return context && std::find(contexts.begin(), contexts.end(), context) != contexts.end();
}

int attribute(XVisualInfo& visual, int name)
{
    int value = 0;
    return glXGetConfig(fl_display, &visual, name, &value) == 0 ? value : 0;
}

int lowest_bit(unsigned long mask)
{
    return mask ? __builtin_ctzl(mask) : 0;
}

bool palette_based(const XVisualInfo& visual)
{
    return visual.c_class == PseudoColor || visual.c_class == GrayScale;
}

PIXELFORMATDESCRIPTOR describe(XVisualInfo& visual)
{
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof d;
    d.nVersion = 1;
    d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    if (attribute(visual, GLX_DOUBLEBUFFER)) d.dwFlags |= PFD_DOUBLEBUFFER;
    if (attribute(visual, GLX_STEREO)) d.dwFlags |= pfd_stereo;
    if (palette_based(visual)) d.dwFlags |= PFD_NEED_PALETTE;
    const bool rgba = attribute(visual, GLX_RGBA) != 0;
    d.iPixelType = rgba ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    if (rgba) {
        const int red = attribute(visual, GLX_RED_SIZE);
        const int green = attribute(visual, GLX_GREEN_SIZE);
        const int blue = attribute(visual, GLX_BLUE_SIZE);
        const int alpha = attribute(visual, GLX_ALPHA_SIZE);
        d.cRedBits = static_cast<BYTE>(red);
        d.cGreenBits = static_cast<BYTE>(green);
        d.cBlueBits = static_cast<BYTE>(blue);
        d.cAlphaBits = static_cast<BYTE>(alpha);
        // colour bits leave alpha out
        d.cColorBits = static_cast<BYTE>(red + green + blue);
        if (visual.red_mask | visual.green_mask | visual.blue_mask) {
            d.cRedShift = static_cast<BYTE>(lowest_bit(visual.red_mask));
            d.cGreenShift = static_cast<BYTE>(lowest_bit(visual.green_mask));
            d.cBlueShift = static_cast<BYTE>(lowest_bit(visual.blue_mask));
        } else {
            // a palette-based visual has no masks: its index packs red, green, blue from bit 0
            d.cRedShift = 0;
            d.cGreenShift = static_cast<BYTE>(red);
            d.cBlueShift = static_cast<BYTE>(red + green);
        }
        if (alpha > 0) {
            const int bits = std::min(attribute(visual, GLX_BUFFER_SIZE), 63);
            const unsigned long all = (1ul << bits) - 1;
            const unsigned long rest = all & ~(visual.red_mask | visual.green_mask | visual.blue_mask);
            d.cAlphaShift = static_cast<BYTE>(rest ? lowest_bit(rest) : red + green + blue);
        }
    } else {
        d.cColorBits = static_cast<BYTE>(attribute(visual, GLX_BUFFER_SIZE));
    }
    d.cAccumRedBits = static_cast<BYTE>(attribute(visual, GLX_ACCUM_RED_SIZE));
    d.cAccumGreenBits = static_cast<BYTE>(attribute(visual, GLX_ACCUM_GREEN_SIZE));
    d.cAccumBlueBits = static_cast<BYTE>(attribute(visual, GLX_ACCUM_BLUE_SIZE));
    d.cAccumAlphaBits = static_cast<BYTE>(attribute(visual, GLX_ACCUM_ALPHA_SIZE));
    d.cAccumBits = static_cast<BYTE>(d.cAccumRedBits + d.cAccumGreenBits + d.cAccumBlueBits + d.cAccumAlphaBits);
    d.cDepthBits = static_cast<BYTE>(attribute(visual, GLX_DEPTH_SIZE));
    d.cStencilBits = static_cast<BYTE>(attribute(visual, GLX_STENCIL_SIZE));
    d.cAuxBuffers = static_cast<BYTE>(attribute(visual, GLX_AUX_BUFFERS));
    d.iLayerType = PFD_MAIN_PLANE;
    return d;
}


// the display's GL visuals of the main plane, listed once
std::vector<PixelFormat>& formats()
{
    static std::vector<PixelFormat> list;
    static bool listed = false;
    if (listed || !open_display() || !gl_available()) return list;
    listed = true;
    XVisualInfo pattern{};
    pattern.screen = fl_screen;
    int count = 0;
    XVisualInfo* visuals = XGetVisualInfo(fl_display, VisualScreenMask, &pattern, &count);
    for (int i = 0; i < count; ++i) {
        XVisualInfo& visual = visuals[i];
        if (!attribute(visual, GLX_USE_GL) || attribute(visual, GLX_LEVEL) != 0) continue;
        list.push_back({visual, describe(visual)});
    }
    if (visuals) XFree(visuals);
    return list;
}

// (0, surplus) when the offer meets the wish, else (1, shortfall): the least surplus wins,
// and without one the offer nearest the wish
std::pair<int, int> closeness(int offered, int wished)
{
    return offered >= wished ? std::pair{0, offered - wished} : std::pair{1, wished - offered};
}

int visual_class_rank(const XVisualInfo& visual)
{
    switch (visual.c_class) {
    case TrueColor:
        return 0;
    case DirectColor:
        return 1;
    default:
        return 2;
    }
}

Window stand_in_for(PlatformDeviceContext& dc)
{
    if (dc.stand_in) return dc.stand_in;
    XVisualInfo* visual = format_visual(dc.pixel_format);
    if (!visual) return 0;
    XSetWindowAttributes attributes{};
    attributes.colormap = dc.colormap ? dc.colormap : fl_colormap;
    attributes.border_pixel = 0;
    // the view's size, so the viewport a context starts with fits the view
    int width = 1;
    int height = 1;
    if (window_alive(dc.window) && dc.window->view) {
        width = std::max(1, dc.window->view->w());
        height = std::max(1, dc.window->view->h());
    }
    dc.stand_in = XCreateWindow(fl_display, RootWindow(fl_display, fl_screen), 0, 0,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                visual->depth, InputOutput, visual->visual, CWColormap | CWBorderPixel,
                                &attributes);
    return dc.stand_in;
}

Window drawable_for(PlatformDeviceContext& dc)
{
    const PlatformWindow* window = dc.window;
    if (window && window->view && window->view->shown()) return fl_xid(window->view);
    return stand_in_for(dc);
}

void release_current()
{
    if (current_context && fl_display) glXMakeCurrent(fl_display, None, nullptr);
    current_context = nullptr;
    current_dc = nullptr;
}

}  // namespace

bool gl_available()
{
    static int answer = -1;
    if (answer < 0 && open_display()) {
        int error_base = 0;
        int event_base = 0;
        answer = glXQueryExtension(fl_display, &error_base, &event_base) ? 1 : 0;
    }
    return answer == 1;
}

// ---- shared within the layer ----

XVisualInfo* format_visual(int format)
{
    auto& list = formats();
    if (format < 1 || format > static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(format - 1)].visual;
}

void view_realised(PlatformDeviceContext& dc)
{
    if (current_dc == &dc && current_context && dc.window && dc.window->view)
        glXMakeCurrent(fl_display, fl_xid(dc.window->view), current_context->glx);
}

void view_unrealising(PlatformDeviceContext& dc)
{
    if (current_dc == &dc && current_context) {
        if (Window stand_in = stand_in_for(dc)) glXMakeCurrent(fl_display, stand_in, current_context->glx);
        else release_current();
    }
}

void release_device_context(PlatformDeviceContext& dc)
{
    if (current_dc == &dc) release_current();
    if (dc.stand_in) {
        XDestroyWindow(fl_display, dc.stand_in);
        dc.stand_in = 0;
    }
    if (dc.own_colormap) {
        XFreeColormap(fl_display, dc.colormap);
        dc.own_colormap = false;
    }
    dc.colormap = 0;
}

// ---- device contexts and pixel formats ----

HDC GetDC(HWND handle)
{
    PlatformWindow* window = window_object(handle);
    if (!window || window->kind == WindowKind::control) return nullptr;
    return &window->dc;
}

int ReleaseDC(HWND handle, HDC dc)
{
    const PlatformWindow* window = window_object(handle);
    return window && dc == &window->dc ? 1 : 0;
}

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request)
{
    if (!window_of_dc(dc) || !request) return 0;
    const auto& list = formats();
    const bool any_buffering = (request->dwFlags & pfd_doublebuffer_dontcare) != 0;
    const bool double_buffer = (request->dwFlags & PFD_DOUBLEBUFFER) != 0;
    int best = 0;
    using Score = std::tuple<std::pair<int, int>, std::pair<int, int>, int, std::pair<int, int>,
                             std::pair<int, int>, int, int, int>;
    Score best_score{};
    for (std::size_t i = 0; i < list.size(); ++i) {
        const PIXELFORMATDESCRIPTOR& offer = list[i].description;
        if (offer.iPixelType != request->iPixelType) continue;
        if (!any_buffering && ((offer.dwFlags & PFD_DOUBLEBUFFER) != 0) != double_buffer) continue;
        const Score score{closeness(offer.cDepthBits, request->cDepthBits),
                          closeness(offer.cColorBits, request->cColorBits),
                          std::abs(offer.cAlphaBits - request->cAlphaBits),
                          closeness(offer.cStencilBits, request->cStencilBits),
                          closeness(offer.cAccumBits, request->cAccumBits),
                          std::abs(offer.cAuxBuffers - request->cAuxBuffers),
                          visual_class_rank(list[i].visual),
                          list[i].visual.visualid == fl_visual->visualid ? 0 : 1};
        if (best == 0 || score < best_score) {
            best = static_cast<int>(i) + 1;
            best_score = score;
        }
    }
    return best;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*)
{
    const PlatformWindow* window = window_of_dc(dc);
    if (!window || window->kind != WindowKind::frame) return FALSE;
    XVisualInfo* visual = format_visual(format);
    if (!visual) return FALSE;
    // a window's pixel format is set once
    if (dc->pixel_format) return dc->pixel_format == format ? TRUE : FALSE;
    if (visual->visualid == fl_visual->visualid) {
        dc->colormap = fl_colormap;
    } else {
        // a palette-based visual gets every cell writable, for RealizePalette to fill
        dc->colormap = XCreateColormap(fl_display, RootWindow(fl_display, fl_screen), visual->visual,
                                       palette_based(*visual) ? AllocAll : AllocNone);
        dc->own_colormap = true;
    }
    dc->pixel_format = format;
    if (window->view->shown()) {
        // the X window was made with another visual: make it again
        window->view->hide();
        window->view->show();
    }
    return TRUE;
}

int GetPixelFormat(HDC dc)
{
    return window_of_dc(dc) ? dc->pixel_format : 0;
}

int DescribePixelFormat(HDC dc, int format, UINT size, PIXELFORMATDESCRIPTOR* description)
{
    if (!window_of_dc(dc)) return 0;
    const auto& list = formats();
    if (format < 1 || format > static_cast<int>(list.size())) return 0;
    if (description) {
        const PIXELFORMATDESCRIPTOR& known = list[static_cast<std::size_t>(format - 1)].description;
        const std::size_t bytes = std::min<std::size_t>(size, sizeof known);
        std::memcpy(description, &known, bytes);
    }
    return static_cast<int>(list.size());
}

// ---- GL contexts ----

HGLRC wglCreateContext(HDC dc)
{
    XVisualInfo* visual = window_of_dc(dc) ? format_visual(dc->pixel_format) : nullptr;
    if (!visual) return nullptr;
    GLXContext glx = glXCreateContext(fl_display, visual, nullptr, True);
    if (!glx) glx = glXCreateContext(fl_display, visual, nullptr, False);
    if (!glx) return nullptr;
    auto* context = new PlatformGlContext{glx, dc->pixel_format};
    live_contexts().push_back(context);
    return context;
}

BOOL wglMakeCurrent(HDC dc, HGLRC context)
{
    if (!context) {
        release_current();
        return TRUE;
    }
    if (!context_alive(context) || !window_of_dc(dc) || dc->pixel_format != context->pixel_format) return FALSE;
    const Window drawable = drawable_for(*dc);
    if (!drawable || !glXMakeCurrent(fl_display, drawable, context->glx)) return FALSE;
    current_context = context;
    current_dc = dc;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC context)
{
    if (!context_alive(context)) return FALSE;
    if (context == current_context) release_current();
    glXDestroyContext(fl_display, context->glx);
    auto& contexts = live_contexts();
    contexts.erase(std::find(contexts.begin(), contexts.end(), context));
    delete context;
    return TRUE;
}

HGLRC wglGetCurrentContext()
{
    return current_context;
}

HDC wglGetCurrentDC()
{
    return current_dc;
}

BOOL SwapBuffers(HDC dc)
{
    if (!window_of_dc(dc) || !dc->pixel_format) return FALSE;
    if (const Window drawable = drawable_for(*dc)) glXSwapBuffers(fl_display, drawable);
    return TRUE;
}
