#include "script/overlays.h"

#include "math/trig.h"
#include "script/timeline.h"

namespace {

// A card swinging about a vertical axis at swing phase a (0 to 1).
struct Swing {
  float s;  // sin θ: half-width factor and alpha
  float k;  // 0.05 cos θ: half the height difference of the two edges
};

Swing swing_at(float a) {
  const float theta = 3.1415f * a;
  float sine, cosine;
  trig_sincos(theta, &sine, &cosine);
  return Swing{sine, 0.05f * cosine};
}

}  // namespace

int overlay_cards(float time, OverlayCard cards[OVERLAY_MAX_CARDS]) {
  int count = 0;
  if (time > TIMELINE_TEX_START) {
    float a = (time - TIMELINE_TEX_START) * 0.3f;
    if (a < 1.0f) {
      // Upper strip, texture rows 0 to 0.175, centred at x = −0.3.
      const Swing w = swing_at(a);
      cards[count++] =
          OverlayCard{PICTURE_TEX, PictureQuad{-0.3f - w.s, w.s - 0.3f, -0.1f - w.k, 0.4f + w.k,
                                               w.k - 0.1f, 0.4f - w.k, 0.0f, 0.175f, w.s}};
    }
    a = (time - TIMELINE_TEX_LOWER_START) * 0.3f;
    if (a > 0.0f && a < 1.0f) {
      // Lower strip, texture rows 0.175 to 0.35, centred at x = 0.3, mirrored swing.
      const Swing w = swing_at(a);
      cards[count++] =
          OverlayCard{PICTURE_TEX, PictureQuad{0.3f - w.s, 0.3f + w.s, w.k - 0.5f, -w.k,
                                               -0.5f - w.k, w.k, 0.175f, 0.35f, w.s}};
    }
  }
  if (time > TIMELINE_BUNNY_START) {
    const float a = (time - TIMELINE_BUNNY_START) * 0.3f;
    if (a < 1.0f) {
      const Swing w = swing_at(a);
      const float h = 0.45f * w.s;
      cards[count++] = OverlayCard{
          PICTURE_BUNNY,
          PictureQuad{-h, h, -0.8f - w.k, 0.8f + w.k, w.k - 0.8f, 0.8f - w.k, 0.01f, 0.99f, w.s}};
    }
  }
  return count;
}
