/*
 * Turns a chunk's description into a line of text and back, and decides whether a set of such
 * descriptions makes one whole capture. The writer and the parser share the marker and the field
 * names, so a change to one needs the same change in the other. The fingerprint becomes the data
 * field, which the set check compares like the size or the frame rate. That check takes
 * descriptions already parsed and relies on the limits the parser enforces.
 */
#include "chunk_info.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "chunk_range.h"

namespace {

const char* const MAGIC = "quenvarra-chunk 1";

// The fields that every chunk of one capture shares, as a comparable text; where two
// captures differ, the first field that differs is named.
struct SharedField {
  const char* name;
  std::string value;
};

// The order here decides which difference a refused join reports first. The chunk's own index and
// frames are left out, since they differ between chunks of the same capture.
std::vector<SharedField> shared_fields(const ChunkInfo& c) {
  return {{"chunk count", std::to_string(c.count)},
          {"range", std::to_string(c.range_first) + "-" + std::to_string(c.range_last)},
          {"size", std::to_string(c.width) + "x" + std::to_string(c.height)},
          {"frame rate", std::to_string(c.fps)},
          {"crf", std::to_string(c.crf)},
          {"data fingerprint", c.data},
          {"knob line", c.knobs.empty() ? "(none)" : "'" + c.knobs + "'"}};
}

// One key for all shared values, so that chunks can be counted by capture in a map.
std::string identity(const ChunkInfo& c) {
  std::string text;
  for (const SharedField& f : shared_fields(c)) text += f.value + "|";
  return text;
}

// Accepts a decimal number from 0 up with nothing after it; value is left alone on failure.
bool read_i64(const std::string& text, int64_t& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || v < 0) return false;
  value = v;
  return true;
}

// The limit keeps the cast to int from losing anything.
bool read_int(const std::string& text, int& value) {
  int64_t v = 0;
  if (!read_i64(text, v) || v > 1000000) return false;
  value = static_cast<int>(v);
  return true;
}

// Splits at the first separator: "12-40" gives 12 and 40, while "-5-9" fails because the part
// before the first dash is empty.
bool read_pair(const std::string& text, char separator, int64_t& a, int64_t& b) {
  const size_t at = text.find(separator);
  return at != std::string::npos && read_i64(text.substr(0, at), a) &&
         read_i64(text.substr(at + 1), b);
}

}  // namespace

std::string chunk_info_text(const ChunkInfo& c) {
  return std::string(MAGIC) + ";chunk=" + std::to_string(c.index) + "/" + std::to_string(c.count) +
         ";frames=" + std::to_string(c.first) + "-" + std::to_string(c.last) +
         ";range=" + std::to_string(c.range_first) + "-" + std::to_string(c.range_last) +
         ";size=" + std::to_string(c.width) + "x" + std::to_string(c.height) +
         ";fps=" + std::to_string(c.fps) + ";crf=" + std::to_string(c.crf) + ";data=" + c.data +
         ";knobs=" + c.knobs;
}

// On failure c may be partly filled, so it is to be used only after a true result.
bool chunk_info_parse(const std::string& text, ChunkInfo& c) {
  c = ChunkInfo();
  // The semicolon belongs to the comparison: without it a marker that merely begins with the same
  // characters would pass.
  const std::string magic = std::string(MAGIC) + ";";
  if (text.compare(0, magic.size(), magic) != 0) return false;
  std::map<std::string, std::string> fields;
  size_t pos = magic.size();
  while (pos < text.size()) {
    const size_t eq = text.find('=', pos);
    if (eq == std::string::npos) return false;
    const std::string key = text.substr(pos, eq - pos);
    // The knob line comes last and may hold any character but a line break.
    const size_t end = key == "knobs" ? text.size() : text.find(';', eq);
    fields[key] = text.substr(eq + 1, (end == std::string::npos ? text.size() : end) - eq - 1);
    pos = end == std::string::npos ? text.size() : end + (key == "knobs" ? 0 : 1);
  }
  int64_t index = 0, count = 0, w = 0, h = 0;
  // The size is tested first because fields[...] inserts an empty entry for a key that is absent.
  // With eight entries, an unknown key means a needed one is absent, and its empty value then
  // fails to read. The knob line may be empty, so its presence is tested instead of its value.
  if (fields.size() != 8 || !fields.count("knobs") ||
      !read_pair(fields["chunk"], '/', index, count) ||
      !read_pair(fields["frames"], '-', c.first, c.last) ||
      !read_pair(fields["range"], '-', c.range_first, c.range_last) ||
      !read_pair(fields["size"], 'x', w, h) || !read_int(fields["fps"], c.fps) ||
      !read_int(fields["crf"], c.crf) || fields["data"].empty())
    return false;
  // Keeps the casts below in range, and gives the set check an index from 1 to count that it can
  // use as a position.
  if (index < 1 || count < index || count > 1000000 || w > 1000000 || h > 1000000 || c.fps < 1)
    return false;
  c.index = static_cast<int>(index);
  c.count = static_cast<int>(count);
  c.width = static_cast<int>(w);
  c.height = static_cast<int>(h);
  c.data = fields["data"];
  c.knobs = fields["knobs"];
  return true;
}

