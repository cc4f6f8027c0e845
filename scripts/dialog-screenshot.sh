#!/usr/bin/env bash
# Shows the real options dialog of the Windows build under Wine, on a
# headless X server with Wine's virtual desktop (which draws the window
# frame), and writes its picture to docs/images/options-dialog.png.
set -euo pipefail
# shellcheck source=scripts/lib/setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

mli_install_windows_packages
mli_build windows-i686 dialog_screenshot
state="$MLI_ROOT/build/windows-i686/wine"
out="$MLI_ROOT/docs/images/options-dialog.png"
mkdir -p "$(dirname "$out")"
status=0
"$MLI_ROOT/scripts/wine-run.sh" "$state" "$MLI_ROOT/build/windows-i686/bin/dialog_screenshot.exe" \
  "$out" || status=$?
"$MLI_ROOT/scripts/wine-session.sh" stop "$state"
[ "$status" -eq 0 ] && echo "wrote $out"
exit "$status"
