// The platform functions that the core's knob bank refers to, for programs that run the
// show's state without a platform: no MIDI port is ever opened, so no knob is touched
// and nothing is published.
#include "platform/platform.h"

unsigned midi_open_all(unsigned, MidiInputCallback) { return 0; }
void midi_close_all() {}
bool clipboard_publish(const char*) { return false; }
