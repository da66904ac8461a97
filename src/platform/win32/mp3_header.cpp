#include "platform/win32/mp3_header.h"

namespace {

constexpr int VERSION_MPEG25 = 0, VERSION_RESERVED = 1, VERSION_MPEG1 = 3;
constexpr int LAYER_III = 1;

// Layer III bit rates in kbit/s by index; index 0 (free format) and 15 are not accepted.
const int BITRATES_MPEG1[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                112, 128, 160, 192, 224, 256, 320, 0};
const int BITRATES_MPEG2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
const int RATES_MPEG1[3] = {44100, 48000, 32000};

struct FrameHeader {
  int sample_rate, channels, bitrate_kbps, frame_bytes, padding, samples_per_frame;
};

bool read_frame_header(const uint8_t* bytes, FrameHeader& header) {
  if (bytes[0] != 0xff || (bytes[1] & 0xe0) != 0xe0) return false;
  const int version = (bytes[1] >> 3) & 3;
  const int layer = (bytes[1] >> 1) & 3;
  const int bitrate_index = bytes[2] >> 4;
  const int rate_index = (bytes[2] >> 2) & 3;
  if (version == VERSION_RESERVED || layer != LAYER_III || rate_index == 3) return false;
  const bool mpeg1 = version == VERSION_MPEG1;
  const int bitrate = (mpeg1 ? BITRATES_MPEG1 : BITRATES_MPEG2)[bitrate_index];
  if (bitrate == 0) return false;
  // MPEG-2 halves the MPEG-1 rates, MPEG-2.5 quarters them.
  const int divisor = mpeg1 ? 1 : version == VERSION_MPEG25 ? 4 : 2;
  header.sample_rate = RATES_MPEG1[rate_index] / divisor;
  header.channels = (bytes[3] >> 6) == 3 ? 1 : 2;
  header.bitrate_kbps = bitrate;
  header.samples_per_frame = mpeg1 ? 1152 : 576;
  header.frame_bytes = header.samples_per_frame / 8 * bitrate * 1000 / header.sample_rate;
  header.padding = (bytes[2] >> 1) & 1;
  return true;
}

// Length of an ID3v2 tag at the start of the data (header, body and footer), else 0.
size_t id3v2_length(const uint8_t* data, size_t size) {
  if (size < 10 || data[0] != 'I' || data[1] != 'D' || data[2] != '3') return 0;
  for (int i = 6; i < 10; ++i)
    if (data[i] & 0x80) return 0;  // the size is four 7-bit bytes
  const size_t body =
      (size_t{data[6]} << 21) | (size_t{data[7]} << 14) | (size_t{data[8]} << 7) | size_t{data[9]};
  const bool footer = (data[5] & 0x10) != 0;
  return 10 + body + (footer ? 10 : 0);
}

}  // namespace

bool mp3_find_stream_format(const uint8_t* data, size_t size, Mp3StreamFormat& format) {
  const size_t start = id3v2_length(data, size);
  for (size_t at = start; at + 4 <= size; ++at) {
    FrameHeader header;
    if (!read_frame_header(data + at, header)) continue;
    // A false sync inside other data rarely has a frame header where its successor
    // would start; one that runs past the end of the data is taken as it is.
    const size_t next = at + static_cast<size_t>(header.frame_bytes + header.padding);
    FrameHeader successor;
    if (next + 4 <= size && !read_frame_header(data + next, successor)) continue;
    format.first_frame = at;
    format.sample_rate = header.sample_rate;
    format.channels = header.channels;
    format.bitrate_kbps = header.bitrate_kbps;
    format.frame_bytes = header.frame_bytes;
    format.samples_per_frame = header.samples_per_frame;
    return true;
  }
  return false;
}
