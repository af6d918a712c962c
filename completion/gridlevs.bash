# bash completion for gridlevs: its options, the --screen modes and --format values, pictures for
# --snapshot, and grid files (*.CSV first).
# Installed as share/bash-completion/completions/gridlevs; works without bash-completion's
# helpers too (`source` this file).

_gridlevs_options=(--screen= --snapshot= --map-only --dump= --batch= --format= --convert= --levels=
  --help --version)
_gridlevs_screens=(auto kitty inline sixel symbols window none)

_gridlevs_formats=(png svg)

# Grid files: *.CSV in any case first, then folders, then every other file.
_gridlevs_grids() {
  local f
  compopt -o filenames 2>/dev/null
  local -a csv=() folders=() others=()
  while IFS= read -r f; do
    if [[ -d $f ]]; then
      folders+=("$f")
    elif [[ ${f,,} == *.csv ]]; then
      csv+=("$f")
    else
      others+=("$f")
    fi
  done < <(compgen -f -- "$1" | LC_ALL=C sort)
  COMPREPLY+=("${csv[@]}" "${folders[@]}" "${others[@]}")
}

# The option a (possibly shortened) name stands for, or nothing when it is unknown or ambiguous.
_gridlevs_option() {
  local o found=""
  for o in "${_gridlevs_options[@]}"; do
    o=${o%=}
    [[ $o == "$1" ]] && { echo "$o"; return; }
    if [[ $o == "$1"* ]]; then
      [[ -n $found ]] && return
      found=$o
    fi
  done
  echo "$found"
}

# What an option's value may be: the words to offer for $2 after option $1.
_gridlevs_value() {
  local f
  case $1 in
    --screen) mapfile -t COMPREPLY < <(compgen -W "${_gridlevs_screens[*]}" -- "$2") ;;
    --format) mapfile -t COMPREPLY < <(compgen -W "${_gridlevs_formats[*]}" -- "$2") ;;
    --batch)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$2" | LC_ALL=C sort)
      ;;
    --snapshot)
      compopt -o filenames 2>/dev/null
      # Pictures first, then folders.
      local -a folders=()
      while IFS= read -r f; do
        if [[ -d $f ]]; then
          folders+=("$f")
        elif [[ ${f,,} == *.png || ${f,,} == *.svg ]]; then
          COMPREPLY+=("$f")
        fi
      done < <(compgen -f -- "$2" | LC_ALL=C sort)
      COMPREPLY+=("${folders[@]}")
      ;;
    --dump | --convert) _gridlevs_grids "$2" ;;
    --levels) ;;
  esac
}

_gridlevs() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev="" i option="" prefix=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  # Offered in the order given (grid files first), not sorted again.
  compopt -o nosort 2>/dev/null

  # After "--" every word is a file.
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == -- ]]; then
      _gridlevs_grids "$cur"
      return 0
    fi
  done

  # "--screen=ki" reaches here as --screen, =, ki (bash breaks words at "="), or whole where
  # "=" is not a word break; "--screen ki" names the value in the next word.
  if [[ $cur == = ]]; then
    option=$prev
    cur=""
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == --*=* ]]; then
    option=${cur%%=*}
    prefix=$option=
    cur=${cur#*=}
  elif [[ $prev == --?* && " ${_gridlevs_options[*]} " == *" $(_gridlevs_option "$prev")= "* ]]; then
    option=$prev
  fi
  if [[ -n $option ]]; then
    option=$(_gridlevs_option "$option")
    [[ -n $option ]] || return 0
    _gridlevs_value "$option" "$cur"
    if [[ -n $prefix ]]; then
      COMPREPLY=("${COMPREPLY[@]/#/$prefix}")
    fi
    return 0
  fi

  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "${_gridlevs_options[*]} -h -V" -- "$cur")
    # An option that takes a value is completed to its "=", with no blank after it.
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return 0
  fi
  _gridlevs_grids "$cur"
}

complete -F _gridlevs gridlevs
