#include "tga_header.h"

void tga_header(int width, int height, uint8_t header[TGA_HEADER_BYTES]) {
  for (int i = 0; i < TGA_HEADER_BYTES; ++i) header[i] = 0;
  header[2] = 2;  // uncompressed true colour
  header[12] = static_cast<uint8_t>(width & 0xff);
  header[13] = static_cast<uint8_t>(width >> 8);
  header[14] = static_cast<uint8_t>(height & 0xff);
  header[15] = static_cast<uint8_t>(height >> 8);
  header[16] = 32;  // bits per pixel
  header[17] = 8;   // 8 alpha bits; origin bit clear: bottom row first
}
