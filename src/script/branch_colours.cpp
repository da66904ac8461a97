/*
 * Holds the working branch colours beside their knobs and defaults, all under one index: slot 5,
 * branch 1's blue, listens to knob 8 and defaults to 0.22.
 */
#include "script/branch_colours.h"

const int BranchColourKnobs[BRANCH_COLOUR_COUNT] = {2, 3, 4, 5, 6, 8, 9, 12, 13, 14, 15, 16};

const float BranchColourDefaults[BRANCH_COLOUR_COUNT] = {
    0.35f, 0.31f, 0.0f,   // branch 0
    0.2f,  0.16f, 0.22f,  // branch 1
    0.0f,  0.38f, 0.54f,  // branch 2
    0.16f, 0.0f,  0.0f,   // branch 3
};

// Must match BranchColourDefaults, so a start without a reset looks the same.
float BranchColours[BRANCH_COLOUR_COUNT] = {
    0.35f, 0.31f, 0.0f, 0.2f, 0.16f, 0.22f, 0.0f, 0.38f, 0.54f, 0.16f, 0.0f, 0.0f,
};

void branch_colours_reset() {
  for (int i = 0; i < BRANCH_COLOUR_COUNT; ++i) BranchColours[i] = BranchColourDefaults[i];
}
