/*
 * Resolves the frame range, size and sound of a video; a chunk gets no soundtrack.
 */
#include "option_resolvers.h"

bool resolve_video(ParseState& s, std::string& error) {
  CaptureOptions& o = s.o;
  if (!resolve_frame_range(s, error)) return false;
  // yuv420p keeps one colour sample for each 2x2 block of pixels, so both sides must be even.
  if (o.width % 2 != 0 || o.height % 2 != 0) {
    error = "an H.264 yuv420p video needs an even width and height, not " +
            std::to_string(o.width) + "x" + std::to_string(o.height);
    return false;
  }
  if (!resolve_sound_choice(s, error)) return false;
  if (o.chunk_count > 0) {
    if (o.audio_given) {
      error = "a chunk is video only: give --audio to --join, which muxes the soundtrack once";
      return false;
    }
    return true;  // no sound in a chunk
  }
  resolve_soundtrack(s);
  return true;
}
