#include "title_picture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int SIZE = 1024;
// Strip bounds in rows from the bottom: t = 0.175 and 0.35 fall at 179.2 and 358.4.
constexpr int TITLE_BOTTOM = 0, TITLE_TOP = 179;
constexpr int CREDITS_BOTTOM = 180, CREDITS_TOP = 358;
constexpr int MARGIN = 8;  // kept clear inside each strip so mipmaps do not bleed across

// On screen a strip is 2 wide and 0.5 high in clip space, about 7.1 : 1 on a 16 : 9
// window, while its texels are 1024 : 179, about 5.7 : 1. Glyphs are narrowed by this
// factor so the letters keep their proportions when shown.
constexpr float HORIZONTAL_SQUEEZE = (1024.0f / 179.2f) / (4.0f * 16.0f / 9.0f);

struct Colour {
  float r, g, b;
};

// Coverage canvas of one strip, row 0 at the top (text is laid out downwards).
struct Canvas {
  int width, height;
  std::vector<float> cover;
  Canvas(int w, int h) : width(w), height(h), cover(static_cast<size_t>(w) * h, 0.0f) {}
  float& at(int x, int y) { return cover[static_cast<size_t>(y) * width + x]; }
};

struct Font {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Font() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

bool font_open(Font* font, const char* path, int pixel_size, std::string* error) {
  if (FT_Init_FreeType(&font->library)) {
    *error = "FreeType does not start";
    return false;
  }
  if (FT_New_Face(font->library, path, 0, &font->face)) {
    *error = std::string("cannot open the font ") + path + " (Debian package fonts-dejavu-core)";
    return false;
  }
  FT_Set_Pixel_Sizes(font->face, 0, static_cast<FT_UInt>(pixel_size));
  FT_Matrix squeeze{static_cast<FT_Fixed>(HORIZONTAL_SQUEEZE * 65536.0f), 0, 0, 0x10000};
  FT_Set_Transform(font->face, &squeeze, nullptr);
  return true;
}

// Lays out one line; with `canvas` null it only measures. Returns the width in pixels.
// `tracking` is extra space between letters, `baseline` the canvas row of the baseline.
float text_line(Font& font, const char* text, float left, int baseline, float tracking,
                Canvas* canvas) {
  FT_Face face = font.face;
  float pen = left;
  FT_UInt previous = 0;
  float right = left;
  for (const char* c = text; *c; ++c) {
    FT_UInt glyph = FT_Get_Char_Index(face, static_cast<unsigned char>(*c));
    if (previous && glyph) {
      FT_Vector kern;
      FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kern);
      pen += static_cast<float>(kern.x) / 64.0f * HORIZONTAL_SQUEEZE;
    }
    // Sub-pixel pen position through the transform's translation.
    float whole = std::floor(pen);
    FT_Vector shift{static_cast<FT_Pos>(std::lround((pen - whole) * 64.0f)), 0};
    FT_Matrix squeeze{static_cast<FT_Fixed>(HORIZONTAL_SQUEEZE * 65536.0f), 0, 0, 0x10000};
    FT_Set_Transform(face, &squeeze, &shift);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_NO_HINTING)) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    int x0 = static_cast<int>(whole) + slot->bitmap_left;
    int y0 = baseline - slot->bitmap_top;
    if (canvas) {
      for (unsigned r = 0; r < bitmap.rows; ++r)
        for (unsigned col = 0; col < bitmap.width; ++col) {
          int x = x0 + static_cast<int>(col), y = y0 + static_cast<int>(r);
          if (x < 0 || y < 0 || x >= canvas->width || y >= canvas->height) continue;
          float v = bitmap.buffer[r * bitmap.pitch + col] / 255.0f;
          float& dst = canvas->at(x, y);
          dst = std::max(dst, v);
        }
    }
    right = std::max(right, static_cast<float>(x0 + static_cast<int>(bitmap.width)));
    pen += static_cast<float>(slot->advance.x) / 64.0f + tracking;
    previous = glyph;
  }
  return right - left;
}

// Three box blurs in a row approximate a Gaussian: the soft glow around the letters.
std::vector<float> blur(const Canvas& canvas, int radius) {
  std::vector<float> a = canvas.cover, b(a.size());
  const int w = canvas.width, h = canvas.height;
  const float scale = 1.0f / static_cast<float>(2 * radius + 1);
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float sum = 0.0f;
        for (int k = -radius; k <= radius; ++k) {
          int xx = std::clamp(x + k, 0, w - 1);
          sum += a[static_cast<size_t>(y) * w + xx];
        }
        b[static_cast<size_t>(y) * w + x] = sum * scale;
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float sum = 0.0f;
        for (int k = -radius; k <= radius; ++k) {
          int yy = std::clamp(y + k, 0, h - 1);
          sum += b[static_cast<size_t>(yy) * w + x];
        }
        a[static_cast<size_t>(y) * w + x] = sum * scale;
      }
  }
  return a;
}

