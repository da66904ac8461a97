#!/usr/bin/env bash
# trig_check refuses what it cannot read (status 2) rather than checking nothing, and a
# small range it can read is checked and passes.
check=$1
failed=0
#      status  arguments
cases=(
  "2  --threads 0"
  "2  --threads abc"
  "2  --threads 3x"
  "2  --limit abc"
  "2  --limit 5x"
  "2  --limit -1"
  "2  --limit"
  "2  --bogus"
  "0  --limit 0 --threads 1"
)
for row in "${cases[@]}"; do
  read -r want args <<<"$row"
  # shellcheck disable=SC2086
  out=$("$check" $args 2>&1)
  got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL: trig_check $args: status $got, wanted $want"
    echo "$out"
    failed=1
  fi
  if [ "$want" = 2 ] && ! grep -q 'usage: trig_check' <<<"$out"; then
    echo "FAIL: trig_check $args: no usage line"
    failed=1
  fi
  if [ "$want" = 0 ] && ! grep -Eq '^sin: [1-9][0-9]* arguments, 0 misrounded' <<<"$out"; then
    echo "FAIL: trig_check $args: no argument checked"
    echo "$out"
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "ok: trig_check refuses bad numbers and checks a small range"
exit $failed
