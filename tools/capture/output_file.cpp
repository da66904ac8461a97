#include "output_file.h"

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
  // A writer that failed for want of room leaves less than a block or two behind.
  const unsigned long long room = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
  if (room >= 64u * 1024u) return "";
  return std::string(": ") + std::strerror(ENOSPC) + " in " + folder;
}
