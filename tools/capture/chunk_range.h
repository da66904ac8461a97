#pragma once
// Which frames chunk K of N renders: the arithmetic that --chunk and the farm rely on.
#include <cstdint>

// Frames [first, last] of chunk K of N over the range [range_first, range_last]: N contiguous
// parts whose sizes differ by at most one frame, the larger ones last.
void capture_chunk_range(int64_t range_first, int64_t range_last, int chunk_index, int chunk_count,
                         int64_t& first, int64_t& last);
