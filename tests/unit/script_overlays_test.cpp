// The picture cards of the overlay windows, without GL.
#include <gtest/gtest.h>

#include "script/overlays.h"

namespace {

// Checks which picture cards are on screen at a given time and what shape they have. Each test
// hands overlay_cards a time and a fixed array, gets back the number of cards, and looks only at
// entries below that number. Cards are told apart by picture in the first test and by index in the
// others, where the second strip is index 1 because the first is still open. No state passes
// between tests.
struct Window {
  int tex_strips;
  int bunny;
};

Window cards_at(float time, OverlayCard cards[OVERLAY_MAX_CARDS], int& count) {
  count = overlay_cards(time, cards);
  Window w = {0, 0};
  // The conditional picks which counter to raise, so any card that is not PICTURE_TEX counts as a
  // bunny.
  for (int c = 0; c < count; ++c) (cards[c].picture == PICTURE_TEX ? w.tex_strips : w.bunny)++;
  return w;
}

TEST(OverlayCards, WindowsOpenStrictlyAndCloseOnTime) {
  struct Case {
    float time;
    int tex_strips, bunny;
  };
  // A window lasts 1 / 0.3 = 3.333 s: the bunny's runs from 113.2 to 116.533, the strips' from
  // 190.8 to 194.133 and from 191.5 to 194.833. Between 191.5 and 194.133 both strips show.
  const Case cases[] = {
      {0.0f, 0, 0},    {113.2f, 0, 0},  {113.21f, 0, 1}, {114.8667f, 0, 1},
      {116.5f, 0, 1},  {116.54f, 0, 0}, {150.0f, 0, 0},  {190.8f, 0, 0},
      {190.81f, 1, 0}, {191.5f, 1, 0},  {191.51f, 2, 0}, {194.1f, 2, 0},
      {194.14f, 1, 0}, {194.8f, 1, 0},  {194.84f, 0, 0}, {198.0f, 0, 0},
  };
  for (const Case& c : cases) {
    OverlayCard cards[OVERLAY_MAX_CARDS];
    int count = 0;
    const Window w = cards_at(c.time, cards, count);
    EXPECT_EQ(w.tex_strips, c.tex_strips) << c.time;
    EXPECT_EQ(w.bunny, c.bunny) << c.time;
  }
}

TEST(OverlayCards, CardCornersAtTheirListedTimes) {
  struct Case {
    float time;
    int index;
    PictureQuad quad;
  };
  // Each time is a window's start plus half its length, for example 113.2 + 1.6667 = 114.8667.
  const Case cases[] = {
      // The bunny at its widest: the centred rectangle, fully opaque.
      {114.8667f, 0, {-0.45f, 0.45f, -0.8f, 0.8f, -0.8f, 0.8f, 0.01f, 0.99f, 1.0f}},
      // The first strip at its widest reaches past the left edge of the screen.
      {192.4667f, 0, {-1.3f, 0.7f, -0.1f, 0.4f, -0.1f, 0.4f, 0.0f, 0.175f, 1.0f}},
      // The second strip at its widest.
      {193.1667f, 1, {-0.7f, 1.3f, -0.5f, 0.0f, -0.5f, 0.0f, 0.175f, 0.35f, 1.0f}},
  };
  for (const Case& c : cases) {
    OverlayCard cards[OVERLAY_MAX_CARDS];
    const int count = overlay_cards(c.time, cards);
    ASSERT_GT(count, c.index) << c.time;
    const PictureQuad& q = cards[c.index].quad;
    const float got[9] = {q.left_x,   q.right_x, q.left_y0, q.left_y1, q.right_y0,
                          q.right_y1, q.tex_v0,  q.tex_v1,  q.alpha};
    const float want[9] = {c.quad.left_x,  c.quad.right_x,  c.quad.left_y0,
                           c.quad.left_y1, c.quad.right_y0, c.quad.right_y1,
                           c.quad.tex_v0,  c.quad.tex_v1,   c.quad.alpha};
    for (int v = 0; v < 9; ++v) EXPECT_NEAR(got[v], want[v], 1e-4f) << c.time << " value " << v;
  }
}

TEST(OverlayCards, EachCardStartsFromNothingAndSwingsTallerOnTheOpeningEdge) {
  struct Case {
    float start;
    int index;
    bool left_taller_while_opening;
  };
  const Case cases[] = {{113.2f, 0, true}, {190.8f, 0, true}, {191.5f, 1, false}};
  for (const Case& c : cases) {
    OverlayCard cards[OVERLAY_MAX_CARDS];
    int count = overlay_cards(c.start + 0.001f, cards);
    ASSERT_GT(count, c.index);
    const PictureQuad& fresh = cards[c.index].quad;
    EXPECT_LT(fresh.alpha, 0.002f) << c.start;
    EXPECT_LT(fresh.right_x - fresh.left_x, 0.004f) << c.start;

    // A quarter of the way through the window: opening; three quarters: closing.
    for (float part : {0.25f, 0.75f}) {
      // Dividing by 0.3 turns a share of the window into seconds: 0.25 gives 0.833 s and 0.75
      // gives 2.5 s. For the second strip that is 194.0, just before the first one closes and
      // index 1 would vanish.
      count = overlay_cards(c.start + part / 0.3f, cards);
      ASSERT_GT(count, c.index);
      const PictureQuad& q = cards[c.index].quad;
      const float left_height = q.left_y1 - q.left_y0;
      const float right_height = q.right_y1 - q.right_y0;
      const bool left_taller = left_height > right_height;
      EXPECT_EQ(left_taller,
                part < 0.5f ? c.left_taller_while_opening : !c.left_taller_while_opening)
          << c.start << " at " << part;
      // At both quarter points the edges differ by 4 × 0.05 × sin 45° = 0.1414; only the sign
      // changes.
      EXPECT_NEAR(left_height - right_height,
                  (left_taller ? 1.0f : -1.0f) * 4.0f * 0.05f * 0.70711f, 2e-3f);
      // Both edges stay centred on the strip's middle line.
      EXPECT_NEAR(q.left_y0 + q.left_y1, q.right_y0 + q.right_y1, 1e-5f);
    }
  }
}

}  // namespace
