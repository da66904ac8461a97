// Exhaustive proof that trig_sin and trig_cos are correctly rounded, against MPFR.
//
//   trig_check [--limit X] [--all] [--threads N]
//
// Checks every float with |x| <= X (default 65536; --all: every finite float). For each
// argument the C library's double sin/cos serve as a filter: when that value lies more
// than 2^-40 of its size away from every midpoint between two floats (far more than the
// library's error), rounding it gives the correctly rounded float; otherwise MPFR
// computes the correctly rounded float itself. Prints the misrounded count (must be 0),
// how many results differ from the C library's sinf/cosf, the arguments whose exact
// values lie nearest to a midpoint (the hardest cases), and the time taken.
#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "math/trig.h"
#include "math/float_bits.h"

namespace {

// Distance from y to the nearest midpoint between two floats.
double midpoint_distance(double y) {
  if (std::fabs(y) < 0x1p-126) {  // float subnormals: a fixed grid of 2^-149
    const double q = std::fabs(y) * 0x1p149;
    return std::fabs(q - (std::floor(q) + 0.5)) * 0x1p-149;
  }
  const uint64_t u = double_bits(y);
  const double midpoint = double_from_bits((u & ~uint64_t{0x1FFFFFFF}) | 0x10000000u);
  return std::fabs(y - midpoint);
}

struct HardCase {
  double closeness;  // distance of the exact value to the midpoint, in float ulps
  float x;
};

struct Tally {
  uint64_t arguments = 0;
  uint64_t misrounded = 0;
  uint64_t differ_from_libc = 0;
  uint64_t settled_by_mpfr = 0;
  std::vector<HardCase> hardest;  // sorted, nearest first
  std::vector<float> misrounded_examples;
};

constexpr size_t HARD_CASES_KEPT = 8;

void keep_hard_case(Tally& t, HardCase c) {
  t.hardest.push_back(c);
  std::sort(t.hardest.begin(), t.hardest.end(),
            [](const HardCase& a, const HardCase& b) { return a.closeness < b.closeness; });
  if (t.hardest.size() > HARD_CASES_KEPT) t.hardest.pop_back();
}

// One thread's MPFR variables: 24-bit results with float's exponent range and
// subnormals, and a 160-bit value to measure how near a hard case comes to a midpoint.
struct Reference {
  mpfr_t argument;
  mpfr_t result;
  mpfr_t wide;
  Reference() {
    mpfr_init2(argument, 24);
    mpfr_init2(result, 24);
    mpfr_init2(wide, 160);
  }
  ~Reference() { mpfr_clears(argument, result, wide, static_cast<mpfr_ptr>(nullptr)); }

