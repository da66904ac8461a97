#pragma once
// Test double for the platform's clock_ms: each reading comes from a function the test
// sets, given the number of readings taken before it, so a test decides exactly what
// the main loop sees (a wrap of the counter, the last sample, a quit between passes).
#include <cstdint>

using ScriptedClockReading = uint32_t (*)(uint32_t call);

// Sets the function that answers the readings and starts counting from zero.
void scripted_clock_set(ScriptedClockReading reading);
// How many times clock_ms was read since the last scripted_clock_set.
uint32_t scripted_clock_calls();
