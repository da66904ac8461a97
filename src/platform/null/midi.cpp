// No MIDI ports: nothing is opened, so the callback never runs.
#include "platform/platform.h"

unsigned midi_open_all(unsigned, MidiInputCallback) { return 0; }
void midi_close_all() {}
