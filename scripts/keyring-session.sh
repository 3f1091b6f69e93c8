#!/usr/bin/env bash
# Runs a command (the desktop program) where there is no desktop session: inside a session bus of
# its own with the user's GNOME keyring on it, unlocked with the keyring's password. The keyring
# is the user's usual one (~/.local/share/keyrings), so the master key found there on the next
# start is the same one; the password never leaves this script's pipe to the keyring daemon.
#
# The password is read from the terminal without echo (twice when the keyring does not exist
# yet), or as one line from standard input when that is not a terminal.
set -euo pipefail
[ "$#" -ge 1 ] || { echo "uso: keyring-session.sh <programa> [argumentos…]" >&2; exit 2; }

for tool in dbus-run-session gnome-keyring-daemon dbus-send; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "Falta $tool para abrir el llavero sin una sesión de escritorio. Ejecuta \"make run\" (instala los paquetes dbus y gnome-keyring) o abre Ledgora desde tu escritorio." >&2
    exit 1
  fi
done

keyrings="${XDG_DATA_HOME:-$HOME/.local/share}/keyrings"
if [ -t 0 ]; then
  if [ -f "$keyrings/login.keyring" ]; then
    read -r -s -p "Contraseña de tu llavero de GNOME (guarda la clave de Ledgora): " password; echo >&2
  else
    echo "No hay llavero de GNOME en esta cuenta. Elige una contraseña para crearlo; la pedirá cada vez que abras Ledgora sin sesión de escritorio." >&2
    read -r -s -p "Contraseña nueva del llavero: " password; echo >&2
    read -r -s -p "Repite la contraseña: " again; echo >&2
    if [ "$password" != "$again" ]; then
      echo "Las contraseñas no coinciden; no se creó el llavero. Vuelve a ejecutar \"make run\"." >&2
      exit 1
    fi
  fi
else
  IFS= read -r password || true
fi
if [ -z "${password:-}" ]; then
  echo "Sin una sesión de escritorio, Ledgora necesita la contraseña de tu llavero de GNOME: ejecuta \"make run\" desde una terminal y escríbela cuando se pida." >&2
  exit 1
fi

exec 3<<<"$password"
unset password again
exec dbus-run-session -- bash -c '
  set -u
  # The daemon stays in the foreground of this shell so that it ends with the program.
  gnome-keyring-daemon --foreground --unlock --components=secrets <&3 >/dev/null 2>&1 &
  keyring=$!
  exec 3<&-
  trap "kill $keyring 2>/dev/null" EXIT INT TERM
  tries=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ]; then
      echo "No se pudo iniciar el llavero de GNOME (gnome-keyring-daemon) para guardar la clave de Ledgora." >&2
      exit 1
    fi
    sleep 0.05
  done
  "$@"' keyring-session "$@"
