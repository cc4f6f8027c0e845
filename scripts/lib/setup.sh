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
# chromium and python3 run the library page's test; python3-jsonschema
# validates the tool's JSON documents against docs/schemas.
MLI_PACKAGES=(cmake g++ make libgtest-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev rapidjson-dev libstb-dev
  tmux scdoc fonts-dejavu-core python3 chromium python3-jsonschema)

# Test tools from npm, each pinned with its checksums in a folder of tests/
# (package.json and package-lock.json) and installed with `npm ci` into a
# folder of build/ (ignored by git); node from Debian when missing.
# mli_install_npm_pinned SOURCE DIR FILE: installs unless DIR/FILE exists and
# the lock is unchanged.
mli_install_npm_pinned() {
  local source="$MLI_ROOT/$1" dir="$2" file="$3"
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    mli_install_packages nodejs npm
  fi
  if [ -e "$dir/$file" ] && cmp -s "$source/package-lock.json" "$dir/package-lock.json"; then
    return 0
  fi
  echo "installing: npm packages as pinned in $1"
  mkdir -p "$dir"
  cp "$source/package.json" "$source/package-lock.json" "$dir/"
  # npm ci installs exactly the locked versions and checks their integrity hashes.
  (cd "$dir" && mli_quiet "npm ci" npm ci --no-audit --no-fund)
}

# The glTF validator for the export tests.
MLI_VALIDATOR_DIR="$MLI_ROOT/build/tools"
export MLI_VALIDATOR_DIR
mli_install_validator() {
  mli_install_npm_pinned tests/export/validator "$MLI_VALIDATOR_DIR" \
    node_modules/gltf-validator/package.json
}

# html-validate for the library page's test.
MLI_PAGE_VALIDATOR_DIR="$MLI_ROOT/build/page-validator"
export MLI_PAGE_VALIDATOR_DIR
mli_install_page_validator() {
  mli_install_npm_pinned tests/preview/page_validator "$MLI_PAGE_VALIDATOR_DIR" \
    node_modules/.bin/html-validate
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
