#!/usr/bin/env bash
# Benchmarks of the desktop host (part of `make bench`): the record store, and start to first
# paint of the window on a virtual display. Figures are printed, not asserted.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build/host"
bash "$top/scripts/host-build.sh" >/dev/null

echo "== host: almacén cifrado"
"$build/bench/ledgora_store_bench"
echo "== host: flujo de respuesta del asistente"
"$build/bench/ledgora_answer_stream_bench"
echo "== host: ventana"
NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
  "$top/host/tests/with-keyring.sh" "$build/bench/ledgora_first_paint_bench" 2>/dev/null
echo "== host: puente de comandos"
NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
  "$top/host/tests/with-keyring.sh" "$build/bench/ledgora_bridge_bench" 2>/dev/null
echo "== host: espacio de trabajo con 10,000 operaciones"
NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
  "$top/host/tests/with-keyring.sh" "$build/bench/ledgora_workspace_bench" 2>/dev/null
