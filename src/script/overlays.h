#pragma once
// Picture overlays: a textured card drawn straight in clip coordinates, and the
// three scripted windows in which the pictures swing in and out.
#include "render/pictures.h"

// The nine corner values of one picture card, in the order picture_draw takes them.
struct PictureQuad {
  float left_x, right_x;
  float left_y0, left_y1;
  float right_y0, right_y1;
  float tex_v0, tex_v1;
  float alpha;
};

// One card of a frame: which picture texture and where.
struct OverlayCard {
  PictureSlot picture;
  PictureQuad quad;
};
constexpr int OVERLAY_MAX_CARDS = 3;

// The cards of the frame at the given show time, in drawing order; returns how many.
int overlay_cards(float time, OverlayCard cards[OVERLAY_MAX_CARDS]);

// Draws one card with the texture bound to unit 0, added with its alpha; leaves
// blending at SRC_ALPHA, ONE and MainParticle current.
void picture_draw(float left_x, float right_x, float left_y0, float left_y1, float right_y0,
                  float right_y1, float tex_v0, float tex_v1, float alpha);

// The overlay step of the scene script.
void overlays_draw(float time);
