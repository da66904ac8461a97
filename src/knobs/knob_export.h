#pragma once
// The export line: "index:value(count) " for every touched knob, in index order.

// The longest line (all 128 knobs touched with three-digit counts) is 1682 characters;
// the buffer holds it and its terminating zero.
constexpr int KNOB_EXPORT_MAX_LENGTH = 1682;
constexpr int KNOB_EXPORT_SIZE = KNOB_EXPORT_MAX_LENGTH + 1;

// Builds the line from the bank into text (zero-terminated); returns its length, 0
// when no knob was touched.
int knobs_export_line(char (&text)[KNOB_EXPORT_SIZE]);

// Writes value with two decimals, rounding an exact tie away from zero (0.125 gives
// "0.13"), into out (zero-terminated); returns the number of characters written.
// Meant for the bank's values: 0 <= value < 65536; out holds at least 9 characters.
int format_two_decimals(float value, char* out);
