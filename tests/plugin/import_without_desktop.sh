#!/usr/bin/env bash
# import_without_desktop.sh STATE_DIR MLI_EXE LIBRARY: the Windows mli.exe in
# a session whose display cannot be opened, where the system shows no
# dialog (as a session without a desktop): the plug-in goes on with its
# kept choice, the scene, and a scripted choice is told as not played, with
# exit status 1. The variable is set for the program itself: a child that
# the emulator starts keeps its parent's display whatever its environment.
# STATE_DIR is a session of its own, stopped at the end: a program that
# cannot open the display leaves the session's desktop unable to make
# windows for the programs after it, so it must not share the other tests'.
set -uo pipefail
state="$1" mli="$2" library="$3"
session="$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-session.sh"
eval "$("$session" env "$state")"
out="$(mktemp)" err="$(mktemp)"
trap 'rm -f "$out" "$err"; "$session" stop "$state"' EXIT
failed=0
expect() {
  local named="$1"
  shift
  local status=0
  DISPLAY=:65535 wine "$mli" import "$library" --json "$@" >"$out" 2>"$err" || status=$?
  local told="mli: $library: no options dialog appeared, so $named could not be played;"
  told+=" the import went on and the materials went into the scene"
  if [ "$status" -ne 1 ] || ! grep -qxF -- "$told" "$err" ||
    ! grep -qF '"destination": "scene"' "$out"; then
    echo "import $* without a desktop: exit $status, stderr:" >&2
    cat "$err" >&2
    failed=1
  fi
}
expect "--into editor" --into editor
expect "--cancel" --cancel
expect "--into scene, --press-help" --press-help --into scene
exit "$failed"
