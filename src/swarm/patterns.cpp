#include "swarm/patterns.h"

#include <climits>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "math/random.h"
#include "math/trig.h"

float PulseLine[SWARM_SIZE];
PatternState g_patterns = {SWARM_SIZE - 1, 0.0f, {}, false, {}};

namespace {
constexpr int ORBIT_GROUP = 8;
static_assert(SWARM_SIZE % ORBIT_GROUP == 0, "the groups cover the swarm exactly");

// Number of pulse writes for a step: 300·dt + 1 truncated towards zero, none if not
// positive. A count beyond int range (or NaN) cannot come from a frame step; it is taken
// as "many", which fills the ring just the same.
int pulse_write_count(float dt) {
  const float count = dt * 300.0f + 1.0f;
  if (!(count >= 1.0f)) return 0;
  if (count >= 2147483648.0f) return INT_MAX;
  return static_cast<int>(count);
}

void pulse_push(float pulse, int writes) {
  int index = g_patterns.pulse_index;
  if (writes >= SWARM_SIZE) {
    // Every slot is overwritten; only where the index ends up depends on the count.
    for (float& slot : PulseLine) slot = pulse;
    index -= writes % SWARM_SIZE;
    if (index < 0) index += SWARM_SIZE;
  } else {
    for (int w = 0; w < writes; ++w) {
      PulseLine[index] = pulse;
      --index;
      if (index < 0) index = SWARM_SIZE - 1;
    }
  }
  g_patterns.pulse_index = index;
}

void seek_points_update(float t) {
  const float* all = g_patterns.seek_coefficients;
  for (int k = 0; k < SEEK_POINT_COUNT; ++k) {
    const float* c = &all[12 * k];
    Vec3& s = g_patterns.seek_points[k];
    s.x = 3.04f * trig_sin(c[0] * t + c[1]) + 2.71f * trig_sin(c[2] * t + c[3]);
    s.y = 2.53f * trig_sin(c[4] * t + c[5]) + 3.22f * trig_sin(c[6] * t + c[7]);
    s.z = 2.57f * trig_sin(c[8] * t + c[9]) + 2.83f * trig_sin(c[10] * t + c[11]);
  }
}

constexpr int SEEK_GROUP = 4;
static_assert(SWARM_SIZE % SEEK_GROUP == 0, "the groups cover the swarm exactly");

// The index of the seek point nearest to each of four agents: the squared distance summed
// as dx² + dy² + dz² from the left, the lowest index on a tie (strict comparison) and
// point 0 if no distance is below 1e20 (NaN included). Four agents side by side in the
// SSE lanes where available, each lane with exactly the scalar operations.
void nearest_seek_points(const Vec3* p, int* nearest_of) {
#if defined(__SSE2__)
  const __m128 px = _mm_setr_ps(p[0].x, p[1].x, p[2].x, p[3].x);
  const __m128 py = _mm_setr_ps(p[0].y, p[1].y, p[2].y, p[3].y);
  const __m128 pz = _mm_setr_ps(p[0].z, p[1].z, p[2].z, p[3].z);
  __m128 best = _mm_set1_ps(1e20f);
  __m128i nearest = _mm_setzero_si128();
  for (int k = 0; k < SEEK_POINT_COUNT; ++k) {
    const Vec3& s = g_patterns.seek_points[k];
    const __m128 dx = _mm_sub_ps(px, _mm_set1_ps(s.x));
    const __m128 dy = _mm_sub_ps(py, _mm_set1_ps(s.y));
    const __m128 dz = _mm_sub_ps(pz, _mm_set1_ps(s.z));
    const __m128 d =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    const __m128 closer = _mm_cmplt_ps(d, best);
    best = _mm_or_ps(_mm_and_ps(closer, d), _mm_andnot_ps(closer, best));
    const __m128i taken = _mm_castps_si128(closer);
    nearest =
        _mm_or_si128(_mm_and_si128(taken, _mm_set1_epi32(k)), _mm_andnot_si128(taken, nearest));
  }
  alignas(16) int32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), nearest);
  for (int a = 0; a < SEEK_GROUP; ++a) nearest_of[a] = lanes[a];
#else
  for (int a = 0; a < SEEK_GROUP; ++a) {
    float best = 1e20f;
    int nearest = 0;
    for (int k = 0; k < SEEK_POINT_COUNT; ++k) {
      const Vec3& s = g_patterns.seek_points[k];
      const float dx = p[a].x - s.x, dy = p[a].y - s.y, dz = p[a].z - s.z;
      const float d = dx * dx + dy * dy + dz * dz;
      // Selects, since which point wins is as good as random.
      const bool closer = d < best;
      best = closer ? d : best;
      nearest = closer ? k : nearest;
    }
    nearest_of[a] = nearest;
  }
