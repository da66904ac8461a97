/*
 * Derives the data folder from the running program's own path: a parent folder not named bin, or
 * no share/quenvarra directory beside it, gives an empty string.
 */
#include "install_data.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string parent_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string installed_data_dir() {
  char exe[4096];
  const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (length <= 0) return "";
  // readlink adds no terminator, so the size passed above leaves one byte free.
  exe[length] = '\0';
  const std::string bin = parent_of(exe);
  if (bin.size() < 4 || bin.compare(bin.size() - 4, 4, "/bin") != 0) return "";
  const std::string data = parent_of(bin) + "/share/quenvarra";
  struct stat info;
  if (stat(data.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return "";
  return data;
}
