// screen_saver_state timeout SECONDS | query | default
// The X server's own screen saver, for the test that the show keeps it away:
//   timeout SECONDS  the saver starts after SECONDS of idleness (no blanking preference
//                    change; exposures allowed)
//   query            prints "state on|off|disabled" and "idle_ms N"
//   default          back to the server's default timeout
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: screen_saver_state timeout SECONDS | query | default\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "screen_saver_state: no display\n");
    return 1;
  }
  int event_base = 0, error_base = 0;
  if (!XScreenSaverQueryExtension(display, &event_base, &error_base)) {
    std::fprintf(stderr, "screen_saver_state: no MIT-SCREEN-SAVER extension\n");
    return 1;
  }
  int timeout = 0, interval = 0, blanking = 0, exposures = 0;
  XGetScreenSaver(display, &timeout, &interval, &blanking, &exposures);
  if (std::strcmp(argv[1], "timeout") == 0 && argc == 3) {
    XSetScreenSaver(display, std::atoi(argv[2]), interval, blanking, exposures);
  } else if (std::strcmp(argv[1], "default") == 0) {
    XSetScreenSaver(display, -1, -1, DefaultBlanking, DefaultExposures);
  } else if (std::strcmp(argv[1], "query") == 0) {
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    XScreenSaverQueryInfo(display, DefaultRootWindow(display), info);
    const char* state = info->state == ScreenSaverOn    ? "on"
                        : info->state == ScreenSaverOff ? "off"
                                                        : "disabled";
    std::printf("state %s\nidle_ms %lu\n", state, info->idle);
    XFree(info);
  } else {
    std::fprintf(stderr, "screen_saver_state: unknown command %s\n", argv[1]);
    return 2;
  }
  XCloseDisplay(display);
  return 0;
}
