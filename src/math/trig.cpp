#include "math/trig.h"
#include "math/float_bits.h"

#include <cfloat>
#include <cstdint>
#include <cstring>

// How it works. The argument is written as x = n·π/64 + r with |r| <= π/128 (a little
// more for rounding). For |x| < 2^16 the reduction is Cody–Waite with π/64 split in
// parts; beyond that it multiplies the float's integer significand by the bits of 1/π
// (Payne–Hanek) in 32-bit integer arithmetic. Then sin(x) = A·cos r + B·sin r with
// A = sin(n·π/64) and B = cos(n·π/64) from a table, and cos x = sin(x + π/2) is the same
// with n + 32.
//
// The fast evaluation is in double with short Taylor polynomials, and the table carries a
// bound on its error for each n. If the double result lies farther than that from the
// nearest midpoint between two floats, rounding it to float gives the correctly rounded
// result. Otherwise (about one argument in ten thousand) the reduction and the formula are
// done again in double-double arithmetic, with an error below 2^-90 relative, which
// decides the rounding. The hardest float arguments lie about 2^-29 ulp from a midpoint.
//
// Double-double arithmetic needs every operation rounded once to double: SSE2 doubles
// and no contraction into fused multiply-adds (the build passes -ffp-contract=off).
// x87's extended precision would break it.
static_assert(FLT_EVAL_METHOD == 0, "trig needs float and double evaluated in their own precision");

