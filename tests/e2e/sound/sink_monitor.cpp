/*
 * Launches parec as a child process whose standard output is a pipe, and hands the caller that
 * pipe's reading end and the process id; closing the one and reaping the other are then up to the
 * caller.
 */
#include "sink_monitor.h"

#include <spawn.h>
#include <unistd.h>

extern char** environ;

pid_t sink_monitor_start(int* read_fd) {
  int monitor[2];
  if (pipe(monitor) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, monitor[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, monitor[0]);
  char* const parec[] = {const_cast<char*>("parec"),
                         const_cast<char*>("--raw"),
                         const_cast<char*>("--format=s16le"),
                         const_cast<char*>("--channels=1"),
                         const_cast<char*>("--rate=44100"),
                         const_cast<char*>("--latency-msec=5"),
                         const_cast<char*>("-d"),
                         const_cast<char*>("nullsink.monitor"),
                         nullptr};
  pid_t recorder = 0;
  const int spawned = posix_spawnp(&recorder, "parec", &actions, nullptr, parec, environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this process kept its own writing end, a reader would never see end of file after parec
  // exits.
  close(monitor[1]);
  if (spawned != 0) {
    close(monitor[0]);
    return -1;
  }
  *read_fd = monitor[0];
  return recorder;
}
