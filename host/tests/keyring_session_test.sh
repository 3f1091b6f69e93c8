#!/usr/bin/env bash
# `make run` where there is no desktop session: scripts/keyring-session.sh starts a session bus and
# the user's GNOME keyring for the program. The key must outlive the session (a second start finds
# the projects), a wrong password must not open anything, and no password must be a Spanish refusal.
#   keyring_session_test.sh <ledgora-probe> <keyring-session.sh>
set -euo pipefail
probe="$1"; session="$2"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/ledgora-nosession-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/run"
fail() { echo "FALLO: $*" >&2; exit 1; }

# No session bus and a HOME of its own, as over SSH or under xvfb-run.
start() {
  env -u DBUS_SESSION_BUS_ADDRESS -u GNOME_KEYRING_CONTROL -u SSH_AUTH_SOCK \
    HOME="$scratch" XDG_DATA_HOME="$scratch/.local/share" XDG_CONFIG_HOME="$scratch/.config" \
    XDG_CACHE_HOME="$scratch/.cache" XDG_STATE_HOME="$scratch/.local/state" XDG_RUNTIME_DIR="$scratch/run" \
    NO_AT_BRIDGE=1 bash "$session" "$probe" "$@"
}

cat >"$scratch/save.js" <<'JS'
const project = { id: 'sin-sesion', jurisdiction: 'MX', schemaVersion: 1, name: 'Abarrotes Lupita' };
await window.ledgoraHost.invoke('project_save', { project });
return (await window.ledgoraHost.invoke('projects_load', {})).map((p) => p.name);
JS
cat >"$scratch/load.js" <<'JS'
return (await window.ledgoraHost.invoke('projects_load', {})).map((p) => p.name);
JS

out="$(printf 'contraseña de prueba\n' | start --script "$scratch/save.js")" || fail "primer inicio: $out"
grep -q '"script":\["Abarrotes Lupita"\]' <<<"$out" || fail "primer inicio: $out"
[ -f "$scratch/.local/share/keyrings/login.keyring" ] || fail "no se creó el llavero del usuario"
grep -q 'contraseña de prueba' "$scratch/.local/share/keyrings/login.keyring" && fail "la contraseña quedó en el llavero"

out="$(printf 'contraseña de prueba\n' | start --script "$scratch/load.js")" || fail "segundo inicio: $out"
grep -q '"script":\["Abarrotes Lupita"\]' <<<"$out" || fail "segundo inicio: $out"

# A wrong password leaves the keyring locked: a Spanish fatal error, and the data untouched.
before="$(sha256sum "$scratch/.local/share/mx.ledgora.desktop/ledgora.sqlite")"
if err="$(printf 'otra\n' | start --script "$scratch/load.js" 2>&1 >/dev/null)"; then fail "abrió con otra contraseña"; fi
grep -q 'Error fatal al iniciar Ledgora: .*bloqueado' <<<"$err" || fail "mensaje con otra contraseña: $err"
[ "$before" = "$(sha256sum "$scratch/.local/share/mx.ledgora.desktop/ledgora.sqlite")" ] || fail "la base cambió"

if err="$(start --script "$scratch/load.js" 2>&1 </dev/null)"; then fail "inició sin contraseña"; fi
grep -q '^Sin una sesión de escritorio, Ledgora necesita la contraseña de tu llavero de GNOME' <<<"$err" || fail "sin contraseña: $err"
echo "keyring-session: correcto"
