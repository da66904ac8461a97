#pragma once
// Any frame of the show on demand, exactly as the capture tool draws it: frame n of the
// steady 60 Hz clock, every frame before it simulated (drawn or not). Snapshots of the
// simulation every 5 s of show time, taken as the show passes them, let a seek back
// start from the nearest one, so no seek simulates more than a few seconds once the
// show has been through that part.
#include <cstdint>

constexpr int TUNE_FPS = 60;  // the capture tool's default rate, so its frame n is ours
constexpr int64_t TUNE_SNAPSHOT_FRAMES = 5 * TUNE_FPS;

// The show's last frame: the first whose position passes the show's end.
int64_t tune_last_frame();
// Drops every snapshot; the simulation is taken to be fresh (as after show_init).
void tune_seek_reset();
// Brings the simulation to just before frame n (restoring a snapshot when that is
// nearer than the present state, or when going back).
void tune_seek_before(int64_t frame);
// Draws frame n (the simulation must be just before it) and keeps the state from before
// it, so tune_redraw can draw it again after a knob change.
void tune_draw(int64_t frame);
// Draws the last frame drawn again, from the same state, with the knobs as they are now.
void tune_redraw();
// While the picture is held: simulates the next 5 s of show beyond the snapshots taken so
// far and keeps the snapshot at its end, then puts the state back before the held frame.
// False once the snapshots reach the show's end. Done in the pauses, so that later seeks
// forward simulate at most 5 s too.
bool tune_seek_fill_step();
// Frames simulated without drawing by the last tune_seek_before.
int64_t tune_seek_last_cost();
