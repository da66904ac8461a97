# An ssh server of the test's own on the loopback address: its own host key, its own user
# key pair and known-hosts file in a scratch folder, stopped by its PID. Source it after
# capture.bash; sshd_start sets SSH_LOGIN to the command line that GNU parallel takes as an
# sshlogin for this machine over that server.
SSHD_PID=""

# The TCP ports listening on this machine, one address:port a line (ss -ltn): the farm's
# test compares them before and after, so no server it started outlives it.
listening_tcp_ports() { ss -ltnH | awk '{ print $4 }' | sort -u; }

sshd_start() {  # sshd_start FOLDER
  local dir=$1 port
  mkdir -p "$dir" && chmod 700 "$dir" && rm -f "$dir"/host_key* "$dir"/user_key* "$dir"/known_hosts
  ssh-keygen -q -t ed25519 -N '' -f "$dir/host_key" || return 1
  ssh-keygen -q -t ed25519 -N '' -f "$dir/user_key" || return 1
  cp "$dir/user_key.pub" "$dir/authorized_keys"
  # The privilege separation folder that sshd insists on when run as root.
  [ "$(id -u)" -ne 0 ] || mkdir -p /run/sshd
  for _ in $(seq 20); do
    port=$((20000 + RANDOM % 20000))
    cat >"$dir/sshd_config" <<CONFIG
ListenAddress 127.0.0.1
Port $port
HostKey $dir/host_key
AuthorizedKeysFile $dir/authorized_keys
PidFile $dir/sshd.pid
StrictModes no
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
AllowUsers $(id -un)
CONFIG
    /usr/sbin/sshd -D -e -f "$dir/sshd_config" 2>"$dir/sshd.log" &
    SSHD_PID=$!
    SSH_LOGIN="ssh -p $port -i $dir/user_key -o IdentitiesOnly=yes -o BatchMode=yes -o UserKnownHostsFile=$dir/known_hosts -o StrictHostKeyChecking=accept-new $(id -un)@127.0.0.1"
    for _ in $(seq 50); do
      # shellcheck disable=SC2086
      $SSH_LOGIN true 2>/dev/null && return 0
      kill -0 "$SSHD_PID" 2>/dev/null || break
      sleep 0.1
    done
    sshd_stop  # the port was taken or the server did not answer: try another
  done
  echo "sshd did not start:"; cat "$dir/sshd.log"
  return 1
}

sshd_stop() {
  [ -n "$SSHD_PID" ] || return 0
  kill "$SSHD_PID" 2>/dev/null
  wait "$SSHD_PID" 2>/dev/null
  SSHD_PID=""
}
