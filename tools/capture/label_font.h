#pragma once
// A tiny 5x7 bitmap font for the time labels of the contact sheet: digits, '.', ':',
// '-', 's' and space. Other characters are drawn as a hollow box so they are not lost.
#include "image_ops.h"

constexpr int LABEL_GLYPH_WIDTH = 5;
constexpr int LABEL_GLYPH_HEIGHT = 7;

// Width in pixels of text drawn at the given scale (one blank column between glyphs).
int label_text_width(const char* text, int scale);
// Draws text with its top-left corner at (x, y), each font pixel a scale x scale square.
void label_draw(RgbImage dst, int x, int y, const char* text, int scale, Rgb colour);
