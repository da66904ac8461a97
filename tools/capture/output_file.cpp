#include "output_file.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

std::string temporary_name(const std::string& path) {
  return path + "." + std::to_string(static_cast<long>(getpid())) + ".part";
}

std::string full_disk_note(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  struct statvfs info;
  if (statvfs(folder.c_str(), &info) != 0) return "";
  // A file system with no blocks at all (/proc, /sys) is not full: it holds no files.
  if (info.f_blocks == 0) return "";
  // A writer that failed for want of room leaves less than a block or two behind.
  const unsigned long long room = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
  if (room >= 64u * 1024u) return "";
  return std::string(": ") + std::strerror(ENOSPC) + " in " + folder;
}

bool output_test_create(const std::string& path, std::string& cause) {
  const std::string trial = temporary_name(path);
  const int fd = open(trial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    cause = std::strerror(errno);
    return false;
  }
  close(fd);
  if (unlink(trial.c_str()) != 0) {
    cause = std::string("cannot remove the trial file ") + trial + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
