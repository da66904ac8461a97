#include "contact_sheet.h"

#include <gtest/gtest.h>

#include <vector>

#include "label_font.h"

TEST(ContactSheet, LayoutTable) {
  struct Case {
    int count, columns_asked, picture_w, picture_h, thumb_w;
    int columns, rows, thumb_h;
  };
  const Case cases[] = {
      {12, 0, 1920, 1080, 480, 4, 3, 270},
      {1, 0, 1920, 1080, 480, 1, 1, 270},
      {5, 0, 1920, 1080, 480, 3, 2, 270},
      {16, 0, 1200, 675, 300, 4, 4, 169},  // 168.75 rounds to 169
      {3, 8, 320, 180, 100, 3, 1, 56},     // never more columns than thumbnails
      {7, 2, 640, 480, 160, 2, 4, 120},
  };
  for (const Case& c : cases) {
    const SheetLayout l =
        sheet_layout(c.count, c.columns_asked, c.picture_w, c.picture_h, c.thumb_w);
    EXPECT_EQ(l.columns, c.columns) << c.count;
    EXPECT_EQ(l.rows, c.rows) << c.count;
    EXPECT_EQ(l.thumb_height, c.thumb_h) << c.count;
    EXPECT_EQ(l.width, l.gap + l.columns * (l.thumb_width + l.gap)) << c.count;
    int x = 0, y = 0;
    sheet_cell_origin(l, c.count - 1, x, y);  // the last cell lies inside the sheet
    EXPECT_LE(x + l.thumb_width + l.gap, l.width) << c.count;
    EXPECT_LE(y + l.cell_height, l.height) << c.count;
  }
}

TEST(ContactSheet, LabelsReadTheFrameTime) {
  EXPECT_EQ(sheet_label(114.866666), "114.87 s");
  EXPECT_EQ(sheet_label(0.0), "0.00 s");
  EXPECT_EQ(sheet_label(192.5), "192.50 s");
}

TEST(ContactSheet, ThumbnailsLandInTheirCellsWithLabels) {
  // Three solid frames of different colours in a 2-column sheet.
  const int fw = 128, fh = 72;  // the smallest thumbnail width the options allow
  const SheetLayout l = sheet_layout(3, 2, fw, fh, 64);
  std::vector<uint8_t> sheet_px(static_cast<size_t>(l.width) * l.height * 3);
  std::vector<uint8_t> thumb_px(static_cast<size_t>(l.thumb_width) * l.thumb_height * 3);
  RgbImage sheet{sheet_px.data(), l.width, l.height};
  RgbImage thumb{thumb_px.data(), l.thumb_width, l.thumb_height};
  sheet_clear(sheet);
  const uint8_t background = sheet_px[0];
  const Rgb colours[3] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
  std::vector<uint8_t> frame_px(static_cast<size_t>(fw) * fh * 3);
  for (int k = 0; k < 3; ++k) {
    RgbImage frame{frame_px.data(), fw, fh};
    image_fill(frame, 0, 0, fw, fh, colours[k]);
    sheet_place(sheet, l, k, frame, thumb, 10.0 * k);
  }
  auto at = [&](int x, int y) { return &sheet_px[(static_cast<size_t>(y) * l.width + x) * 3]; };
  for (int k = 0; k < 3; ++k) {
    int x = 0, y = 0;
    sheet_cell_origin(l, k, x, y);
    for (int corner = 0; corner < 4; ++corner) {
      const uint8_t* p =
          at(x + (corner & 1) * (l.thumb_width - 1), y + (corner >> 1) * (l.thumb_height - 1));
      EXPECT_EQ(p[0], colours[k].r) << k;
      EXPECT_EQ(p[1], colours[k].g) << k;
      EXPECT_EQ(p[2], colours[k].b) << k;
    }
    EXPECT_EQ(at(x - 1, y)[0], background);  // the gap stays clear
    // Some label pixels below the thumbnail, none beyond the label's width.
    int lit = 0;
    const int label_w = label_text_width(sheet_label(10.0 * k).c_str(), l.label_scale);
    for (int row = y + l.thumb_height; row < y + l.cell_height - l.gap; ++row)
      for (int col = x; col < x + l.thumb_width; ++col) {
        const bool on = at(col, row)[0] != background;
        lit += on;
        if (on) {
          EXPECT_LT(col, x + label_w);
        }
      }
    EXPECT_GT(lit, 10) << k;
  }
  // The fourth cell of the 2x2 grid stays empty.
  int x = 0, y = 0;
  sheet_cell_origin(l, 3, x, y);
  EXPECT_EQ(at(x + 5, y + 5)[0], background);
}
