#pragma once
// Where the show window goes and which entry point creates its context: plain
// arithmetic, kept apart from SDL so that it can be checked without a display.

// The show window's class (X11's WM_CLASS) and size.
constexpr const char* SHOW_WINDOW_CLASS = "kx_";
constexpr int SHOW_WINDOW_WIDTH = 1200;
constexpr int SHOW_WINDOW_HEIGHT = 675;

// Origin along one axis of a window of the given size centred on a screen of the given
// size: (screen − size) halved, rounding towards minus infinity, so a screen narrower
// than the window gives a negative origin (1199 wide, 1200 window: −1).
int window_centred_origin(int screen_size, int window_size);

// The context-creation entry point of the GL binding that the given SDL video driver
// uses; a context without it is not one the show can draw with.
const char* window_context_entry_name(const char* video_driver);

// Whether a video driver draws somewhere nobody can see.
bool window_driver_is_invisible(const char* video_driver);
