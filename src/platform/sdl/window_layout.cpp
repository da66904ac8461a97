#include "platform/sdl/window_layout.h"

#include <cstring>

int window_centred_origin(int screen_size, int window_size) {
  const int span = screen_size - window_size;
  // Halving with rounding towards minus infinity, written out so it does not rest on
  // how the compiler shifts negative numbers.
  return span >= 0 ? span / 2 : -((1 - span) / 2);
}

const char* window_context_entry_name(const char* video_driver) {
  // X11 goes through GLX; every other desktop driver of SDL (Wayland, offscreen,
  // KMS/DRM) creates its contexts through EGL.
  if (video_driver != nullptr && std::strcmp(video_driver, "x11") == 0)
    return "glXCreateContextAttribsARB";
  return "eglCreateContext";
}

bool window_driver_is_invisible(const char* video_driver) {
  if (video_driver == nullptr) return true;
  return std::strcmp(video_driver, "offscreen") == 0 || std::strcmp(video_driver, "dummy") == 0;
}
