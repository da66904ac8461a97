#pragma once
// Recording the null sink of the test services: parec reads nullsink.monitor as raw
// 16-bit mono at 44100 Hz, with the smallest latency it allows, into a pipe.
#include <sys/types.h>

// Starts parec; on success returns its process id and sets *read_fd to the pipe's
// reading end (the samples). Returns -1 when parec could not be started.
pid_t sink_monitor_start(int* read_fd);
