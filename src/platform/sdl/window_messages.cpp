#include "platform/sdl/window_messages.h"

#include <GL/gl.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/platform.h"

static constexpr int ESC_CODE = 27;  // the Esc key code, also the Esc character

WindowMessageAction window_message_action(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: return WINDOW_MESSAGE_QUIT;
    case SDL_KEYDOWN:
      return event.key.keysym.sym == ESC_CODE ? WINDOW_MESSAGE_POST_QUIT : WINDOW_MESSAGE_DEFAULT;
    case SDL_TEXTINPUT:
      // The Esc character typed as text: exactly one character 27.
      return event.text.text[0] == ESC_CODE && event.text.text[1] == '\0' ? WINDOW_MESSAGE_POST_QUIT
                                                                          : WINDOW_MESSAGE_DEFAULT;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) return WINDOW_MESSAGE_POST_QUIT;
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) return WINDOW_MESSAGE_RESIZE;
      return WINDOW_MESSAGE_DEFAULT;
    default: return WINDOW_MESSAGE_DEFAULT;
  }
}

// A posted quit request waits here, not in SDL's queue: SDL stops a drain at the events
// that were queued when it began, and the request must be taken in the drain that posts it.
static bool quit_posted = false;
// Set by the hang-up handler and the X error handlers, taken by the next drain. A hang-up
// may be delivered to any thread (the decoder's, MIDI's), so the flag is a lock-free
// atomic that the main thread is sure to see.
static std::atomic<bool> end_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the hang-up handler stores this flag");

static void on_hang_up(int) { end_requested.store(true); }

// Runs inside an Xlib call on the main thread. A window or drawable that has gone is how
// another program ends the show; anything else is reported in one line. Either way the
// show ends after this frame, with its usual shutdown and export.
static int on_x_error(Display* display, XErrorEvent* error) {
  if (!end_requested && error->error_code != BadWindow && error->error_code != BadDrawable) {
    char text[160];
    XGetErrorText(display, error->error_code, text, sizeof text);
    const char prefix[] = "X error, ending the show: ";
    // write(2) directly: this may run at any point inside Xlib.
    if (write(STDERR_FILENO, prefix, sizeof prefix - 1) < 0 ||
        write(STDERR_FILENO, text, std::strlen(text)) < 0 || write(STDERR_FILENO, "\n", 1) < 0) {
    }
  }
  end_requested.store(true);
  return 0;
}

// A display that has gone (the X server ended, the connection broke) ends the show like a
// close request: Xlib's default would exit() from inside the failing call, with the sound
// still playing and its threads still running. Runs inside Xlib; says so in one line.
static int on_x_io_error(Display*) {
  const char line[] = "The display has gone: ending the show.\n";
  if (write(STDERR_FILENO, line, sizeof line - 1) < 0) {
  }
  return 0;
}

// Called by Xlib after on_x_io_error instead of exit(); returning leaves the connection
// marked as broken (later Xlib calls on it fail at once) and the show ends after this
// frame through its usual shutdown.
static void on_x_io_error_exit(Display*, void*) { end_requested.store(true); }

void window_watch_display(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XSetIOErrorHandler(on_x_io_error);
  XSetIOErrorExitHandler(info.info.x11.display, on_x_io_error_exit, nullptr);
}

void window_watch_ends() {
  struct sigaction hang_up {};
  hang_up.sa_handler = on_hang_up;
  sigemptyset(&hang_up.sa_mask);
  sigaction(SIGHUP, &hang_up, nullptr);
  XSetErrorHandler(on_x_error);
}

void window_post_quit() { quit_posted = true; }

static void window_follow_drawable() {
  SDL_Window* window = static_cast<SDL_Window*>(g_window.window);
  if (window == nullptr || g_window.rendering_context == nullptr) return;
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window, &width, &height);
  glViewport(0, 0, width, height);
}

void window_proc(const SDL_Event& event) {
  switch (window_message_action(event)) {
    case WINDOW_MESSAGE_POST_QUIT: window_post_quit(); break;
    case WINDOW_MESSAGE_RESIZE: window_follow_drawable(); break;
    case WINDOW_MESSAGE_QUIT:
    case WINDOW_MESSAGE_DEFAULT: break;
  }
}

bool window_drain_messages() {
  // A quit request posted by the messages of this drain (Esc, a close request) is taken
  // once the queue is empty, in the same drain, as is one from SDL itself.
  bool quit = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (window_message_action(event) == WINDOW_MESSAGE_QUIT) quit = true;
    window_proc(event);
  }
  if (quit_posted) {
    quit_posted = false;
    quit = true;
  }
  if (end_requested.load()) quit = true;
  return quit;
}
