#include "shell/show.h"

// The command line is ignored.
int main() { return show_main(); }
