#!/usr/bin/env bash
# `make addin`: serves the Excel task pane over HTTPS so that Excel can load it. Builds the front
# end when its build is missing or older than its sources, makes the development certificate
# (build/addin/certs, once), writes the add-in manifest for the origin (build/addin/manifest.xml)
# and serves web/dist until stopped.
#   LEDGORA_ADDIN_ORIGIN  the origin Excel loads the pane from (default https://localhost:3443)
#   LEDGORA_ADDIN_LISTEN  the address the server listens on (default 127.0.0.1)
#   LEDGORA_ADDIN_DIR     where the certificate and the manifest go (default build/addin)
#   LEDGORA_ADDIN_DIST    serve this finished build as it is instead of web/dist (no rebuild)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
web="$top/web"
origin="${LEDGORA_ADDIN_ORIGIN:-https://localhost:3443}"
listen="${LEDGORA_ADDIN_LISTEN:-127.0.0.1}"
out="${LEDGORA_ADDIN_DIR:-$top/build/addin}"

host="$(node -e 'try { const u = new URL(process.argv[1]); if (u.protocol !== "https:") throw 0; console.log(u.hostname); } catch { process.exit(1); }' "$origin")" || {
  echo "LEDGORA_ADDIN_ORIGIN debe ser un origen https:// (por ejemplo https://localhost:3443)." >&2
  exit 2
}

dist="${LEDGORA_ADDIN_DIST:-$web/dist}"
if [ -n "${LEDGORA_ADDIN_DIST:-}" ]; then
  [ -f "$dist/addin/index.html" ] || { echo "No hay un complemento compilado en $dist." >&2; exit 2; }
elif [ ! -f "$web/dist/addin/index.html" ] || [ -n "$(find "$web" \( -path "$web/node_modules" -o -path "$web/dist" -o -name test-results \
    -o -name .bench -o -name coverage -o -name screenshots \) -prune -o -type f ! -name '*.log' -newer "$web/dist/addin/index.html" -print -quit)" ]; then
  echo "Compilando la interfaz (web/dist)…"
  (cd "$web" && npx vite build >/dev/null)
fi

mkdir -p "$out"
bash "$top/scripts/addin-cert.sh" "$out/certs" "$host"
echo "Certificado de desarrollo: confía en $out/certs/ca.crt para que Excel acepte el servidor."
cd "$web"
exec node node_modules/tsx/dist/cli.mjs addin/server/main.ts --origin "$origin" --root "$dist" \
  --cert "$out/certs/server-$host.crt" --key "$out/certs/server-$host.key" --manifest "$out/manifest.xml" --listen "$listen"
