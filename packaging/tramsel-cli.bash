# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for tramsel-cli: its options, the values of --case, and
# directories. The option lists below must hold exactly the options that
# "tramsel-cli --help" lists (scripts/test-package compares them): one that
# takes a value goes into the first list, a switch into the second.

_tramsel_cli() {
  local with_value="--mask --replace --with --before-frontback --case --delete-front
    --delete-back --add-ext --swap-ext --to --series --insert --at --by-date --id"
  local switches="--frontback --undo --history --no-journal --dry-run -n --json --help -h
    --version -V"
  local cases="keep lower upper title"
  local current=${COMP_WORDS[COMP_CWORD]}
  local option=""
  ((COMP_CWORD > 0)) && option=${COMP_WORDS[COMP_CWORD - 1]}

  # bash splits "--case=ti" at the "=" into "--case", "=" and "ti".
  if [[ $current == "=" ]]; then
    current=""
  elif [[ $option == "=" ]] && ((COMP_CWORD > 1)); then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  fi

  # The word after an option that takes a value is that value.
  if ((COMP_CWORD > 1)) && [[ " ${with_value//$'\n'/ } " == *" $option "* ]]; then
    COMPREPLY=()
    if [[ $option == --case ]]; then
      mapfile -t COMPREPLY < <(compgen -W "$cases" -- "$current")
    fi
    return
  fi

  if [[ $current == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$with_value $switches" -- "$current")
  else
    # The directory to work in.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$current")
  fi
}

complete -F _tramsel_cli tramsel-cli
