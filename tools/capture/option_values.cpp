/*
 * Strict readers for option values, built on strtol and strtod with checks for leftovers and
 * range. The compound forms cut their text at a suffix, an 'x' or commas and pass the pieces to
 * the simple readers, so an empty piece is refused there.
 */
#include "option_values.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "frame_clock.h"

namespace {

bool parse_seconds(const std::string& text, double& value) {
  // Empty text needs its own test: strtod would return 0 with end at the terminator, which looks
  // like success.
  if (text.empty() || text[0] == ' ') return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // strtod also accepts "inf" and "nan", which isfinite turns away.
  if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < 0.0) return false;
  value = v;
  return true;
}

}  // namespace

bool option_parse_int(const std::string& text, long lo, long hi, long& value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || text[0] == ' ' || v < lo || v > hi) return false;
  value = v;
  return true;
}

bool option_parse_moment(const std::string& text, double& value) {
  if (!text.empty() && text.back() == 's')
    return parse_seconds(text.substr(0, text.size() - 1), value);
  return parse_seconds(text, value);
}

// The suffix alone picks the unit: "600" is frame 600, "600s" is ten minutes, and "12.5" fails
// because a frame is a whole number.
bool option_parse_bound(const std::string& text, FrameBound& bound) {
  bound.given = true;
  if (!text.empty() && text.back() == 's') {
    bound.in_seconds = true;
    return parse_seconds(text.substr(0, text.size() - 1), bound.seconds);
  }
  return option_parse_int(text, 0, 100000000L, bound.frame);
}

int64_t option_bound_frame(const FrameBound& bound, int fps) {
  return bound.in_seconds ? frame_nearest_time(bound.seconds, fps) : bound.frame;
}

bool option_parse_size(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  long w = 0, h = 0;
  if (!option_parse_int(text.substr(0, x), 1, CAPTURE_MAX_SIDE, w) ||
      !option_parse_int(text.substr(x + 1), 1, CAPTURE_MAX_SIDE, h))
    return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

bool option_parse_moments(const std::string& text, std::vector<double>& moments) {
  moments.clear();
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    double t = 0.0;
    // For the last piece comma is npos, and substr cuts the oversized count at the end of the
    // text. A trailing comma leaves an empty piece, which fails.
    if (!option_parse_moment(text.substr(start, comma - start), t)) return false;
    moments.push_back(t);
    if (moments.size() > static_cast<size_t>(CAPTURE_MAX_MOMENTS)) return false;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}
