// The show window and its GL context through Win32 and WGL: a popup of class "kx_", a
// temporary legacy context to reach wglCreateContextAttribsARB, then the 3.3 core
// forward-compatible context that the show draws with.
#include <windows.h>
// (windows.h first: the GL headers need its calling-convention macros.)
#include <GL/gl.h>
#include <GL/wglext.h>

#include "platform/platform.h"
#include "platform/win32/window_win32.h"

WindowState g_window = {nullptr, nullptr, nullptr, 0};
Win32Window g_win32_window = {nullptr, nullptr, nullptr, nullptr, nullptr, false};

namespace {

constexpr int SHOW_CLIENT_WIDTH = 1200;
constexpr int SHOW_CLIENT_HEIGHT = 675;
constexpr DWORD SHOW_WINDOW_STYLE = WS_POPUP | WS_VISIBLE | WS_MAXIMIZE;  // 0x91000000
constexpr DWORD SHOW_WINDOW_EX_STYLE = WS_EX_APPWINDOW;
// The tuning program's window: an ordinary captioned one at the size asked for, which
// the author can move beside a terminal (neither maximised nor sizable).
constexpr DWORD TUNE_WINDOW_STYLE =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;

// Double-buffered 32-bit RGBA on the window; no depth or stencil: nothing tests depth.
PIXELFORMATDESCRIPTOR pixel_format_request() {
  PIXELFORMATDESCRIPTOR request{};
  request.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  request.nVersion = 1;
  request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  request.iPixelType = PFD_TYPE_RGBA;
  request.cColorBits = 32;
  return request;
}

// 3.3, forward-compatible; no profile mask, so the core profile by default.
const int CONTEXT_ATTRIBUTES[] = {
    WGL_CONTEXT_MAJOR_VERSION_ARB,
    3,
    WGL_CONTEXT_MINOR_VERSION_ARB,
    3,
    WGL_CONTEXT_FLAGS_ARB,
    WGL_CONTEXT_FORWARD_COMPATIBLE_BIT_ARB,
    0,
};

// wglGetProcAddress answers some unknown names with small integers instead of null.
void* wgl_entry(const char* name) {
  const intptr_t address = reinterpret_cast<intptr_t>(wglGetProcAddress(name));
  if (address >= -1 && address <= 3) return nullptr;
  return reinterpret_cast<void*>(address);
}

// Origin along one axis of a window centred on the screen: halved with rounding towards
// minus infinity, also for a screen smaller than the window.
int centred_origin(int screen_size, int near_edge, int far_edge) {
  const int span = screen_size + near_edge - far_edge;
  return span >= 0 ? span / 2 : -((1 - span) / 2);
}

}  // namespace

void* window_gl_proc_address(const char* name) {
  if (void* address = wgl_entry(name)) return address;
  // OpenGL 1.1 functions are not given by wglGetProcAddress: they are opengl32's exports.
  HMODULE opengl = GetModuleHandleA("opengl32.dll");
  return opengl ? reinterpret_cast<void*>(GetProcAddress(opengl, name)) : nullptr;
}

