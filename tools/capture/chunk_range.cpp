/*
 * Splits an inclusive range by integer division: frames 0 to 9 in three give 0-2, 3-5, 6-9.
 */
#include "chunk_range.h"

void capture_chunk_range(int64_t range_first, int64_t range_last, int chunk_index, int chunk_count,
                         int64_t& first, int64_t& last) {
  const int64_t frames = range_last - range_first + 1;
  first = range_first + frames * (chunk_index - 1) / chunk_count;
  last = range_first + frames * chunk_index / chunk_count - 1;
}
