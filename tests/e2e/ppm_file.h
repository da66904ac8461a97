#pragma once
#include <string>
#include <vector>

// Writes GL's read-back (RGB, rows bottom to top) as a binary PPM, top row first; the
// frame scripts compare these with the capture tool's pictures.
bool ppm_write_gl_rows(const std::string& path, const std::vector<unsigned char>& rgb, int width,
                       int height);
