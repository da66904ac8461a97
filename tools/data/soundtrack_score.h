// The arrangement of "Pellimoor": which instrument plays what and when, following the
// show's script (see show_cues.h). The piece is rendered in two parts into two mix buses,
// so they can be rendered side by side; their sum is the whole piece.
#pragma once
#include "mix_bus.h"

constexpr float SOUNDTRACK_SECONDS = 201.0f;

constexpr int SCORE_PARTS = 2;

// Finds the show's cues and lays out the harmony that both parts read; call it once before
// rendering any part. False when the show's script lacks a cue the score follows.
bool soundtrack_plan();

// Renders part 0 (pads, pulse, interlude bass) or part 1 (everything else). The parts only
// read the plan, so they may render at the same time.
void soundtrack_score(MixBus& mix, int part);
