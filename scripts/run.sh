#!/usr/bin/env bash
# Builds the front end and starts Ledgora: the desktop program once the host exists,
# otherwise the front end served for a browser on 127.0.0.1.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
(cd "$top/web" && npx vite build)
if [ -f "$top/host/CMakeLists.txt" ]; then
  bash "$top/scripts/host-build.sh"
  exec "$top/build/host/ledgora"
fi
echo "Ledgora en el navegador: http://127.0.0.1:4173/"
cd "$top/web" && exec npx vite preview
