#!/usr/bin/env bash
# tools/capture-farm spreads a capture's chunks over machines with GNU parallel and joins
# them: with local jobs alone, and with local jobs plus ssh to this machine through an ssh
# server of the test's own. The joined video's frames equal a single run's (lossless); a
# chunk that fails once is retried and the farm says so; a chunk that fails every time
# ends the farm with status 1, naming it, and no video. No TCP port listens after the
# test that did not listen before it.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/capture.bash"
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/sshd.bash"
e2e_on_exit sshd_stop
FARM=$SOURCE/tools/capture-farm
ports_before=$(listening_tcp_ports)

frame_md5s() { ffmpeg -v error -i "$1" -map 0:v:0 -fps_mode passthrough -f framemd5 - | grep -v '^#' | awk '{ print $NF }'; }
probe() { ffprobe -v error "${@:2}" -of default=noprint_wrappers=1:nokey=1 "$1"; }

mkdir -p "$WORK/data"
make_tone "$WORK/data/Pellimoor.mp3" 8
cd "$WORK" || exit 1
range=(--size 160x90 --from 60 --to 67 --crf 0)
farm() { "$FARM" --capture "$CAPTURE" --data "$WORK/data" "$@"; }

capture --mp4 single.mp4 --data "$WORK/data" --no-audio --quiet "${range[@]}" || fail "single run"
frame_md5s single.mp4 >single.md5
check "the single run has 8 frames" [ "$(wc -l <single.md5)" = 8 ]

# An ffmpeg that fails for the chunk named by its first argument, as many times as the
# second says (counted in a file), then encodes: a machine that breaks down mid-run.
flaky() {  # flaky NAME CHUNK TIMES
  cat >"$WORK/$1" <<EOF
#!/usr/bin/env bash
for a in "\$@"; do
  case \$a in
    *_$(printf %04d "$2").mp4.*.part)
      n=\$(cat "$WORK/$1.count" 2>/dev/null || echo 0)
      if [ "\$n" -lt $3 ]; then echo \$((n + 1)) >"$WORK/$1.count"; echo "flaky ffmpeg: breaking down" >&2; exit 1; fi ;;
  esac
done
exec ffmpeg "\$@"
EOF
  chmod +x "$WORK/$1"
}

# 1. Local jobs only: 4 chunks, 2 at a time.
farm -j 2 --chunks 4 local.mp4 --no-audio "${range[@]}" >local.out 2>&1
check "local farm succeeds" [ $? -eq 0 ]
check "a line when each chunk starts" [ "$(grep -c 'chunk [1-4]/4: started on this machine' local.out)" = 4 ]
check "a line when each chunk is done" [ "$(grep -c 'chunk [1-4]/4: done on this machine ([^)]*) in [0-9.]* s' local.out)" = 4 ]
frame_md5s local.mp4 >local.md5
check "local farm's video equals the single run frame for frame" cmp -s single.md5 local.md5
check "local farm leaves no chunk behind" [ -z "$(ls -A local.mp4.chunks 2>/dev/null)" ]

# 2. Two local slots and ssh to this machine; chunk 2 breaks down once and is retried.
sshd_start "$WORK/sshd" || { fail "sshd"; finish; }
flaky once 2 1
farm -j 100% -S 2/: -S "1/$SSH_LOGIN" --chunks 4 --ffmpeg "$WORK/once" mixed.mp4 "${range[@]}" \
  >mixed.out 2>&1
status=$?
cat mixed.out
check "farm over local slots and ssh succeeds despite the failure" [ $status -eq 0 ]
# Which slot takes which chunk is parallel's choice: both kinds of machine were used.
check "chunks went over ssh" grep -q 'chunk [1-4]/4: started on 127.0.0.1' mixed.out
check "chunks ran here" grep -q 'chunk [1-4]/4: done on this machine' mixed.out
check "the failure is reported with its cause" grep -q 'chunk 2/4: FAILED on .*(exit 1): .*ffmpeg' mixed.out
check "the failed chunk was retried" [ "$(grep -c 'chunk 2/4: done' mixed.out)" = 1 ]
check "the farm counts the retry" grep -q '1 failed try retried' mixed.out
frame_md5s mixed.mp4 >mixed.md5
check "farm video over ssh equals the single run frame for frame" cmp -s single.md5 mixed.md5
check "the farm's video carries the soundtrack" [ "$(probe mixed.mp4 -select_streams a -show_entries stream=codec_name)" = aac ]
check "ssh chunks were cleaned up on the far side" [ -z "$(ls ~/farm-*_000?.mp4 2>/dev/null)" ]

# 3. Over ssh alone: every chunk is made on the far side and brought back.
farm -S "$SSH_LOGIN" --chunks 2 remote.mp4 --no-audio "${range[@]}" >remote.out 2>&1
check "farm over ssh alone succeeds" [ $? -eq 0 ]
check "both chunks were made over ssh" [ "$(grep -c 'chunk [12]/2: done on 127.0.0.1' remote.out)" = 2 ]
frame_md5s remote.mp4 >remote.md5
check "the video from chunks made over ssh equals the single run" cmp -s single.md5 remote.md5
check "ssh chunks were cleaned up on the far side" [ -z "$(ls ~/farm-*_000?.mp4 2>/dev/null)" ]

# 4. A chunk that fails on every try: status 1, the chunk named, no video.
flaky always 3 1000
farm -j 2 --chunks 4 --retries 2 --ffmpeg "$WORK/always" broken.mp4 --no-audio "${range[@]}" \
  >broken.out 2>&1
status=$?
check "a chunk failing every try fails the farm (status $status)" [ $status -eq 1 ]
check "it failed twice" [ "$(grep -c 'chunk 3/4: FAILED' broken.out)" = 2 ]
check "the farm names it" grep -q 'chunk(s) 3 failed on every try' broken.out
check "no video is written" [ ! -e broken.mp4 ]

# 5. Bad arguments are refused before any machine starts.
while IFS='|' read -r args expected; do
  # shellcheck disable=SC2086
  err=$(farm $args 2>&1); status=$?
  if [ $status -eq 2 ] && grep -qF -- "$expected" <<<"$err" && ! grep -q started <<<"$err"; then
    pass "farm refused: $args"
  else
    fail "farm $args (status $status): $err"
  fi
done <<'CASES'
--chunks 0 x.mp4|bad value for --chunks
x.mp4 --size 321x90|even width and height
x.mp4 --knobs 2:0.5(45)|bad knob entry 1
--chunks 20 x.mp4 --from 60 --to 67|fewer than 20 chunks
x.mp4 --png frames|--png is the farm's to set
CASES
check "a refused farm makes no chunk folder" [ ! -e x.mp4.chunks ]

# 6. No server outlives the farm: its sshd is stopped and nothing else was left listening.
sshd_stop
new_ports=$(comm -13 <(echo "$ports_before") <(listening_tcp_ports))
check "no TCP port listens after the farm that did not before${new_ports:+: $new_ports}" [ -z "$new_ports" ]
finish
