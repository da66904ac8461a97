// MIDI input over RtMidi: every input port of the ALSA sequencer and of JACK, one
// RtMidiIn per port, each delivering short messages on RtMidi's own thread.
#include "platform/platform.h"

#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

constexpr unsigned MIDI_PORT_LIMIT = 32;
const char* const MIDI_CLIENT_NAME = "quenvarra";
const char* const MIDI_PORT_NAME = "knobs in";

struct MidiState {
  RtMidiIn* ports[MIDI_PORT_LIMIT];
  unsigned port_count;
  MidiInputCallback callback;
};

MidiState g_midi{};

// Failures of individual ports are not reported: a port that cannot be opened is skipped.
void ignore_midi_error(RtMidiError::Type, const std::string&, void*) {}

// Runs on RtMidi's thread (the ALSA reader thread or the JACK process thread); packs
// the message and hands it on without allocating or blocking.
void on_port_message(double, std::vector<unsigned char>* message, void*) {
  const MidiInputCallback callback = g_midi.callback;
  if (!callback || !message) return;
  const size_t size = message->size();
  // Only short messages (status plus at most two data bytes) count; anything longer is
  // system-exclusive data, which RtMidi is told to drop anyway.
  if (size == 0 || size > 3) return;
  uint32_t packed = (*message)[0];
  if (size > 1) packed |= static_cast<uint32_t>((*message)[1]) << 8;
  if (size > 2) packed |= static_cast<uint32_t>((*message)[2]) << 16;
  callback(MIDI_SHORT_DATA, packed);
}

// Creates an input object for the API, or nullptr when the API has no running service
// (RtMidi throws, for example, where there is no ALSA sequencer device).
RtMidiIn* make_input(RtMidi::Api api) {
  try {
    RtMidiIn* input = new RtMidiIn(api, MIDI_CLIENT_NAME);
    input->setErrorCallback(ignore_midi_error, nullptr);
    return input;
  } catch (const RtMidiError&) {
    return nullptr;
  }
}

// Opens the input ports of one API, in port order, while there is room.
void open_ports_of(RtMidi::Api api, unsigned max_ports) {
  RtMidiIn* probe = make_input(api);
  if (!probe) return;
  unsigned present = 0;
  try {
    present = probe->getPortCount();
  } catch (const RtMidiError&) {
    present = 0;
  }
  delete probe;

  for (unsigned port = 0; port < present && g_midi.port_count < max_ports; ++port) {
    RtMidiIn* input = make_input(api);
    if (!input) return;
    try {
      // Clock and active sensing are short messages too and must reach the callback.
      input->ignoreTypes(true, false, false);
      input->setCallback(on_port_message, nullptr);
      input->openPort(port, MIDI_PORT_NAME);
    } catch (const RtMidiError&) {
      delete input;
      continue;
    }
    if (!input->isPortOpen()) {
      delete input;
      continue;
    }
    g_midi.ports[g_midi.port_count++] = input;
  }
}

}  // namespace

unsigned midi_open_all(unsigned max_ports, MidiInputCallback callback) {
  midi_close_all();
  if (max_ports > MIDI_PORT_LIMIT) max_ports = MIDI_PORT_LIMIT;
  g_midi.callback = callback;
  // Without the sequencer device ALSA would only fail, loudly, on stderr.
  if (access("/dev/snd/seq", R_OK | W_OK) == 0) open_ports_of(RtMidi::LINUX_ALSA, max_ports);
  open_ports_of(RtMidi::UNIX_JACK, max_ports);
  return g_midi.port_count;
}

void midi_close_all() {
  for (unsigned i = 0; i < g_midi.port_count; ++i) {
    RtMidiIn* input = g_midi.ports[i];
    g_midi.ports[i] = nullptr;
    try {
      input->closePort();
    } catch (const RtMidiError&) {
    }
    // Deleting the object stops its reader thread or JACK client: no callback of this
    // port can run after this line.
    delete input;
  }
  g_midi = MidiState{};
}
