#include "knobs/knob_export.h"

#include <cmath>
#include <cstdint>

#include "knobs/knob_bank.h"

namespace {

// Writes the decimal digits of n; returns how many.
int write_unsigned(uint64_t n, char* out) {
  char reversed[20];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + n % 10u);
    n /= 10u;
  } while (n != 0);
  for (int i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
  return count;
}

int write_text(const char* text, char* out) {
  int count = 0;
  while (text[count] != '\0') {
    out[count] = text[count];
    ++count;
  }
  return count;
}

}  // namespace

int format_two_decimals(float value, char* out) {
  int length = 0;
  // value × 2^32 is exact for every float from 2^-9 up; below that the bits lost lie far
  // beneath the rounding point of the second decimal. In fixed point with 32 fraction
  // bits, adding one half and truncating rounds a tie upwards, i.e. away from zero.
  const uint64_t fixed = static_cast<uint64_t>(std::ldexp(value, 32));
  const uint64_t hundredths = (fixed * 100u + (uint64_t{1} << 31)) >> 32;
  length += write_unsigned(hundredths / 100u, out + length);
  out[length++] = '.';
  out[length++] = static_cast<char>('0' + hundredths / 10u % 10u);
  out[length++] = static_cast<char>('0' + hundredths % 10u);
  out[length] = '\0';
  return length;
}

int knobs_export_line(char (&text)[KNOB_EXPORT_SIZE]) {
  int length = 0;
  for (int index = 0; index < KNOB_COUNT; ++index) {
    if (!knob_touched(index)) continue;
    const float value = knob_value(index);
    // The count is the raw controller byte again: value × 128 + 0.49, truncated.
    const int count = static_cast<int>(value * 128.0f + 0.49f);
    // Each entry is at most 3 + 1 + 4 + 1 + 3 + 2 characters, so the line never
    // exceeds KNOB_EXPORT_MAX_LENGTH for values in [0, 1).
    length += write_unsigned(static_cast<uint64_t>(index), text + length);
    text[length++] = ':';
    length += format_two_decimals(value, text + length);
    text[length++] = '(';
    length += write_unsigned(static_cast<uint64_t>(count), text + length);
    length += write_text(") ", text + length);
  }
  text[length] = '\0';
  return length;
}
