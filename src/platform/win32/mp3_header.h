#pragma once
// Finds the first MPEG audio Layer III frame of a file and reads what the system's MP3
// codec must be told about the stream. Plain byte arithmetic, no system headers.
#include <cstddef>
#include <cstdint>

struct Mp3StreamFormat {
  size_t first_frame;     // byte offset of the first frame (after any ID3v2 tag)
  int sample_rate;        // 8000 .. 48000 Hz
  int channels;           // 1 or 2
  int bitrate_kbps;       // of the first frame
  int frame_bytes;        // length of the first frame without its padding byte
  int samples_per_frame;  // 1152 (MPEG-1) or 576 (MPEG-2 and 2.5)
};

// Reads the header of the first Layer III frame whose successor (when the data reaches
// that far) starts with a frame header too; false when there is none.
bool mp3_find_stream_format(const uint8_t* data, size_t size, Mp3StreamFormat& format);
