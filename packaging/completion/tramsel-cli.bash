# SPDX-License-Identifier: GPL-3.0-or-later
# bash completion for tramsel-cli: its options, the values of --case, the
# ids of the directory's passes after --id, and directories. The option lists
# below must hold exactly the options that "tramsel-cli --help" lists
# (scripts/test-package compares them): one that takes a value goes into the
# first list, a switch into the second. After "--" only a directory follows.

_tramsel_cli() {
  local with_value="--mask --replace --with --before-frontback --case --delete-front
    --delete-back --add-ext --swap-ext --to --series --insert --at --by-date --id"
  local switches="--frontback --photos --undo --history --no-journal --dry-run -n --json --help -h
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

  # The words before this one: where "--" ended the options, and the
  # directory given so far (the word that is neither an option nor a value).
  local i word ended=0 directory=""
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if ((ended)) || [[ $word != -?* ]]; then
      [[ -z $directory ]] && directory=$word
    elif [[ $word == -- ]]; then
      ended=1
    elif [[ " ${with_value//$'\n'/ } " == *" $word "* ]]; then
      ((i++))
      [[ ${COMP_WORDS[i]} == "=" ]] && ((i++))
    fi
  done

  if ((!ended)) && ((COMP_CWORD > 1)) && [[ " ${with_value//$'\n'/ } " == *" $option "* ]]; then
    # The word after an option that takes a value is that value.
    COMPREPLY=()
    if [[ $option == --case ]]; then
      mapfile -t COMPREPLY < <(compgen -W "$cases" -- "$current")
    elif [[ $option == --id ]]; then
      # The first word of each line of the directory's history is its id.
      [[ $directory == "~"* ]] && directory=$HOME${directory:1}
      local ids
      ids=$("${COMP_WORDS[0]}" --history -- "${directory:-.}" 2>/dev/null | cut -d ' ' -f 1)
      mapfile -t COMPREPLY < <(compgen -W "$ids" -- "$current")
    fi
    return
  fi

  if ((!ended)) && [[ $current == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$with_value $switches" -- "$current")
  else
    # The directory to work in.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$current")
  fi
}

complete -F _tramsel_cli tramsel-cli
