#!/usr/bin/env bash
# Installs the Debian packages that are missing for one of two uses:
#   install-deps.sh run    building and playing the show (./run): the compiler, CMake and the
#                          libraries of the show, its clipboard helper, the data generator and
#                          the headless capture, a font, ffmpeg, and xdpyinfo (x11-utils)
#                          to tell whether the display answers. Nothing else.
#   install-deps.sh test   everything ./test needs on top of that: test frameworks, the
#                          display, audio and MIDI servers, the Windows cross build and Wine,
#                          the capture farm's GNU parallel and ssh, the package checker.
# Only missing packages are installed, with no question asked; apt-get runs through sudo
# when we are not root. No login service is left behind: when openssh-server has to be
# installed (the farm's test runs its own sshd on the loopback address), the system's ssh
# service is neither started nor enabled by the installation.
set -euo pipefail

RUN_PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev librtmidi-dev libglu1-mesa-dev libgl1-mesa-dri libx11-dev
  libpulse-dev libmpg123-dev libjack-jackd2-dev libasound2-dev
  libpng-dev libmp3lame-dev libfreetype-dev fonts-dejavu-core
  libegl1 libegl-mesa0 ffmpeg x11-utils
)
TEST_PACKAGES=(
  libgtest-dev googletest libbenchmark-dev libmpfr-dev libxss-dev
  xvfb xauth xdotool xclip imagemagick xfonts-base
  pulseaudio pulseaudio-utils sox libsox-fmt-mp3 lame jackd2
  parallel rsync openssh-server openssh-client
  g++-mingw-w64-x86-64-posix wine wine64
  git ccache lintian iproute2 file
)

profile=${1:-}
case $profile in
  run)
    packages=("${RUN_PACKAGES[@]}")
    purpose="to build and play the show"
    ;;
  test)
    packages=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}")
    purpose="to build and run the tests"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing ${purpose}: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive

# While openssh-server is being installed, a policy-rc.d that refuses every service start
# keeps its maintainer scripts from starting the ssh service. An existing policy-rc.d is
# the administrator's and is left as it is.
POLICY=${QUENVARRA_POLICY_RC_D:-/usr/sbin/policy-rc.d}
policy_ours=""
remove_policy() {
  [ -n "$policy_ours" ] && $SUDO rm -f "$POLICY"
  policy_ours=""
}
if [[ " ${missing[*]} " == *" openssh-server "* ]] && [ ! -e "$POLICY" ]; then
  printf '#!/bin/sh\n# Left by quenvarra install-deps.sh while it installs packages.\nexit 101\n' |
    $SUDO tee "$POLICY" >/dev/null
  $SUDO chmod 755 "$POLICY"
  policy_ours=1
  trap remove_policy EXIT
fi

# jackd2 asks whether to enable realtime scheduling; answer no ahead of time.
echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections 2>/dev/null || true
$SUDO apt-get update -qq || true
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2

# The package enables its unit (and its init script's boot links) even when it may not
# start them: undo that, so the next boot starts no ssh server either. Only when this run
# installed the package.
if [[ " ${missing[*]} " == *" openssh-server "* ]]; then
  if command -v systemctl >/dev/null; then
    for unit in ssh.service ssh.socket; do $SUDO systemctl disable "$unit" >/dev/null 2>&1 || true; done
  fi
  if command -v update-rc.d >/dev/null; then $SUDO update-rc.d ssh disable >/dev/null 2>&1 || true; fi
fi
remove_policy
