#pragma once
// One capture from start to end, as the options ask; returns the process exit status:
// 0 done, 1 failed, 128 + signal when stopped by SIGINT or SIGTERM (the output is usable).
#include "capture_options.h"

int capture_run(const CaptureOptions& options);
