#pragma once
// PNG files of 8-bit RGB pictures, rows top first: the one PNG reader and writer of the
// tools and the tests.
#include <cstdint>
#include <string>
#include <vector>

// Writes the picture to path through a temporary file of this process ("path.PID.part")
// that is renamed into place, so an interrupted writer never leaves a half-written PNG
// under the final name and two writers never share a temporary. compression_level is
// zlib's, 0 to 9: frames use a fast 3, stored reference pictures may want 9.
bool png_write_rgb(const std::string& path, const uint8_t* rgb, int width, int height,
                   std::string& error, int compression_level = 3);

// Reads an 8-bit RGB or RGBA PNG (alpha dropped) into rgb, width * height * 3 bytes.
bool png_read_rgb(const std::string& path, std::vector<uint8_t>& rgb, int& width, int& height,
                  std::string& error);
