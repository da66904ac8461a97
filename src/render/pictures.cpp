#include "render/pictures.h"

#include <GL/glu.h>
// GL_BGRA and GL_CLAMP_TO_EDGE: not in a gl.h that stops at OpenGL 1.1 (mingw-w64).
#include <GL/glext.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "render/picture_layout.h"

GLuint PictureTextures[2];

namespace {

constexpr size_t PICTURE_SCRATCH_BYTES = 1024 * 1024 * 4;

// Both pictures pass through here, one after the other.
unsigned char picture_scratch[PICTURE_SCRATCH_BYTES];

// Loads one picture into the texture already bound; false when the file is missing.
// Only a regular file counts: opening a FIFO would wait for a writer for good, a device
// would never end, and a directory has no pixels.
bool picture_load(const PictureFile& picture) {
  std::error_code no_throw;
  if (!std::filesystem::is_regular_file(picture.name, no_throw)) return false;
  std::FILE* file = std::fopen(picture.name, "rb");
  if (file == nullptr) return false;
  unsigned char header[PICTURE_HEADER_BYTES];
  // No header field is interpreted: the layout is fixed per file.
  const size_t header_read = std::fread(header, 1, sizeof header, file);
  (void)header_read;
  const size_t pixel_bytes =
      static_cast<size_t>(picture.width) * picture.height * PICTURE_BYTES_PER_PIXEL;
  const size_t read = std::fread(picture_scratch, 1, pixel_bytes, file);
  // A short file leaves the rest black rather than showing an earlier picture's pixels.
  std::memset(picture_scratch + read, 0, pixel_bytes - read);

  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The first stored row becomes the row at t = 0; pixels are blue, green, red, alpha.
  gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, picture.width, picture.height, GL_BGRA,
                    GL_UNSIGNED_BYTE, picture_scratch);
  std::fclose(file);
  return true;
}

}  // namespace

void pictures_reset() {
  PictureTextures[PICTURE_TEX] = 0;
  PictureTextures[PICTURE_BUNNY] = 0;
  std::memset(picture_scratch, 0, sizeof picture_scratch);
}

void pictures_init() {
  for (int slot = 0; slot < 2; ++slot) {
    glGenTextures(1, &PictureTextures[slot]);
    glBindTexture(GL_TEXTURE_2D, PictureTextures[slot]);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A missing file ends the loading silently; the show runs without that picture.
    if (!picture_load(PICTURE_FILES[slot])) return;
  }
}
