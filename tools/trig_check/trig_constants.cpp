// Prints the constants of src/math/trig.cpp from MPFR at 512 bits, so they can be
// checked or remade: the splits of pi/64 for the short argument reduction, pi/64 as a
// double-double, 320 bits of 1/pi for the long reduction, sin(j*pi/64) as double-doubles
// and the Taylor coefficients.
#include <mpfr.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr mpfr_prec_t PRECISION = 512;

// Rounds v to `bits` significant bits, prints it as a hex float and subtracts it from v.
double take_part(mpfr_t v, int bits) {
  mpfr_t part;
  mpfr_init2(part, bits);
  mpfr_set(part, v, MPFR_RNDN);
  const double d = mpfr_get_d(part, MPFR_RNDN);
  mpfr_sub(v, v, part, MPFR_RNDN);
  mpfr_clear(part);
  return d;
}

void print_double_double(const char* name, mpfr_t value) {
  mpfr_t v;
  mpfr_init2(v, PRECISION);
  mpfr_set(v, value, MPFR_RNDN);
  const double hi = take_part(v, 53);
  const double lo = take_part(v, 53);
  std::printf("%s = {%a, %a}\n", name, hi, lo);
  mpfr_clear(v);
}

}  // namespace

int main() {
  mpfr_t pi, v, w;
  mpfr_inits2(PRECISION, pi, v, w, static_cast<mpfr_ptr>(nullptr));
  mpfr_const_pi(pi, MPFR_RNDN);

  // pi/64 in three parts: the first two of 32 bits, so k times either is exact for
  // |k| < 2^21, the third of 53 bits; and in two parts, 32 and 53 bits.
  mpfr_div_ui(v, pi, 64, MPFR_RNDN);
  const double p1 = take_part(v, 32);
  const double p2 = take_part(v, 32);
  const double p3 = take_part(v, 53);
  std::printf("pi/64 split: %a %a %a\n", p1, p2, p3);
  mpfr_div_ui(v, pi, 64, MPFR_RNDN);
  take_part(v, 32);
  std::printf("pi/64 rest after 32 bits: %a\n", take_part(v, 53));

  mpfr_div_ui(v, pi, 64, MPFR_RNDN);
  print_double_double("pi/64", v);
  mpfr_ui_div(v, 64, pi, MPFR_RNDN);
  std::printf("64/pi = %a\n", mpfr_get_d(v, MPFR_RNDN));

  // 1/pi as ten 32-bit words after the binary point.
  mpfr_ui_div(v, 1, pi, MPFR_RNDN);
  std::printf("1/pi words:");
  for (int i = 0; i < 10; ++i) {
    mpfr_mul_2ui(v, v, 32, MPFR_RNDN);
    mpfr_floor(w, v);
    const uint32_t word = static_cast<uint32_t>(mpfr_get_ui(w, MPFR_RNDN));
    mpfr_sub(v, v, w, MPFR_RNDN);
    std::printf(" 0x%08Xu,", word);
  }
  std::printf("\n");

  for (int j = 0; j <= 32; ++j) {
    mpfr_mul_ui(v, pi, j, MPFR_RNDN);
    mpfr_div_ui(v, v, 64, MPFR_RNDN);
    mpfr_sin(w, v, MPFR_RNDN);
    char name[32];
    std::snprintf(name, sizeof name, "sin(%d pi/64)", j);
    print_double_double(name, w);
  }

  const unsigned long factorials[] = {2, 6, 24, 120, 720, 5040};
  for (unsigned long f : factorials) {
    mpfr_set_ui(v, 1, MPFR_RNDN);
    mpfr_div_ui(v, v, f, MPFR_RNDN);
    char name[32];
    std::snprintf(name, sizeof name, "1/%lu", f);
    print_double_double(name, v);
  }
  std::printf("1/n! for n = 2..13:");
  mpfr_set_ui(v, 1, MPFR_RNDN);
  for (unsigned long n = 2; n <= 13; ++n) {
    mpfr_div_ui(v, v, n, MPFR_RNDN);
    std::printf(" %a", mpfr_get_d(v, MPFR_RNDN));
  }
  std::printf("\n");
  mpfr_clears(pi, v, w, static_cast<mpfr_ptr>(nullptr));
  return 0;
}
