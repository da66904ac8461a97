// trig_sin and trig_cos against MPFR's correctly rounded values: a sampled sweep over
// the whole float range and the hardest arguments of the exhaustive check
// (tools/trig_check checks every float up to 2^16).
#include "math/trig.h"
#include "math/float_bits.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdint>
#include <cstring>

namespace {

// MPFR's sine or cosine rounded once to float (24 bits, float's exponent range).
class Reference {
 public:
  Reference() {
    mpfr_init2(argument_, 24);
    mpfr_init2(result_, 24);
  }
  ~Reference() {
    mpfr_clear(argument_);
    mpfr_clear(result_);
  }
  float sine(float x) { return evaluate(x, false); }
  float cosine(float x) { return evaluate(x, true); }

 private:
  float evaluate(float x, bool cosine) {
    mpfr_set_flt(argument_, x, MPFR_RNDN);
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    mpfr_set_emin(-148);
    mpfr_set_emax(128);
    const int inexact =
        cosine ? mpfr_cos(result_, argument_, MPFR_RNDN) : mpfr_sin(result_, argument_, MPFR_RNDN);
    mpfr_subnormalize(result_, inexact, MPFR_RNDN);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return mpfr_get_flt(result_, MPFR_RNDN);
  }
  mpfr_t argument_;
  mpfr_t result_;
};

// Bit patterns spread over every finite float, both signs: a fixed multiplicative
// sequence, so each run checks the same arguments.
uint32_t sample_bits(uint32_t i) {
  uint32_t bits = i * 2654435761u + 0x9E3779B9u;
  bits ^= bits >> 15;
  if ((bits & 0x7F800000u) == 0x7F800000u) bits &= 0xBFFFFFFFu;  // no infinities or NaN
  return bits;
}

TEST(Trig, SampledSweepOverEveryFloatRangeMatchesMpfr) {
  Reference ref;
  int misrounded = 0;
  for (uint32_t i = 0; i < 120000; ++i) {
    const float x = float_from_bits(sample_bits(i));
    const float s = trig_sin(x);
    const float c = trig_cos(x);
    if (float_bits(s) != float_bits(ref.sine(x))) {
      ADD_FAILURE() << "sin " << std::hexfloat << x << " gives " << s << ", not " << ref.sine(x);
      if (++misrounded > 10) return;
    }
    if (float_bits(c) != float_bits(ref.cosine(x))) {
      ADD_FAILURE() << "cos " << std::hexfloat << x << " gives " << c << ", not " << ref.cosine(x);
      if (++misrounded > 10) return;
    }
  }
}

// Arguments whose exact values lie nearest to a midpoint between two floats (from the
// exhaustive check), the edges of each code path, and the largest floats.
TEST(Trig, HardAndEdgeArgumentsMatchMpfr) {
  // clang-format off
  const float cases[] = {
      0x1.33333p+13f, 0x1.e35bc6p+7f, 0x1.e7061ep-2f, 0x1.515766p+12f,    // sine nearest to midpoints
      0x1.9eab2ep-4f, 0x1.0ca1d4p-5f, 0x1.250bfep-11f,
      0x1.20ffccp-7f, 0x1.8f219cp+5f, 0x1.a8872ap-11f, 0x1.1e377ap-11f,  // cosine nearest
      0x1p-12f, 0x1.fffffep-13f, 0x1p-149f, 0x1p-126f,                    // tiny
      0x1.921fb6p+0f, 0x1.921fb4p+0f, 0x1.921fb6p+1f, 0x1.921fb6p+2f,     // near π/2, π, 2π
      0x1.fffffep+15f, 0x1p+16f, 0x1.000002p+16f,                         // the two reductions meet
      0x1.62e430p+15f, 16367173.0f * 0x1p72f, 0x1.fffffep+127f, 0x1p+127f,  // large
      1.0f, 3.0625f, 25.0f * 217.0f, 4.652f * 198.0f,                     // values the show uses
  };
  // clang-format on
  Reference ref;
  for (float c : cases) {
    for (float x : {c, -c}) {
      EXPECT_EQ(float_bits(trig_sin(x)), float_bits(ref.sine(x))) << std::hexfloat << x;
      EXPECT_EQ(float_bits(trig_cos(x)), float_bits(ref.cosine(x))) << std::hexfloat << x;
    }
  }
}

TEST(Trig, ZeroInfinityAndNan) {
  EXPECT_EQ(float_bits(trig_sin(0.0f)), float_bits(0.0f));
  EXPECT_EQ(float_bits(trig_sin(-0.0f)), float_bits(-0.0f));
  EXPECT_EQ(trig_cos(-0.0f), 1.0f);
  const float infinity = float_from_bits(0x7F800000u);
  const float nan = float_from_bits(0x7FC00000u);
  for (float x : {infinity, -infinity, nan}) {
    EXPECT_NE(trig_sin(x), trig_sin(x));  // NaN
    EXPECT_NE(trig_cos(x), trig_cos(x));
  }
}

TEST(Trig, SincosGivesTheBitsOfSinAndCos) {
  for (uint32_t i = 0; i < 20000; ++i) {
    const float x = float_from_bits(sample_bits(i));
    float s, c;
    trig_sincos(x, &s, &c);
    ASSERT_EQ(float_bits(s), float_bits(trig_sin(x))) << std::hexfloat << x;
    ASSERT_EQ(float_bits(c), float_bits(trig_cos(x))) << std::hexfloat << x;
  }
}

}  // namespace
