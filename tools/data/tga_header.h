// The 18-byte header of the pictures the show reads: an uncompressed 32-bit true-colour
// TGA with no identification field and no colour map, 8 alpha bits, rows stored bottom row
// first. One builder for the data generator and for the tests' picture fixtures.
#pragma once
#include <cstdint>

constexpr int TGA_HEADER_BYTES = 18;

// Bytes 0..17 of the file for an image of this size (each at most 65535).
void tga_header(int width, int height, uint8_t header[TGA_HEADER_BYTES]);
