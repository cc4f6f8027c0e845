# bash completion for mli: the commands, each command's options and every
# tag name come from mli itself (`mli --completion-words`), from the same
# table that --help prints; here are only the values of options that take a
# fixed set, and file names elsewhere.

# The mli being completed, as typed (`mli`, `./build/release/bin/mli`).
_mli_program="mli"

_mli_words() {
  "$_mli_program" --completion-words "$@" 2>/dev/null
}

# One candidate per line, so that file names with spaces stay whole.
_mli_reply() {
  mapfile -t COMPREPLY < <(compgen "$@")
}

# One line of words, as compgen -W takes them.
_mli_command_list() {
  echo $(_mli_words)
}

# The options of one command.
_mli_options() {
  echo $(_mli_words "$1")
}

# What follows an option that takes a value: 0 when it takes none.
_mli_value() {
  case "$1" in
    --into) _mli_reply -W "scene editor" -- "$2" ;;
    --format) _mli_reply -W "glb gltf" -- "$2" ;;
    --tag) _mli_reply -W "$(_mli_words --tag)" -- "$2" ;;
    -j | --jobs | --select | --depth | --size | --columns | --threads) COMPREPLY=() ;;
    --help-dir | --maps | --html | --copy-maps) _mli_reply -d -- "$2" ;;
    -o | --output | --plugin) _mli_reply -f -- "$2" ;;
    *) return 1 ;;
  esac
  return 0
}

_mli() {
  local current="${COMP_WORDS[COMP_CWORD]}"
  local previous="${COMP_WORDS[COMP_CWORD - 1]}"
  _mli_program="${COMP_WORDS[0]}"
  local commands command="" word
  commands=" $(_mli_command_list) "
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    if [[ "$word" == help ]]; then
      # `mli help CMD`: the commands again.
      _mli_reply -W "$commands" -- "$current"
      return
    fi
    case "$commands" in
      *" $word "*)
        command="$word"
        break
        ;;
    esac
  done

  if [ -z "$command" ]; then
    _mli_reply -W "$commands help --help --version" -- "$current"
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
