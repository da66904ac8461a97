#!/usr/bin/env bash
# quenvarra-tune refuses a bad command line before it opens anything: exit 2, one line on
# stderr naming the option, no window, nothing on stdout. --help lists the keys.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
: "${DISPLAY:?}"
TUNE=$BUILD/quenvarra-tune
e2e_scratch tune-options

# Each case: the arguments, then the text the one line must contain.
cases=(
  "--from abc|--from abc"
  "--from -3|--from -3"
  "--from 199|--from 199"
  "--from|--from needs a value"
  "--knobs 2:0.35(44)|--knobs"
  "--knobs 12:0.50(64)_2:0.35(45)|--knobs"
  "--knobs-file $WORK/missing|cannot read --knobs-file"
  "--size 0x10|--size"
  "--bogus|unknown option --bogus"
  "--knobs 2:0.35(45) --knobs-file $WORK/k|exclude each other"
)
printf '2:0.35(45) ' >"$WORK/k"
for c in "${cases[@]}"; do
  args=${c%%|*} want=${c#*|}
  # The knob lines above use _ for a blank inside one argument.
  read -r -a argv <<<"$args"
  for i in "${!argv[@]}"; do argv[$i]=${argv[$i]//_/ }; done
  before=$(xwininfo -root -children | grep -c Quenvarra)
  "$TUNE" "${argv[@]}" >"$WORK/out" 2>"$WORK/err"
  rc=$?
  lines=$(wc -l <"$WORK/err")
  after=$(xwininfo -root -children | grep -c Quenvarra)
  if [ "$rc" = 2 ] && [ "$lines" = 1 ] && grep -qF -- "$want" "$WORK/err" && [ ! -s "$WORK/out" ] &&
    [ "$before" = "$after" ]; then
    pass "$args: exit 2, one line: $(cat "$WORK/err")"
  else
    fail "$args: exit $rc, $lines line(s), windows $before -> $after: $(cat "$WORK/err")"
  fi
done

"$TUNE" --help >"$WORK/help" 2>&1
check "--help exits 0" [ $? = 0 ]
for key in Space "Left / Right" "PgUp / PgDn" ", / ." Home "[ / ]" "L " "1 2 3 4" "R G B" \
  "Up / Down" "H " Esc; do
  grep -qF -- "$key" "$WORK/help" || fail "--help does not list the key $key"
done
finish
