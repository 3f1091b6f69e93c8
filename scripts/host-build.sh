#!/usr/bin/env bash
# Builds the desktop host into build/host: the front end first (web/dist) when its build is
# missing or older than its sources, then CMake, which compresses web/dist into the program.
# With --program only the program itself is built (what `make run` needs); without it, every
# target, tests and benchmarks included.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
web="$top/web"
build="$top/build/host"

# One user of build/host at a time: several `make test` may run at once on a shared machine.
# flock -o keeps the lock in flock itself, so no process started from here can carry it away.
if [ -z "${LEDGORA_HOST_LOCKED:-}" ]; then
  mkdir -p "$top/build"
  LEDGORA_HOST_LOCKED=1 exec flock -o "$top/build/host.lock" bash "$0" "$@"
fi

stale=0
if [ ! -f "$web/dist/index.html" ]; then
  stale=1
elif [ -n "$(find "$web" \( -path "$web/node_modules" -o -path "$web/dist" -o -name test-results -o -name .bench \
      -o -name coverage \) -prune -o -type f ! -name '*.log' -newer "$web/dist/index.html" -print -quit)" ]; then
  stale=1
fi
if [ "$stale" -eq 1 ]; then
  echo "Compilando la interfaz (web/dist)…"
  (cd "$web" && npx vite build)
fi

# Configuring again is only needed the first time; after that the build re-runs CMake itself
# when a CMakeLists.txt changes.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top/host" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
if [ "${1:-}" = --program ]; then
  # `make run` shows only what it builds: the "Built target" lines of an up-to-date build say
  # nothing. pipefail keeps the build's own exit status.
  cmake --build "$build" -j2 --target ledgora | { grep -v -E '^\[ *[0-9]+%\] Built target ' || true; }
else
  cmake --build "$build" -j2
fi
