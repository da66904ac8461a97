/*
 * Feeds packed MIDI messages into the knob bank and checks what comes out through its two readers,
 * the export line and the per-knob queries. The bank is global and keeps its values between calls,
 * so the tests reset it before they deliver anything. Values are stored as the data byte over 128,
 * which is exact in binary and makes true rounding ties possible. The last test exercises the
 * two-decimal formatter alone, with floats that a knob cannot produce.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "knobs/knob_bank.h"
#include "knobs/knob_export.h"
#include "platform/platform.h"

namespace {

// Packs the status into the low byte and the data bytes above it: (0xB0, 7, 127) becomes 0x7F07B0.
// Nothing is masked, so the tests can pass data bytes of 128 or more on to the bank.
uint32_t short_message(uint32_t status, uint32_t data1, uint32_t data2) {
  return status | data1 << 8 | data2 << 16;
}

struct Delivery {
  uint32_t message;
  uint32_t packed;
};

struct KnobCase {
  const char* name;
  std::vector<Delivery> deliveries;
  const char* export_line;
};

// The returned length must match the terminated text, without counting the terminator. The static
// buffer is reused by the next call; returning a string gives the caller its own copy.
std::string export_now() {
  static char text[KNOB_EXPORT_SIZE];
  const int length = knobs_export_line(text);
  EXPECT_EQ(static_cast<size_t>(length), std::string(text).size());
  return text;
}

// One table for the decoding rules, last-value-wins, the rounding of the two decimals
// and the messages that must not reach the bank.
TEST(KnobBank, MessagesGiveTheExportLine) {
  // The status byte does not choose the knob: control changes, notes and clock messages alike use
  // the first data byte as index and the second as value. A bare 0xF8 has zeros in both and so
  // touches knob 0. As for rounding, 100/128 = 0.78125 prints as 0.78, while 16/128 = 0.125 is an
  // exact tie and prints as 0.13.
  const KnobCase cases[] = {
      {"nothing received", {}, ""},
      {"control change ctrl 7 at 127",
       {{MIDI_SHORT_DATA, short_message(0xB0, 7, 127)}},
       "7:0.99(127) "},
      {"control change ctrl 0 at 0 still counts",
       {{MIDI_SHORT_DATA, short_message(0xB3, 0, 0)}},
       "0:0.00(0) "},
      {"note-on note 60 velocity 100",
       {{MIDI_SHORT_DATA, short_message(0x90, 60, 100)}},
       "60:0.78(100) "},
      {"clock touches knob 0", {{MIDI_SHORT_DATA, 0xF8}}, "0:0.00(0) "},
      {"active sensing touches knob 0", {{MIDI_SHORT_DATA, 0xFE}}, "0:0.00(0) "},
      {"program change, second data byte absent",
       {{MIDI_SHORT_DATA, short_message(0xC0, 5, 0)}},
       "5:0.00(0) "},
      {"two entries in index order",
       {{MIDI_SHORT_DATA, short_message(0xB0, 12, 64)},
        {MIDI_SHORT_DATA, short_message(0xB0, 2, 45)}},
       "2:0.35(45) 12:0.50(64) "},
      {"last value wins across channels and kinds",
       {{MIDI_SHORT_DATA, short_message(0xB0, 2, 10)},
        {MIDI_SHORT_DATA, short_message(0xB9, 2, 99)},
        {MIDI_SHORT_DATA, short_message(0x91, 2, 45)}},
       "2:0.35(45) "},
      {"a later zero stays touched",
       {{MIDI_SHORT_DATA, short_message(0xB0, 9, 80)},
        {MIDI_SHORT_DATA, short_message(0xB0, 9, 0)}},
       "9:0.00(0) "},
      {"exact ties round away from zero",
       {{MIDI_SHORT_DATA, short_message(0xB0, 16, 16)},
        {MIDI_SHORT_DATA, short_message(0xB0, 48, 48)},
        {MIDI_SHORT_DATA, short_message(0xB0, 80, 80)},
        {MIDI_SHORT_DATA, short_message(0xB0, 112, 112)}},
       "16:0.13(16) 48:0.38(48) 80:0.63(80) 112:0.88(112) "},
      {"values next to the ties",
       {{MIDI_SHORT_DATA, short_message(0xB0, 1, 1)},
        {MIDI_SHORT_DATA, short_message(0xB0, 15, 15)},
        {MIDI_SHORT_DATA, short_message(0xB0, 17, 17)},
        {MIDI_SHORT_DATA, short_message(0xB0, 63, 63)},
        {MIDI_SHORT_DATA, short_message(0xB0, 65, 65)}},
       "1:0.01(1) 15:0.12(15) 17:0.13(17) 63:0.49(63) 65:0.51(65) "},
      {"index of 128 or more is dropped, not folded onto knob 0",
       {{MIDI_SHORT_DATA, short_message(0xB0, 128, 5)},
        {MIDI_SHORT_DATA, short_message(0xB0, 0xFF, 0)}},
       ""},
      {"value byte of 128 or more is dropped, the knob keeps its value",
       {{MIDI_SHORT_DATA, short_message(0xB0, 3, 20)},
        {MIDI_SHORT_DATA, short_message(0xB0, 3, 0xC8)}},
       "3:0.16(20) "},
      {"other message codes are ignored", {{MIDI_SHORT_DATA + 1, short_message(0xB0, 4, 4)}}, ""},
  };
  for (const KnobCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a reset per case, knobs touched by an earlier row would appear in the next line.
    knobs_reset();
    for (const Delivery& d : c.deliveries) knobs_on_midi(d.message, d.packed);
    EXPECT_EQ(export_now(), c.export_line);
  }
}

TEST(KnobBank, ReadersSeeTheLastValueOfTouchedKnobsOnly) {
  knobs_reset();
  knobs_on_midi(MIDI_SHORT_DATA, short_message(0xB0, 7, 127));
  knobs_on_midi(MIDI_SHORT_DATA, short_message(0x90, 60, 100));
  knobs_on_midi(MIDI_SHORT_DATA, short_message(0x90, 60, 101));
  // The fractions are 127/128 and 101/128, both exact floats, so equality is the right comparison.
  // Knob 60 was sent twice and must show the later value.
  const struct {
    int index;
    bool touched;
    float value;
  } expected[] = {
      {7, true, 0.9921875f}, {60, true, 0.7890625f}, {0, false, 0.0f}, {127, false, 0.0f}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.index);
    EXPECT_EQ(knob_touched(e.index), e.touched);
    if (e.touched) {
      EXPECT_EQ(knob_value(e.index), e.value);
    }
  }
  // Indexes just below, just past and far past the bank must read as untouched instead of reaching
  // outside it.
  for (int index : {-1, KNOB_COUNT, 1000}) EXPECT_FALSE(knob_touched(index));
  knobs_reset();
  EXPECT_FALSE(knob_touched(7));
  EXPECT_EQ(knob_value(7), 0.0f);
}

// Every knob touched with a three-digit count: the longest line there is, whole.
TEST(KnobBank, AllKnobsTouchedGiveTheWholeLongestLine) {
  knobs_reset();
  std::string expected;
  for (int index = 0; index < KNOB_COUNT; ++index) {
    const int raw = 127 - index % 28;  // 100 to 127, the tie 112 included
    knobs_on_midi(MIDI_SHORT_DATA,
                  short_message(0xBF, static_cast<uint32_t>(index), static_cast<uint32_t>(raw)));
    // A nudge above an exact tie makes the C library round it upwards too; no other
    // value of these counts lies within 1e-9 of a rounding point.
    char entry[32];
    std::snprintf(entry, sizeof entry, "%d:%.2f(%d) ", index, raw / 128.0 + 1e-9, raw);
    expected += entry;
  }
  const std::string line = export_now();
  // The indexes take 10·1 + 90·2 + 28·3 = 274 characters, and the remaining text of an entry, such
  // as ":0.99(127) ", takes 11, so 274 + 128·11 = 1682.
  EXPECT_EQ(line.size(), 1682u);
  EXPECT_EQ(static_cast<int>(line.size()), KNOB_EXPORT_MAX_LENGTH);
  EXPECT_EQ(line, expected);
}

TEST(KnobExport, TwoDecimalsRoundExactTiesAwayFromZero) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0.00"},       {0.125f, "0.13"},     {0.375f, "0.38"},      {0.625f, "0.63"},
      {0.875f, "0.88"},     {0.0078125f, "0.01"}, {0.00390625f, "0.00"}, {0.015625f, "0.02"},
      {0.9921875f, "0.99"}, {0.995f, "1.00"},     {0.994f, "0.99"},      {2.5f, "2.50"},
      {12.345f, "12.35"},  // the float lies just above 12.345
      {0.105f, "0.10"},    // the float lies just below 0.105
      {1e-30f, "0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    char text[16];
    const int length = format_two_decimals(c.value, text);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(static_cast<size_t>(length), std::string(c.text).size());
  }
}

}  // namespace
