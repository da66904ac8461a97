#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the show need.
# Only missing packages are installed; apt-get runs through sudo when we are not root.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev librtmidi-dev libglu1-mesa-dev libgl1-mesa-dri libx11-dev libxss-dev
  libpulse-dev libmpg123-dev libjack-jackd2-dev libasound2-dev
  libgtest-dev libbenchmark-dev libpng-dev libmpfr-dev
  libmp3lame-dev libfreetype-dev fonts-dejavu-core
  libegl1 libegl-mesa0
  xvfb xauth x11-utils xdotool xclip imagemagick xfonts-base
  pulseaudio pulseaudio-utils sox libsox-fmt-mp3 lame jackd2 ffmpeg
  parallel rsync openssh-server openssh-client
  g++-mingw-w64-x86-64-posix googletest wine wine64
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# jackd2 asks whether to enable realtime scheduling; answer no ahead of time.
echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections 2>/dev/null || true
$SUDO apt-get update -qq || true
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
