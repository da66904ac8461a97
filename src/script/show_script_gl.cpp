// The GL side of the scene script: one frame with all its drawing, in the scripted order.
#include "cloud/tree.h"
#include "cloud/tree_order.h"
#include "render/cloud_draw.h"
#include "script/overlays.h"
#include "script/show_script.h"

void show_render(int32_t position) {
  const ShowFrame& f = show_advance(position);
  ShowCloudWalk walk;
  show_clouds_begin(f, walk);
  while (show_clouds_next(walk)) {
    if (walk.rebuilt)
      cloud_upload();
    else
      cloud_draws_or_skip(walk.instances, walk.count, walk.ball, g_cloud_upload.groups,
                          g_cloud_upload.group_count, g_cloud_upload.alphas);
  }
  overlays_draw(f.time);
}
