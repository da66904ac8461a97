#pragma once
// The sample clock: the time since playback started, in samples at 44100 Hz, from
// the 32-bit millisecond counter.
#include <cstdint>

#include "script/show_clock.h"

// (now − start) × 441 / 10 in unsigned 32-bit arithmetic: a wrap of the millisecond
// counter does no harm, and the result never reaches 2^31.
uint32_t sample_position(uint32_t start_ms, uint32_t now_ms);

// Whether the frame at this position is the show's last: the first one past the end.
bool sample_position_ends_show(uint32_t position);
