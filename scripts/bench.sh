#!/usr/bin/env bash
# Benchmarks: figures are printed, never asserted by the unit tests.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top/web"
for b in bench/*.bench.ts; do
  [ -e "$b" ] || continue
  echo "== $b"
  node --expose-gc --max-old-space-size=8192 --import tsx "$b"
done
if [ -f "$top/host/CMakeLists.txt" ] && [ -x "$top/scripts/host-bench.sh" ]; then
  bash "$top/scripts/host-bench.sh"
fi
