// quenvarra_clipboard TEXT: takes the X CLIPBOARD selection, writes "1" to stdout once
// it owns it, then serves TEXT from a detached child until another client takes the
// selection or the display goes away. Started by the show at exit (clipboard.cpp).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// Plain text up to this size goes out in one property change; longer text would need
// the incremental transfer, which this helper does not speak.
constexpr size_t CLIPBOARD_TEXT_LIMIT = 65536;

struct ServerState {
  Display* display;
  Window window;
  Time owned_since;
  const char* text;
  int text_length;
  Atom clipboard, targets, timestamp, utf8_string, text_target, plain, plain_utf8;
};

ServerState g_server{};

// A requestor that vanishes mid-transfer must not end the server.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

void close_inherited_files() {
  // Whatever the show left open without close-on-exec (sockets of its audio, MIDI or
  // X connections) has no business here. One call closes them all, however high the
  // descriptor limit; a loop up to a limit of a billion would outlast the show's wait.
  if (close_range(3, ~0u, 0) == 0) return;
  // Kernels before 5.9: close what is actually open, as listed by the kernel.
  DIR* open_files = opendir("/proc/self/fd");
  if (open_files == nullptr) return;
  const int listing = dirfd(open_files);
  int to_close[256];
  for (;;) {
    int count = 0;
    while (dirent* entry = readdir(open_files)) {
      const int fd = std::atoi(entry->d_name);
      if (fd > 2 && fd != listing && count < 256) to_close[count++] = fd;
    }
    if (count == 0) break;
    for (int i = 0; i < count; ++i) close(to_close[i]);
    rewinddir(open_files);
  }
  closedir(open_files);
}

// A server timestamp for the ownership request: the time of a property change we make.
Time server_time() {
  Display* display = g_server.display;
  const Atom stamp = XInternAtom(display, "QUENVARRA_TIMESTAMP", False);
  XChangeProperty(display, g_server.window, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  XWindowEvent(display, g_server.window, PropertyChangeMask, &event);
  return event.xproperty.time;
}

bool is_text_target(Atom target) {
  return target == XA_STRING || target == g_server.utf8_string || target == g_server.text_target ||
         target == g_server.plain || target == g_server.plain_utf8;
}

// Fills the requested property; returns false when the request is refused.
bool answer(const XSelectionRequestEvent& request, Atom property) {
  Display* display = g_server.display;
  if (request.selection != g_server.clipboard) return false;
  if (request.target == g_server.targets) {
    const Atom offered[] = {g_server.targets,   g_server.timestamp,   g_server.utf8_string,
                            XA_STRING,          g_server.text_target, g_server.plain,
                            g_server.plain_utf8};
    XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered),
                    sizeof offered / sizeof offered[0]);
    return true;
  }
  if (request.target == g_server.timestamp) {
    const long owned_since = static_cast<long>(g_server.owned_since);
    XChangeProperty(display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&owned_since), 1);
    return true;
  }
  if (is_text_target(request.target)) {
    // The text is ASCII, valid in every text encoding offered; TEXT is answered as STRING.
    const Atom type = request.target == g_server.text_target ? XA_STRING : request.target;
    XChangeProperty(display, request.requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(g_server.text), g_server.text_length);
    return true;
  }
  return false;
}

void serve_request(const XSelectionRequestEvent& request) {
  // Old clients name no property: the target then doubles as the property.
  const Atom property = request.property != None ? request.property : request.target;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = request.display;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = answer(request, property) ? property : None;
  XSendEvent(g_server.display, request.requestor, False, NoEventMask,
             reinterpret_cast<XEvent*>(&reply));
  XFlush(g_server.display);
}

void serve_until_taken() {
  for (;;) {
    XEvent event;
    XNextEvent(g_server.display, &event);
    if (event.type == SelectionClear && event.xselectionclear.selection == g_server.clipboard)
      return;
    if (event.type == SelectionRequest) serve_request(event.xselectionrequest);
  }
}

}  // namespace

int main(int argc, char** argv) {
  close_inherited_files();
  signal(SIGHUP, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  if (argc != 2) return 2;
  const size_t length = std::strlen(argv[1]);
  if (length == 0 || length > CLIPBOARD_TEXT_LIMIT) return 2;
  g_server.text = argv[1];
  g_server.text_length = static_cast<int>(length);

  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  XSetErrorHandler(ignore_x_error);
  g_server.display = display;
  g_server.clipboard = XInternAtom(display, "CLIPBOARD", False);
  g_server.targets = XInternAtom(display, "TARGETS", False);
  g_server.timestamp = XInternAtom(display, "TIMESTAMP", False);
  g_server.utf8_string = XInternAtom(display, "UTF8_STRING", False);
  g_server.text_target = XInternAtom(display, "TEXT", False);
  g_server.plain = XInternAtom(display, "text/plain", False);
  g_server.plain_utf8 = XInternAtom(display, "text/plain;charset=utf-8", False);

  g_server.window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, g_server.window, PropertyChangeMask);
  g_server.owned_since = server_time();
  XSetSelectionOwner(display, g_server.clipboard, g_server.window, g_server.owned_since);
  if (XGetSelectionOwner(display, g_server.clipboard) != g_server.window) return 1;

  // A detached child serves, so that the show can reap this process at once; the child
  // reports ownership on the show's pipe.
  const pid_t server = fork();
  if (server < 0) return 1;
  if (server > 0) _exit(0);
  setsid();
  if (write(STDOUT_FILENO, "1", 1) != 1) return 1;
  close(STDOUT_FILENO);
  serve_until_taken();
  return 0;
}
