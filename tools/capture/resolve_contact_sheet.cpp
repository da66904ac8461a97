/*
 * Resolves the options of a contact sheet into the show times to draw and a thumbnail width that
 * fits the frames. Range, chunk and sound options are refused. The moments come from --moments,
 * from an --at list already in o.moments, or from the defaults, and all of them pass the same
 * check against the end of the show.
 */
#include <cstdio>

#include "frame_clock.h"
#include "option_resolvers.h"

const std::vector<double> CAPTURE_DEFAULT_MOMENTS = {3.0,    12.0,  24.0,  40.0,  70.0,  95.0,
                                                     114.87, 135.0, 160.0, 189.0, 191.2, 192.5};

bool resolve_contact_sheet(ParseState& s, std::string& error) {
  CaptureOptions& o = s.o;
  const int64_t show_last = frame_last_of_show(o.fps);
  const double show_seconds = frame_seconds(show_last, o.fps);
  if (s.from.given || s.to.given) {
    error = "--from and --to choose frames to write; a contact sheet takes --at or --moments";
    return false;
  }
  if (o.chunk_count > 0) {
    error = "--chunk splits a range of frames; a contact sheet has none";
    return false;
  }
  if (s.at_given && s.moment_count > 0) {
    error = "--at and --moments exclude each other";
    return false;
  }
  if (s.moment_count > 0) {
    // Evenly spread: the middle of each of N equal parts of the show.
    o.moments.clear();
    // Three moments in a 180 s show land at 30, 90 and 150 s, so neither the first nor the last
    // instant is picked.
    for (long k = 0; k < s.moment_count; ++k)
      o.moments.push_back(show_seconds * (static_cast<double>(k) + 0.5) /
                          static_cast<double>(s.moment_count));
  } else if (!s.at_given) {
    o.moments = CAPTURE_DEFAULT_MOMENTS;
  }
  for (double t : o.moments) {
    // The limit is compared in frames at o.fps, not in seconds.
    if (frame_nearest_time(t, o.fps) > show_last) {
      char text[160];
      std::snprintf(text, sizeof text, "moment %g s is after the end of the show (%.2f s)", t,
                    show_seconds);
      error = text;
      return false;
    }
  }
  // Thumbnails are scaled down from the frames drawn, never up: pictures drawn narrower
  // than the default thumbnail are placed at their own width.
  if (o.thumb_width > o.width) {
    // Only a width the user typed is an error. A default of 480 with frames 320 wide quietly
    // becomes 320.
    if (!s.given.count("--thumb-width")) {
      o.thumb_width = o.width;
    } else {
      error = "--thumb-width " + std::to_string(o.thumb_width) +
              " is wider than the frames drawn (" + std::to_string(o.width) + "x" +
              std::to_string(o.height) + (s.given.count("--size") ? "" : " by default") +
              "): thumbnails are scaled down from them, so give at most " +
              std::to_string(o.width) + " or a larger --size";
      return false;
    }
  }
  return resolve_without_sound(s, error);
}
