#pragma once
// PNG files of 8-bit RGB pictures, rows top first.
#include <cstdint>
#include <string>

// Writes the picture to path through a temporary file that is renamed into place, so an
// interrupted capture never leaves a half-written PNG under the final name.
bool png_write_rgb(const std::string& path, const uint8_t* rgb, int width, int height,
                   std::string& error);
