#!/usr/bin/env bash
# Builds what the program needs and starts Ledgora: the desktop program once the host exists,
# otherwise the front end served for a browser on 127.0.0.1. Tests and benchmarks are built by
# `make test` and `make bench`, never here.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
if [ ! -f "$top/host/CMakeLists.txt" ]; then
  (cd "$top/web" && npx vite build)
  echo "Ledgora en el navegador: http://127.0.0.1:4173/"
  cd "$top/web" && exec npx vite preview
fi

# host-build.sh rebuilds the front end itself when its sources are newer than web/dist.
bash "$top/scripts/host-build.sh" --program
program="$top/build/host/ledgora"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No hay una pantalla donde abrir la ventana de Ledgora. Ejecútalo desde una sesión gráfica, con reenvío de X por SSH (ssh -X) o con xvfb-run." >&2
  exit 1
fi

echo "Abriendo Ledgora…"
# A desktop session has a session bus, and the Secret Service runs on it: nothing to add.
runtime_dir="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}"
if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ -S "$runtime_dir/bus" ]; then
  exec "$program" "$@"
fi
exec bash "$top/scripts/keyring-session.sh" "$program" "$@"
