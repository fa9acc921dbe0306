#!/usr/bin/env bash
# Every library of the program names only what it defines itself, what the
# layers below it define, or what comes from outside (the toolkit, the C and
# C++ libraries): a name that only a layer above or beside it defines would
# link only by the order of the libraries on the command line. And none
# defines one of the toolkit's own functions or variables again: the toolkit
# is changed by subclasses, and a second definition of one of its names
# holds only while the toolkit is a shared library.
# Usage: check_symbols.sh layer=library.a[:lower,layers] ...
#   e.g. engine=libengine.a netclient=libnetclient.a:engine
set -u
declare -A archive below
layers=()
for arg in "$@"; do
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
exit $failed