namespace {

// The constants below are printed by tools/trig_check/trig_constants (MPFR, 512 bits).

// π/64 = PI64_1 + PI64_2 + PI64_3 to about 2^-122, and PI64_1 + PI64_2_FULL to 2^-92.
// PI64_1 and PI64_2 have 32 significant bits, so k times either is exact for |k| < 2^21.
constexpr double PI64_1 = 0x1.921fb544p-5;
constexpr double PI64_2 = 0x1.0b4611a6p-39;
constexpr double PI64_3 = 0x1.3198a2e037073p-74;
constexpr double PI64_2_FULL = 0x1.0b4611a626331p-39;
constexpr double PI64_HI = 0x1.921fb54442d18p-5;  // π/64 as a double-double
constexpr double PI64_LO = 0x1.1a62633145c07p-59;
constexpr double INV_PI64 = 0x1.45f306dc9c883p+4;  // 64/π

// Arguments below this use the short reduction: there |k| < 2^21.
constexpr uint32_t SHORT_REDUCTION_LIMIT_BITS = 0x47800000u;  // 2^16

// 1/π in 32-bit words after the binary point, behind one zero word for the integer part.
constexpr uint32_t INV_PI_WORDS[11] = {
    0x00000000u, 0x517CC1B7u, 0x27220A94u, 0xFE13ABE8u, 0xFA9A6EE0u, 0x6DB14ACCu,
    0x9E21C820u, 0xFF28B1D5u, 0xEF5DE2B0u, 0xDB92371Du, 0x2126E970u,
};

struct DoubleDouble {
  double hi;
  double lo;
};

// sin(j·π/64) for j = 0..32.
constexpr DoubleDouble SIN_QUARTER[33] = {
    {0x0p+0, 0x0p+0},
    {0x1.91f65f10dd814p-5, -0x1.912bd0d569a9p-61},
    {0x1.917a6bc29b42cp-4, -0x1.e2718d26ed688p-60},
    {0x1.2c8106e8e613ap-3, 0x1.13000a89a11ep-58},
    {0x1.8f8b83c69a60bp-3, -0x1.26d19b9ff8d82p-57},
    {0x1.f19f97b215f1bp-3, -0x1.42deef11da2c4p-57},
    {0x1.294062ed59f06p-2, -0x1.5d28da2c4612dp-56},
    {0x1.58f9a75ab1fddp-2, -0x1.efdc0d58cf62p-62},
    {0x1.87de2a6aea963p-2, -0x1.72cedd3d5a61p-57},
    {0x1.b5d1009e15ccp-2, 0x1.5b362cb974183p-57},
    {0x1.e2b5d3806f63bp-2, 0x1.e0d891d3c6841p-58},
    {0x1.073879922ffeep-1, -0x1.a5a014347406cp-55},
    {0x1.1c73b39ae68c8p-1, 0x1.b25dd267f66p-55},
    {0x1.30ff7fce17035p-1, -0x1.efcc626f74a6fp-57},
    {0x1.44cf325091dd6p-1, 0x1.8076a2cfdc6b3p-57},
    {0x1.57d69348cecap-1, -0x1.75720992bfbb2p-55},
    {0x1.6a09e667f3bcdp-1, -0x1.bdd3413b26456p-55},
    {0x1.7b5df226aafafp-1, -0x1.0f537acdf0ad7p-56},
    {0x1.8bc806b151741p-1, -0x1.2c5e12ed1336dp-55},
    {0x1.9b3e047f38741p-1, -0x1.30ee286712474p-55},
    {0x1.a9b66290ea1a3p-1, 0x1.9f630e8b6dac8p-60},
    {0x1.b728345196e3ep-1, -0x1.bc69f324e6d61p-55},
    {0x1.c38b2f180bdb1p-1, -0x1.6e0b1757c8d07p-56},
    {0x1.ced7af43cc773p-1, -0x1.e7b6bb5ab58aep-58},
    {0x1.d906bcf328d46p-1, 0x1.457e610231ac2p-56},
    {0x1.e212104f686e5p-1, -0x1.014c76c126527p-55},
    {0x1.e9f4156c62ddap-1, 0x1.760b1e2e3f81ep-55},
    {0x1.f0a7efb9230d7p-1, 0x1.52c7adc6b4989p-56},
    {0x1.f6297cff75cbp-1, 0x1.562172a361fd3p-56},
    {0x1.fa7557f08a517p-1, -0x1.7a0a8ca13571fp-55},
    {0x1.fd88da3d12526p-1, -0x1.87df6378811c7p-55},
    {0x1.ff621e3796d7ep-1, -0x1.c57bc2e24aa15p-57},
    {0x1p+0, 0x0p+0},
};

constexpr double absolute(double v) { return v < 0.0 ? -v : v; }

// sin(n·π/64) for n = 0..127 in two arrays (high and low parts), and for each n the
// bound on the fast evaluation's error when A = sin(n·π/64) and B = cos(n·π/64):
// the omitted Taylor terms are below |A|·2^-41.5 (r^6/720) and |B|·|r|·2^-44.4
// (r^6/5040), rounding adds a few 2^-53 of |A| + |B|·|r|, and the fast reduction is off
// by less than 2^-69.9. The bound allows (|A| + 0.025·|B|)·2^-39 + 2^-66.
struct SineTable {
  double hi[128];
  double lo[128];
  double bound[128];
};

constexpr SineTable make_sine_table() {
  SineTable t{};
  for (int n = 0; n < 128; ++n) {
    const int m = n & 63;
    const DoubleDouble v = SIN_QUARTER[m <= 32 ? m : 64 - m];
    t.hi[n] = n < 64 ? v.hi : -v.hi;
    t.lo[n] = n < 64 ? v.lo : -v.lo;
  }
  for (int n = 0; n < 128; ++n)
    t.bound[n] = (absolute(t.hi[n]) + 0.025 * absolute(t.hi[(n + 32) & 127])) * 0x1p-39 + 0x1p-66;
  return t;
}

constexpr SineTable SINE = make_sine_table();

// Leading Taylor coefficients as double-doubles, for the precise evaluation.
constexpr DoubleDouble INV_6 = {0x1.5555555555555p-3, 0x1.5555555555555p-57};
constexpr DoubleDouble INV_24 = {0x1.5555555555555p-5, 0x1.5555555555555p-59};
constexpr DoubleDouble INV_120 = {0x1.1111111111111p-7, 0x1.1111111111111p-63};
constexpr DoubleDouble INV_720 = {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65};

// x = n·π/64 + (hi + lo), n taken mod 128.
struct Reduced {
  uint32_t n;
  double hi;
  double lo;
};

// 2^k for a k in the normal range.
double power_of_two(int k) { return double_from_bits(static_cast<uint64_t>(1023 + k) << 52); }

// Error-free transformations (exact when every operation rounds once to double).
DoubleDouble two_sum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

DoubleDouble fast_two_sum(double a, double b) {  // needs |a| >= |b| or a == 0
  const double s = a + b;
  return {s, b - (s - a)};
}

DoubleDouble split(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}

DoubleDouble two_product(double a, double b) {
  const double p = a * b;
  const DoubleDouble as = split(a);
  const DoubleDouble bs = split(b);
  const double e = ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
  return {p, e};
}

DoubleDouble dd_mul(DoubleDouble x, DoubleDouble y) {
  DoubleDouble p = two_product(x.hi, y.hi);
  p.lo += x.hi * y.lo + x.lo * y.hi;
  return fast_two_sum(p.hi, p.lo);
}

DoubleDouble dd_mul_d(DoubleDouble x, double y) {
  DoubleDouble p = two_product(x.hi, y);
  p.lo += x.lo * y;
  return fast_two_sum(p.hi, p.lo);
}

DoubleDouble dd_add(DoubleDouble x, DoubleDouble y) {
  DoubleDouble s = two_sum(x.hi, y.hi);
  const DoubleDouble t = two_sum(x.lo, y.lo);
  s.lo += t.hi;
  s = fast_two_sum(s.hi, s.lo);
  s.lo += t.lo;
  return fast_two_sum(s.hi, s.lo);
}

DoubleDouble dd_neg(DoubleDouble x) { return {-x.hi, -x.lo}; }

// Rounds to the nearest integer (ties to even) for |t| < 2^51 by adding and removing
// 1.5·2^52; also returns the integer's low 32 bits.
double round_to_integer(double t, uint32_t* low_bits) {
  const double shifted = t + 0x1.8p52;
  *low_bits = static_cast<uint32_t>(double_bits(shifted));
  return shifted - 0x1.8p52;
}

// Cody–Waite for |x| < 2^16, where |k| < 2^21: k·PI64_1 and k·PI64_2 are exact, and so
// is x − k·PI64_1 (Sterbenz: for k ≠ 0 both lie within a factor of two of each other).
// The fast form gives r within 2^-69.9 + 2^-53·|r|.
double reduce_short_fast(double x, double k) { return (x - k * PI64_1) - k * PI64_2_FULL; }

// The precise form: r as a double-double within 2^-100.
Reduced reduce_short_precise(double x, double k, uint32_t n) {
  const double r1 = x - k * PI64_1;
  const DoubleDouble r2 = two_sum(r1, -(k * PI64_2));
  const double tail = r2.lo - k * PI64_3;
  const DoubleDouble r = fast_two_sum(r2.hi, tail);
  return {n & 127u, r.hi, r.lo};
}

int leading_zeros64(uint64_t v) {
  int n = 0;
  for (uint64_t bit = uint64_t{1} << 63; bit != 0 && (v & bit) == 0; bit >>= 1) ++n;
  return n;
}

// Payne–Hanek for finite |x| >= 2^16, whose float bits are `bits` (sign cleared).
// |x| = m·2^e with a 24-bit integer m and e from −7 to 104. Bits of 1/π worth 128 or
// more after multiplying by m·2^(e+6) only add multiples of 128 to n and are skipped; the
// next 192 bits give n mod 128 and 128 bits of fraction, with an error below 2^-160.
Reduced reduce_long(uint32_t bits) {
  const uint32_t m = (bits & 0x7FFFFFu) | 0x800000u;
  const int first_bit = static_cast<int>(bits >> 23) - 119;  // e + 31, from 24 to 135
  const int word = first_bit >> 5;
  const int shift = first_bit & 31;
  uint32_t window[6];
  for (int i = 0; i < 6; ++i) {
    const uint32_t high = INV_PI_WORDS[word + i] << shift;
    const uint32_t low = shift == 0 ? 0u : INV_PI_WORDS[word + i + 1] >> (32 - shift);
    window[i] = high | low;
  }
  // product = m · window, 216 bits in seven words, most significant first; its value
  // times 2^-185 is |x|·64/π minus a multiple of 128.
  uint32_t product[7];
  uint64_t carry = 0;
  for (int i = 5; i >= 0; --i) {
    const uint64_t t = static_cast<uint64_t>(m) * window[i] + carry;
    product[i + 1] = static_cast<uint32_t>(t);
    carry = t >> 32;
  }
  product[0] = static_cast<uint32_t>(carry);

  uint32_t n = product[1] >> 25;  // bits 185 to 191
  // The 128 bits below (57 to 184): the fraction in [0, 1).
  uint64_t frac_hi = (static_cast<uint64_t>(product[1] & 0x1FFFFFFu) << 39) |
                     (static_cast<uint64_t>(product[2]) << 7) | (product[3] >> 25);
  uint64_t frac_lo = (static_cast<uint64_t>(product[3]) << 39) |
                     (static_cast<uint64_t>(product[4]) << 7) | (product[5] >> 25);
  bool negative = false;
  if (frac_hi >> 63) {  // fraction >= 1/2: round n up, the fraction becomes negative
    n = (n + 1) & 127u;
    negative = true;
    frac_lo = ~frac_lo + 1;
    frac_hi = ~frac_hi + (frac_lo == 0 ? 1 : 0);
  }
  if (frac_hi == 0 && frac_lo == 0) return {n, 0.0, 0.0};
  int zeros = 0;
  if (frac_hi == 0) {
    frac_hi = frac_lo;
    frac_lo = 0;
    zeros = 64;
  }
  const int z = leading_zeros64(frac_hi);
  if (z > 0) {
    frac_hi = (frac_hi << z) | (frac_lo >> (64 - z));
    frac_lo <<= z;
  }
  zeros += z;
  // Top 53 and next 53 bits of the normalised fraction, each exact in a double.
  const double hi = static_cast<double>(frac_hi >> 11) * power_of_two(-53 - zeros);
  const double lo = static_cast<double>(((frac_hi & 0x7FFu) << 42) | (frac_lo >> 22)) *
                    power_of_two(-106 - zeros);
  DoubleDouble r = dd_mul(DoubleDouble{hi, lo}, DoubleDouble{PI64_HI, PI64_LO});
  if (negative) r = dd_neg(r);
  return {n, r.hi, r.lo};
}

// x = n·π/64 + r for any finite x with |x| >= 2^16.
Reduced reduce_long_signed(float x, uint32_t abs_bits) {
  Reduced r = reduce_long(abs_bits);
  if (x < 0.0f) r = Reduced{(128u - r.n) & 127u, -r.hi, -r.lo};
  return r;
}

// True when the exact value, known to lie within `bound` of y, might round to another
// float than y does: y is within `bound` of a midpoint between two floats. In y's binade
// the midpoints are the doubles whose low 29 significand bits are 1000...0; the result
// is normal in float, so its float neighbours share that grid.
bool near_midpoint(double y, double bound) {
  const uint64_t u = double_bits(y);
  const double midpoint = double_from_bits((u & ~uint64_t{0x1FFFFFFF}) | 0x10000000u);
  // The larger of the two differences is the distance; written so, it compiles to a
  // max instruction, where a branch would be mispredicted for every other argument.
  const double above = y - midpoint;
  const double below = midpoint - y;
  const double distance = above > below ? above : below;
  return distance <= bound;
}

// The float nearest hi + lo (|lo| at most half an ulp of hi).
float round_double_double(DoubleDouble v) {
  const uint64_t u = double_bits(v.hi);
  const uint64_t low_bits = u & 0x1FFFFFFFu;
  if (low_bits != 0x10000000u || v.lo == 0.0) return static_cast<float>(v.hi);
  // hi is a midpoint: lo says which side the value lies on.
  const uint64_t below = u & ~uint64_t{0x1FFFFFFF};
  const bool away_from_zero = (v.lo > 0.0) == (v.hi > 0.0);
  const uint64_t chosen = away_from_zero ? below + 0x20000000u : below;
  return static_cast<float>(double_from_bits(chosen));
}

// cos r and sin r for |r| <= 0.02455 (π/128 and rounding). The omitted Taylor terms are
// below r^6/720 < 2^-41.5 and |r|·r^6/5040 < |r|·2^-44.4.
struct SinCosR {
  double cos_r;
  double sin_r;
};

SinCosR sincos_r(double r) {
  const double r2 = r * r;
  const double cos_r = 1.0 + r2 * (-0.5 + r2 * 0x1.5555555555555p-5);
  const double sin_r = r + (r * r2) * (-0x1.5555555555555p-3 + r2 * 0x1.1111111111111p-7);
  return {cos_r, sin_r};
}

// sin(n·π/64 + r) in double: A·cos r + B·sin r.
double combine(uint32_t n, SinCosR p) {
  return SINE.hi[n] * p.cos_r + SINE.hi[(n + 32u) & 127u] * p.sin_r;
}

// sin(n·π/64 + r) for r = rh + rl, in double-double to better than 2^-90 relative:
// Taylor terms to r^13 and r^12, the leading ones in double-double.
DoubleDouble evaluate_precise(uint32_t n, double rh, double rl) {
  const DoubleDouble r = fast_two_sum(rh, rl);
  const DoubleDouble rr = dd_mul(r, r);
  const double sin_inner =
      0x1.a01a01a01a01ap-13 -
      rr.hi *
          (0x1.71de3a556c734p-19 - rr.hi * (0x1.ae64567f544e4p-26 - rr.hi * 0x1.6124613a86d09p-33));
  DoubleDouble sin_poly = dd_add(INV_120, dd_neg(dd_mul_d(rr, sin_inner)));
  sin_poly = dd_add(INV_6, dd_neg(dd_mul(rr, sin_poly)));
  sin_poly = dd_add(DoubleDouble{1.0, 0.0}, dd_neg(dd_mul(rr, sin_poly)));
  const DoubleDouble sin_r = dd_mul(r, sin_poly);
  const double cos_inner =
      0x1.a01a01a01a01ap-16 - rr.hi * (0x1.27e4fb7789f5cp-22 - rr.hi * 0x1.1eed8eff8d898p-29);
  DoubleDouble cos_poly = dd_add(INV_720, dd_neg(dd_mul_d(rr, cos_inner)));
  cos_poly = dd_add(INV_24, dd_neg(dd_mul(rr, cos_poly)));
  cos_poly = dd_add(DoubleDouble{0.5, 0.0}, dd_neg(dd_mul(rr, cos_poly)));
  const DoubleDouble cos_r = dd_add(DoubleDouble{1.0, 0.0}, dd_neg(dd_mul(rr, cos_poly)));
  const uint32_t b = (n + 32u) & 127u;
  const DoubleDouble a_term = dd_mul(DoubleDouble{SINE.hi[n], SINE.lo[n]}, cos_r);
  const DoubleDouble b_term = dd_mul(DoubleDouble{SINE.hi[b], SINE.lo[b]}, sin_r);
  return dd_add(a_term, b_term);
}

// Below 2^-12, sin x lies within x·2^-26.5 of x and cos x within 2^-25 of 1, nearer
// than any midpoint: they round to x and 1.
constexpr uint32_t TINY_BITS = 0x39800000u;      // 2^-12
constexpr uint32_t INFINITY_BITS = 0x7F800000u;  // from here on: infinities and NaN

// The reduction of one argument: x = n·π/64 + r, r within 2^-69.9 + 2^-53·|r|, and
// what the precise path needs to get r to 2^-100.
struct Reduction {
  uint32_t n;
  double r;
  bool is_long;
  double x;  // short: the argument and its k
  double k;
  double lo;  // long: the low part of r
};

Reduction reduce_long_reduction(float x, uint32_t abs_bits) {
  const Reduced r = reduce_long_signed(x, abs_bits);
  return {r.n, r.hi, true, 0.0, 0.0, r.lo};
}

// For 2^-12 <= |x| < infinity. The short path is small and stays inline in the callers.
inline Reduction reduce(float x, uint32_t abs_bits) {
  if (abs_bits >= SHORT_REDUCTION_LIMIT_BITS) return reduce_long_reduction(x, abs_bits);
  const double xd = x;
  uint32_t k_bits;
  const double k = round_to_integer(xd * INV_PI64, &k_bits);
  return {k_bits & 127u, reduce_short_fast(xd, k), false, xd, k, 0.0};
}

// The correctly rounded float of sin(n·π/64 + r) by the precise path.
float rounded_precisely(const Reduction& a, uint32_t n) {
  const Reduced r = a.is_long ? Reduced{n, a.r, a.lo} : reduce_short_precise(a.x, a.k, n);
  return round_double_double(evaluate_precise(r.n, r.hi, r.lo));
}

// The correctly rounded float of sin(x + quarter·π/2), given its fast value y.
inline float rounded(const Reduction& a, uint32_t quarter, double y) {
  const uint32_t n = (a.n + quarter * 32u) & 127u;
  if (!near_midpoint(y, SINE.bound[n])) return static_cast<float>(y);
  return rounded_precisely(a, n);
}

}  // namespace

