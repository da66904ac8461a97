#pragma once
// The show window's message handling: what each SDL event means to the show.
#include <SDL.h>

enum WindowMessageAction {
  WINDOW_MESSAGE_DEFAULT,    // nothing of the show's: left to SDL's own handling
  WINDOW_MESSAGE_POST_QUIT,  // Esc or a close request: post a quit request
  WINDOW_MESSAGE_QUIT,       // the quit request itself: ends the main loop after this pass
  WINDOW_MESSAGE_RESIZE,     // the drawable changed size: follow it with the viewport
};

// Classifies one event; pure, so the table can be checked without a display.
WindowMessageAction window_message_action(const SDL_Event& event);

// Handles one event as the show window's procedure does: posts the quit request on Esc
// and on a close request, and keeps the viewport on the whole drawable.
void window_proc(const SDL_Event& event);

// Ends the show cleanly, through the next message drain, instead of the default ends of
// the process: a hang-up (SIGHUP, the terminal that started the show was closed) and an
// X protocol error (another program destroyed the show window; Xlib's default handler
// would exit with status 1 and the knob export would be lost). Called once the video
// has started; the X part only matters on an X11 display.
void window_watch_ends();
// Ends the show, like a close request, when the X display of its window goes away.
void window_watch_display(SDL_Window* window);
