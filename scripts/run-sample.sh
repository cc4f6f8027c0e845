#!/usr/bin/env bash
# Installs what is missing, builds the release preset and imports the
# sample library into the scene of the stand-in host.
set -euo pipefail
# shellcheck source=scripts/lib/setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

mli_install_packages "${MLI_PACKAGES[@]}"
mli_build release mli
cd "$MLI_ROOT"
build/release/bin/mli import examples/sample.mli --into scene
