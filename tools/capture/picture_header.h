#pragma once
// The capture's look at the show's picture files. The show reads each one as one fixed
// layout and never looks at its header (render/picture_layout.h); a file of another
// layout is drawn as noise without a word. The capture reads the header's fields that
// decide the layout and says when they differ, before it draws anything.
#include <cstddef>
#include <cstdint>
#include <string>

#include "render/picture_layout.h"

struct PictureHeader {
  int id_length = 0;        // bytes of identification field after the header
  int colour_map_type = 0;  // 0: no colour map
  int image_type = 0;       // 2: uncompressed true colour; 9 to 11: run-length encoded
  int width = 0;
  int height = 0;
  int depth = 0;       // bits a pixel
  int descriptor = 0;  // bits 4 and 5: the origin (0: bottom left); low 4: alpha bits
};

// Reads the 18 header bytes; false when there are fewer.
bool picture_header_parse(const uint8_t* bytes, size_t size, PictureHeader& header);
// The header of a file in the show's layout.
PictureHeader picture_header_expected(const PictureFile& file);
// "RLE-compressed true colour, 512x512, 32 bits a pixel, top-left origin, a 4-byte
// identification field": the fields that decide the layout, in words.
std::string picture_header_describe(const PictureHeader& header);

// The warning for one picture, without the program's name, or empty when the file is in
// the show's layout: what its header says and what the show reads instead, or how many
// of the pixel bytes the show reads are missing. bytes is the file's start; file_size its
// whole size.
std::string picture_layout_warning(const PictureFile& file, const std::string& shown_path,
                                   const uint8_t* bytes, size_t size, uint64_t file_size);
// The same for the file in the working directory; empty when it is missing or cannot be
// read (the show then draws without it, which the capture says elsewhere).
std::string picture_file_warning(const PictureFile& file, const std::string& shown_path);
