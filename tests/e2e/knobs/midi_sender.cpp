// Test MIDI source on JACK: midi_sender CLIENT_NAME creates the JACK client CLIENT_NAME
// with one MIDI output port "out", prints "ready", then reads commands from stdin:
//   <hex bytes>   send one message, e.g. "b0 02 2d"
//   wait <ms>     pause
//   flood <count> <first> <knobs> <per_ms>
//                 sends <count> control changes as fast as a busy controller does: knob
//                 first + i % knobs at value i % 128, <per_ms> messages every millisecond,
//                 then prints "flooded <count> in <seconds>"
// At the end of input it lets JACK deliver what is queued and exits.
#include <rtmidi/RtMidi.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: midi_sender CLIENT_NAME\n");
    return 2;
  }
  try {
    RtMidiOut out(RtMidi::UNIX_JACK, argv[1]);
    out.openVirtualPort("out");
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
      std::istringstream words(line);
      std::string first;
      if (!(words >> first)) continue;
      if (first == "flood") {
        long count = 0, first_knob = 0, knobs = 1, per_ms = 1;
        words >> count >> first_knob >> knobs >> per_ms;
        const auto began = std::chrono::steady_clock::now();
        std::vector<unsigned char> message(3);
        for (long i = 0; i < count; ++i) {
          message[0] = 0xb0;
          message[1] = static_cast<unsigned char>(first_knob + i % knobs);
          message[2] = static_cast<unsigned char>(i % 128);
          out.sendMessage(&message);
          if (i % per_ms == per_ms - 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
        std::printf("flooded %ld in %.2f\n", count, took.count());
        std::fflush(stdout);
        continue;
      }
      if (first == "wait") {
        int ms = 0;
        words >> ms;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        continue;
      }
      std::vector<unsigned char> message;
      for (std::string word = first; !word.empty(); word.clear(), words >> word) {
        message.push_back(static_cast<unsigned char>(std::stoul(word, nullptr, 16)));
      }
      out.sendMessage(&message);
      // Keep messages in separate JACK periods so their order is beyond doubt.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    out.closePort();
  } catch (const RtMidiError& error) {
    std::fprintf(stderr, "midi_sender: %s\n", error.getMessage().c_str());
    return 1;
  }
  return 0;
}
