/*
 * Turns --from, --to and --chunk into inclusive frame bounds, and words the note that says bare
 * numbers were read as frames. range_first to range_last is the whole range asked for, first_frame
 * to last_frame the part this run writes; they differ only with --chunk. capture_range_note reads
 * the range and the bare flags, so it needs a successful resolve_frame_range first.
 */
#include <cstdio>

#include "chunk_range.h"
#include "frame_clock.h"
#include "option_resolvers.h"

bool resolve_frame_range(ParseState& s, std::string& error) {
  CaptureOptions& o = s.o;
  if (s.at_given || s.moment_count > 0 || o.columns > 0) {
    error = "--at, --moments and --columns belong to --sheet";
    return false;
  }
  const int64_t show_last = frame_last_of_show(o.fps);
  o.range_first = s.from.given ? option_bound_frame(s.from, o.fps) : 0;
  o.range_last = s.to.given ? option_bound_frame(s.to, o.fps) : show_last;
  // This comes before the empty-range check, so a --from past the end with no --to is reported as
  // past the end and not as empty.
  if (o.range_last > show_last || o.range_first > show_last) {
    error = "the show ends with frame " + std::to_string(show_last) + " at " +
            std::to_string(o.fps) + " fps; the range goes past it";
    return false;
  }
  // At 60 fps, --from 190s --to 195 compares frame 11400 with frame 195; the hint then names the
  // bare side and suggests 195s.
  if (o.range_first > o.range_last) {
    error = "empty frame range: --from " + std::to_string(o.range_first) + " is after --to " +
            std::to_string(o.range_last);
    // Seconds given on one side and a frame on the other is the likely slip.
    if (s.from.in_seconds != s.to.in_seconds && s.from.given && s.to.given)
      error += " (a bare number is a frame: write " +
               std::to_string(s.from.in_seconds ? s.to.frame : s.from.frame) + "s for seconds)";
    return false;
  }
  // A bare 0 is the same instant in frames and in seconds, so it needs no note.
  o.from_bare = s.from.given && !s.from.in_seconds && s.from.frame != 0;
  o.to_bare = s.to.given && !s.to.in_seconds && s.to.frame != 0;
  o.first_frame = o.range_first;
  o.last_frame = o.range_last;
  if (o.chunk_count > 0) {
    // Both bounds are included, so 10 to 12 is 3 frames. With fewer frames than chunks, some chunk
    // would be empty.
    const int64_t frames = o.range_last - o.range_first + 1;
    if (o.chunk_count > frames) {
      error = "--chunk " + std::to_string(o.chunk_index) + "/" + std::to_string(o.chunk_count) +
              ": the range has only " + std::to_string(frames) + " frames, fewer than " +
              std::to_string(o.chunk_count) + " chunks";
      return false;
    }
    capture_chunk_range(o.range_first, o.range_last, o.chunk_index, o.chunk_count, o.first_frame,
                        o.last_frame);
  }
  return true;
}

// Quotes the whole range and not the chunk's part, so the numbers match what the user typed. The
// result is empty when neither bound was a bare nonzero number.
std::string capture_range_note(const CaptureOptions& o) {
  if (!o.from_bare && !o.to_bare) return "";
  std::string given, meant;
  char text[96];
  if (o.from_bare) {
    given = "--from " + std::to_string(o.range_first);
    meant = std::to_string(o.range_first) + "s";
  }
  if (o.to_bare) {
    given += std::string(given.empty() ? "" : " and ") + "--to " + std::to_string(o.range_last);
    meant += std::string(meant.empty() ? "" : " and ") + std::to_string(o.range_last) + "s";
  }
  const char* what = o.from_bare && o.to_bare ? " are frame numbers" : " is a frame number";
  if (o.from_bare && o.to_bare) {
    std::snprintf(text, sizeof text, "frames %lld to %lld at %d fps, %.3f s to %.3f s",
                  static_cast<long long>(o.range_first), static_cast<long long>(o.range_last),
                  o.fps, frame_seconds(o.range_first, o.fps), frame_seconds(o.range_last, o.fps));
  } else {
    const int64_t frame = o.from_bare ? o.range_first : o.range_last;
    std::snprintf(text, sizeof text, "frame %lld at %d fps, %.3f s", static_cast<long long>(frame),
                  o.fps, frame_seconds(frame, o.fps));
  }
  return given + what + ": " + text + " into the show; for seconds write " + meant;
}
