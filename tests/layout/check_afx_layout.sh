#!/usr/bin/env bash
# Keeps port/afx on the Win32 API: the framework builds on both targets, so it may
# include Win32's own headers (<windows.h>, <tchar.h>, <commctrl.h>, <shellapi.h>: ours
# on Linux, the toolchain's on Windows), the C++ standard library, its own headers and
# port/neutral, and nothing of port/winapi's libraries or drivers. port/neutral in turn
# includes only the standard library and its own headers, not even <windows.h>, so that
# it builds beside either target's Win32 headers. On Linux afx links port/winapi, whose
# include roots are then on its path too, so this check is what keeps their headers out.
# Every violation is reported as FILE:LINE.
#
# usage: check_afx_layout.sh SOURCE_ROOT
set -u

root="${1:?usage: check_afx_layout.sh SOURCE_ROOT}"
root="$(cd "$root" && pwd)"
afx="$root/port/afx"
neutral="$root/port/neutral"

# The Win32 headers the framework may name: those of the real API that port/winapi's
# include/ provides under the same names.
win32_headers=" windows.h tchar.h commctrl.h shellapi.h "

# shellcheck source=std_headers.sh source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/std_headers.sh"

status=0
report() {
    printf '%s:%s: %s\n' "$1" "$2" "$3" >&2
    status=1
}

# Whether a quoted include names a header inside one of the given folders: next to the
# including file first (as the compiler looks), else under port/ ("neutral/utf.h").
quoted_in() {
    local file_dir="$1" name="$2" path folder
    shift 2
    if [ -f "$file_dir/$name" ] || [[ "$name" == ../* ]]; then
        path="$(realpath -m "$file_dir/$name")"
    else
        path="$(realpath -m "$root/port/$name")"
        [[ "$name" == neutral/* && -f "$path" ]] || return 1
    fi
    for folder in "$@"; do
        [[ "$path" == "$folder"/* && -f "$path" ]] && return 0
    done
    return 1
}

# check_folder FOLDER LABEL WIN32_ALLOWED RULE QUOTED_FOLDER...
check_folder() {
    local folder="$1" label="$2" win32="$3" rule="$4" file rel line text name
    shift 4
    [ -d "$folder" ] || return 0
    while IFS= read -r -d '' file; do
        rel="${file#"$root"/}"
        while IFS=: read -r line text; do
            if [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
                name="${BASH_REMATCH[1]}"
                [[ "$std_headers" == *" $name "* ]] && continue
                [ "$win32" = yes ] && [[ "$win32_headers" == *" $name "* ]] && continue
                report "$rel" "$line" "$label includes <$name>: $rule"
            elif [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
                name="${BASH_REMATCH[1]}"
                quoted_in "$(dirname "$file")" "$name" "$@" && continue
                report "$rel" "$line" "$label includes \"$name\": $rule"
            else
                report "$rel" "$line" "include that cannot be checked: ${text#"${text%%[![:space:]]*}"}"
            fi
        done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file")
    done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0 | sort -z)
}

check_folder "$afx" afx yes \
    "only Win32's headers, the C++ standard library, port/afx's own headers and port/neutral" "$afx" "$neutral"
check_folder "$neutral" neutral no "only the C++ standard library and port/neutral's own headers" "$neutral"

if [ "$status" -eq 0 ]; then
    echo "port/afx sees only the Win32 API and port/neutral; port/neutral sees no platform"
fi
exit "$status"
