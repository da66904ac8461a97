#include "knobs/knob_bank.h"

#include <atomic>
#include <cstdio>

#include "knobs/knob_export.h"
#include "platform/platform.h"

namespace {

// One value step of a controller: raw / 128.
constexpr float KNOB_VALUE_STEP = 0.0078125f;

// Written by the MIDI thread, read by the main thread without a lock: the value is
// stored before its flag (release) and readers load the flag before the value (acquire).
struct KnobState {
  std::atomic<float> values[KNOB_COUNT];
  std::atomic<uint8_t> touched[KNOB_COUNT];
  unsigned device_count;
};

KnobState g_knobs{};

// The export line is built here at exit, not on the stack of a destructor.
char g_export_text[KNOB_EXPORT_SIZE];

bool in_range(int index) { return index >= 0 && index < KNOB_COUNT; }

}  // namespace

bool knob_touched(int index) {
  return in_range(index) && g_knobs.touched[index].load(std::memory_order_acquire) != 0;
}

float knob_value(int index) {
  return in_range(index) ? g_knobs.values[index].load(std::memory_order_relaxed) : 0.0f;
}

void knobs_reset() {
  for (int i = 0; i < KNOB_COUNT; ++i) {
    g_knobs.touched[i].store(0, std::memory_order_relaxed);
    g_knobs.values[i].store(0.0f, std::memory_order_relaxed);
  }
  g_knobs.device_count = 0;
}

void knobs_on_midi(uint32_t message, uint32_t packed_data) {
  if (message != MIDI_SHORT_DATA) return;
  const uint32_t index = (packed_data >> 8) & 0xffu;
  const uint32_t raw = (packed_data >> 16) & 0xffu;
  // MIDI data bytes are 7-bit; a byte with the top bit set is a status byte in a data
  // position (a cut-off or garbled message). Dropping the whole message keeps it from
  // moving a knob that nobody turned.
  if (index >= 128u || raw >= 128u) return;
  g_knobs.values[index].store(static_cast<float>(raw) * KNOB_VALUE_STEP, std::memory_order_relaxed);
  g_knobs.touched[index].store(1, std::memory_order_release);
}

void knobs_open() {
  knobs_reset();
  g_knobs.device_count = midi_open_all(KNOB_MAX_DEVICES, knobs_on_midi);
}

void knobs_close() {
  // After this no callback runs, so the export below sees a quiescent bank.
  midi_close_all();
  if (knobs_export_line(g_export_text) == 0) return;  // nothing touched: clipboard left alone
  // Where no clipboard can be reached (the display has gone) the line is kept on stderr.
  if (!clipboard_publish(g_export_text))
    std::fprintf(stderr, "The knobs could not be put on the clipboard: %s\n", g_export_text);
}

unsigned knobs_device_count() { return g_knobs.device_count; }
