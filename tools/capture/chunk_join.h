#pragma once
// --join: the MP4 chunks of one capture put together without re-encoding, with the
// soundtrack muxed once over the whole range.
#include "capture_options.h"

// Checks every chunk (its metadata and its frame count) before anything is written, then
// joins them into options.output_path. Returns the exit status: 0 done, 1 failed.
int capture_join(const CaptureOptions& options);
