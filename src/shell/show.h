#pragma once
// The entry routine of the show and its one-time set-up.

// Runs the whole show (window, set-up, soundtrack, main loop, shutdown); returns 0.
int show_main();
// One-time set-up of the show's state and GL resources, in start-up order.
void show_init();
