#!/usr/bin/env bash
# Installs what the build and the tests need, only when it is missing. Safe to run again.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"

# Debian packages, by purpose. Keep this list the single place that names them.
web_pkgs=(nodejs ca-certificates)
host_pkgs=(build-essential cmake pkg-config libwebkit2gtk-4.1-dev libbrotli-dev libsecret-1-dev
  libsqlite3-dev libssl-dev libcurl4-openssl-dev nlohmann-json3-dev libasio-dev brotli
  googletest libgtest-dev libgmock-dev locales)
test_pkgs=(xvfb xauth dbus gnome-keyring xdotool fonts-dejavu-core ledger libreoffice-calc-nogui chromium libxml2-utils
  poppler-utils curl openssl python3-jwt python3-cryptography python3-openpyxl)

wanted=("${web_pkgs[@]}" "${test_pkgs[@]}")
if [ -f "$top/host/CMakeLists.txt" ]; then wanted+=("${host_pkgs[@]}"); fi
if [ -n "${LEDGORA_EXTRA_PKGS:-}" ]; then read -r -a extra <<<"$LEDGORA_EXTRA_PKGS"; wanted+=("${extra[@]}"); fi

missing=()
for p in "${wanted[@]}"; do
  # nodejs may come from another repository as long as it is Node 20 or newer (checked below).
  if [ "$p" = nodejs ] && command -v node >/dev/null 2>&1; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Faltan paquetes del sistema. Instálelos con:" >&2
    echo "sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Instalando paquetes del sistema: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # A fresh machine has no package lists yet; refresh them when they are absent or old.
  if [ -z "$(find /var/lib/apt/lists -maxdepth 1 -name '*Packages*' -mmin -1440 2>/dev/null | head -n 1)" ]; then
    apt-get update -q
  fi
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The window speaks Spanish whatever the session's language (its GTK dialogs and date fields
# follow the process locale): the es_MX.UTF-8 locale must exist on the system.
if [ -f "$top/host/CMakeLists.txt" ] && ! locale -a 2>/dev/null | grep -qix 'es_MX\.utf-\?8'; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Falta el idioma es_MX.UTF-8 del sistema; sin él los diálogos de la ventana pueden salir en inglés. Créalo con:" >&2
    echo "sudo localedef -i es_MX -f UTF-8 es_MX.UTF-8" >&2
  else
    echo "Generando el idioma es_MX.UTF-8"
    # Listed in locale.gen as well, so that a later locale-gen keeps it.
    if [ -f /etc/locale.gen ] && ! grep -q '^es_MX.UTF-8 UTF-8' /etc/locale.gen; then echo 'es_MX.UTF-8 UTF-8' >>/etc/locale.gen; fi
    localedef -i es_MX -f UTF-8 es_MX.UTF-8
  fi
fi

node_major="$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)"
if [ "$node_major" -lt 20 ]; then
  echo "Se necesita Node.js 20 o posterior; la versión instalada es $(node --version 2>/dev/null || echo 'ninguna')." >&2
  exit 1
fi

# npm ci only when node_modules is missing or older than the lockfile.
stamp="$top/web/node_modules/.ledgora-lock-stamp"
if [ ! -f "$stamp" ] || ! cmp -s "$top/web/package-lock.json" "$stamp"; then
  (cd "$top/web" && npm ci --no-audit --no-fund)
  cp "$top/web/package-lock.json" "$stamp"
fi
