// The GL side of the scene script: one frame with all its drawing, in the scripted order.
#include "cloud/branches.h"
#include "cloud/tree.h"
#include "math/kernel.h"
#include "script/branch_colours.h"
#include "script/overlays.h"
#include "script/scene.h"
#include "script/show_script.h"

void show_render(int32_t position) {
  const ShowFrame& f = show_advance(position);

  // Agent cloud.
  branch_update(0.3f * f.time);
  cloud_expand(BranchColours);
  cloud_upload();

  Mat4 camera;
  scene_camera(f.time, f.camera_distance, camera);
  scene_draw_agents(f, camera);

  // Field cloud: a slower shape that replaces the agent cloud in the point buffers.
  branch_update(0.01f * f.time);
  cloud_expand(BranchColours);
  cloud_upload();
  scene_draw_field(f.time, camera);

  overlays_draw(f.time);
}
