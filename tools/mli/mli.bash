# bash completion for mli: the commands, each command's options, the values
# of options that take a fixed set, and file names elsewhere. A new command
# is one entry in _mli_options (and a line in _mli_value when an option takes
# a value that is not a file).

_mli_commands="materials dump import check export preview"

# One candidate per line, so that file names with spaces stay whole.
_mli_reply() {
  mapfile -t COMPREPLY < <(compgen "$@")
}

# The options of one command.
_mli_options() {
  local batch="-h --help -r --recursive -o --output -j --jobs -q --quiet"
  case "$1" in
    materials) echo "$batch --json --all-fields --recover --select --case-sensitive" ;;
    dump) echo "$batch --json --data --depth --tag --select --case-sensitive" ;;
    import) echo "-h --help --into --cancel --press-help --plugin --help-dir --json" ;;
    check) echo "$batch --maps --select --case-sensitive --json" ;;
    export) echo "$batch --into --maps --select --case-sensitive --format --plugin" ;;
    preview)
      echo "$batch --html --size --columns --maps --select --case-sensitive --one-sheet --threads --plugin"
      ;;
  esac
}

# What follows an option that takes a value: 0 when it takes none.
_mli_value() {
  case "$1" in
    --into) _mli_reply -W "scene editor" -- "$2" ;;
    --format) _mli_reply -W "glb gltf" -- "$2" ;;
    --tag) _mli_reply -W "0x3DAA 0xAFFF MATERIAL_ENTRY" -- "$2" ;;
    -j | --jobs | --select | --depth | --size | --columns | --threads) COMPREPLY=() ;;
    --help-dir | --maps | --html) _mli_reply -d -- "$2" ;;
    -o | --output | --plugin) _mli_reply -f -- "$2" ;;
    *) return 1 ;;
  esac
  return 0
}

_mli() {
  local current="${COMP_WORDS[COMP_CWORD]}"
  local previous="${COMP_WORDS[COMP_CWORD - 1]}"
  local command="" word
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    case " $_mli_commands " in
      *" $word "*)
        command="$word"
        break
        ;;
    esac
  done

  if [ -z "$command" ]; then
    _mli_reply -W "$_mli_commands --help --version" -- "$current"
    return
  fi
  _mli_value "$previous" "$current" && return
  if [[ "$current" == -* ]]; then
    _mli_reply -W "$(_mli_options "$command")" -- "$current"
    return
  fi
  compopt -o filenames 2>/dev/null
  _mli_reply -f -- "$current"
}

complete -F _mli mli
