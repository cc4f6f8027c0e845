# shellcheck shell=bash
# Shared set-up for the scripts in scripts/: installs what the build needs
# on a Debian machine when it is missing, and offers a quiet way to run a
# step whose log is shown only when it fails. Source it; do not run it.

MLI_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
MLI_JOBS="$(nproc 2>/dev/null || echo 2)"
export MLI_ROOT MLI_JOBS

# Debian packages the build uses; each is installed only when absent.
# shellcheck disable=SC2034  # used by the scripts that source this file
# fonts-dejavu-core gives the label font compiled into the swatch sheets;
# chromium and python3 run the library page's test.
MLI_PACKAGES=(cmake g++ make libgtest-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev libstb-dev
  tmux scdoc fonts-dejavu-core python3 chromium)

# The glTF validator for the export tests: node from Debian when missing,
# and the npm package pinned with its checksum in tests/export/validator,
# installed into build/tools (ignored by git).
MLI_VALIDATOR_DIR="$MLI_ROOT/build/tools"
export MLI_VALIDATOR_DIR

mli_install_validator() {
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    mli_install_packages nodejs npm
  fi
  local lock="$MLI_ROOT/tests/export/validator/package-lock.json"
  if [ -f "$MLI_VALIDATOR_DIR/node_modules/gltf-validator/package.json" ] &&
    cmp -s "$lock" "$MLI_VALIDATOR_DIR/package-lock.json"; then
    return 0
  fi
  echo "installing: gltf-validator (npm, as pinned in tests/export/validator)"
  mkdir -p "$MLI_VALIDATOR_DIR"
  cp "$MLI_ROOT/tests/export/validator/package.json" "$lock" "$MLI_VALIDATOR_DIR/"
  # npm ci installs exactly the locked version and checks its integrity hash.
  (cd "$MLI_VALIDATOR_DIR" && mli_quiet "npm ci" npm ci --no-audit --no-fund)
}

# What the Windows cross build and its tests under Wine need (the i386
# architecture for wine32 is added when missing).
# shellcheck disable=SC2034
MLI_WINDOWS_PACKAGES=(g++-mingw-w64-i686 wine wine32 xvfb python3)

mli_missing_packages() {
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$package"
    fi
  done
}

mli_install_packages() {
  local missing
  mapfile -t missing < <(mli_missing_packages "$@")
  [ "${#missing[@]}" -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "missing packages: ${missing[*]} (run as root or install them)" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  echo "installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

mli_install_windows_packages() {
  if [ -z "$(mli_missing_packages "${MLI_WINDOWS_PACKAGES[@]}")" ]; then
    return 0
  fi
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "adding the i386 architecture (for wine32)"
    "${sudo[@]}" dpkg --add-architecture i386
  fi
  mli_install_packages "${MLI_WINDOWS_PACKAGES[@]}"
}

# html-validate for the library page's test, pinned with its checksums in
# tests/preview/page_validator and installed into build/tools/page-validator.
MLI_PAGE_VALIDATOR_DIR="$MLI_ROOT/build/tools/page-validator"
export MLI_PAGE_VALIDATOR_DIR

mli_install_page_validator() {
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    mli_install_packages nodejs npm
  fi
  local lock="$MLI_ROOT/tests/preview/page_validator/package-lock.json"
  if [ -x "$MLI_PAGE_VALIDATOR_DIR/node_modules/.bin/html-validate" ] &&
    cmp -s "$lock" "$MLI_PAGE_VALIDATOR_DIR/package-lock.json"; then
    return 0
  fi
  echo "installing: html-validate (npm, as pinned in tests/preview/page_validator)"
  mkdir -p "$MLI_PAGE_VALIDATOR_DIR"
  cp "$MLI_ROOT/tests/preview/page_validator/package.json" "$lock" "$MLI_PAGE_VALIDATOR_DIR/"
  (cd "$MLI_PAGE_VALIDATOR_DIR" && mli_quiet "npm ci" npm ci --no-audit --no-fund)
}

# mli_quiet LABEL COMMAND...: runs the command with its output in a log;
# prints the log only when the command fails.
mli_quiet() {
  local label="$1"
  shift
  local log
  log="$(mktemp)"
  local status=0
  "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    rm -f "$log"
    return 0
  fi
  echo "$label failed:" >&2
  cat "$log" >&2
  rm -f "$log"
  return "$status"
}

# mli_build PRESET [TARGET...]: configures one preset from CMakePresets.json
# and builds the targets named, or everything.
mli_build() {
  local preset="$1"
  shift
  local targets=()
  [ "$#" -gt 0 ] && targets=(--target "$@")
  echo "building $preset"
  (cd "$MLI_ROOT" && mli_quiet "configure ($preset)" cmake --preset "$preset" &&
    mli_quiet "build ($preset)" cmake --build --preset "$preset" -j "$MLI_JOBS" "${targets[@]}")
}

# mli_test PRESET: runs the preset's tests; prints ctest's summary, and the
# output of the failed tests when one fails.
mli_test() {
  local preset="$1"
  local log
  log="$(mktemp)"
  local status=0
  (cd "$MLI_ROOT" && ctest --preset "$preset" -j "$MLI_JOBS" --timeout 600) >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    # The output of the failed tests and the summary; not a line per passing test.
    grep -v -E '^ +Start +[0-9]+:|Test +#[0-9]+: .* Passed ' "$log" || true
  else
    grep -E 'tests passed|Total Test time' "$log" || cat "$log"
  fi
  rm -f "$log"
  return "$status"
}
