// The real show with its real knob bank and clipboard export, where controller messages
// arrive through the bank's MIDI callback from a thread of their own instead of from a
// device: for testing the export at exit where no MIDI input device can be had.
// The messages are the packed short messages given on the command line (hex), sent once
// the show window exists.
#include <windows.h>

#include <cstdlib>
#include <thread>

#include "knobs/knob_bank.h"
#include "platform/platform.h"
#include "shell/show.h"

static KnobBank knob_bank;

int main(int argc, char** argv) {
  std::thread sender([argc, argv] {
    while (!FindWindowA("kx_", nullptr)) Sleep(10);
    for (int i = 1; i < argc; ++i)
      knobs_on_midi(MIDI_SHORT_DATA, static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 16)));
  });
  sender.detach();
  return show_main();
}
