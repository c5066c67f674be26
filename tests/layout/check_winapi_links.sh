#!/usr/bin/env bash
# The link graph of port/winapi's libraries runs one way: no symbol a library needs may
# come from a library above it. Given the archives from the bottom up (kernel, res, gdi,
# user), reports every symbol that one of them leaves undefined and a higher one
# defines, as LIBRARY: needs SYMBOL from HIGHER.
#
# usage: check_winapi_links.sh NM ARCHIVE...
set -u
nm_tool="${1:?usage: check_winapi_links.sh NM ARCHIVE...}"
shift
archives=("$@")
[ "${#archives[@]}" -ge 2 ] || { echo "usage: check_winapi_links.sh NM ARCHIVE..." >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

name_of() { basename "$1" .a; }

for i in "${!archives[@]}"; do
    a="${archives[$i]}"
    [ -f "$a" ] || { echo "no such archive: $a" >&2; exit 2; }
    # Symbols defined (text, data, bss, read-only, weak, unique) and those left undefined.
    "$nm_tool" --defined-only "$a" 2>/dev/null | awk 'NF >= 3 && $2 ~ /^[TDBRVWu]$/ { print $3 }' | sort -u >"$work/def$i"
    "$nm_tool" --undefined-only "$a" 2>/dev/null | awk '$1 == "U" { print $2 }' | sort -u >"$work/und$i"
done

status=0
for i in "${!archives[@]}"; do
    for ((j = i + 1; j < ${#archives[@]}; j++)); do
        while IFS= read -r symbol; do
            [ -n "$symbol" ] || continue
            printf '%s: needs %s from %s\n' "$(name_of "${archives[$i]}")" \
                "$(printf '%s\n' "$symbol" | c++filt)" "$(name_of "${archives[$j]}")" >&2
            status=1
        done < <(comm -12 "$work/und$i" "$work/def$j")
    done
done

if [ "$status" -eq 0 ]; then
    echo "no library of port/winapi needs a symbol from one above it"
fi
exit "$status"
