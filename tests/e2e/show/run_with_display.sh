#!/usr/bin/env bash
# ./run with a display builds the capture tool beside the show and plays the show in its
# window; the one build line README gives for the tools and benchmarks names targets that
# exist.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
e2e_scratch run-display
cd "$WORK"

start_and_wait_for_window 'Quenvarra!' 600 "$SOURCE/run" >"$WORK/run.out" 2>"$WORK/run.err" ||
  give_up "./run showed no window" "$WORK/run.out" "$WORK/run.err"
end_with_escape "$STARTED_WINDOW" "$STARTED_PID" 20
check "./run ends with 0 after Esc (got $EXIT_STATUS)" [ "$EXIT_STATUS" = 0 ]
check "./run builds the capture tool" grep -q 'Built target quenvarra-capture' "$WORK/run.out"
check "./run builds the show" grep -q 'Built target quenvarra$' "$WORK/run.out"

# The line for the tools and benchmarks (README has other build lines, such as the package's).
line=$(grep -m1 '^cmake --build build --target .*trig_check' "$SOURCE/README.md")
check "README gives a build line for the tools and benchmarks" [ -n "$line" ]
known=$(cmake --build "$SOURCE/build" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')
read -ra words <<<"${line#cmake --build build --target }"
for t in "${words[@]}"; do
  [ "${t:0:1}" != "#" ] || break
  check "README's target $t exists" grep -qx -- "$t" <<<"$known"
done
for t in trig_check bench_make_data bench_capture_skip bench_frame_points bench_tune_seek; do
  check "README's line builds $t" grep -qw -- "$t" <<<"$line"
done
finish
