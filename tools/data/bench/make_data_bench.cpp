// How long the default data takes to make: the goal is a few seconds for all three files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bunny_picture.h"
#include "mix_bus.h"
#include "soundtrack.h"
#include "soundtrack_score.h"
#include "title_picture.h"

namespace {

void BM_ScorePart(benchmark::State& state) {
  const int part = static_cast<int>(state.range(0));
  soundtrack_plan();
  for (auto _ : state) {
    MixBus mix(frame_at(SOUNDTRACK_SECONDS));
    soundtrack_score(mix, part);
    benchmark::DoNotOptimize(mix.left.data());
  }
}
BENCHMARK(BM_ScorePart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Everything for the soundtrack: both parts, reverb, loudness, limiter, MP3 encoding.
void BM_SoundtrackFile(benchmark::State& state) {
  const std::string path = "/tmp/make_data_bench.mp3";
  for (auto _ : state) {
    SoundtrackFigures figures;
    std::string error = soundtrack_write(path, &figures);
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_SoundtrackFile)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Bunny(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bunny_draw().rgba.data());
}
BENCHMARK(BM_Bunny)->Unit(benchmark::kMillisecond);

void BM_Title(benchmark::State& state) {
  for (auto _ : state) {
    RgbaImage image(0, 0);
    std::string error;
    if (!title_draw(&image, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(image.rgba.data());
  }
}
BENCHMARK(BM_Title)->Unit(benchmark::kMillisecond);

}  // namespace
