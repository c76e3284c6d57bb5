#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with its own unlocked gnome-keyring, in a
# temporary HOME that is removed afterwards. The session's services get a virtual display of
# their own, so that an unlock prompt can really be shown (and left unanswered). The bus, the
# keyring daemon and the display end when the command does.
set -uo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home"
export XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
export XDG_RUNTIME_DIR="$home/run" NO_AT_BRIDGE=1
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
dbus-run-session -- bash -c '
  exec 3< <(Xvfb -displayfd 1 -nolisten tcp 2>/dev/null & echo "pid $!")
  read -r _ xvfb <&3 && read -r display <&3
  trap "kill $xvfb 2>/dev/null" EXIT
  dbus-update-activation-environment "DISPLAY=:$display" NO_AT_BRIDGE=1
  # An empty password would make the daemon prompt; the throwaway keyring gets a random one.
  head -c 18 /dev/urandom | base64 | tr -d "\n" |
    gnome-keyring-daemon --daemonize --unlock --components=secrets >/dev/null || exit 1
  "$@"' bash "$@" 2> >(grep -v "Failed to set fd limit\|Activating service\|Successfully activated" >&2)
