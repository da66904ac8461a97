// midi_ports MAX: opens the MIDI input ports with midi_open_all(MAX, ...), prints
// "opened N", then follows commands on stdin:
//   report   prints every packed short message received so far, one "msg XXXXXX" line
//            each (hex, in arrival order), then "count N"
//   close    midi_close_all, then "closed"
// and ends at the end of input.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/platform.h"

namespace {

constexpr int CAPACITY = 1024;
uint32_t g_messages[CAPACITY];
std::atomic<int> g_count{0};

// Runs on the MIDI library's thread: records, nothing else.
void record(uint32_t message, uint32_t packed) {
  if (message != MIDI_SHORT_DATA) return;
  const int slot = g_count.load(std::memory_order_relaxed);
  if (slot >= CAPACITY) return;
  g_messages[slot] = packed;
  g_count.store(slot + 1, std::memory_order_release);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: midi_ports MAX\n");
    return 2;
  }
  const unsigned opened = midi_open_all(static_cast<unsigned>(std::atoi(argv[1])), record);
  std::printf("opened %u\n", opened);
  std::fflush(stdout);
  std::string command;
  while (std::getline(std::cin, command)) {
    if (command == "report") {
      const int count = g_count.load(std::memory_order_acquire);
      for (int i = 0; i < count; ++i) std::printf("msg %06x\n", g_messages[i]);
      std::printf("count %d\n", count);
    } else if (command == "close") {
      midi_close_all();
      std::printf("closed\n");
    }
    std::fflush(stdout);
  }
  midi_close_all();
  return 0;
}
