#include "video_encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

bool is_executable_file(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", seconds);
  return text;
}

}  // namespace

std::string video_find_program(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return is_executable_file(name) ? name : "";
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t colon = dirs.find(':', start);
    if (colon == std::string::npos) colon = dirs.size();
    const std::string dir = colon > start ? dirs.substr(start, colon - start) : ".";
    const std::string candidate = dir + "/" + name;
    if (is_executable_file(candidate)) return candidate;
    start = colon + 1;
  }
  return "";
}

std::vector<std::string> video_ffmpeg_arguments(const VideoSettings& s) {
  std::vector<std::string> a = {
      s.ffmpeg,      "-hide_banner",
      "-nostdin",    "-loglevel",
      "error",       "-y",
      "-f",          "rawvideo",
      "-pix_fmt",    "rgb24",
      "-video_size", std::to_string(s.width) + "x" + std::to_string(s.height),
      "-framerate",  std::to_string(s.fps),
      "-i",          "pipe:0"};
  if (!s.audio.empty()) {
    a.insert(a.end(), {"-ss", seconds_text(s.audio_start), "-t", seconds_text(s.audio_duration),
                       "-i", s.audio});
  }
  a.insert(a.end(), {"-map", "0:v:0"});
  if (!s.audio.empty()) a.insert(a.end(), {"-map", "1:a:0"});
  a.insert(a.end(), {"-c:v", "libx264", "-preset", "medium", "-crf", std::to_string(s.crf),
                     "-pix_fmt", "yuv420p"});
  // An interrupted capture has less video than sound: end the file with the video.
  if (!s.audio.empty()) a.insert(a.end(), {"-c:a", "aac", "-b:a", "192k", "-shortest"});
  a.insert(a.end(), {"-movflags", "+faststart", s.output});
  return a;
}

bool video_open(VideoEncoder& encoder, const VideoSettings& settings, std::string& error) {
  encoder.pid = 0;
  encoder.pipe_fd = -1;
  const std::string program = video_find_program(settings.ffmpeg);
  if (program.empty()) {
    error = "encoder '" + settings.ffmpeg +
            "' not found: install ffmpeg (apt-get install ffmpeg), give its path with --ffmpeg, "
            "or write PNG frames with --png";
    return false;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  std::vector<std::string> args = video_ffmpeg_arguments(settings);
  std::vector<char*> argv;
  for (std::string& s : args) argv.push_back(&s[0]);
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawnattr_init(&attributes);
  // Own process group: terminal signals stay with us. Default signal handling in the child.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(fds[0]);
  if (spawned != 0) {
    close(fds[1]);
    error = "cannot start " + program + ": " + std::strerror(spawned);
    return false;
  }
  encoder.pid = pid;
  encoder.pipe_fd = fds[1];
  return true;
}

bool video_write_frame(VideoEncoder& encoder, const uint8_t* rgb, size_t bytes,
                       std::string& error) {
  while (bytes > 0) {
    const ssize_t n = write(encoder.pipe_fd, rgb, bytes);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno == EPIPE
                  ? std::string("ffmpeg stopped reading frames")
                  : std::string("cannot send a frame to ffmpeg: ") + std::strerror(errno);
      return false;
    }
    rgb += n;
    bytes -= static_cast<size_t>(n);
  }
  return true;
}

bool video_close(VideoEncoder& encoder, std::string& error) {
  if (encoder.pipe_fd >= 0) close(encoder.pipe_fd);
  encoder.pipe_fd = -1;
  if (encoder.pid <= 0) return true;
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(encoder.pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  encoder.pid = 0;
  if (waited < 0) {
    error = std::string("lost the ffmpeg process: ") + std::strerror(errno);
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  error = WIFEXITED(status)
              ? "ffmpeg failed with exit status " + std::to_string(WEXITSTATUS(status))
              : "ffmpeg was killed by signal " + std::to_string(WTERMSIG(status));
  return false;
}
