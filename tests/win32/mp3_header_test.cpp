/*
 * Checks how mp3_find_stream_format finds the first Layer III frame in a buffer and fills in its
 * format, using streams built in memory. The helper frames makes the valid streams by repeating
 * one header at the spacing its format implies, so that a second header stands where the first
 * frame's length points.
 */
#include "platform/win32/mp3_header.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A run of frames with the given four header bytes, each frame_bytes long.
std::vector<uint8_t> frames(const uint8_t (&header)[4], int frame_bytes, int count) {
  std::vector<uint8_t> data;
  for (int i = 0; i < count; ++i) {
    data.insert(data.end(), header, header + 4);
    data.resize(data.size() + frame_bytes - 4, 0);
  }
  return data;
}

TEST(Mp3Header, ReadsTheFirstFrameOfEachVersion) {
  const struct {
    const char* name;
    uint8_t header[4];
    // A frame takes samples / 8 * bit rate / sample rate bytes, rounded down: 1152 / 8 * 128000 /
    // 44100 = 417.96 gives 417.
    int frame_bytes;  // without padding
    int rate, channels, bitrate, samples;
  } cases[] = {
      {"MPEG-1 128 kbit/s 44100 Hz joint stereo",
       {0xff, 0xfb, 0x90, 0x44},
       417,
       44100,
       2,
       128,
       1152},
      {"MPEG-1 320 kbit/s 48000 Hz mono", {0xff, 0xfb, 0xe4, 0xc0}, 960, 48000, 1, 320, 1152},
      {"MPEG-2 64 kbit/s 22050 Hz stereo", {0xff, 0xf3, 0x80, 0x00}, 208, 22050, 2, 64, 576},
      {"MPEG-2.5 8 kbit/s 8000 Hz mono", {0xff, 0xe3, 0x18, 0xc0}, 72, 8000, 1, 8, 576},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> data = frames(c.header, c.frame_bytes, 3);
    Mp3StreamFormat format{};
    ASSERT_TRUE(mp3_find_stream_format(data.data(), data.size(), format)) << c.name;
    EXPECT_EQ(format.first_frame, 0u) << c.name;
    EXPECT_EQ(format.sample_rate, c.rate) << c.name;
    EXPECT_EQ(format.channels, c.channels) << c.name;
    EXPECT_EQ(format.bitrate_kbps, c.bitrate) << c.name;
    EXPECT_EQ(format.frame_bytes, c.frame_bytes) << c.name;
    EXPECT_EQ(format.samples_per_frame, c.samples) << c.name;
  }
}

TEST(Mp3Header, SkipsAnId3TagAndFalseSyncs) {
  const uint8_t header[4] = {0xff, 0xfb, 0x90, 0x44};
  // ID3v2.4 tag with a 300-byte body (syncsafe 0x00 0x00 0x02 0x2c) and a footer.
  std::vector<uint8_t> data = {'I', 'D', '3', 4, 0, 0x10, 0, 0, 2, 0x2c};
  // The size bytes carry seven bits each, so 2 * 128 + 44 = 300; that counts neither the 10-byte
  // header nor the 10-byte footer.
  data.resize(10 + 300 + 10, 0);
  // A false sync: a frame header with no frame after it where its length says.
  data.insert(data.end(), {0xff, 0xfb, 0x90, 0x44, 1, 2, 3});
  // 320 tag bytes and 7 of the false sync put the real frame at 327. The false header's length
  // points 417 bytes on from 320, to offset 737, which is zero fill inside that frame.
  const size_t first = data.size();
  const std::vector<uint8_t> real = frames(header, 417, 2);
  data.insert(data.end(), real.begin(), real.end());
  Mp3StreamFormat format{};
  ASSERT_TRUE(mp3_find_stream_format(data.data(), data.size(), format));
  EXPECT_EQ(format.first_frame, first);
}

TEST(Mp3Header, RefusesWhatIsNoLayerIII) {
  // The upper half of a header's third byte is the bit rate index: 0 means free format and 15 is
  // invalid.
  const struct {
    const char* name;
    std::vector<uint8_t> data;
  } cases[] = {
      {"empty", {}},
      {"text", {'n', 'o', ' ', 'm', 'p', '3', ' ', 'h', 'e', 'r', 'e'}},
      {"layer II", {0xff, 0xfd, 0x90, 0x44}},
      {"free format", {0xff, 0xfb, 0x00, 0x44}},
      {"bad bit rate", {0xff, 0xfb, 0xf0, 0x44}},
      {"reserved rate", {0xff, 0xfb, 0x9c, 0x44}},
      {"reserved version", {0xff, 0xeb, 0x90, 0x44}},
  };
  for (const auto& c : cases) {
    Mp3StreamFormat format{};
    // For the empty case data() may be null, with a size of 0.
    EXPECT_FALSE(mp3_find_stream_format(c.data.data(), c.data.size(), format)) << c.name;
  }
}

}  // namespace
