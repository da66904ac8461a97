#include "script/show_script.h"

#include "swarm/patterns.h"
#include "swarm/swarm.h"

ShowScriptState g_show_script = {};

void show_script_reset() { g_show_script = ShowScriptState{}; }

// The part of every frame that later frames depend on: the values and the swarm.
// The remaining values are pure functions of the position, so computing them all
// up front leaves every result as it would be in the scripted order.
const ShowFrame& show_advance(int32_t position) {
  g_show_script.frame = show_frame_at(position, g_show_script.previous_position);
  g_show_script.previous_position = position;
  const ShowFrame& f = g_show_script.frame;
  swarm_retarget(f.target_mode, f.dt, f.pulse);
  swarm_steer(f.surface_mode, f.dt, 1.0f);
  swarm_advance(f.dt);
  return f;
}
