// MIDI input over RtMidi: every input port of the ALSA sequencer and of JACK, one
// RtMidiIn per port, each delivering short messages on RtMidi's own thread.
// Opening and closing run on a helper thread that the caller waits for a bounded time: a
// MIDI server that does not answer (stopped, hung) blocks inside the libraries for as
// long as it stays so, and must hold neither the start nor the end of the show. The ports
// the helper opens late still deliver; the knob bank's entries are atomic.
#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace {

constexpr unsigned MIDI_PORT_LIMIT = 32;
const char* const MIDI_CLIENT_NAME = "quenvarra";
const char* const MIDI_PORT_NAME = "knobs in";
// How long opening, and closing, may wait for the MIDI services.
constexpr auto MIDI_SERVICE_TIMEOUT = std::chrono::milliseconds(3000);

struct MidiState {
  std::mutex mutex;                  // guards ports and port_count
  RtMidiIn* ports[MIDI_PORT_LIMIT];  // opened so far
  unsigned port_count;
  unsigned max_ports;
  bool closing;  // midi_close_all has taken the ports: a late opening closes its own
  std::atomic<MidiInputCallback> callback;
};

MidiState g_midi{};

// The libraries' own reports of a missing service ("cannot connect to server socket",
// "cannot find card") are not errors of the show: without JACK, a sequencer or a sound
// card the show simply has no knobs.
void ignore_library_message(const char*) {}
void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

void silence_libraries() {
  jack_set_error_function(ignore_library_message);
  jack_set_info_function(ignore_library_message);
  snd_lib_error_set_handler(ignore_alsa_message);
}

// Failures of individual ports are not reported: a port that cannot be opened is skipped.
void ignore_midi_error(RtMidiError::Type, const std::string&, void*) {}

// Runs on RtMidi's thread (the ALSA reader thread or the JACK process thread); packs
// the message and hands it on without allocating or blocking.
void on_port_message(double, std::vector<unsigned char>* message, void*) {
  const MidiInputCallback callback = g_midi.callback.load(std::memory_order_acquire);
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

// Keeps an opened port, or closes it when the show has stopped waiting for it.
bool keep_port(RtMidiIn* input) {
  {
    std::lock_guard<std::mutex> lock(g_midi.mutex);
    if (!g_midi.closing && g_midi.port_count < g_midi.max_ports) {
      g_midi.ports[g_midi.port_count++] = input;
      return true;
    }
  }
  delete input;
  return false;
}

unsigned opened_ports() {
  std::lock_guard<std::mutex> lock(g_midi.mutex);
  return g_midi.port_count;
}

// Whether another port may be opened. Read under the lock: the helper that opens ports may
// be left running after its timeout, while midi_open_all sets a new limit.
bool port_room_left() {
  std::lock_guard<std::mutex> lock(g_midi.mutex);
  return g_midi.port_count < g_midi.max_ports;
}

// Whether a JACK server answers. RtMidi reports a missing server on stderr from inside
// its constructor, before an error callback can be set, so it is not asked without one.
bool jack_server_present() {
  jack_status_t status;
  jack_client_t* probe = jack_client_open(MIDI_CLIENT_NAME, JackNoStartServer, &status);
  if (probe == nullptr) return false;
  jack_client_close(probe);
  return true;
}

// Opens the input ports of one API, in port order, while there is room.
void open_ports_of(RtMidi::Api api) {
  RtMidiIn* probe = make_input(api);
  if (!probe) return;
  unsigned present = 0;
  try {
    present = probe->getPortCount();
  } catch (const RtMidiError&) {
    present = 0;
  }
  delete probe;

  for (unsigned port = 0; port < present && port_room_left(); ++port) {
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
    if (!keep_port(input)) return;
  }
}

// Runs `work` on a helper thread and waits for it at most `timeout`; true when it ended.
// A helper that is still blocked afterwards is left to finish (or not) on its own.
template <typename Work>
bool run_bounded(Work work, std::chrono::milliseconds timeout) {
  struct Done {
    std::mutex mutex;
    std::condition_variable signal;
    bool done = false;
  };
  auto done = std::make_shared<Done>();
  std::thread helper([done, work] {
    work();
    std::lock_guard<std::mutex> lock(done->mutex);
    done->done = true;
    done->signal.notify_all();
  });
  std::unique_lock<std::mutex> lock(done->mutex);
  const bool ended = done->signal.wait_for(lock, timeout, [&done] { return done->done; });
  lock.unlock();
  if (ended)
    helper.join();
  else
    helper.detach();
  return ended;
}

}  // namespace

unsigned midi_open_all(unsigned max_ports, MidiInputCallback callback) {
  midi_close_all();
  silence_libraries();
  {
    std::lock_guard<std::mutex> lock(g_midi.mutex);
    g_midi.max_ports = max_ports > MIDI_PORT_LIMIT ? MIDI_PORT_LIMIT : max_ports;
    g_midi.closing = false;
  }
  g_midi.callback.store(callback, std::memory_order_release);
  run_bounded(
      [] {
        // Without the sequencer device ALSA would only fail.
        if (access("/dev/snd/seq", R_OK | W_OK) == 0) open_ports_of(RtMidi::LINUX_ALSA);
        if (jack_server_present()) open_ports_of(RtMidi::UNIX_JACK);
      },
      MIDI_SERVICE_TIMEOUT);
  return opened_ports();
}

void midi_close_all() {
  RtMidiIn* ports[MIDI_PORT_LIMIT];
  unsigned count;
  {
    std::lock_guard<std::mutex> lock(g_midi.mutex);
    g_midi.closing = true;
    count = g_midi.port_count;
    for (unsigned i = 0; i < count; ++i) ports[i] = g_midi.ports[i], g_midi.ports[i] = nullptr;
    g_midi.port_count = 0;
  }
  if (count == 0) return;
  std::vector<RtMidiIn*> closing(ports, ports + count);
  // Deleting an object stops its reader thread or JACK client: once this has ended no
  // callback of these ports runs. A service that does not answer keeps its ports (and
  // their callbacks) until the process ends.
  run_bounded(
      [closing] {
        for (RtMidiIn* input : closing) {
          try {
            input->closePort();
          } catch (const RtMidiError&) {
          }
          delete input;
        }
      },
      MIDI_SERVICE_TIMEOUT);
}
