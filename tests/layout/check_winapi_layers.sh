#!/usr/bin/env bash
# Keeps the libraries of port/winapi in their one direction: user may include the
# headers of gdi, res and kernel; gdi those of res and kernel; res those of kernel;
# kernel only its own. None of them includes a driver's headers. The drivers (x11/,
# null/) include their own headers, user's driver.h, and gdi, res and kernel; nothing
# else of user. Include roots in the build already stop most upward includes; this
# check also catches the ones a relative path ("../user/...") would sneak past them.
# Every violation is reported as FILE:LINE.
#
# usage: check_winapi_layers.sh SOURCE_ROOT
set -u

root="${1:?usage: check_winapi_layers.sh SOURCE_ROOT}"
root="$(cd "$root" && pwd)"
winapi="$root/port/winapi"
libraries=(kernel res gdi user)
drivers=(x11 null)

rank() {
    local i
    for i in "${!libraries[@]}"; do
        [ "${libraries[$i]}" = "$1" ] && { echo "$i"; return; }
    done
    echo -1
}

status=0
report() {
    printf '%s:%s: %s\n' "$1" "$2" "$3" >&2
    status=1
}

# The folder of port/winapi that an include names, as the compiler would find it: next
# to the including file first, then under the include roots ("gdi/dc.h"). Empty when
# the header is not one of port/winapi's.
target_folder() {
    local file_dir="$1" name="$2" path
    if [ -f "$file_dir/$name" ] || [[ "$name" == ../* ]]; then
        path="$(realpath -m "$file_dir/$name")"
    else
        path="$(realpath -m "$winapi/$name")"
    fi
    case "$path" in
    "$winapi"/*/*) path="${path#"$winapi"/}"; path="${path%%/*}" ;;
    *) return ;;
    esac
    [[ " ${libraries[*]} ${drivers[*]} " == *" $path "* ]] && echo "$path"
}

check_file() {
    local file="$1" own="$2" rel line text name target own_rank target_rank
    rel="${file#"$root"/}"
    while IFS=: read -r line text; do
        [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<]([^\"\>]+)[\"\>] ]] || continue
        name="${BASH_REMATCH[1]}"
        target="$(target_folder "$(dirname "$file")" "$name")"
        [ -n "$target" ] || continue
        [ "$target" = "$own" ] && continue
        own_rank="$(rank "$own")"
        target_rank="$(rank "$target")"
        if [ "$own_rank" -ge 0 ]; then
            if [ "$target_rank" -lt 0 ]; then
                report "$rel" "$line" "$own includes \"$name\" of the driver $target: the libraries know drivers only through user/driver.h"
            elif [ "$target_rank" -gt "$own_rank" ]; then
                report "$rel" "$line" "$own includes \"$name\" of $target, which stands above it (user -> gdi -> res -> kernel)"
            fi
        else
            if [ "$target_rank" -lt 0 ]; then
                report "$rel" "$line" "the driver $own includes \"$name\" of the driver $target"
            elif [ "$target" = user ] && [ "$(realpath -m "$winapi/$name")" != "$winapi/user/driver.h" ] &&
                [ "$(realpath -m "$(dirname "$file")/$name")" != "$winapi/user/driver.h" ]; then
                report "$rel" "$line" "the driver $own includes \"$name\": of user, drivers use driver.h only"
            fi
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file")
}

for own in "${libraries[@]}" "${drivers[@]}"; do
    [ -d "$winapi/$own" ] || continue
    while IFS= read -r -d '' file; do
        check_file "$file" "$own"
    done < <(find "$winapi/$own" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0 | sort -z)
done

if [ "$status" -eq 0 ]; then
    echo "port/winapi keeps one direction: user -> gdi -> res -> kernel"
fi
exit "$status"
