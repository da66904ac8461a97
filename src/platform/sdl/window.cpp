#include <SDL.h>

#include <cstdlib>

#include "platform/platform.h"
#include "platform/sdl/window_layout.h"
#include "platform/sdl/window_messages.h"

WindowState g_window = {nullptr, nullptr, nullptr, 0};

// The window class: X11 takes WM_CLASS from this variable when the video starts. It is
// set before any static object runs (the knob bank opens MIDI ports, with their threads,
// before main), as setenv is not safe while another thread may read the environment.
__attribute__((constructor(101))) static void window_class_set() {
  setenv("SDL_VIDEO_X11_WMCLASS", SHOW_WINDOW_CLASS, 1);
}

// Whether this process started SDL's video, so that window_end stops it only then.
static bool video_started = false;

static void* window_lookup_entry(const char* name) { return SDL_GL_GetProcAddress(name); }

void* window_gl_proc_address(const char* name) { return window_lookup_entry(name); }

// The one way a window and its context are opened: the show's own window and the
// offscreen context of the tools differ only in size and in whether a driver that
// draws where nobody can see is acceptable.
static bool window_open(WindowState& state, int width, int height, bool invisible_allowed) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  video_started = true;
  // The show's own window ends cleanly on a hang-up or when another program destroys it;
  // the tools' offscreen windows keep their own signal handling.
  if (!invisible_allowed) window_watch_ends();

  // With no display SDL quietly falls back to a driver that draws nowhere; a show nobody
  // can see is no show unless that driver was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!invisible_allowed && window_driver_is_invisible(driver)) return false;

  state.display_restore = 1;
  SDL_ShowCursor(SDL_DISABLE);
  SDL_DisableScreenSaver();

  SDL_Rect screen;
  if (SDL_GetDisplayBounds(0, &screen) != 0) return false;
  const int x = screen.x + window_centred_origin(screen.w, width);
  const int y = screen.y + window_centred_origin(screen.h, height);

  // GL 3.3 core, forward-compatible, double-buffered, 8 bits per colour channel,
  // no depth or stencil: nothing in the show tests depth.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  SDL_Window* window =
      SDL_CreateWindow("Quenvarra!", x, y, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
  if (window == nullptr) return false;
  state.window = window;
  if (!invisible_allowed) window_watch_display(window);

  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) return false;
  state.rendering_context = context;
  if (SDL_GL_MakeCurrent(window, context) != 0) return false;

  // A driver without the context-creation entry of its kind counts as one that cannot
  // give the show its context, as on the other platforms; the GL entries beyond 1.1 are
  // the caller's to fetch through window_gl_proc_address.
  return window_lookup_entry(window_context_entry_name(driver)) != nullptr;
}

bool window_init(WindowState& state) {
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const bool offscreen_requested = requested != nullptr && SDL_strcmp(requested, "offscreen") == 0;
  return window_open(state, SHOW_WINDOW_WIDTH, SHOW_WINDOW_HEIGHT, offscreen_requested);
}

bool window_init_sized(WindowState& state, int width, int height) {
  return window_open(state, width, height, false);
}

bool window_init_offscreen(WindowState& state, int width, int height) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  return window_open(state, width, height, true);
}

void window_end(WindowState& state) {
  SDL_Window* window = static_cast<SDL_Window*>(state.window);
  if (state.rendering_context != nullptr) {
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(state.rendering_context));
    state.rendering_context = nullptr;
  }
  if (window != nullptr) {
    SDL_DestroyWindow(window);
    state.window = nullptr;
  }
  // The cursor belongs to the video subsystem: show it again before that stops.
  if (state.display_restore) {
    SDL_ShowCursor(SDL_ENABLE);
    state.display_restore = 0;
  }
  if (video_started) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_started = false;
  }
}

void window_swap(WindowState& state) { SDL_GL_SwapWindow(static_cast<SDL_Window*>(state.window)); }
