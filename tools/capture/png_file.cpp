/*
 * Encodes an 8-bit RGB buffer with libpng into path plus ".part", then renames it to path once
 * both the encoding and fclose have succeeded. A libpng error comes back by longjmp: the error
 * callback copies the message into the caller's PngErrorText, and png_encode turns the jump into a
 * false return. Each failure after the file is opened fills error and removes the temporary file.
 */
#include "png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

struct PngErrorText {
  char text[256];
};

// libpng does not allow an error callback to return, so this one ends in the jump to png_encode's
// setjmp. The message is cut to 255 characters.
void png_error_to_text(png_structp png, png_const_charp message) {
  auto* out = static_cast<PngErrorText*>(png_get_error_ptr(png));
  std::snprintf(out->text, sizeof out->text, "%s", message);
  png_longjmp(png, 1);
}

void png_warning_ignored(png_structp, png_const_charp) {}

// Kept out of the function that calls setjmp, so no local there changes after it.
bool png_encode(FILE* file, const uint8_t* rgb, int width, int height, PngErrorText& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, png_error_to_text,
                                            png_warning_ignored);
  if (!png) {
    std::snprintf(failure.text, sizeof failure.text, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // With a null info, setjmp is not reached and only the write struct is freed. A later libpng
  // error returns here a second time with a nonzero value, and both structs are freed.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Fast deflate: frames are large and many; the filters do most of the work.
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  // Rows are packed without padding: at width 1920, row 2 starts at byte 11520.
  const size_t stride = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgb + stride * static_cast<size_t>(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool png_write_rgb(const std::string& path, const uint8_t* rgb, int width, int height,
                   std::string& error) {
  const std::string temporary = path + ".part";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    error = "cannot write " + temporary + ": " + std::strerror(errno);
    return false;
  }
  PngErrorText failure{};
  const bool encoded = png_encode(file, rgb, width, height, failure);
  // Closing flushes buffered data, so a full disk may show only here. It runs after a failed
  // encode too, and before the file is renamed or removed.
  const bool closed = std::fclose(file) == 0;
  if (!encoded || !closed) {
    error = "cannot write " + path + ": " + (encoded ? std::strerror(errno) : failure.text);
    std::remove(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + temporary + " to " + path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
