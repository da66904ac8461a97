// "bunny.tga": a sitting bunny drawn from signed-distance shapes with soft, glowing edges
// on a transparent background, 512 by 512.
#pragma once
#include <string>

#include "tga_writer.h"

RgbaImage bunny_draw();

// Draws and writes the picture; returns an empty string on success.
std::string bunny_write(const std::string& path);
