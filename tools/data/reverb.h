// A stereo reverb of parallel damped comb filters followed by series all-pass filters
// (the classic Schroeder-Moorer structure), tuned for a large soft hall.
#pragma once
#include <vector>

// Turns one channel of the send into its wet signal, in place. The right channel's delays
// are a little longer than the left's, which decorrelates the two.
void reverb_channel(std::vector<float>& signal, bool right_channel, float room, float damping);
