/*
 * Reads an export line back into knob settings and writes settings out as such a line. The parser
 * makes one pass with a single cursor, pos, which read_number leaves in place when it fails. The
 * controller count is what gets stored; the printed value is only a cross-check, recomputed from
 * the count through format_two_decimals, the formatter the export itself uses, so a value must
 * match it character for character.
 */
#include "knobs/knob_line.h"

#include <cstddef>

#include "knobs/knob_bank.h"
#include "knobs/knob_export.h"

namespace {

// A decimal number without sign or leading zeros, at most 0..limit; advances pos.
bool read_number(const std::string& text, size_t& pos, int limit, int& value) {
  const size_t start = pos;
  long v = 0;
  // Stopping after four digits keeps v below 10000, so it cannot overflow, yet leaves room to
  // exceed the limits used here.
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 4) {
    v = v * 10 + (text[pos] - '0');
    ++pos;
  }
  if (pos == start || (text[start] == '0' && pos - start > 1) || v > limit) {
    pos = start;
    return false;
  }
  value = static_cast<int>(v);
  return true;
}

std::string value_text(int count) {
  char text[16];
  // Dividing by 128 is exact in float, so this is the value the bank holds: 45 gives 0.3515625,
  // printed as 0.35.
  format_two_decimals(static_cast<float>(count) * (1.0f / 128.0f), text);
  return text;
}

}  // namespace

bool knob_line_parse(const std::string& given, std::vector<KnobSetting>& knobs,
                     std::string& error) {
  knobs.clear();
  error.clear();
  std::string line = given;
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (line.empty()) {
    error = "the knob line is empty (the show exports a line only when a knob was moved)";
    return false;
  }
  size_t pos = 0;
  int previous_index = -1;
  for (int entry = 1; pos < line.size(); ++entry) {
    const size_t start = pos;
    const size_t blank = line.find(' ', start);
    const std::string entry_text =
        line.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
    auto refuse = [&](size_t at, const std::string& what) {
      error = "bad knob entry " + std::to_string(entry) + " '" + entry_text + "' at character " +
              std::to_string(at + 1) + ": " + what +
              " (the show exports entries such as '2:0.35(45) ')";
      return false;
    };
    KnobSetting knob{0, 0};
    if (!read_number(line, pos, KNOB_COUNT - 1, knob.index))
      return refuse(pos, "expected a knob number from 0 to 127");
    // Starting from -1 lets knob 0 come first, and demanding a strict rise also catches
    // duplicates.
    if (knob.index <= previous_index)
      return refuse(start, knob.index == previous_index
                               ? "knob " + std::to_string(knob.index) + " is given twice"
                               : "knobs must come in rising order");
    if (pos >= line.size() || line[pos] != ':') return refuse(pos, "expected ':'");
    ++pos;
    const size_t value_start = pos;
    while (pos < line.size() && line[pos] != '(' && line[pos] != ' ') ++pos;
    const std::string value = line.substr(value_start, pos - value_start);
    if (pos >= line.size() || line[pos] != '(')
      return refuse(pos, "expected '(' and the controller count after the value");
    ++pos;
    const size_t count_start = pos;
    if (!read_number(line, pos, 127, knob.count))
      return refuse(count_start, "expected a controller count from 0 to 127");
    if (pos >= line.size() || line[pos] != ')') return refuse(pos, "expected ')'");
    ++pos;
    const std::string expected = value_text(knob.count);
    // Compared as text, not as numbers: 0.350 with count 45 is refused although it rounds alike.
    if (value != expected)
      return refuse(value_start, "the value '" + value + "' does not match the count " +
                                     std::to_string(knob.count) + ", which the show prints as " +
                                     expected);
    // Only the last entry may end at its ')'. A single blank there moves pos to the end, which
    // stops the loop.
    if (pos < line.size()) {
      if (line[pos] != ' ') return refuse(pos, "expected one blank after the entry");
      ++pos;
      if (pos < line.size() && line[pos] == ' ')
        return refuse(pos, "expected one blank between entries, not more");
    }
    knobs.push_back(knob);
    previous_index = knob.index;
  }
  return true;
}

// Entries keep the order given and nothing is checked, so only settings in strictly rising order
// can be read back; an empty list gives an empty line, which knob_line_parse refuses.
std::string knob_line_text(const std::vector<KnobSetting>& knobs) {
  std::string line;
  for (const KnobSetting& k : knobs)
    line +=
        std::to_string(k.index) + ":" + value_text(k.count) + "(" + std::to_string(k.count) + ") ";
  return line;
}
