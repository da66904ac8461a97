/*
 * Formats a progress line and draws it in place on stderr. progress_line only builds text from
 * counts and times, while the other functions share a ProgressBar. progress_begin must come first,
 * because the bar's flags have no initial values of their own; progress_phase then restarts the
 * clock for each further phase, progress_update redraws, and progress_end closes the line.
 */
#include "progress_bar.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>

std::string progress_duration(double seconds) {
  // The negated comparison also catches NaN. 359999 s is 99:59:59, the longest duration shown.
  if (!(seconds >= 0.0) || !std::isfinite(seconds) || seconds > 359999.0) return "--:--";
  // Rounding comes before the split into fields, so 59.7 s reads "1:00" and not "0:60".
  const long total = static_cast<long>(std::lround(seconds));
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

std::string progress_line(const char* phase, int64_t done, int64_t total, double elapsed,
                          int bar_width, const ProgressAfter& after) {
  // The clamps keep the divisors nonzero and filled within 0 to bar_width, so neither append gets
  // a negative count.
  if (total < 1) total = 1;
  if (done > total) done = total;
  if (done < 0) done = 0;
  // Multiplying first keeps the fraction: 480 * 30 / 1200 fills 12 of 30 cells. Rounding down
  // leaves the bar short of full until done reaches total.
  const int filled = static_cast<int>(done * bar_width / total);
  std::string line = phase;
  line += " [";
  line.append(static_cast<size_t>(filled), '#');
  line.append(static_cast<size_t>(bar_width - filled), '-');
  line += "]";
  char text[160];
  const int percent = static_cast<int>(done * 100 / total);
  std::snprintf(text, sizeof text, " %3d%%  %lld/%lld frames", percent,
                static_cast<long long>(done), static_cast<long long>(total));
  line += text;
  if (done > 0 && elapsed > 0.0) {
    // 480 of 1200 frames in 165.5 s is 2.9 fps, so the other 720 need about 248 s, shown as 4:08.
    const double rate = static_cast<double>(done) / elapsed;
    const double left = static_cast<double>(total - done) / rate +
                        static_cast<double>(after.frames) * after.seconds_per_frame;
    std::snprintf(text, sizeof text, "  %.1f fps  %s left", rate, progress_duration(left).c_str());
  } else {
    std::snprintf(text, sizeof text, "  -- fps  --:-- left");
  }
  line += text;
  if (after.frames > 0 && !(after.seconds_per_frame > 0.0)) {
    std::snprintf(text, sizeof text, " + %lld frames to draw",
                  static_cast<long long>(after.frames));
    line += text;
  }
  return line;
}

double progress_now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void progress_begin(ProgressBar& bar, bool quiet) {
  bar = ProgressBar{};
  bar.enabled = !quiet && isatty(STDERR_FILENO) == 1;
  bar.phase_start = progress_now();
  // A negative time means nothing is drawn yet, so the next update skips the 0.2 s limit.
  bar.last_drawn = -1.0;
}

void progress_phase(ProgressBar& bar, const ProgressAfter& after) {
  bar.phase_start = progress_now();
  bar.last_drawn = -1.0;
  bar.after = after;
}

void progress_update(ProgressBar& bar, const char* phase, int64_t done, int64_t total, bool force) {
  if (!bar.enabled) return;
  const double now = progress_now();
  if (!force && bar.last_drawn >= 0.0 && now - bar.last_drawn < 0.2) return;
  bar.last_drawn = now;
  const std::string line = progress_line(phase, done, total, now - bar.phase_start, 30, bar.after);
  // The carriage return goes back to the start of the line, and the escape sequence clears what a
  // longer earlier text left behind.
  std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
  std::fflush(stderr);
  bar.drawn = true;
}

void progress_end(ProgressBar& bar) {
  if (bar.enabled && bar.drawn) std::fputc('\n', stderr);
  bar.drawn = false;
}