  // The correctly rounded float of sin or cos of x, and how near the exact value lies to
  // a midpoint (in float ulps of the result).
  float exact(bool cosine, float x, double* closeness) {
    mpfr_set_flt(argument, x, MPFR_RNDN);
    // mpfr_set_emin/emax are per thread in a thread-safe MPFR build.
    mpfr_set_emin(-148);
    mpfr_set_emax(128);
    const int inexact =
        cosine ? mpfr_cos(result, argument, MPFR_RNDN) : mpfr_sin(result, argument, MPFR_RNDN);
    mpfr_subnormalize(result, inexact, MPFR_RNDN);
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    const float rounded = mpfr_get_flt(result, MPFR_RNDN);

    if (cosine)
      mpfr_cos(wide, argument, MPFR_RNDN);
    else
      mpfr_sin(wide, argument, MPFR_RNDN);
    const double approx = mpfr_get_d(wide, MPFR_RNDN);
    const uint64_t u = double_bits(approx);
    const double midpoint = double_from_bits((u & ~uint64_t{0x1FFFFFFF}) | 0x10000000u);
    const double ulp = std::fabs(double_from_bits(u & ~uint64_t{0xFFFFFFFFFFFFF})) * 0x1p-23;
    mpfr_sub_d(wide, wide, midpoint, MPFR_RNDN);
    *closeness = std::fabs(mpfr_get_d(wide, MPFR_RNDN)) / ulp;
    return rounded;
  }
};

void check_one(Reference& ref, Tally& t, bool cosine, float x) {
  const double libm_double =
      cosine ? std::cos(static_cast<double>(x)) : std::sin(static_cast<double>(x));
  float expected;
  if (midpoint_distance(libm_double) > std::fabs(libm_double) * 0x1p-40) {
    expected = static_cast<float>(libm_double);
  } else {
    double closeness;
    expected = ref.exact(cosine, x, &closeness);
    ++t.settled_by_mpfr;
    keep_hard_case(t, HardCase{closeness, x});
  }
  const float ours = cosine ? trig_cos(x) : trig_sin(x);
  const float libc = cosine ? cosf(x) : sinf(x);
  ++t.arguments;
  if (float_bits(ours) != float_bits(expected)) {
    ++t.misrounded;
    if (t.misrounded_examples.size() < 16) t.misrounded_examples.push_back(x);
  }
  if (float_bits(libc) != float_bits(expected)) ++t.differ_from_libc;
}

struct Job {
  uint32_t end_bits;  // positive floats with bits below this are checked, both signs
  std::atomic<uint32_t> next{0};
  std::mutex lock;
  Tally sin_total;
  Tally cos_total;
};

constexpr uint32_t CHUNK = 1u << 20;

void merge(Tally& into, const Tally& from) {
  into.arguments += from.arguments;
  into.misrounded += from.misrounded;
  into.differ_from_libc += from.differ_from_libc;
  into.settled_by_mpfr += from.settled_by_mpfr;
  for (const HardCase& c : from.hardest) keep_hard_case(into, c);
  for (float x : from.misrounded_examples)
    if (into.misrounded_examples.size() < 16) into.misrounded_examples.push_back(x);
}

void worker(Job* job) {
  Reference ref;
  Tally sin_tally;
  Tally cos_tally;
  for (;;) {
    const uint32_t first = job->next.fetch_add(CHUNK);
    if (first >= job->end_bits) break;
    const uint32_t last = std::min<uint64_t>(uint64_t{first} + CHUNK, job->end_bits);
    for (uint32_t b = first; b < last; ++b) {
      for (uint32_t sign : {0u, 0x80000000u}) {
        const float x = float_from_bits(b | sign);
        check_one(ref, sin_tally, false, x);
        check_one(ref, cos_tally, true, x);
      }
    }
  }
  std::lock_guard<std::mutex> guard(job->lock);
  merge(job->sin_total, sin_tally);
  merge(job->cos_total, cos_tally);
}

void report(const char* name, const Tally& t) {
  std::printf("%s: %" PRIu64 " arguments, %" PRIu64 " misrounded, %" PRIu64
              " differ from the C library's %sf, %" PRIu64 " settled by MPFR\n",
              name, t.arguments, t.misrounded, t.differ_from_libc, name, t.settled_by_mpfr);
  for (float x : t.misrounded_examples) std::printf("  misrounded: %a\n", static_cast<double>(x));
  std::printf("  hardest arguments (distance of the exact value to a midpoint, float ulps):\n");
  for (const HardCase& c : t.hardest)
    std::printf("    %a (%.9g): %.3g = 2^%.1f\n", static_cast<double>(c.x),
                static_cast<double>(c.x), c.closeness, std::log2(c.closeness));
}

// Whole text as a number, or false: "abc", "", "5x" are not read as 0.
bool parse_limit(const char* text, float& out) {
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(text, &end);
  if (end == text || *end != '\0' || errno != 0 || !(value >= 0.0f)) return false;
  out = value;
  return true;
}

bool parse_threads(const char* text, unsigned& out) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || value < 1 || value > 1024) return false;
  out = static_cast<unsigned>(value);
  return true;
}

int refuse(const char* why, const char* value) {
  std::fprintf(stderr, "trig_check: %s: '%s'\n", why, value);
  std::fprintf(stderr, "usage: trig_check [--limit X] [--all] [--threads N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  float limit = 65536.0f;
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--limit") == 0 && i + 1 < argc) {
      if (!parse_limit(argv[++i], limit))
        return refuse("--limit takes a number from 0 (a float, e.g. 65536 or 1e6)", argv[i]);
    } else if (std::strcmp(argv[i], "--all") == 0) {
      limit = INFINITY;
    } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      if (!parse_threads(argv[++i], threads))
        return refuse("--threads takes a whole number from 1 to 1024", argv[i]);
    } else {
      return refuse("unknown or incomplete option", argv[i]);
    }
  }
  Job job;
  // Every float up to the limit, not the infinities and NaNs.
  job.end_bits = std::isinf(limit) ? 0x7F800000u : float_bits(limit) + 1;
  std::printf("checking every float with |x| <= %g on %u threads\n", static_cast<double>(limit),
              threads);
  std::fflush(stdout);

  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i) pool.emplace_back(worker, &job);
  for (std::thread& t : pool) t.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  report("sin", job.sin_total);
  report("cos", job.cos_total);
  std::printf("time: %.1f s\n", seconds);
  // A check that looked at nothing proves nothing.
  if (job.sin_total.arguments == 0 || job.cos_total.arguments == 0) {
    std::fprintf(stderr, "trig_check: no argument was checked\n");
    return 1;
  }
  return job.sin_total.misrounded == 0 && job.cos_total.misrounded == 0 ? 0 : 1;
}
