#pragma once
// MIDI knob bank: 128 controller values written by the MIDI thread, read once per frame.
#include <cstdint>

constexpr int KNOB_COUNT = 128;
// At most this many MIDI input ports are opened.
constexpr unsigned KNOB_MAX_DEVICES = 32;

// Readers: load the flag first; the value is meaningful only when the flag is set.
bool knob_touched(int index);
float knob_value(int index);

// Every value 0 and every flag clear, as at process start (tests use this too).
void knobs_reset();
// Clears the bank and opens every MIDI input port present, at most KNOB_MAX_DEVICES.
void knobs_open();
// MIDI input callback, on the MIDI library's thread: a short message (message code
// MIDI_SHORT_DATA) sets knob data1 to data2 / 128 and marks it touched, whatever its
// status byte. Messages with a data byte of 128 or more are dropped.
void knobs_on_midi(uint32_t message, uint32_t packed_data);
// Closes every MIDI port, then publishes the export line on the clipboard when at
// least one knob was touched.
void knobs_close();
// How many MIDI ports knobs_open opened.
unsigned knobs_device_count();

// The bank's lifetime object: the show defines one static instance so that the ports
// are open before the entry routine and the export runs at process exit on every path.
// Tests and tools do not define one and call the functions above directly.
struct KnobBank {
  KnobBank() { knobs_open(); }
  ~KnobBank() { knobs_close(); }
  KnobBank(const KnobBank&) = delete;
  KnobBank& operator=(const KnobBank&) = delete;
};
