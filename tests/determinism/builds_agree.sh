#!/usr/bin/env bash
# The show's state is the same, frame by frame, whatever compiler and code generation
# built it: show_state_checksum from the test build (the compiler's default flags) must
# print exactly the lines of builds of the core without FMA (-mno-fma -march=x86-64),
# with FMA instructions available to the compiler (-march=haswell; contraction stays off)
# and with clang where it is installed. The extra builds configure the project in
# folders of their own under the build folder and build only show_state_checksum, so
# a second run only rebuilds what changed.
set -uo pipefail
build=${QUENVARRA_BUILD_DIR:?}
source=${QUENVARRA_SOURCE_DIR:?}
work=$build/determinism
mkdir -p "$work"
jobs=$(nproc 2>/dev/null || echo 2)

run_checksum() {  # BINARY OUTPUT
  local start=$SECONDS
  if ! "$1" >"$2"; then
    echo "FAIL: $1 did not run through"
    return 1
  fi
  echo "$1: $(tail -n 1 "$2") ($(($(wc -l <"$2") - 1)) frames, $((SECONDS - start)) s)"
}

# NAME COMPILER FLAGS
build_variant() {
  local dir=$work/$1 start=$SECONDS
  # A folder configured before with the same compiler and flags is only built again (the
  # build re-runs CMake itself when a CMakeLists.txt changed); ccache when installed.
  local args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$2" -DCMAKE_CXX_FLAGS="$3"
    -DQUENVARRA_BENCH=OFF)
  command -v ccache >/dev/null && args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  if [ ! -f "$dir/CMakeCache.txt" ] || [ "$(cat "$dir.args" 2>/dev/null)" != "${args[*]}" ]; then
    rm -rf "$dir"
    if ! cmake -S "$source" -B "$dir" "${args[@]}" >"$dir.configure.log" 2>&1; then
      echo "FAIL: configuring $1 (see $dir.configure.log)"
      return 1
    fi
    echo "${args[*]}" >"$dir.args"
  fi
  if ! cmake --build "$dir" -j"$jobs" --target show_state_checksum >"$dir.build.log" 2>&1; then
    echo "FAIL: building $1 (see $dir.build.log)"
    return 1
  fi
  echo "$1 ($2 $3) built in $((SECONDS - start)) s"
}

reference=$build/tests/show_state_checksum
[ -x "$reference" ] || { echo "FAIL: $reference is not built"; exit 1; }
run_checksum "$reference" "$work/default.txt" || exit 1
[ "$(wc -l <"$work/default.txt")" -eq 11881 ] || { echo "FAIL: expected 11880 frames and a total"; exit 1; }

compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
variants=("no_fma|$compiler|-mno-fma -march=x86-64" "fma_available|$compiler|-march=haswell")
if command -v clang++ >/dev/null; then
  variants+=("clang|$(command -v clang++)|")
else
  echo "clang++ is not installed here: the clang build is skipped"
fi

status=0
for v in "${variants[@]}"; do
  IFS='|' read -r name cxx flags <<<"$v"
  build_variant "$name" "$cxx" "$flags" || { status=1; continue; }
  run_checksum "$work/$name/tests/show_state_checksum" "$work/$name.txt" || { status=1; continue; }
  if ! cmp -s "$work/default.txt" "$work/$name.txt"; then
    echo "FAIL: $name differs from the default build; first differing frame:"
    diff "$work/default.txt" "$work/$name.txt" | head -n 3
    status=1
  fi
done
[ $status -eq 0 ] && echo "PASS: every build prints the same $(($(wc -l <"$work/default.txt") - 1)) frame checksums"
exit $status
