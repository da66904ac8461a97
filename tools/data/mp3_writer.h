// Encodes interleaved 16-bit stereo at 44.1 kHz to an MP3 file with libmp3lame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Returns an empty string on success, else a description of what went wrong.
std::string mp3_write(const std::string& path, const std::vector<int16_t>& interleaved,
                      const char* title, const char* artist);
