#!/usr/bin/env bash
# A development certificate for serving the Excel task pane over HTTPS: a local certificate
# authority (made once; the user trusts its ca.crt) and a server certificate for one host signed
# by it. Keys stay in the given folder, readable only by the user; nothing here is committed.
# Usage: addin-cert.sh <folder> <host>
set -euo pipefail
dir="${1:?uso: addin-cert.sh <carpeta> <servidor>}"
host="${2:?uso: addin-cert.sh <carpeta> <servidor>}"
if ! [[ "$host" =~ ^[A-Za-z0-9.-]+$ ]]; then
  echo "Nombre de servidor no admitido para el certificado: $host" >&2
  exit 2
fi
mkdir -p "$dir"
chmod 700 "$dir"
umask 077

if [ ! -f "$dir/ca.key" ] || [ ! -f "$dir/ca.crt" ]; then
  openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 825 \
    -keyout "$dir/ca.key" -out "$dir/ca.crt" -subj "/CN=Ledgora desarrollo (CA local)" \
    -addext "basicConstraints=critical,CA:TRUE,pathlen:0" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
  rm -f "$dir"/server-*.crt
fi

if [[ "$host" =~ ^[0-9.]+$ ]]; then san="IP:$host"; else san="DNS:$host"; fi
[ "$host" = localhost ] && san="$san,IP:127.0.0.1"
crt="$dir/server-$host.crt"
key="$dir/server-$host.key"
if [ ! -f "$crt" ] || [ ! -f "$key" ] || ! openssl x509 -checkend 86400 -noout -in "$crt" >/dev/null 2>&1; then
  openssl req -newkey rsa:2048 -nodes -sha256 -keyout "$key" -out "$dir/server-$host.csr" -subj "/CN=$host" 2>/dev/null
  printf 'subjectAltName=%s\nextendedKeyUsage=serverAuth\nbasicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\n' "$san" >"$dir/server-$host.ext"
  openssl x509 -req -sha256 -days 397 -in "$dir/server-$host.csr" -CA "$dir/ca.crt" -CAkey "$dir/ca.key" \
    -CAcreateserial -out "$crt" -extfile "$dir/server-$host.ext" 2>/dev/null
  rm -f "$dir/server-$host.csr" "$dir/server-$host.ext"
fi
