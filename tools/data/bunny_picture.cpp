#include "bunny_picture.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SIZE = 512;

struct P {
  float x, y;
};

float length(P p) { return std::sqrt(p.x * p.x + p.y * p.y); }

// Approximate distance to an axis-aligned ellipse (exact on the axes, good near the edge).
float ellipse(P p, P centre, P radius) {
  P q{(p.x - centre.x) / radius.x, (p.y - centre.y) / radius.y};
  float k0 = length(q);
  P q2{q.x / radius.x, q.y / radius.y};
  float k1 = length(q2);
  if (k1 == 0.0f) return -std::min(radius.x, radius.y);
  return k0 * (k0 - 1.0f) / k1;
}

// Distance to a segment whose thickness tapers from r0 at a to r1 at b: an ear.
float tapered(P p, P a, P b, float r0, float r1) {
  P ab{b.x - a.x, b.y - a.y};
  P ap{p.x - a.x, p.y - a.y};
  float h = (ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y);
  h = std::clamp(h, 0.0f, 1.0f);
  P d{ap.x - ab.x * h, ap.y - ab.y * h};
  // Rounder in the middle than at the ends, like a leaf.
  float bulge = std::sin(3.14159265f * h);
  return length(d) - (r0 + (r1 - r0) * h) * (0.55f + 0.45f * bulge);
}

// Smooth union: blends two shapes over a width k so the outline flows.
float smooth_union(float a, float b, float k) {
  float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
  return b + (a - b) * h - k * h * (1.0f - h);
}

float coverage(float distance, float edge) {
  return std::clamp(0.5f - distance / edge, 0.0f, 1.0f);
}

struct Colour {
  float r, g, b;
};

Colour mix(Colour a, Colour b, float t) {
  return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

}  // namespace

RgbaImage bunny_draw() {
  RgbaImage image(SIZE, SIZE);
  const float pixel = 2.0f / static_cast<float>(SIZE);
  const float edge = 2.5f * pixel;
  const Colour fur{0.9f, 0.85f, 0.78f};
  const Colour shade{0.6f, 0.52f, 0.62f};
  const Colour glow{1.0f, 0.82f, 0.62f};
  const Colour pink{1.0f, 0.62f, 0.72f};
  const Colour eye_colour{0.06f, 0.04f, 0.08f};
  for (int row = 0; row < SIZE; ++row) {
    for (int x = 0; x < SIZE; ++x) {
      // Picture coordinates from -1 to 1, y pointing up (row 0 is the bottom).
      P p{(static_cast<float>(x) + 0.5f) * pixel - 1.0f,
          (static_cast<float>(row) + 0.5f) * pixel - 1.0f};
      float body = ellipse(p, {-0.1f, -0.3f}, {0.5f, 0.4f});
      float haunch = ellipse(p, {-0.28f, -0.45f}, {0.33f, 0.3f});
      float head = ellipse(p, {0.32f, 0.1f}, {0.27f, 0.235f});
      float paw = ellipse(p, {0.22f, -0.7f}, {0.14f, 0.065f});
      float foot = ellipse(p, {-0.12f, -0.74f}, {0.3f, 0.07f});
      float far_ear = tapered(p, {0.3f, 0.26f}, {0.36f, 0.86f}, 0.09f, 0.05f);
      float near_ear = tapered(p, {0.2f, 0.26f}, {0.02f, 0.84f}, 0.1f, 0.055f);
      float inner_ear = tapered(p, {0.17f, 0.34f}, {0.04f, 0.78f}, 0.045f, 0.022f);
      // A fluffy tail: a circle whose edge ripples.
      P tail_centre{-0.6f, -0.25f};
      P tp{p.x - tail_centre.x, p.y - tail_centre.y};
      float angle = std::atan2(tp.y, tp.x);
      float tail = length(tp) - 0.12f - 0.015f * std::sin(9.0f * angle);

      float shape = smooth_union(body, haunch, 0.08f);
      shape = smooth_union(shape, head, 0.12f);
      shape = smooth_union(shape, paw, 0.05f);
      shape = smooth_union(shape, foot, 0.05f);
      shape = smooth_union(shape, far_ear, 0.04f);
      shape = smooth_union(shape, near_ear, 0.04f);
      shape = smooth_union(shape, tail, 0.03f);

      // Fur: brighter towards the middle of each form and from above.
      float depth = std::clamp(-shape / 0.18f, 0.0f, 1.0f);
      float light = std::clamp(0.5f + 0.5f * p.y + 0.25f * p.x, 0.0f, 1.0f);
      Colour colour = mix(shade, fur, std::clamp(0.35f + 0.45f * depth + 0.3f * light, 0.0f, 1.0f));
      // The far ear sits behind: a little darker where it does not overlap the head.
      if (far_ear < 0.0f && head > 0.0f && near_ear > 0.0f) colour = mix(colour, shade, 0.35f);
      colour = mix(colour, pink, 0.8f * coverage(inner_ear, edge));
      float nose = length(P{p.x - 0.575f, p.y - 0.06f}) - 0.028f;
      colour = mix(colour, pink, coverage(nose, edge));
      float eye = ellipse(p, {0.41f, 0.14f}, {0.042f, 0.05f});
      float eye_cover = coverage(eye, edge);
      colour = mix(colour, eye_colour, eye_cover);
      float sparkle = length(P{p.x - 0.425f, p.y - 0.16f}) - 0.012f;
      colour = mix(colour, Colour{1.0f, 1.0f, 1.0f}, coverage(sparkle, edge));

      // Solid inside, a soft warm halo just outside that is gone 0.1 units (25 pixels)
      // out, well before the corners; the eye lets the scene show through a little.
      float alpha = coverage(shape, edge);
      alpha *= 1.0f - 0.5f * eye_cover * (1.0f - coverage(sparkle, edge));
      if (shape > 0.0f) {
        float fade = 1.0f - std::clamp(shape / 0.1f, 0.0f, 1.0f);
        alpha = std::max(alpha, 0.28f * fade * fade);
        colour = mix(colour, glow, 1.0f - coverage(-shape, edge));
      }
      uint8_t* px = image.at(x, row);
      px[0] = to_byte(colour.r);
      px[1] = to_byte(colour.g);
      px[2] = to_byte(colour.b);
      px[3] = to_byte(alpha);
    }
  }
  return image;
}

std::string bunny_write(const std::string& path) { return tga_write(path, bunny_draw()); }
