#pragma once
// What a video chunk says about itself: which part of which capture it holds. Written into
// each chunk's metadata, so that a join can refuse a missing chunk or one of another capture.
#include <cstdint>
#include <string>
#include <vector>

struct ChunkInfo {
  int index = 0;                            // K of K/N, from 1
  int count = 0;                            // N
  int64_t first = 0, last = 0;              // the chunk's frames, inclusive
  int64_t range_first = 0, range_last = 0;  // the whole capture's frames, inclusive
  int width = 0, height = 0, fps = 0, crf = 0;
  std::string data;   // fingerprint of the pictures the frames were drawn with
  std::string knobs;  // the knob line, empty when none
};

// "quenvarra-chunk 1;chunk=2/4;frames=...;...;knobs=LINE": one line, the knob line last.
std::string chunk_info_text(const ChunkInfo& info);
// False when the text is not one that chunk_info_text writes.
bool chunk_info_parse(const std::string& text, ChunkInfo& info);

// Fingerprint of the files (FNV-1a over their bytes and names, a missing file counted as
// such) as 16 hexadecimal digits: chunks drawn with other pictures do not join.
std::string chunk_data_fingerprint(const std::vector<std::string>& paths);

// Checks that the chunks named by files (infos in the same order) make one whole capture:
// all of one capture (the one most of them agree on), every part from 1 to N there once.
// On success fills order with indices into files, first chunk first; otherwise returns
// false with a message that names the culprit.
bool chunk_set_check(const std::vector<std::string>& files, const std::vector<ChunkInfo>& infos,
                     std::vector<size_t>& order, std::string& error);
