#pragma once
// The values of quenvarra-capture's options read from their text: whole numbers in a range,
// seconds, frame bounds, picture sizes and lists of show times. Each returns false for text
// that is not wholly such a value (a leading blank, trailing characters, out of range).
#include <cstdint>
#include <string>
#include <vector>

constexpr int CAPTURE_MAX_SIDE = 16384;
constexpr int CAPTURE_MAX_MOMENTS = 400;
constexpr int CAPTURE_MAX_CHUNKS = 10000;

bool option_parse_int(const std::string& text, long lo, long hi, long& value);

// Seconds, not negative; with or without the s suffix that --from and --to use.
bool option_parse_moment(const std::string& text, double& value);

// A frame bound is a frame number ("600") or a show time with an s suffix ("10s", "12.5s").
struct FrameBound {
  bool given = false;
  bool in_seconds = false;
  long frame = 0;
  double seconds = 0.0;
};

bool option_parse_bound(const std::string& text, FrameBound& bound);

// The frame a bound names at this rate: a time goes to its nearest frame.
int64_t option_bound_frame(const FrameBound& bound, int fps);

// WIDTHxHEIGHT, each from 1 to CAPTURE_MAX_SIDE.
bool option_parse_size(const std::string& text, int& width, int& height);

// Show times separated by commas, at most CAPTURE_MAX_MOMENTS of them.
bool option_parse_moments(const std::string& text, std::vector<double>& moments);
