#pragma once
// The twelve tunable colour components of the cloud's four branches (r, g, b of
// branch 0, then branch 1, ...), with the knob each one listens to and its default.
// The frame script hands them to the cloud expansion.

#include "cloud/branches.h"

extern float BranchColours[BRANCH_COLOUR_COUNT];
extern const int BranchColourKnobs[BRANCH_COLOUR_COUNT];
extern const float BranchColourDefaults[BRANCH_COLOUR_COUNT];

// Back to the defaults, as before the first frame.
void branch_colours_reset();