#endif
}

void seek_targets() {
  if (!g_patterns.seek_coefficients_drawn) {
    g_patterns.seek_coefficients_drawn = true;
    for (float& c : g_patterns.seek_coefficients) c = rand15_unit();
  }
  seek_points_update(g_patterns.time);

  int nearest_of[SEEK_GROUP];
  float jitter[3 * SEEK_GROUP];  // x, y, z of each agent, drawn in that order
  for (int j = 0; j < SWARM_SIZE; ++j) {
    const int a = j % SEEK_GROUP;
    if (a == 0) {
      nearest_seek_points(&g_swarm.position[j], nearest_of);
      rand15_units(jitter, 3 * SEEK_GROUP);
    }
    // Slot pulse_index + j holds the pulse of j − 1 writes ago (agent 0: the oldest).
    const float q = PulseLine[(g_patterns.pulse_index + j) % SWARM_SIZE];
    const Vec3& s = g_patterns.seek_points[nearest_of[a]];
    Vec3& target = g_swarm.target[j];
    target.x = q * s.x + (jitter[3 * a] - 0.5f);
    target.y = q * s.y + (jitter[3 * a + 1] - 0.5f);
    target.z = q * s.z + (jitter[3 * a + 2] - 0.5f);
  }
}

void orbit_targets() {
  const float t = g_patterns.time;
  const float swing = 0.3f * t;
  const float lift = trig_sin(0.4f * t);
  // A group of agents goes through the four candidates together, so the sine and cosine
  // evaluations of neighbouring agents overlap; each agent's arithmetic is unchanged.
  for (int base = 0; base < SWARM_SIZE; base += ORBIT_GROUP) {
    const Vec3* p = &g_swarm.position[base];
    // Slots 0 to 3 hold the candidates; slot 4 is angle 0 (sine 0, cosine 1), where the
    // search starts with a best distance of 1e20 and index 0.
    float sine[5][ORBIT_GROUP];
    float cosine[5][ORBIT_GROUP];
    float distance[4][ORBIT_GROUP];
    float angle[ORBIT_GROUP];
    for (int a = 0; a < ORBIT_GROUP; ++a) {
      angle[a] = 1.5f * trig_sin(0.05f * p[a].z + swing);
      sine[4][a] = 0.0f;
      cosine[4][a] = 1.0f;
    }
    for (int i = 0; i < 4; ++i) {
      for (int a = 0; a < ORBIT_GROUP; ++a) {
        if (i > 0) angle[a] += 1.5707963f;  // a quarter turn on from the previous candidate
        float sa, ca;
        trig_sincos(angle[a], &sa, &ca);
        const float dx = p[a].x - sa;
        const float dy = p[a].y - ca;
        sine[i][a] = sa;
        cosine[i][a] = ca;
        distance[i][a] = dx * dx + dy * dy;
      }
    }
    for (int a = 0; a < ORBIT_GROUP; ++a) {
      float best = 1e20f;
      int slot = 4;
      int index = 0;
      for (int i = 0; i < 4; ++i) {
        // Strict: a tie keeps the lower index. Plain selects: the winner is unpredictable.
        const bool closer = distance[i][a] < best;
        best = closer ? distance[i][a] : best;
        slot = closer ? i : slot;
        index = closer ? i : index;
      }
      const float h = (index == 0 || index == 2) ? lift : -lift;
      Vec3& target = g_swarm.target[base + a];
      target.x = 2.7f * sine[slot][a];
      target.y = 2.7f * cosine[slot][a];
      target.z = p[a].z + h - 0.1f * p[a].z;
    }
  }
}
}  // namespace

void swarm_retarget(int mode, float dt, float pulse) {
  g_patterns.time += dt;
  pulse_push(pulse, pulse_write_count(dt));
  if (mode == TARGET_SEEK) {
    seek_targets();
  } else if (mode == TARGET_ORBIT) {
    orbit_targets();
  }
}

void patterns_reset() {
  for (float& slot : PulseLine) slot = 0.0f;
  g_patterns.pulse_index = SWARM_SIZE - 1;
  g_patterns.time = 0.0f;
  for (float& c : g_patterns.seek_coefficients) c = 0.0f;
  g_patterns.seek_coefficients_drawn = false;
  for (Vec3& s : g_patterns.seek_points) s = Vec3{0.0f, 0.0f, 0.0f};
}
