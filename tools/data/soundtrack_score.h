// The arrangement of "Pellimoor": which instrument plays what and when, following the
// show's script (see show_cues.h). The piece is rendered in two parts into two mix buses,
// so they can be rendered side by side; their sum is the whole piece.
#pragma once
#include "mix_bus.h"

constexpr float kSoundtrackSeconds = 201.0f;

constexpr int kScoreParts = 2;

// Renders part 0 (pads, pulse, interlude bass) or part 1 (everything else).
void soundtrack_score(MixBus& mix, int part);
