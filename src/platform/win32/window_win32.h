#pragma once
// What the Windows window code shares between its files.
#include <windows.h>
// (windows.h first: the GL headers need its calling-convention macros.)
#include <GL/gl.h>
#include <GL/wglext.h>

// The show window's class: the e2e tests and the MIDI test driver find the window by it.
constexpr const char* SHOW_WINDOW_CLASS = "kx_";

struct Win32Window {
  HDC device_context;   // the window's own device context (the class has CS_OWNDC)
  HDC draw_context;     // where the frames go: the window's, or the pbuffer's offscreen
  HPBUFFERARB pbuffer;  // the offscreen drawable, with the functions that release it
  PFNWGLRELEASEPBUFFERDCARBPROC release_pbuffer_dc;
  PFNWGLDESTROYPBUFFERARBPROC destroy_pbuffer;
  bool releasing;  // window_end is destroying the window: its WM_DESTROY is no quit request
};
extern Win32Window g_win32_window;

// The window procedure of the class "kx_".
LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
