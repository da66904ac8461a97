/*
 * Encodes the whole soundtrack in memory and writes it to disk in one go. Settings come first,
 * then lame_init_params, the chunked encoding, the flush and finally the Info frame, an order LAME
 * depends on. An encoder error returns before the file is opened, so an existing file is left
 * untouched.
 */
#include "mp3_writer.h"

#include <lame/lame.h>

#include <cstdio>
#include <memory>

std::string mp3_write(const std::string& path, const std::vector<int16_t>& interleaved,
                      const char* title, const char* artist) {
  // The deleter closes the encoder on every return path.
  std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
  if (!lame) return "lame_init failed";
  lame_set_in_samplerate(lame.get(), 44100);
  lame_set_out_samplerate(lame.get(), 44100);
  lame_set_num_channels(lame.get(), 2);
  lame_set_mode(lame.get(), JOINT_STEREO);
  lame_set_VBR(lame.get(), vbr_off);
  lame_set_brate(lame.get(), 192);
  lame_set_quality(lame.get(), 7);
  // The Info frame at the start carries the encoder delay and padding, so decoders that
  // read it (mpg123, ffmpeg) start exactly on the first synthesised sample: the beats
  // then land on the show's clock.
  lame_set_bWriteVbrTag(lame.get(), 1);
  id3tag_init(lame.get());
  // An ID3v1 tag sits at the end of the file, so the Info frame stays at offset 0, where it is
  // patched below.
  id3tag_v1_only(lame.get());
  id3tag_set_title(lame.get(), title);
  id3tag_set_artist(lame.get(), artist);
  if (lame_init_params(lame.get()) < 0) return "lame_init_params failed";

  const int frames = static_cast<int>(interleaved.size() / 2);
  // LAME's worst case is 1.25 bytes per sample plus 7200; the rest is headroom.
  std::vector<unsigned char> out(static_cast<size_t>(1.25 * frames) + 7200 + 65536);
  size_t used = 0;
  const int chunk = 1152 * 16;
  for (int first = 0; first < frames; first += chunk) {
    int count = frames - first < chunk ? frames - first : chunk;
    int bytes = lame_encode_buffer_interleaved(
        lame.get(), const_cast<short*>(interleaved.data() + 2 * first), count, out.data() + used,
        static_cast<int>(out.size() - used));
    if (bytes < 0) return "lame_encode_buffer_interleaved failed (" + std::to_string(bytes) + ")";
    used += static_cast<size_t>(bytes);
  }
  // The encoder holds back samples between calls; without the flush the end would be missing.
  int bytes = lame_encode_flush(lame.get(), out.data() + used, static_cast<int>(out.size() - used));
  if (bytes < 0) return "lame_encode_flush failed";
  used += static_cast<size_t>(bytes);

  // Replace the placeholder first frame with the finished Info frame.
  unsigned char tag[2880];
  size_t tag_size = lame_get_lametag_frame(lame.get(), tag, sizeof tag);
  if (tag_size > 0 && tag_size <= used)
    for (size_t i = 0; i < tag_size; ++i) out[i] = tag[i];

  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "cannot write " + path;
  size_t written = std::fwrite(out.data(), 1, used, file);
  // Closing writes out buffered data, so a full disk may show up only here.
  bool closed = std::fclose(file) == 0;
  if (written != used || !closed) return "short write to " + path;
  return "";
}
