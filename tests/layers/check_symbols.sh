#!/usr/bin/env bash
# Every library of the program names only what it defines itself, what the
# layers below it define, or what comes from outside (the toolkit, the C and
# C++ libraries): a name that only a layer above or beside it defines would
# link only by the order of the libraries on the command line. And none
# defines one of the toolkit's own functions or variables again: the toolkit
# is changed by subclasses, and a second definition of one of its names
# holds only while the toolkit is a shared library.
# A function whose calls from the toolkit the link wraps (-Wl,--wrap) is
# not defined again either: the program's gate for those calls is
# __wrap_<name>, which one library defines, and only for a name the link
# wraps.
# Usage: check_symbols.sh [--wrapped=name,...] layer=library.a[:lower,layers] ...
#   e.g. engine=libengine.a netclient=libnetclient.a:engine
set -u
declare -A archive below
layers=()
wrapped=()
for arg in "$@"; do
  if [[ $arg == --wrapped=* ]]; then
    IFS=, read -r -a wrapped <<<"${arg#--wrapped=}"
    continue
  fi
  name=${arg%%=*}
  rest=${arg#*=}
  archive[$name]=${rest%%:*}
  below[$name]=""
  [[ $rest == *:* ]] && below[$name]=${rest#*:}
  layers+=("$name")
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Global definitions: every type letter but U, local ones (lower case) apart
# from weak and unique globals.
for l in "${layers[@]}"; do
  nm -P --defined-only "${archive[$l]}" | awk 'NF >= 2 && $2 ~ /^([A-TV-Z]|[uvwi])$/ { print $1 }' | sort -u >"$tmp/$l.defined"
  nm -P -u "${archive[$l]}" | awk 'NF >= 2 { print $1 }' | sort -u >"$tmp/$l.named"
done
failed=0
for l in "${layers[@]}"; do
  allowed=("$tmp/$l.defined")
  IFS=, read -r -a lower <<<"${below[$l]}"
  for b in "${lower[@]}"; do [ -n "$b" ] && allowed+=("$tmp/$b.defined"); done
  forbidden=()
  for other in "${layers[@]}"; do
    [ "$other" = "$l" ] && continue
    [[ ",${below[$l]}," == *",$other,"* ]] && continue
    forbidden+=("$tmp/$other.defined")
  done
  [ ${#forbidden[@]} -eq 0 ] && continue
  sort -u "${allowed[@]}" >"$tmp/allowed"
  sort -u "${forbidden[@]}" | comm -23 - "$tmp/allowed" >"$tmp/above"
  comm -12 "$tmp/$l.named" "$tmp/above" >"$tmp/wrong"
  if [ -s "$tmp/wrong" ]; then
    failed=1
    echo "$l names what only a layer above or beside it defines:"
    c++filt <"$tmp/wrong" | sed 's/^/  /'
  else
    echo "$l: names nothing of a layer above or beside it"
  fi
done
for l in "${layers[@]}"; do
  # Inline functions of the toolkit's headers come out weak; a strong
  # definition inside its namespace is the program's own.
  nm -P --defined-only "${archive[$l]}" | awk 'NF >= 2 && $2 ~ /^[TDBR]$/ { print $1 }' | c++filt |
    grep '^FX::' | sort -u >"$tmp/toolkit"
  if [ -s "$tmp/toolkit" ]; then
    failed=1
    echo "$l defines the toolkit's own names:"
    sed 's/^/  /' "$tmp/toolkit"
  else
    echo "$l: defines nothing of the toolkit's"
  fi
done
# The gates of wrapped toolkit functions: each name the link wraps has its
# gate in one library, and no library gates a name the link leaves alone.
for l in "${layers[@]}"; do
  nm -P --defined-only "${archive[$l]}" | awk 'NF >= 2 && $2 ~ /^[TDBR]$/ && $1 ~ /^__wrap_/ { print substr($1, 8) }' |
    sort -u >"$tmp/$l.gates"
done
for name in "${wrapped[@]}"; do
  holders=$(grep -lx -- "$name" "$tmp"/*.gates | xargs -r -n1 basename | sed 's/\.gates$//' | tr '\n' ' ')
  if [ "$(wc -w <<<"$holders")" -ne 1 ]; then
    failed=1
    echo "the link wraps $(c++filt "$name"), gated in one library, but here in: ${holders:-none}"
  else
    echo "${holders% }: gates the calls to $(c++filt "$name"), which the link wraps"
  fi
done
for l in "${layers[@]}"; do
  while read -r name; do
    [[ " ${wrapped[*]} " == *" $name "* ]] && continue
    failed=1
    echo "$l defines a gate of $(c++filt "$name") that the link does not wrap"
  done <"$tmp/$l.gates"
done
exit $failed
