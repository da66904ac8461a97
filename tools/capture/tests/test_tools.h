#pragma once
// Helpers for the capture tests: temporary folders and running the real command-line tools.
#include <cstdint>
#include <string>
#include <vector>

// A fresh folder under /tmp, removed with its contents when the object goes.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
};

// Runs a shell command; returns its exit status and fills out with its stdout.
int run_command(const std::string& command, std::string* out = nullptr);
// Decodes a picture with ImageMagick into 8-bit RGB bytes; false when it cannot.
bool decode_rgb(const std::string& path, int width, int height, std::vector<uint8_t>& rgb);
std::string quoted(const std::string& text);
