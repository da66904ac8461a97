/*
 * Gives the tests scratch folders and a way to run shell commands and collect their output.
 * Picture decoding builds on the command runner and on the shell quoting.
 */
#include "test_tools.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

TempDir::TempDir() {
  char name[] = "/tmp/quenvarra-capture-test.XXXXXX";
  // mkdtemp fills in the X's in place, so name must be a writable array. An empty path marks
  // failure and makes the destructor remove nothing.
  path = mkdtemp(name) ? name : "";
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

std::string quoted(const std::string& text) {
  std::string q = "'";
  // A quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

int run_command(const std::string& command, std::string* out) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    if (out) out->append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool decode_rgb(const std::string& path, int width, int height, std::vector<uint8_t>& rgb) {
  std::string out;
  // ImageMagick's stream decodes straight to raw samples.
  if (run_command("stream -map rgb -storage-type char " + quoted(path) + " - 2>/dev/null", &out) !=
      0)
    return false;
  // 64 by 36 pixels must give exactly 6912 bytes.
  if (out.size() != static_cast<size_t>(width) * height * 3) return false;
  rgb.assign(out.begin(), out.end());
  return true;
}
