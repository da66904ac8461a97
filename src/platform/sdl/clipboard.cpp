// Clipboard on X11: the selection must outlive the show, so a detached helper of ours
// (quenvarra_clipboard, installed next to the show) takes the CLIPBOARD selection and
// serves the text until another client takes it. The show may have MIDI, audio and
// GL threads running, so the helper is started with posix_spawn (no code runs between
// fork and exec) rather than forked and left to call Xlib in a copy of this process.
#include "platform/platform.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

const char* const CLIPBOARD_HELPER_NAME = "quenvarra_clipboard";
// How long the show waits at exit for the helper to own the selection.
constexpr int CLIPBOARD_READY_TIMEOUT_MS = 5000;
constexpr size_t CLIPBOARD_PATH_SIZE = 4096;

// The helper's path: the directory of the running executable plus the helper's name.
bool helper_path(char (&path)[CLIPBOARD_PATH_SIZE]) {
  const ssize_t length = readlink("/proc/self/exe", path, CLIPBOARD_PATH_SIZE - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  char* slash = std::strrchr(path, '/');
  if (!slash) return false;
  const size_t directory_length = static_cast<size_t>(slash - path) + 1;
  if (directory_length + std::strlen(CLIPBOARD_HELPER_NAME) + 1 > CLIPBOARD_PATH_SIZE) return false;
  std::strcpy(slash + 1, CLIPBOARD_HELPER_NAME);
  return true;
}

// Waits for the helper's one-byte report that it owns the selection.
bool wait_until_ready(int ready_fd) {
  pollfd watch{ready_fd, POLLIN, 0};
  for (;;) {
    const int polled = poll(&watch, 1, CLIPBOARD_READY_TIMEOUT_MS);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    char report = 0;
    ssize_t got;
    do got = read(ready_fd, &report, 1);
    while (got < 0 && errno == EINTR);
    return got == 1 && report == '1';
  }
}

}  // namespace

bool clipboard_publish(const char* text) {
  if (!text || text[0] == '\0') return false;
  char path[CLIPBOARD_PATH_SIZE];
  if (!helper_path(path) || access(path, X_OK) != 0) return false;

  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return false;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // The helper reports on its stdout; it reads nothing and writes no diagnostics into
  // whatever captures the show's output.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Its own session, no blocked signals and default handlers: it must not go down with
  // the show's terminal or process group.
  sigset_t no_signals;
  sigemptyset(&no_signals);
  sigset_t default_signals;
  sigfillset(&default_signals);
  posix_spawnattr_setsigmask(&attributes, &no_signals);
  posix_spawnattr_setsigdefault(&attributes, &default_signals);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  char* const arguments[] = {path, const_cast<char*>(text), nullptr};
  pid_t helper = 0;
  const int spawned = posix_spawn(&helper, path, &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(ready[1]);
  if (spawned != 0) {
    close(ready[0]);
    return false;
  }

  const bool owned = wait_until_ready(ready[0]);
  close(ready[0]);
  // Once it owns the selection the helper hands the serving to a child of its own and
  // exits, so this wait is short; a helper that never reported is stopped.
  if (!owned) kill(helper, SIGKILL);
  int status = 0;
  while (waitpid(helper, &status, 0) < 0 && errno == EINTR) {
  }
  return owned;
}
