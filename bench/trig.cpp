// Our correctly rounded sine and cosine side by side with the C library's sinf and cosf,
// over the arguments the show passes (|x| up to about 100) and wider ones.
// Goal: trig_sin within 1.3x of sinf.
#include <benchmark/benchmark.h>
#include <math.h>

#include <cstdint>
#include <vector>

#include "math/trig.h"

namespace {

// 4096 arguments spread evenly over [-range, range], in a scrambled order.
std::vector<float> arguments(float range) {
  std::vector<float> x(4096);
  uint32_t state = 12345u;
  for (float& v : x) {
    state = state * 1664525u + 1013904223u;
    v = (static_cast<float>(state >> 8) / 16777216.0f * 2.0f - 1.0f) * range;
  }
  return x;
}

template <float (*F)(float)>
void BM_Function(benchmark::State& state) {
  const std::vector<float> x = arguments(static_cast<float>(state.range(0)));
  float sink = 0.0f;
  for (auto _ : state) {
    for (float v : x) sink += F(v);
    benchmark::DoNotOptimize(sink);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(x.size()));
}

float libc_sinf(float x) { return sinf(x); }
float libc_cosf(float x) { return cosf(x); }

BENCHMARK_TEMPLATE(BM_Function, trig_sin)->Name("TrigSin")->Arg(4)->Arg(100)->Arg(60000);
BENCHMARK_TEMPLATE(BM_Function, libc_sinf)->Name("LibcSinf")->Arg(4)->Arg(100)->Arg(60000);
BENCHMARK_TEMPLATE(BM_Function, trig_cos)->Name("TrigCos")->Arg(4)->Arg(100)->Arg(60000);
BENCHMARK_TEMPLATE(BM_Function, libc_cosf)->Name("LibcCosf")->Arg(4)->Arg(100)->Arg(60000);

void BM_TrigSincos(benchmark::State& state) {
  const std::vector<float> x = arguments(static_cast<float>(state.range(0)));
  float sink = 0.0f;
  for (auto _ : state) {
    for (float v : x) {
      float s, c;
      trig_sincos(v, &s, &c);
      sink += s + c;
    }
    benchmark::DoNotOptimize(sink);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(x.size()));
}
BENCHMARK(BM_TrigSincos)->Arg(4)->Arg(100);

}  // namespace
