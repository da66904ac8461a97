// "TEX.tga": the show's title and its credits, set in DejaVu Sans with FreeType, on a
// transparent 1024 by 1024 picture. The show draws two strips of it: texture rows
// t = 0 to 0.175 (the title) and t = 0.175 to 0.35 (the credits); everything above
// t = 0.35 stays transparent.
#pragma once
#include <string>

#include "tga_writer.h"

constexpr const char* TITLE_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* CREDITS_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Draws the picture; on failure (missing font) returns false and says why in `error`.
bool title_draw(RgbaImage* image, std::string* error);

// Draws and writes the picture; returns an empty string on success.
std::string title_write(const std::string& path);