// The result depends on the order of the paths and on their spelling, since each name is mixed in
// as passed: the same files reached by another path give another fingerprint.
std::string chunk_data_fingerprint(const std::vector<std::string>& paths) {
  uint64_t hash = 14695981039346656037ull;
  auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 1099511628211ull;
  };
  for (const std::string& path : paths) {
    for (char ch : path) mix(static_cast<unsigned char>(ch));
    // Only a regular file is read: a FIFO under a picture's name would block for good, and
    // the show takes anything else for a missing picture.
    std::error_code ignored;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, ignored)) in.open(path, std::ios::binary);
    // Tells an empty file from a missing one, which otherwise would both add no bytes.
    mix(in.is_open() ? 1 : 0);
    char buffer[65536];
    while (in) {
      // The last, short read puts the stream in a failed state, but gcount still tells how many
      // bytes arrived, so the tail is mixed in before the loop ends.
      in.read(buffer, sizeof buffer);
      for (std::streamsize i = 0; i < in.gcount(); ++i) mix(static_cast<unsigned char>(buffer[i]));
    }
    // Closes each file's entry, between its contents and the next name.
    mix(0xff);
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, hash);
  return text;
}

bool chunk_set_check(const std::vector<std::string>& files, const std::vector<ChunkInfo>& infos,
                     std::vector<size_t>& order, std::string& error) {
  order.clear();
  if (files.empty()) {
    error = "no chunks to join";
    return false;
  }
  // The capture that most chunks belong to (the earliest named, when it is a tie).
  std::map<std::string, size_t> votes;
  for (const ChunkInfo& c : infos) ++votes[identity(c)];
  // Only a strictly larger vote moves the reference. For captures A, B, B it moves to the second
  // chunk and the first is blamed; for A, B it stays on the first.
  size_t reference = 0;
  for (size_t i = 1; i < infos.size(); ++i)
    if (votes[identity(infos[i])] > votes[identity(infos[reference])]) reference = i;
  const ChunkInfo& ref = infos[reference];
  const std::vector<SharedField> ref_fields = shared_fields(ref);
  for (size_t i = 0; i < infos.size(); ++i) {
    const std::vector<SharedField> fields = shared_fields(infos[i]);
    for (size_t f = 0; f < fields.size(); ++f) {
      if (fields[f].value == ref_fields[f].value) continue;
      error = "chunk " + files[i] + " is from another capture: its " + fields[f].name + " is " +
              fields[f].value + ", where " +
              (infos.size() > 2 ? "the other chunks have " : files[reference] + " has ") +
              ref_fields[f].value;
      return false;
    }
    // The frames are worked out again from the whole range and compared with what the chunk
    // claims.
    int64_t first = 0, last = 0;
    capture_chunk_range(ref.range_first, ref.range_last, infos[i].index, ref.count, first, last);
    if (infos[i].first != first || infos[i].last != last) {
      error = "chunk " + files[i] + " says it holds frames " + std::to_string(infos[i].first) +
              "-" + std::to_string(infos[i].last) + ", but chunk " +
              std::to_string(infos[i].index) + "/" + std::to_string(ref.count) + " holds " +
              std::to_string(first) + "-" + std::to_string(last);
      return false;
    }
  }
  // Position K holds the index of the file with chunk K, or -1 while none is found; position 0
  // stays unused.
  std::vector<long> holder(static_cast<size_t>(ref.count) + 1, -1);
  for (size_t i = 0; i < infos.size(); ++i) {
    long& slot = holder[static_cast<size_t>(infos[i].index)];
    if (slot >= 0) {
      error = "chunk " + std::to_string(infos[i].index) + "/" + std::to_string(ref.count) +
              " is given twice: " + files[static_cast<size_t>(slot)] + " and " + files[i];
      return false;
    }
    slot = static_cast<long>(i);
  }
  std::string missing;
  int missing_count = 0;
  for (int k = 1; k <= ref.count; ++k) {
    if (holder[static_cast<size_t>(k)] >= 0) continue;
    // Names the first ten and goes on counting. With chunks 1 and 4 of 4 given, the message lists
    // 2/4 and 3/4.
    if (++missing_count <= 10)
      missing +=
          (missing.empty() ? "" : ", ") + std::to_string(k) + "/" + std::to_string(ref.count);
  }
  if (missing_count > 0) {
    error = (missing_count == 1 ? "chunk " : "chunks ") + missing +
            (missing_count > 10 ? " and more" : "") + (missing_count == 1 ? " is" : " are") +
            " missing: the capture has " + std::to_string(ref.count) + " chunks and " +
            std::to_string(files.size()) + " were given";
    return false;
  }
  // Each position from 1 to count is filled by now. Files given as parts 3, 1, 2 yield the order
  // 1, 2, 0.
  for (int k = 1; k <= ref.count; ++k)
    order.push_back(static_cast<size_t>(holder[static_cast<size_t>(k)]));
  return true;
}
