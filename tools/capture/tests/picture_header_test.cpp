// The capture's warning about picture files of another layout: each header field that
// changes the layout is named with what the file says and what the show reads.
#include "picture_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The header the default data's TEX.tga starts with.
std::vector<uint8_t> tex_header() {
  std::vector<uint8_t> h(PICTURE_HEADER_BYTES, 0);
  h[2] = 2;
  h[12] = 0x00;
  h[13] = 0x04;  // 1024
  h[14] = 0x00;
  h[15] = 0x04;
  h[16] = 32;
  h[17] = 8;
  return h;
}

const PictureFile& tex() { return PICTURE_FILES[0]; }
const uint64_t WHOLE_TEX = PICTURE_HEADER_BYTES + 1024ull * 1024 * 4;

}  // namespace

TEST(PictureHeader, TheShowsLayoutGivesNoWarning) {
  const std::vector<uint8_t> h = tex_header();
  EXPECT_EQ(picture_layout_warning(tex(), "d/TEX.tga", h.data(), h.size(), WHOLE_TEX), "");
  // Bytes after the pixels (a footer) change nothing the show reads.
  EXPECT_EQ(picture_layout_warning(tex(), "d/TEX.tga", h.data(), h.size(), WHOLE_TEX + 26), "");
  // Nor do the alpha bits: the fourth byte is read as alpha whatever the header says.
  std::vector<uint8_t> no_alpha = tex_header();
  no_alpha[17] = 0;
  EXPECT_EQ(picture_layout_warning(tex(), "d/TEX.tga", no_alpha.data(), no_alpha.size(), WHOLE_TEX),
            "");
}

TEST(PictureHeader, EachOtherLayoutIsNamedBesideTheShowsOwn) {
  struct Case {
    int offset;
    uint8_t value;
    const char* says;
    const char* result;
  };
  const Case cases[] = {
      {2, 10,
       "its header says RLE-compressed true colour, 1024x1024, 32 bits a pixel, bottom-left "
       "origin;",
       "as noise"},
      {2, 3, "its header says uncompressed greyscale, 1024x1024", "as noise"},
      {2, 9, "its header says RLE-compressed colour-mapped", "as noise"},
      {12, 0, "its header says uncompressed true colour, 512x1024, 32 bits", "as noise"},
      {16, 24, "its header says uncompressed true colour, 1024x1024, 24 bits a pixel", "as noise"},
      {17, 0x28, "1024x1024, 32 bits a pixel, top-left origin;", "upside down"},
      {17, 0x18, "bottom-right origin;", "mirrored"},
      {17, 0x38, "top-right origin;", "upside down and mirrored"},
      {0, 12, "bottom-left origin, a 12-byte identification field;", "as noise"},
      {1, 1, "bottom-left origin, a colour map;", "as noise"},
  };
  const std::string expected =
      "; the show reads every TEX.tga as uncompressed true colour, 1024x1024, 32 bits a pixel, "
      "bottom-left origin without looking at the header, so this picture will be drawn ";
  for (const Case& c : cases) {
    std::vector<uint8_t> h = tex_header();
    h[c.offset] = c.value;
    if (c.offset == 12) h[13] = 2;  // 512 wide
    const std::string warning =
        picture_layout_warning(tex(), "d/TEX.tga", h.data(), h.size(), WHOLE_TEX);
    EXPECT_EQ(warning.rfind("d/TEX.tga: ", 0), 0u) << warning;
    EXPECT_NE(warning.find(c.says), std::string::npos) << c.offset << ": " << warning;
    EXPECT_NE(warning.find(expected + c.result), std::string::npos) << c.offset << ": " << warning;
    EXPECT_EQ(warning.back(), c.result[std::strlen(c.result) - 1]) << warning;
  }
}

TEST(PictureHeader, ABunnyNamedTexIsTooSmall) {
  // The default bunny.tga copied over TEX.tga: a 512x512 TEX.tga.
  std::vector<uint8_t> h = tex_header();
  h[13] = 2;
  h[15] = 2;
  const std::string warning = picture_layout_warning(tex(), "d/TEX.tga", h.data(), h.size(),
                                                     PICTURE_HEADER_BYTES + 512ull * 512 * 4);
  EXPECT_NE(warning.find("says uncompressed true colour, 512x512,"), std::string::npos) << warning;
  EXPECT_NE(warning.find("reads every TEX.tga as uncompressed true colour, 1024x1024,"),
            std::string::npos)
      << warning;
}

TEST(PictureHeader, ShortFilesSayWhatIsMissing) {
  const std::vector<uint8_t> h = tex_header();
  EXPECT_EQ(picture_layout_warning(tex(), "d/TEX.tga", h.data(), h.size(), WHOLE_TEX - 4),
            "d/TEX.tga holds 4194300 of the 4194304 pixel bytes its header promises; the show "
            "draws the rest black");
  const std::string tiny = picture_layout_warning(tex(), "d/TEX.tga", h.data(), 5, 5);
  EXPECT_EQ(tiny.rfind("d/TEX.tga has 5 bytes, too few for a picture header; the show reads "
                       "uncompressed true colour, 1024x1024",
                       0),
            0u)
      << tiny;
}
