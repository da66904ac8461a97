#pragma once
// Contact sheet: a grid of thumbnails of show moments, each with its show time below it.
#include <string>

#include "image_ops.h"

struct SheetLayout {
  int count;
  int columns;
  int rows;
  int thumb_width;
  int thumb_height;
  int label_scale;  // font pixel size of the time labels
  int cell_width;   // thumbnail plus the gap to its right
  int cell_height;  // thumbnail, label strip and the gap below
  int gap;
  int width;  // the whole sheet
  int height;
};

// Lays out count thumbnails of thumb_width, keeping the picture's aspect ratio.
// columns 0 picks the smallest number of columns whose square holds them all.
SheetLayout sheet_layout(int count, int columns, int picture_width, int picture_height,
                         int thumb_width);
// Top-left corner of thumbnail index (row by row).
void sheet_cell_origin(const SheetLayout& layout, int index, int& x, int& y);
// Text under a thumbnail: the show time of the frame, "114.87 s".
std::string sheet_label(double seconds);
// Fills the sheet with its background.
void sheet_clear(RgbImage sheet);
// Shrinks frame into thumbnail index (thumb is scratch of thumb_width x thumb_height)
// and writes its label.
void sheet_place(RgbImage sheet, const SheetLayout& layout, int index, const RgbImage& frame,
                 RgbImage thumb, double seconds);
