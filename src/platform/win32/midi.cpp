// MIDI input through the Windows multimedia library: every input device present, at most
// the given number, each delivering short messages to a function callback on a thread of
// the system's MIDI service.
#include <windows.h>
// (windows.h first: mmsystem.h needs its types.)
#include <mmsystem.h>

#include "platform/platform.h"

namespace {

constexpr unsigned MIDI_DEVICE_LIMIT = 32;
constexpr DWORD MIDI_LONG_BUFFER_SIZE = 1024;

struct MidiState {
  unsigned device_count;  // devices asked for (opened or not), in index order
  unsigned opened;        // devices whose midiInOpen succeeded
  HMIDIIN devices[MIDI_DEVICE_LIMIT];
  MIDIHDR headers[MIDI_DEVICE_LIMIT];
  char buffers[MIDI_DEVICE_LIMIT][MIDI_LONG_BUFFER_SIZE];
  MidiInputCallback callback;
};

MidiState g_midi{};

// Runs on the MIDI service's thread: no system calls, only the hand-over of the message.
void CALLBACK on_midi_input(HMIDIIN, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR) {
  if (message != MIM_DATA) return;  // open, close, long data and error notices
  const MidiInputCallback callback = g_midi.callback;
  // The packed short message: status | data1 << 8 | data2 << 16.
  if (callback) callback(MIDI_SHORT_DATA, static_cast<uint32_t>(param1 & 0xffffffu));
}

}  // namespace

unsigned midi_open_all(unsigned max_ports, MidiInputCallback callback) {
  midi_close_all();
  if (max_ports > MIDI_DEVICE_LIMIT) max_ports = MIDI_DEVICE_LIMIT;
  g_midi.callback = callback;
  unsigned present = midiInGetNumDevs();
  if (present > max_ports) present = max_ports;
  g_midi.device_count = present;
  for (unsigned i = 0; i < present; ++i) {
    // A device that fails to open is not reported; the calls for it still follow and fail.
    if (midiInOpen(&g_midi.devices[i], i, reinterpret_cast<DWORD_PTR>(on_midi_input), 0,
                   CALLBACK_FUNCTION) == MMSYSERR_NOERROR)
      ++g_midi.opened;
    MIDIHDR& header = g_midi.headers[i];
    header = MIDIHDR{};
    header.lpData = g_midi.buffers[i];
    header.dwBufferLength = MIDI_LONG_BUFFER_SIZE;
    // The header's size is the platform's own: 112 bytes on x64, 64 only on 32-bit Windows.
    midiInPrepareHeader(g_midi.devices[i], &header, sizeof(MIDIHDR));
    midiInAddBuffer(g_midi.devices[i], &header, sizeof(MIDIHDR));
    midiInStart(g_midi.devices[i]);
  }
  return g_midi.opened;
}

void midi_close_all() {
  for (unsigned i = 0; i < g_midi.device_count; ++i) {
    HMIDIIN device = g_midi.devices[i];
    midiInReset(device);  // also hands the long-message buffer back
    midiInStop(device);
    // A header still prepared keeps the device from closing.
    midiInUnprepareHeader(device, &g_midi.headers[i], sizeof(MIDIHDR));
    midiInClose(device);
  }
  // No callback runs after midiInClose has returned.
  g_midi = MidiState{};
}
