#!/usr/bin/env bash
# Installs what is missing, builds the sanitize preset (address and
# undefined-behaviour sanitizers, warnings as errors) and runs every test.
set -euo pipefail
# shellcheck source=scripts/lib/setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

mli_install_packages "${MLI_PACKAGES[@]}"
mli_install_validator
mli_install_page_validator
mli_build sanitize
mli_test sanitize
