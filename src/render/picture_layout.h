#pragma once
// The one layout of the show's picture files: an 18-byte header that is never read, then
// width x height pixels of 4 bytes each (blue, green, red, alpha), the bottom row first.
// The capture tool compares a file's header with it to warn about files of another layout.

struct PictureFile {
  const char* name;
  int width;
  int height;
};

constexpr int PICTURE_HEADER_BYTES = 18;
constexpr int PICTURE_BYTES_PER_PIXEL = 4;
// In loading order.
constexpr PictureFile PICTURE_FILES[2] = {{"TEX.tga", 1024, 1024}, {"bunny.tga", 512, 512}};
