/*
 * Works out the geometry of a thumbnail grid and draws into a sheet the caller provides. The
 * layout from sheet_layout feeds sheet_cell_origin, and sheet_place uses both to shrink, copy and
 * label one frame. sheet_clear must come before the first sheet_place, since it paints over the
 * whole sheet.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cstdio>

#include "label_font.h"

namespace {

const Rgb SHEET_BACKGROUND = {18, 18, 22};
const Rgb LABEL_COLOUR = {225, 225, 225};
constexpr int SHEET_GAP = 8;
constexpr int LABEL_PAD = 4;

}  // namespace

SheetLayout sheet_layout(int count, int columns, int picture_width, int picture_height,
                         int thumb_width) {
  SheetLayout l{};
  l.count = count;
  if (columns <= 0) {
    columns = 1;
    while (columns * columns < count) ++columns;
  }
  // At least one column remains even for count 0, so the division below has a nonzero divisor.
  l.columns = std::min(columns, std::max(count, 1));
  l.rows = (count + l.columns - 1) / l.columns;
  l.thumb_width = thumb_width;
  // Half the divisor is added to round to nearest: 320 wide from 1920 x 1080 gives 180.
  l.thumb_height = std::max(
      1,
      static_cast<int>((static_cast<long long>(thumb_width) * picture_height + picture_width / 2) /
                       picture_width));
  l.label_scale = thumb_width >= 240 ? 2 : 1;
  l.gap = SHEET_GAP;
  l.cell_width = l.thumb_width + l.gap;
  l.cell_height = l.thumb_height + LABEL_GLYPH_HEIGHT * l.label_scale + 2 * LABEL_PAD + l.gap;
  // Cells carry their right gap, so the extra one is the left margin.
  l.width = l.gap + l.columns * l.cell_width;
  l.height = l.gap + l.rows * l.cell_height;
  return l;
}

void sheet_cell_origin(const SheetLayout& layout, int index, int& x, int& y) {
  x = layout.gap + (index % layout.columns) * layout.cell_width;
  y = layout.gap + (index / layout.columns) * layout.cell_height;
}

std::string sheet_label(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

void sheet_clear(RgbImage sheet) {
  image_fill(sheet, 0, 0, sheet.width, sheet.height, SHEET_BACKGROUND);
}

void sheet_place(RgbImage sheet, const SheetLayout& layout, int index, const RgbImage& frame,
                 RgbImage thumb, double seconds) {
  int x = 0, y = 0;
  sheet_cell_origin(layout, index, x, y);
  image_downscale(frame, thumb);
  image_blit(thumb, sheet, x, y);
  const std::string label = sheet_label(seconds);
  label_draw(sheet, x, y + layout.thumb_height + LABEL_PAD, label.c_str(), layout.label_scale,
             LABEL_COLOUR);
}
