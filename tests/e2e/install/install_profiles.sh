#!/usr/bin/env bash
# scripts/install-deps.sh against stand-ins for dpkg-query, apt-get, sudo, systemctl and
# update-rc.d that record what they were asked: the run profile asks for no test package;
# the test profile installs openssh-server under a policy-rc.d that refuses service starts
# and removes it afterwards (also when apt-get fails), disables the unit and init script it
# installed, and changes nothing about the ssh service when the package was already there
# or a policy-rc.d of the administrator's exists; through sudo when not root.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/e2e.bash"
e2e_scratch install-profiles
fake=$WORK/bin
mkdir -p "$fake"
export QUENVARRA_POLICY_RC_D=$WORK/policy-rc.d FAKE_LOG=$WORK/log FAKE_INSTALLED=$WORK/installed

cat >"$fake/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
grep -qx "${!#}" "$FAKE_INSTALLED" && printf 'install ok installed'
exit 0
FAKE
# apt-get install records its packages and what a maintainer script would get from the
# policy: the exit status of policy-rc.d, or "none".
cat >"$fake/apt-get" <<'FAKE'
#!/usr/bin/env bash
[ "$1" = update ] && exit 0
shift 4
echo "apt-get install $*" >>"$FAKE_LOG"
if [ -x "$QUENVARRA_POLICY_RC_D" ]; then "$QUENVARRA_POLICY_RC_D" ssh start; echo "policy $?" >>"$FAKE_LOG"
else echo "policy none" >>"$FAKE_LOG"; fi
exit "${FAKE_APT_STATUS:-0}"
FAKE
printf '#!/usr/bin/env bash\necho "systemctl $*" >>"$FAKE_LOG"\n' >"$fake/systemctl"
printf '#!/usr/bin/env bash\necho "update-rc.d $*" >>"$FAKE_LOG"\n' >"$fake/update-rc.d"
printf '#!/usr/bin/env bash\ncat >/dev/null\n' >"$fake/debconf-set-selections"
printf '#!/usr/bin/env bash\necho "sudo $1" >>"$FAKE_LOG"\nexec "$@"\n' >"$fake/sudo"
printf '#!/usr/bin/env bash\n[ "$1" = -u ] && echo "${FAKE_UID:-0}" || exec /usr/bin/id "$@"\n' >"$fake/id"
chmod +x "$fake"/*

deps() {  # deps PROFILE: runs the script, leaves its stderr in $WORK/err; status in $status
  : >"$FAKE_LOG"
  PATH="$fake:$PATH" bash "$SOURCE/scripts/install-deps.sh" "$@" 2>"$WORK/err"
  status=$?
}
asked() { grep '^apt-get install' "$FAKE_LOG" | tr ' ' '\n' | grep -qx "$1"; }
not_asked() { ! asked "$1"; }

# 1. The run profile on a bare system: the show's packages, none of the tests'.
: >"$FAKE_INSTALLED"
deps run
check "run: status 0" [ $status -eq 0 ]
check "run: one line naming what and for what" \
  [ "$(grep -c '^Installing to build and play the show: ' "$WORK/err")" = 1 ]
for p in build-essential cmake pkg-config libsdl2-dev libfreetype-dev ffmpeg fonts-dejavu-core; do
  check "run asks for $p" asked "$p"
done
for p in wine wine64 g++-mingw-w64-x86-64-posix libgtest-dev googletest libbenchmark-dev xvfb \
    xdotool imagemagick jackd2 parallel openssh-server lintian; do
  check "run does not ask for $p" not_asked "$p"
done
check "run leaves no policy-rc.d" [ ! -e "$QUENVARRA_POLICY_RC_D" ]

# 2. The test profile installing openssh-server: service starts refused during the install.
deps test
check "test: status 0" [ $status -eq 0 ]
check "test: one line naming what and for what" grep -q '^Installing to build and run the tests: .*openssh-server' "$WORK/err"
check "test asks for openssh-server" asked openssh-server
check "test asks for lintian" asked lintian
check "service starts are refused while it installs (policy-rc.d exits 101)" grep -qx 'policy 101' "$FAKE_LOG"
check "the policy-rc.d is removed afterwards" [ ! -e "$QUENVARRA_POLICY_RC_D" ]
check "the installed ssh unit is disabled" grep -qx 'systemctl disable ssh.service' "$FAKE_LOG"
check "the installed ssh init script is disabled" grep -qx 'update-rc.d ssh disable' "$FAKE_LOG"

# 3. apt-get fails: the policy-rc.d goes all the same, and the failure is reported.
FAKE_APT_STATUS=100 deps test
check "a failed install fails the script" [ $status -ne 0 ]
check "a failed install leaves no policy-rc.d" [ ! -e "$QUENVARRA_POLICY_RC_D" ]

# 4. openssh-server already installed: nothing about its service changes.
echo openssh-server >"$FAKE_INSTALLED"
deps test
check "already installed: no policy-rc.d during the install" grep -qx 'policy none' "$FAKE_LOG"
check "already installed: openssh-server not asked for" not_asked openssh-server
check "already installed: neither systemctl nor update-rc.d called" bash -c "! grep -q 'systemctl\\|update-rc.d' '$FAKE_LOG'"

# 5. The administrator's own policy-rc.d is kept as it is.
: >"$FAKE_INSTALLED"
printf '#!/bin/sh\nexit 0\n' >"$QUENVARRA_POLICY_RC_D" && chmod 755 "$QUENVARRA_POLICY_RC_D"
cp "$QUENVARRA_POLICY_RC_D" "$WORK/policy.orig"
deps test
check "an existing policy-rc.d is left in place" cmp -s "$QUENVARRA_POLICY_RC_D" "$WORK/policy.orig"
check "an existing policy-rc.d is the one in force" grep -qx 'policy 0' "$FAKE_LOG"
rm -f "$QUENVARRA_POLICY_RC_D"

# 6. Not root: apt-get and the policy go through sudo.
FAKE_UID=1000 deps test
check "not root: apt-get through sudo" grep -qx 'sudo apt-get' "$FAKE_LOG"
check "not root: the policy-rc.d written through sudo" grep -qx 'sudo tee' "$FAKE_LOG"
check "not root: the policy-rc.d removed" [ ! -e "$QUENVARRA_POLICY_RC_D" ]

# 7. Everything there: nothing asked, nothing said; an unknown profile is refused.
for p in $(sed -n '/^RUN_PACKAGES=(/,/^)/p; /^TEST_PACKAGES=(/,/^)/p' "$SOURCE/scripts/install-deps.sh" | grep -v '[()]'); do
  echo "$p"
done >"$FAKE_INSTALLED"
deps test
check "all installed: status 0, apt-get not run, nothing printed" \
  bash -c "[ $status -eq 0 ] && [ ! -s '$FAKE_LOG' ] && [ ! -s '$WORK/err' ]"
deps
check "no profile: status 2" [ $status -eq 2 ]
finish