// Puts a strip canvas into the picture: canvas row 0 is the strip's top row, so the text
// reads upright when t = 0 is at the bottom of the quad.
void compose(RgbaImage* image, const Canvas& canvas, int strip_bottom, Colour text, Colour glow,
             float glow_strength, int glow_radius) {
  std::vector<float> halo = blur(canvas, glow_radius);
  for (int y = 0; y < canvas.height; ++y) {
    int row = strip_bottom + canvas.height - 1 - y;
    for (int x = 0; x < canvas.width; ++x) {
      float a_text = canvas.cover[static_cast<size_t>(y) * canvas.width + x];
      float a_glow =
          std::min(1.0f, glow_strength * halo[static_cast<size_t>(y) * canvas.width + x]);
      float alpha = a_text + a_glow * (1.0f - a_text);
      Colour c = text;
      if (alpha > 0.0f) {
        float wt = a_text / alpha, wg = 1.0f - wt;
        c = Colour{text.r * wt + glow.r * wg, text.g * wt + glow.g * wg, text.b * wt + glow.b * wg};
      }
      uint8_t* px = image->at(x, row);
      px[0] = to_byte(c.r);
      px[1] = to_byte(c.g);
      px[2] = to_byte(c.b);
      px[3] = to_byte(alpha);
    }
  }
}

}  // namespace

bool title_draw(RgbaImage* image, std::string* error) {
  *image = RgbaImage(SIZE, SIZE);
  const Colour warm_white{1.0f, 0.9f, 0.72f};
  const Colour amber{1.0f, 0.62f, 0.3f};
  const Colour soft_white{1.0f, 0.96f, 0.9f};
  // Transparent texels carry the strip's colour so filtering does not darken the edges.
  for (int row = 0; row < SIZE; ++row)
    for (int x = 0; x < SIZE; ++x) {
      uint8_t* px = image->at(x, row);
      const Colour& c = row < CREDITS_BOTTOM ? warm_white : soft_white;
      px[0] = to_byte(c.r);
      px[1] = to_byte(c.g);
      px[2] = to_byte(c.b);
    }

  // The first strip hangs past the left edge of the screen at its widest (x from -1.3),
  // the second past the right edge, so each text is centred on its visible part.
  {
    Font font;
    if (!font_open(&font, TITLE_FONT, 132, error)) return false;
    const int height = TITLE_TOP - TITLE_BOTTOM - 2 * MARGIN;
    Canvas canvas(SIZE, height);
    const char* title = "Quenvarra";
    float width = text_line(font, title, 0.0f, 0, 6.0f, nullptr);
    float centre = 0.575f * SIZE;
    text_line(font, title, centre - width * 0.5f, 112, 6.0f, &canvas);
    Canvas placed(SIZE, TITLE_TOP - TITLE_BOTTOM);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < SIZE; ++x) placed.at(x, y + MARGIN) = canvas.at(x, y);
    compose(image, placed, TITLE_BOTTOM, warm_white, amber, 0.9f, 5);
  }
  {
    Font font;
    if (!font_open(&font, CREDITS_FONT, 40, error)) return false;
    const int height = CREDITS_TOP - CREDITS_BOTTOM - 2 * MARGIN;
    Canvas canvas(SIZE, height);
    static const char* LINES[] = {"code & sound: the Quenvarra team",
                                  "pictures drawn by our own code", "thank you for watching"};
    float centre = 0.425f * SIZE;
    for (int i = 0; i < 3; ++i) {
      float width = text_line(font, LINES[i], 0.0f, 0, 1.0f, nullptr);
      text_line(font, LINES[i], centre - width * 0.5f, 44 + 50 * i, 1.0f, &canvas);
    }
    Canvas placed(SIZE, CREDITS_TOP - CREDITS_BOTTOM);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < SIZE; ++x) placed.at(x, y + MARGIN) = canvas.at(x, y);
    compose(image, placed, CREDITS_BOTTOM, soft_white, amber, 0.6f, 3);
  }
  return true;
}

std::string title_write(const std::string& path) {
  RgbaImage image(0, 0);
  std::string error;
  if (!title_draw(&image, &error)) return error;
  return tga_write(path, image);
}
