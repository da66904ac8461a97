# The show's default data (soundtrack and pictures) in a build folder. Source this file;
# ./run, the e2e scripts and the Windows frames test all ask it whether the data is there.
#   default_data_ready BUILD [BUILD OPTIONS...]
# makes BUILD/data with the build's data target when any of its files is missing or empty
# (the options go to `cmake --build`, e.g. -j4); returns 1 when it cannot.
default_data_ready() {
  local build=$1 file
  shift
  for file in Pellimoor.mp3 bunny.tga TEX.tga; do
    [ -s "$build/data/$file" ] && continue
    cmake --build "$build" "$@" --target data || return 1
    return 0
  done
}
