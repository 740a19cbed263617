# bash completion for cssfilter, the command-line host of the CSS filter.
# Installed as share/bash-completion/completions/cssfilter.

_cssfilter() {
  local cur prev words cword
  _init_completion 2>/dev/null || {
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  }
  local commands="import export pack roundtrip dump info help"

  if ((cword == 1)); then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi

  local command=${words[1]}
  case $prev in
    --encoding)
      COMPREPLY=($(compgen -W "auto utf-8 ansi utf-16" -- "$cur"))
      return
      ;;
    --dpi)
      COMPREPLY=($(compgen -W "96 120 144 192" -- "$cur"))
      return
      ;;
    --parent)
      return
      ;;
    -o | --output)
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
  esac

  local options
  case $command in
    import) options="-o --output --print --json --encoding -q --quiet --help" ;;
    export) options="-o --output --skip-unexportable --dpi -v --verbose -q --quiet --help" ;;
    pack) options="-o --output --parent --raw -q --quiet --help" ;;
    roundtrip) options="-o --output --parent --raw --skip-unexportable --encoding -q --quiet --help" ;;
    dump | info) options="--json --help" ;;
    help)
      COMPREPLY=($(compgen -W "$commands exit-codes" -- "$cur"))
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -o filenames -F _cssfilter cssfilter