float trig_sin(float x) {
  const uint32_t abs_bits = float_bits(x) & 0x7FFFFFFFu;
  if (abs_bits < TINY_BITS) return x;
  if (abs_bits >= INFINITY_BITS) return x - x;
  const Reduction a = reduce(x, abs_bits);
  return rounded(a, 0, combine(a.n, sincos_r(a.r)));
}

float trig_cos(float x) {
  const uint32_t abs_bits = float_bits(x) & 0x7FFFFFFFu;
  if (abs_bits < TINY_BITS) return 1.0f;
  if (abs_bits >= INFINITY_BITS) return x - x;
  const Reduction a = reduce(x, abs_bits);  // cos x = sin(x + π/2)
  return rounded(a, 1, combine((a.n + 32u) & 127u, sincos_r(a.r)));
}

void trig_sincos(float x, float* sine, float* cosine) {
  const uint32_t abs_bits = float_bits(x) & 0x7FFFFFFFu;
  if (abs_bits < TINY_BITS) {
    *sine = x;
    *cosine = 1.0f;
    return;
  }
  if (abs_bits >= INFINITY_BITS) {
    *sine = x - x;
    *cosine = x - x;
    return;
  }
  const Reduction a = reduce(x, abs_bits);
  const SinCosR p = sincos_r(a.r);
  *sine = rounded(a, 0, combine(a.n, p));
  *cosine = rounded(a, 1, combine((a.n + 32u) & 127u, p));
}
