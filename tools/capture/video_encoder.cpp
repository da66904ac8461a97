/*
 * Drives ffmpeg and ffprobe as child processes. A video goes through video_open, which finds the
 * program and starts it on a pipe, then video_write_frame for each picture, then video_close,
 * which ends the stream and collects the exit status. The VideoEncoder carries the process, the
 * pipe end and the log between these calls. Programs that run to their end go through program_run,
 * which starts, drains and waits in one call. video_probe parses the output it collects, and
 * video_name_when_whole uses the result to decide whether a temporary file gets its final name.
 */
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
#include <filesystem>

#include "encoder_log.h"
#include "output_file.h"

extern char** environ;

namespace {

// The regular-file test is needed because a folder with search permission also passes the X_OK
// check.
bool is_executable_file(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", seconds);
  return text;
}

// Starts program with default signal handling, stdin, stdout and stderr from the given
// descriptors (-1 keeps ours), in its own process group when own_group (terminal signals
// then stay with us). Returns 0 or the error number.
int spawn_program(const std::string& program, std::vector<std::string> args, int stdin_fd,
                  int stdout_fd, int stderr_fd, bool own_group, pid_t& pid) {
  std::vector<char*> argv;
  // argv points into the strings of args, which is taken by value: they are writable and stay
  // alive until posix_spawn returns.
  for (std::string& s : args) argv.push_back(&s[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 lack the close-on-exec flag, so they survive into the program while
  // the pipe ends they came from are closed there.
  if (stdin_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stdin_fd, STDIN_FILENO);
  if (stdout_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stdout_fd, STDOUT_FILENO);
  if (stderr_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stderr_fd, STDERR_FILENO);
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  // An ignored signal stays ignored across exec. Without this reset, a caller that ignores SIGPIPE
  // would pass that on to the child.
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Group 0 means a new group named after the child's own pid. It takes effect only when the
  // SETPGROUP flag is set below.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, own_group ? POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF
                                                  : POSIX_SPAWN_SETSIGDEF);
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return spawned;
}

// Waits for the child; returns its exit status, or -1 with error set.
int wait_program(pid_t pid, const std::string& name, std::string& error) {
  int status = 0;
  pid_t waited;
  do {
    // A signal handled here can interrupt the wait, so it is repeated until the child has really
    // been collected.
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) {
    error = "lost the " + name + " process: " + std::strerror(errno);
    return -1;
  }
  // A non-zero exit leaves error untouched: callers word that message themselves. Only -1 comes
  // with error filled in.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  error = name + " was killed by signal " + std::to_string(WTERMSIG(status));
  return -1;
}

}  // namespace

std::string video_find_program(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return is_executable_file(name) ? name : "";
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The comparison includes the end of the string so that a trailing colon still yields its last,
  // empty entry.
  while (start <= dirs.size()) {
    size_t colon = dirs.find(':', start);
    if (colon == std::string::npos) colon = dirs.size();
    // An empty entry means the current folder: "/a::/b" tries /a, then ".", then /b.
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
    // ffmpeg applies options to the input that follows them, so the start and length must stand
    // before this -i to cut the soundtrack and not the frames.
    a.insert(a.end(), {"-ss", seconds_text(s.audio_start), "-t", seconds_text(s.audio_duration),
                       "-i", s.audio});
  }
  // Input 0 is the pipe and input 1 the soundtrack. The explicit maps keep out other streams, such
  // as a cover picture in the audio file.
  a.insert(a.end(), {"-map", "0:v:0"});
  if (!s.chunk_comment.empty()) {
    // The file's duration in whole frames (not in the default milliseconds), so the join
    // places each chunk right after the one before it.
    a.insert(a.end(), {"-metadata", "comment=" + s.chunk_comment, "-movie_timescale",
                       std::to_string(s.fps)});
  }
  if (!s.audio.empty()) a.insert(a.end(), {"-map", "1:a:0"});
  // With yuv420p, libx264 accepts only even widths and heights.
  a.insert(a.end(), {"-c:v", "libx264", "-preset", "medium", "-crf", std::to_string(s.crf),
                     "-pix_fmt", "yuv420p"});
  // An interrupted capture has less video than sound: end the file with the video.
  if (!s.audio.empty()) a.insert(a.end(), {"-c:a", "aac", "-b:a", "192k", "-shortest"});
  a.insert(a.end(), {"-movflags", "+faststart", "-f", "mp4", s.output});
  return a;
}

bool video_open(VideoEncoder& encoder, const VideoSettings& settings, std::string& error) {
  // Reset before anything can fail, so video_close after a failed open finds no process and
  // returns true.
  encoder.pid = 0;
  encoder.pipe_fd = -1;
  encoder.abandoned = false;
  const std::string program = video_find_program(settings.ffmpeg);
  if (program.empty()) {
    error = "encoder '" + settings.ffmpeg +
            "' not found: install ffmpeg (apt-get install ffmpeg), give its path with --ffmpeg, "
            "or write PNG frames with --png";
    return false;
  }
  int fds[2];
  // Close-on-exec keeps the write end out of ffmpeg. If ffmpeg held a copy, it would not see the
  // end of its input when we close ours.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  pid_t pid = 0;
  const int log_fd = encoder_log_begin(encoder.log, "ffmpeg");
  const int spawned =
      spawn_program(program, video_ffmpeg_arguments(settings), fds[0], -1, log_fd, true, pid);
  // Our copy of the read end must go: while it is open, a write after ffmpeg's death would fill
  // the pipe and block instead of failing with EPIPE.
  close(fds[0]);
  if (log_fd >= 0) close(log_fd);
  if (spawned != 0) {
    close(fds[1]);
    encoder_log_end(encoder.log);
    error = "cannot start " + program + ": " + std::strerror(spawned);
    return false;
  }
  encoder.pid = pid;
  encoder.pipe_fd = fds[1];
  return true;
}

bool video_write_frame(VideoEncoder& encoder, const uint8_t* rgb, size_t bytes,
                       std::string& error) {
  // write may take only part of a frame. If 4096 of 6912 bytes go through, the next round sends
  // the other 2816.
  while (bytes > 0) {
    const ssize_t n = write(encoder.pipe_fd, rgb, bytes);
    if (n < 0) {
      if (errno == EINTR) continue;
      // EPIPE is seen only when the process ignores or handles SIGPIPE; by default that signal
      // ends it.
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

void video_abandon(VideoEncoder& encoder) {
  // The pid is kept, since video_close still has to collect the killed process. The flag makes a
  // second call do nothing.
  if (encoder.pid <= 0 || encoder.abandoned) return;
  kill(encoder.pid, SIGKILL);
  encoder.abandoned = true;
}

bool video_close(VideoEncoder& encoder, std::string& error) {
  // The pipe must be closed before the wait: ffmpeg finishes the file only at the end of its
  // input, so the opposite order would leave both sides waiting.
  if (encoder.pipe_fd >= 0) close(encoder.pipe_fd);
  encoder.pipe_fd = -1;
  if (encoder.pid <= 0) return true;
  const int status = wait_program(encoder.pid, "ffmpeg", error);
  encoder.pid = 0;
  encoder_log_end(encoder.log);
  if (status == 0) {
    encoder_log_report(encoder.log);
    return true;
  }
  // A status of -1 keeps the message from wait_program. In both cases the cause from the log is
  // appended.
  if (status > 0) error = "ffmpeg failed with exit status " + std::to_string(status);
  error += encoder_log_cause(encoder.log);
  return false;
}

int program_run(const std::vector<std::string>& args, std::string* out, std::string& error,
                std::string* cause) {
  const std::string program = video_find_program(args.empty() ? "" : args[0]);
  if (program.empty()) {
    error = "program '" + (args.empty() ? std::string() : args[0]) + "' not found";
    return -1;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return -1;
  }
  // Gives the program an empty stdin, so it cannot take input from the terminal.
  const int null_in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_t pid = 0;
  EncoderLog log;
  // The log gets the bare name: "/usr/bin/ffprobe" becomes "ffprobe".
  const size_t slash = args[0].rfind('/');
  const int log_fd =
      encoder_log_begin(log, slash == std::string::npos ? args[0] : args[0].substr(slash + 1));
  // Without out, the program keeps our stdout and the pipe carries nothing, so the read loop below
  // ends at once.
  const int spawned = spawn_program(program, args, null_in, out ? fds[1] : -1, log_fd, false, pid);
  if (null_in >= 0) close(null_in);
  if (log_fd >= 0) close(log_fd);
  // While this write end stayed open here, the loop below would not reach end of file.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    encoder_log_end(log);
    error = "cannot start " + program + ": " + std::strerror(spawned);
    return -1;
  }
  char buffer[4096];
  // Drained before waiting: a program that prints more than the pipe holds would block, and
  // waiting for it first would hang.
  while (true) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (out) out->append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  const int status = wait_program(pid, args[0], error);
  encoder_log_end(log);
  if (status == 0)
    encoder_log_report(log);
  else if (cause != nullptr)
    *cause = encoder_log_cause(log);
  return status;
}

std::string video_probe_program(const std::string& ffmpeg) {
  const std::string found = video_find_program(ffmpeg);
  const size_t slash = found.rfind('/');
  // "/opt/bin/ffmpeg" leads to "/opt/bin/ffprobe". When ffmpeg is not found there is no slash, and
  // the plain name is left for a PATH lookup.
  if (slash != std::string::npos) {
    const std::string beside = found.substr(0, slash + 1) + "ffprobe";
    if (is_executable_file(beside)) return beside;
  }
  return "ffprobe";
}

bool video_probe(const std::string& ffprobe, const std::string& file, VideoProbe& probe,
                 std::string& error) {
  // Clears the results of an earlier call, so video_packets stays -1 unless a count is read below.
  probe = VideoProbe();
  error.clear();
  std::string out, cause;
  const int status = program_run(
      {ffprobe, "-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
       "stream=nb_read_packets:format_tags=comment", "-of", "default=noprint_wrappers=1", file},
      &out, error, &cause);
  if (status != 0) {
    if (status > 0) error = "ffprobe cannot read it (exit status " + std::to_string(status) + ")";
    error += cause;
    return false;
  }
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(start, end - start);
    // 16 and 12 are the lengths of the two prefixes: "nb_read_packets=45" is read from its 17th
    // character and gives 45. Other lines are skipped.
    if (line.compare(0, 16, "nb_read_packets=") == 0)
      probe.video_packets = std::atoll(line.c_str() + 16);
    else if (line.compare(0, 12, "TAG:comment=") == 0)
      probe.comment = line.substr(12);
    start = end + 1;
  }
  return true;
}

std::string video_name_when_whole(const std::string& ffprobe, const std::string& temporary,
                                  const std::string& path, long long frames,
                                  const std::string& damaged) {
  std::error_code ignored;
  VideoProbe written;
  std::string probe_error;
  // Relies on one packet for each frame. A file without a video stream has -1 packets and so fails
  // the comparison too.
  if (!video_probe(ffprobe, temporary, written, probe_error) || written.video_packets != frames) {
    // Taken before the removal, which changes the free space on the disk.
    const std::string note = full_disk_note(temporary);
    std::filesystem::remove(temporary, ignored);
    // Reads for example "the joined video is damaged (44 of 45 frames)", or has the ffprobe error
    // in the brackets when there is one.
    return damaged + " (" +
           (probe_error.empty() ? std::to_string(written.video_packets) + " of " +
                                      std::to_string(frames) + " frames"
                                : probe_error) +
           ")" + note;
  }
  std::error_code renamed;
  // A rename within one file system replaces an existing file in a single step, so path does not
  // show a half-written video.
  std::filesystem::rename(temporary, path, renamed);
  if (renamed) {
    std::filesystem::remove(temporary, ignored);
    return "cannot rename " + temporary + " to " + path + ": " + renamed.message();
  }
  return "";
}