namespace {

bool register_show_class(WindowState& state) {
  if (state.instance == nullptr) state.instance = GetModuleHandleA(nullptr);
  WNDCLASSA window_class{};
  window_class.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = window_proc;
  window_class.hInstance = static_cast<HINSTANCE>(state.instance);
  window_class.lpszClassName = SHOW_WINDOW_CLASS;
  return RegisterClassA(&window_class) != 0;
}

// The window's device context with the show's pixel format set.
bool window_device_context(HWND window) {
  HDC device_context = GetDC(window);
  if (device_context == nullptr) return false;
  g_win32_window.device_context = device_context;
  const PIXELFORMATDESCRIPTOR request = pixel_format_request();
  const int format = ChoosePixelFormat(device_context, &request);
  return format != 0 && SetPixelFormat(device_context, format, &request);
}

// With a temporary legacy context current on the window: looks up
// wglCreateContextAttribsARB and hands it to make_target, which creates the core context
// for the device context it draws on (set in g_win32_window.draw_context) and returns it.
// The legacy context is gone afterwards; the core one is current.
template <typename MakeTarget>
bool core_context_current(WindowState& state, MakeTarget make_target) {
  HDC window_dc = g_win32_window.device_context;
  HGLRC legacy = wglCreateContext(window_dc);
  if (legacy == nullptr) return false;
  if (!wglMakeCurrent(window_dc, legacy)) {
    wglDeleteContext(legacy);
    return false;
  }
  const auto create_context =
      reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(wgl_entry("wglCreateContextAttribsARB"));
  HGLRC core = create_context != nullptr ? make_target(create_context) : nullptr;
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(legacy);
  if (core == nullptr) return false;
  state.rendering_context = core;
  return wglMakeCurrent(g_win32_window.draw_context, core) != FALSE;
}

// The pbuffer's pixel format: RGB, 8 bits a channel, single-buffered. No alpha, as on the
// window (the show never reads it): under Wine on Mesa's software driver a pbuffer with
// alpha fails in the X server (BadMatch) and ends the process.
const int PBUFFER_FORMAT_ATTRIBUTES[] = {
    WGL_DRAW_TO_PBUFFER_ARB,
    TRUE,
    WGL_SUPPORT_OPENGL_ARB,
    TRUE,
    WGL_PIXEL_TYPE_ARB,
    WGL_TYPE_RGBA_ARB,
    WGL_RED_BITS_ARB,
    8,
    WGL_GREEN_BITS_ARB,
    8,
    WGL_BLUE_BITS_ARB,
    8,
    WGL_DOUBLE_BUFFER_ARB,
    FALSE,
    0,
};

// A pbuffer of the given size for the core context, its device context the draw target.
HGLRC pbuffer_core_context(PFNWGLCREATECONTEXTATTRIBSARBPROC create_context, int width,
                           int height) {
  const auto choose_format =
      reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(wgl_entry("wglChoosePixelFormatARB"));
  const auto create_pbuffer =
      reinterpret_cast<PFNWGLCREATEPBUFFERARBPROC>(wgl_entry("wglCreatePbufferARB"));
  const auto pbuffer_dc =
      reinterpret_cast<PFNWGLGETPBUFFERDCARBPROC>(wgl_entry("wglGetPbufferDCARB"));
  g_win32_window.release_pbuffer_dc =
      reinterpret_cast<PFNWGLRELEASEPBUFFERDCARBPROC>(wgl_entry("wglReleasePbufferDCARB"));
  g_win32_window.destroy_pbuffer =
      reinterpret_cast<PFNWGLDESTROYPBUFFERARBPROC>(wgl_entry("wglDestroyPbufferARB"));
  if (!choose_format || !create_pbuffer || !pbuffer_dc || !g_win32_window.release_pbuffer_dc ||
      !g_win32_window.destroy_pbuffer)
    return nullptr;
  int format = 0;
  UINT formats = 0;
  if (!choose_format(g_win32_window.device_context, PBUFFER_FORMAT_ATTRIBUTES, nullptr, 1, &format,
                     &formats) ||
      formats == 0)
    return nullptr;
  const int no_attributes[] = {0};
  g_win32_window.pbuffer =
      create_pbuffer(g_win32_window.device_context, format, width, height, no_attributes);
  if (g_win32_window.pbuffer == nullptr) return nullptr;
  g_win32_window.draw_context = pbuffer_dc(g_win32_window.pbuffer);
  if (g_win32_window.draw_context == nullptr) return nullptr;
  return create_context(g_win32_window.draw_context, nullptr, CONTEXT_ATTRIBUTES);
}

}  // namespace

