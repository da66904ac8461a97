#include "knobs/knob_bank.h"
#include "shell/show.h"

// Opens the MIDI ports before main runs and exports the touched knobs at process exit,
// on every path out of main.
static KnobBank knob_bank;

// The command line is ignored.
int main() { return show_main(); }
