#!/usr/bin/env bash
# The Debian package, built by CPack from the build folder and unpacked into a scratch root
# with dpkg-deb -x (never installed into this system): its name, its dependencies from
# dpkg-shlibdeps, no lintian error, the files in place; the show started as its menu entry
# starts it (the entry's command in the entry's folder) plays the installed soundtrack and
# ends with Esc and status 0; the capture tool renders a frame from the installed data
# without being told where it is; the manual page lists every option --help lists.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
source "$SOURCE/tests/e2e/lib/sound.bash"
: "${DISPLAY:?}" "${PULSE_SERVER:?}"
e2e_scratch package-install
root=$WORK/root

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD/CPackConfig.cmake")
cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1 ||
  give_up "cpack did not build the package" "$WORK/cpack.log"
deb=$WORK/pkg/quenvarra_${version}_amd64.deb
[ -f "$deb" ] || give_up "no $(basename "$deb") (version '$version')" "$WORK/cpack.log"
pass "built $(basename "$deb") ($(du -k "$deb" | cut -f1) kB)"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libsdl2 libpulse0 libmpg123 librtmidi libx11 libpng libc6 libstdc++6; do
  check "depends on $library (from dpkg-shlibdeps)" grep -q "$library" <<<"$depends"
done

lintian --tag-display-limit 0 "$deb" >"$WORK/lintian.out" 2>&1
cat "$WORK/lintian.out"
check "lintian reports no error" [ -z "$(grep '^E:' "$WORK/lintian.out")" ]

dpkg-deb -x "$deb" "$root" || give_up "dpkg-deb -x failed" /dev/null
for file in bin/quenvarra bin/quenvarra_clipboard bin/quenvarra-capture \
    share/quenvarra/Pellimoor.mp3 share/quenvarra/bunny.tga share/quenvarra/TEX.tga \
    share/applications/quenvarra.desktop share/icons/hicolor/scalable/apps/quenvarra.svg \
    share/man/man6/quenvarra.6.gz share/man/man1/quenvarra-capture.1.gz \
    share/doc/quenvarra/copyright share/doc/quenvarra/changelog.gz; do
  check "the package holds /usr/$file" [ -s "$root/usr/$file" ]
done
for file in Pellimoor.mp3 bunny.tga TEX.tga; do
  check "the packaged $file is the build's" cmp -s "$root/usr/share/quenvarra/$file" "$BUILD/data/$file"
done

# The menu entry, as a desktop would start it, but inside the scratch root.
entry=$root/usr/share/applications/quenvarra.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
path_line=$(sed -n 's/^Path=//p' "$entry")
check "the entry's command is the installed show" [ "$exec_line" = /usr/bin/quenvarra ]
check "the entry's folder is the installed data" [ "$path_line" = /usr/share/quenvarra ]
check "the entry names its icon" grep -qx 'Icon=quenvarra' "$entry"
if command -v desktop-file-validate >/dev/null; then
  check "desktop-file-validate accepts the entry" desktop-file-validate "$entry"
fi

sink_record_start "$WORK/sink.wav"
start_and_wait_for_window 'Quenvarra!' 90 env -C "$root$path_line" "$root$exec_line" \
  >"$WORK/show.out" 2>"$WORK/show.err" || give_up "the packaged show opened no window" "$WORK/show.err"
pid=$STARTED_PID window=$STARTED_WINDOW
sleep 4
if kill -0 "$pid" 2>/dev/null; then
  end_with_escape "$window" "$pid" 30
  check "the packaged show ends with Esc and status 0 (got $EXIT_STATUS)" [ "$EXIT_STATUS" = 0 ]
else
  fail "the packaged show ended by itself"
fi
sink_record_stop
level=$(peak "$WORK/sink.wav")
echo "sink peak while the packaged show played: $level"
check "the packaged show plays the installed soundtrack" awk -v v="$level" 'BEGIN { exit !(v > 0.1) }'

# The capture tool from the scratch root finds the data of its own prefix: run from an
# empty folder, with no --data, it renders a frame into a video with the packaged
# soundtrack (without one a video is refused).
capture="$root/usr/bin/quenvarra-capture"
mkdir "$WORK/empty"
(cd "$WORK/empty" && unset DISPLAY WAYLAND_DISPLAY &&
  "$capture" --mp4 frame.mp4 --from 1200 --to 1200 --size 320x180 --quiet) >"$WORK/capture.out" 2>&1
status=$?
cat "$WORK/capture.out"
check "the packaged capture renders from the packaged data (status $status)" [ $status -eq 0 ]
probe() { ffprobe -v error -select_streams "$1" -show_entries "$2" -of csv=p=0 "$WORK/empty/frame.mp4"; }
check "its video holds one frame" [ "$(probe v stream=nb_frames)" = 1 ]
check "its video carries the packaged soundtrack" [ "$(probe a stream=codec_type)" = audio ]
check "--version names the project's version" grep -q "^quenvarra-capture $version" <("$capture" --version)

# The manual page and --help list the same options.
man_options=$(zcat "$root/usr/share/man/man1/quenvarra-capture.1.gz" | sed -n '/^\.SH OPTIONS/,/^\.SH [^O]/p' |
  sed -n 's/^\(\\fB\\-[a-z]\\fR, \)\{0,1\}\\fB\\-\\-\([a-z0-9\\-]*\)\\fR.*/--\2/p' | sed 's/\\-/-/g' | sort)
help_options=$("$capture" --help | sed -n 's/^  \(-[a-z], \)\{0,1\}\(--[a-z0-9-]*\).*/\2/p' | sort)
echo "options in the manual page: $(echo $man_options)"
check "--help lists options" [ -n "$help_options" ]
check "the manual page lists the options of --help" [ "$man_options" = "$help_options" ]
if command -v man >/dev/null; then
  check "man renders the page" bash -c "man -l '$root/usr/share/man/man1/quenvarra-capture.1.gz' 2>&1 >/dev/null | (! grep -q .)"
fi
finish
