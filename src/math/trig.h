#pragma once
// Single-precision sine and cosine of our own, correctly rounded (the float nearest the
// exact value) for every finite float argument. They use plain double arithmetic and
// integer operations only, never the C library, fused multiply-add or x87, so every
// machine and compiler computes the same bits. Infinities and NaN give NaN.

float trig_sin(float x);
float trig_cos(float x);
// Both at once, sharing the argument reduction; the same bits as the two calls above.
void trig_sincos(float x, float* sine, float* cosine);
