// Writes the show's default data into a folder: the soundtrack "Pellimoor.mp3" and the
// pictures "bunny.tga" and "TEX.tga". Everything is synthesised or drawn here, and the
// same build writes the same bytes on every run.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "bunny_picture.h"
#include "title_picture.h"
#include "soundtrack.h"

namespace {

// The steady clock is monotonic, so a change of system time cannot distort the result.
double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void usage(FILE* out) {
  std::fprintf(out,
               "usage: make_data [--only sound|pictures] FOLDER\n"
               "Writes Pellimoor.mp3, bunny.tga and TEX.tga into FOLDER (which must exist).\n");
}

}  // namespace

// Exit status is 0 on success or help, 1 when writing fails and 2 for a bad command line.
int main(int argc, char** argv) {
  std::string folder;
  bool sound = true, pictures = true;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      usage(stdout);
      return 0;
    }
    // A trailing --only without a value fails this test and is reported below as an unexpected
    // argument.
    if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
      std::string what = argv[++i];
      if (what == "sound")
        pictures = false;
      else if (what == "pictures")
        sound = false;
      else {
        std::fprintf(stderr, "make_data: --only takes sound or pictures, not '%s'\n", what.c_str());
        return 2;
      }
    } else if (folder.empty() && argv[i][0] != '-') {
      // Only the first argument without a leading dash is taken as the folder; a second one is an
      // error.
      folder = argv[i];
    } else {
      std::fprintf(stderr, "make_data: unexpected argument '%s'\n", argv[i]);
      usage(stderr);
      return 2;
    }
  }
  if (folder.empty()) {
    usage(stderr);
    return 2;
  }

  if (pictures) {
    auto start = std::chrono::steady_clock::now();
    std::string error = bunny_write(folder + "/bunny.tga");
    // The title is attempted only if the bunny was written, so the first error is the one
    // reported. A picture error also ends the run before the soundtrack is started.
    if (error.empty()) error = title_write(folder + "/TEX.tga");
    if (!error.empty()) {
      std::fprintf(stderr, "make_data: %s\n", error.c_str());
      return 1;
    }
    std::printf("make_data: bunny.tga, TEX.tga in %.2f s\n", seconds_since(start));
  }
  if (sound) {
    auto start = std::chrono::steady_clock::now();
    SoundtrackFigures figures;
    std::string error = soundtrack_write(folder + "/Pellimoor.mp3", &figures);
    if (!error.empty()) {
      std::fprintf(stderr, "make_data: %s\n", error.c_str());
      return 1;
    }
    // Peak and limiter gain are linear amplitudes, hence 20 * log10: a limiter gain of 0.5 prints
    // as -6.0 dB.
    std::printf(
        "make_data: Pellimoor.mp3 (%.1f s, %.1f LUFS, peak %.1f dBFS, limiter down to"
        " %.1f dB) in %.2f s\n",
        figures.seconds, figures.loudness_lufs, 20.0 * std::log10(figures.peak),
        20.0 * std::log10(figures.limiter_gain), seconds_since(start));
  }
  return 0;
}
