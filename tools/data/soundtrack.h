// Renders the soundtrack "Pellimoor" and writes it as MP3.
#pragma once
#include <string>

struct SoundtrackFigures {
  double seconds = 0.0;
  double loudness_lufs = 0.0;  // integrated loudness of the final mix, before encoding
  float peak = 0.0f;           // largest sample magnitude before encoding (1 = full scale)
  float limiter_gain = 1.0f;   // deepest gain reduction of the peak limiter
};

// Returns an empty string on success, else what went wrong.
std::string soundtrack_write(const std::string& path, SoundtrackFigures* figures);
