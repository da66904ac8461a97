#!/usr/bin/env bash
# Fails when the show's code calls the C library's sine or cosine (or the compiler's
# built-ins for them) instead of trig_sin/trig_cos/trig_sincos from math/trig.h: those
# differ between C libraries and CPUs, and one ulp moves the whole swarm apart.
# Checked: src/ (the show), the capture tool, the benchmarks but the one that compares
# with the C library on purpose (bench/trig.cpp), and the determinism programs. String
# literals (the shaders' GLSL) and // comments are left out.
set -uo pipefail
root=${1:?usage: show_sources_use_own_trig.sh SOURCE_DIR}
cd "$root" || exit 2

files=$(find src tools/capture bench tests/determinism \( -name '*.cpp' -o -name '*.h' \) \
  ! -path bench/trig.cpp | sort)
[ -n "$files" ] || { echo "no sources found under $root"; exit 2; }

# One pass over every file: string literals and // comments dropped, then the calls.
hits=$(perl -ne '
  s/"(?:[^"\\]|\\.)*"/""/g; s{//.*$}{};
  print "$ARGV:$.: $_" if /(^|[^A-Za-z0-9_])(std::)?(__builtin_)?(sin|cos|tan|sincos)[fl]?\s*\(/;
  close ARGV if eof;' $files)
if [ -n "$hits" ]; then
  echo "$hits"
  echo "use trig_sin/trig_cos/trig_sincos (math/trig.h) for the lines above"
  exit 1
fi
echo "$(echo "$files" | wc -l) files use only math/trig.h for sine and cosine"
