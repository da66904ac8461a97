#include "knobs/knob_line.h"

#include <gtest/gtest.h>

#include "knobs/knob_bank.h"
#include "knobs/knob_export.h"
#include "platform/platform.h"

namespace {

std::string show_export_line() {
  char text[KNOB_EXPORT_SIZE];
  knobs_export_line(text);
  return text;
}

void send(int index, int count) {
  knobs_on_midi(MIDI_SHORT_DATA,
                0xB0u | static_cast<uint32_t>(index) << 8 | static_cast<uint32_t>(count) << 16);
}

}  // namespace

// Every line the show can export reads back to the knobs it came from: every count on
// one knob (the ties 16, 48, 80, 112 included), and all 128 knobs at once.
TEST(KnobLine, ReadsBackEveryLineTheShowExports) {
  for (int count = 0; count < 128; ++count) {
    knobs_reset();
    send(7, count);
    std::vector<KnobSetting> knobs;
    std::string error;
    ASSERT_TRUE(knob_line_parse(show_export_line(), knobs, error)) << count << ": " << error;
    ASSERT_EQ(knobs.size(), 1u);
    EXPECT_EQ(knobs[0].index, 7);
    EXPECT_EQ(knobs[0].count, count);
    EXPECT_EQ(knob_line_text(knobs), show_export_line());
  }
  knobs_reset();
  for (int index = 0; index < KNOB_COUNT; ++index) send(index, 127 - index);
  std::vector<KnobSetting> knobs;
  std::string error;
  ASSERT_TRUE(knob_line_parse(show_export_line(), knobs, error)) << error;
  ASSERT_EQ(knobs.size(), 128u);
  for (int index = 0; index < KNOB_COUNT; ++index) {
    EXPECT_EQ(knobs[index].index, index);
    EXPECT_EQ(knobs[index].count, 127 - index);
  }
  knobs_reset();
}

TEST(KnobLine, AcceptsTheLineAsCopiedOrSaved) {
  struct Case {
    const char* line;
    std::vector<std::pair<int, int>> knobs;
  };
  const Case cases[] = {
      {"2:0.35(45) 12:0.50(64) ", {{2, 45}, {12, 64}}},
      {"2:0.35(45) 12:0.50(64)", {{2, 45}, {12, 64}}},     // last blank lost in the copy
      {"2:0.35(45) 12:0.50(64) \n", {{2, 45}, {12, 64}}},  // a file with its line break
      {"0:0.00(0) ", {{0, 0}}},
      {"7:0.99(127) 16:0.13(16) ", {{7, 127}, {16, 16}}},
  };
  for (const Case& c : cases) {
    std::vector<KnobSetting> knobs;
    std::string error;
    ASSERT_TRUE(knob_line_parse(c.line, knobs, error)) << c.line << ": " << error;
    ASSERT_EQ(knobs.size(), c.knobs.size()) << c.line;
    for (size_t i = 0; i < knobs.size(); ++i) {
      EXPECT_EQ(knobs[i].index, c.knobs[i].first) << c.line;
      EXPECT_EQ(knobs[i].count, c.knobs[i].second) << c.line;
    }
  }
}

TEST(KnobLine, RefusesMalformedLinesNamingTheEntry) {
  struct Case {
    const char* line;
    const char* message_part;
  };
  const Case cases[] = {
      {"", "empty"},
      {"\n", "empty"},
      {"2:0.35(45) 12:0.5(64) ", "entry 2 '12:0.5(64)' at character 15: the value '0.5'"},
      {"2:0.36(45) ", "entry 1 '2:0.36(45)' at character 3: the value '0.36' does not match"},
      {"2:0.35(45)  12:0.50(64)", "at character 12: expected one blank between entries"},
      {"2:0.35(45)12:0.50(64) ", "at character 11: expected one blank after the entry"},
      {"12:0.50(64) 2:0.35(45) ", "entry 2 '2:0.35(45)' at character 13: knobs must come in"},
      {"2:0.35(45) 2:0.35(45) ", "knob 2 is given twice"},
      {"128:0.35(45) ", "entry 1 '128:0.35(45)' at character 1: expected a knob number"},
      {"02:0.35(45) ", "at character 1: expected a knob number"},
      {"-2:0.35(45) ", "at character 1: expected a knob number"},
      {" 2:0.35(45) ", "at character 1: expected a knob number"},
      {"2=0.35(45) ", "at character 2: expected ':'"},
      {"2:0.35 (45) ", "at character 7: expected '('"},
      {"2:0.35(128) ", "at character 8: expected a controller count"},
      {"2:0.35(45 ", "at character 10: expected ')'"},
      {"2:0.35(45)\r\n", "at character 11: expected one blank after the entry"},
      {"2:0.35(45) x", "entry 2 'x' at character 12: expected a knob number"},
  };
  for (const Case& c : cases) {
    std::vector<KnobSetting> knobs;
    std::string error;
    EXPECT_FALSE(knob_line_parse(c.line, knobs, error)) << c.line;
    EXPECT_NE(error.find(c.message_part), std::string::npos) << c.line << " gave: " << error;
  }
}