// The show's window at the given client size and style.
static bool window_open_sized(WindowState& state, int width, int height, DWORD style) {
  if (!register_show_class(state)) return false;

  state.display_restore = 1;
  ShowCursor(FALSE);
  // Beside the swallowed screen-saver and power-down requests (window_proc): the
  // documented way to keep the display on while the show runs.
  SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED);

  RECT rect = {0, 0, width, height};
  AdjustWindowRect(&rect, style, FALSE);
  const int x = centred_origin(GetSystemMetrics(SM_CXSCREEN), rect.left, rect.right);
  const int y = centred_origin(GetSystemMetrics(SM_CYSCREEN), rect.top, rect.bottom);
  HWND window = CreateWindowExA(SHOW_WINDOW_EX_STYLE, SHOW_WINDOW_CLASS, "Quenvarra!", style, x, y,
                                rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                static_cast<HINSTANCE>(state.instance), nullptr);
  if (window == nullptr) return false;
  state.window = window;
  if (!window_device_context(window)) return false;
  g_win32_window.draw_context = g_win32_window.device_context;
  return core_context_current(state, [](PFNWGLCREATECONTEXTATTRIBSARBPROC create_context) {
    return create_context(g_win32_window.draw_context, nullptr, CONTEXT_ATTRIBUTES);
  });
}

bool window_init(WindowState& state) {
  return window_open_sized(state, SHOW_CLIENT_WIDTH, SHOW_CLIENT_HEIGHT, SHOW_WINDOW_STYLE);
}

bool window_init_sized(WindowState& state, int width, int height) {
  return window_open_sized(state, width, height, TUNE_WINDOW_STYLE);
}

bool window_init_offscreen(WindowState& state, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  if (!register_show_class(state)) return false;
  // A window that is never shown carries the device context the entry points and the
  // pbuffer's pixel format are found through; the frames go to the pbuffer, at the size
  // asked for whatever the screen's.
  HWND window = CreateWindowExA(0, SHOW_WINDOW_CLASS, "Quenvarra!", WS_POPUP, 0, 0, 1, 1, nullptr,
                                nullptr, static_cast<HINSTANCE>(state.instance), nullptr);
  if (window == nullptr) return false;
  state.window = window;
  if (!window_device_context(window)) return false;
  return core_context_current(state,
                              [width, height](PFNWGLCREATECONTEXTATTRIBSARBPROC create_context) {
                                return pbuffer_core_context(create_context, width, height);
                              });
}

void window_end(WindowState& state) {
  if (state.rendering_context != nullptr) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(static_cast<HGLRC>(state.rendering_context));
    state.rendering_context = nullptr;
  }
  if (g_win32_window.pbuffer != nullptr) {
    if (g_win32_window.draw_context != nullptr)
      g_win32_window.release_pbuffer_dc(g_win32_window.pbuffer, g_win32_window.draw_context);
    g_win32_window.destroy_pbuffer(g_win32_window.pbuffer);
    g_win32_window.pbuffer = nullptr;
  }
  g_win32_window.draw_context = nullptr;
  HWND window = static_cast<HWND>(state.window);
  if (g_win32_window.device_context != nullptr) {
    ReleaseDC(window, g_win32_window.device_context);
    g_win32_window.device_context = nullptr;
  }
  if (window != nullptr) {
    // Our own destruction is no quit request: a WM_QUIT left in the queue would close the
    // "window_init()!" box that follows before anyone could read it.
    g_win32_window.releasing = true;
    DestroyWindow(window);
    g_win32_window.releasing = false;
    state.window = nullptr;
  }
  UnregisterClassA(SHOW_WINDOW_CLASS, static_cast<HINSTANCE>(state.instance));
  if (state.display_restore) {
    ChangeDisplaySettingsA(nullptr, 0);
    ShowCursor(TRUE);
    SetThreadExecutionState(ES_CONTINUOUS);
    state.display_restore = 0;
  }
}

// (A single-buffered pbuffer has nothing to swap: the call does nothing there.)
void window_swap(WindowState&) { SwapBuffers(g_win32_window.draw_context); }
