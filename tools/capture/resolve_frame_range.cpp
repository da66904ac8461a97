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
  if (o.range_last > show_last || o.range_first > show_last) {
    error = "the show ends with frame " + std::to_string(show_last) + " at " +
            std::to_string(o.fps) + " fps; the range goes past it";
    return false;
  }
  if (o.range_first > o.range_last) {
    error = "empty frame range: --from " + std::to_string(o.range_first) + " is after --to " +
            std::to_string(o.range_last);
    return false;
  }
  o.first_frame = o.range_first;
  o.last_frame = o.range_last;
  if (o.chunk_count > 0) {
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
