#!/bin/sh
# Runs one command in its own world: a throw-away HOME (with the XDG folders inside it), its own
# session bus and a gnome-keyring unlocked with a test password. Tests that touch the system
# credential store or start the program run through this, so that they never share a keyring
# entry with each other (CTest runs them in parallel) or with the user.
set -eu
scratch="$(mktemp -d "${TMPDIR:-/tmp}/ledgora-home-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT INT TERM
mkdir -m 700 "$scratch/run"
mkdir -p "$scratch/.local/share" "$scratch/.local/state" "$scratch/.cache" "$scratch/.config"
export HOME="$scratch"
export XDG_DATA_HOME="$scratch/.local/share" XDG_STATE_HOME="$scratch/.local/state"
export XDG_CACHE_HOME="$scratch/.cache" XDG_CONFIG_HOME="$scratch/.config" XDG_RUNTIME_DIR="$scratch/run"
export NO_AT_BRIDGE=1
unset GNOME_KEYRING_CONTROL SSH_AUTH_SOCK

# The keyring runs in the foreground of this script so that it can be stopped at the end: a
# daemonised gnome-keyring does not always notice that its bus has gone.
status=0
dbus-run-session -- sh -c '
  printf "%s" ledgora-test-password | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  keyring=$!
  trap "kill $keyring 2>/dev/null" EXIT INT TERM
  tries=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ]; then echo "with-keyring: gnome-keyring did not start" >&2; exit 1; fi
    sleep 0.05
  done
  "$@"' with-keyring "$@" || status=$?
exit "$status"
