#!/usr/bin/env bash
# Runs the desktop host's CTest suite and writes ctest's output to the log file given as the only
# argument (and to stdout). The suite runs on a virtual display (Xvfb), with a temporary HOME and
# a private session bus holding a gnome-keyring unlocked by a test password
# (host/tests/with-keyring.sh); the tests that use the keyring or start the program get a fresh
# HOME, bus and keyring of their own again, so that they can run in parallel.
set -uo pipefail
log="${1:?uso: host-test.sh <archivo de registro>}"
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build/host"
mkdir -p "$(dirname "$log")"
: >"$log"

# The suite starts the programs in build/host: no rebuild may replace them meanwhile.
if [ -z "${LEDGORA_HOST_LOCKED:-}" ]; then
  mkdir -p "$top/build"
  LEDGORA_HOST_LOCKED=1 exec flock -o "$top/build/host.lock" bash "$0" "$@"
fi

NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
  "$top/host/tests/with-keyring.sh" ctest --test-dir "$build" --output-on-failure -j2 --timeout 300 2>&1 | tee "$log"
exit "${PIPESTATUS[0]}"
