#!/usr/bin/env bash
# wine-run.sh STATE_DIR PROGRAM ARGS...: runs a Windows program of the cross
# build through Wine in the build's session (see wine-session.sh), which is
# started here if it is not running yet.
set -euo pipefail
state="$1"
shift
eval "$("$(dirname "${BASH_SOURCE[0]}")/wine-session.sh" env "$state")"
exec wine "$@"
