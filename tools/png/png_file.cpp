/*
 * Reads and writes 8-bit RGB PNGs through libpng, turning its errors into a false result and a
 * message. The public functions own the FILE and put the path into the error text, while
 * png_encode and png_decode own the libpng structs and destroy them on each way out. A libpng
 * error fills the caller's PngFailure and jumps back into whichever of these two is running. A
 * written picture gets its final name only after both the encoding and the fclose have succeeded.
 */
#include "png_file.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

struct PngFailure {
  char text[256];
};

// libpng requires that an error handler does not return, hence the jump to the setjmp of the
// running encode or decode. The text outlives that jump because the PngFailure belongs to their
// caller; snprintf cuts it to 255 characters.
void png_error_to_text(png_structp png, png_const_charp message) {
  auto* out = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(out->text, sizeof out->text, "%s", message);
  png_longjmp(png, 1);
}

void png_warning_ignored(png_structp, png_const_charp) {}

// Kept out of the function that calls setjmp, so no local there changes after it.
bool png_encode(FILE* file, const uint8_t* rgb, int width, int height, int level,
                PngFailure& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, png_error_to_text,
                                            png_warning_ignored);
  if (!png) {
    std::snprintf(failure.text, sizeof failure.text, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 when first called and 1 after a libpng error, which then lands in this cleanup.
  // Neither png nor info is reassigned after this point, so both still hold valid values here.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, level);
  png_write_info(png, info);
  const size_t stride = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgb + stride * static_cast<size_t>(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Sets width, height and rgb before the rows are read, so a file damaged further on returns false
// with all three already changed.
bool png_decode(FILE* file, std::vector<uint8_t>& rgb, int& width, int& height,
                PngFailure& failure) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, png_error_to_text,
                                           png_warning_ignored);
  if (!png) {
    std::snprintf(failure.text, sizeof failure.text, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  const int bit_depth = png_get_bit_depth(png, info);
  const int colour_type = png_get_color_type(png, info);
  if (bit_depth != 8 ||
      (colour_type != PNG_COLOR_TYPE_RGB && colour_type != PNG_COLOR_TYPE_RGB_ALPHA)) {
    std::snprintf(failure.text, sizeof failure.text, "not an 8-bit RGB or RGBA picture");
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // Must come before png_read_update_info, which puts it into effect: rows then arrive with 3
  // bytes per pixel and fit the stride below, where RGBA rows would need 4.
  if (colour_type == PNG_COLOR_TYPE_RGB_ALPHA) png_set_strip_alpha(png);
  png_read_update_info(png, info);
  width = static_cast<int>(png_get_image_width(png, info));
  height = static_cast<int>(png_get_image_height(png, info));
  const size_t stride = static_cast<size_t>(width) * 3;
  rgb.assign(stride * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y)
    png_read_row(png, rgb.data() + stride * static_cast<size_t>(y), nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool png_write_rgb(const std::string& path, const uint8_t* rgb, int width, int height,
                   std::string& error, int compression_level) {
  const std::string temporary = path + "." + std::to_string(static_cast<long>(getpid())) + ".part";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    error = "cannot write " + temporary + ": " + std::strerror(errno);
    return false;
  }
  PngFailure failure{};
  // Cleared so that an older value is not taken for the cause, and copied straight after encoding
  // because fclose may overwrite it.
  errno = 0;
  const bool encoded = png_encode(file, rgb, width, height, compression_level, failure);
  // libpng reports a failed write as "Write Error"; the cause is in errno.
  const int write_errno = errno;
  const bool closed = std::fclose(file) == 0;
  const int close_errno = errno;
  if (!encoded || !closed) {
    const int cause = !encoded ? write_errno : close_errno;
    // The system's reason is used when only fclose failed or when errno names a full disk, a quota
    // or an I/O error; otherwise libpng's own text says more.
    error = "cannot write " + path + ": " +
            (encoded || cause == ENOSPC || cause == EDQUOT || cause == EIO
                 ? std::string(std::strerror(cause))
                 : std::string(failure.text));
    std::remove(temporary.c_str());
    return false;
  }
  // The temporary lies in the same directory as path, so the rename replaces an existing picture
  // in one step.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + temporary + " to " + path + ": " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool png_read_rgb(const std::string& path, std::vector<uint8_t>& rgb, int& width, int& height,
                  std::string& error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  PngFailure failure{};
  const bool decoded = png_decode(file, rgb, width, height, failure);
  std::fclose(file);
  if (!decoded) error = "cannot read " + path + ": " + failure.text;
  return decoded;
}
