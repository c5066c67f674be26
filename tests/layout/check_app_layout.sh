#!/usr/bin/env bash
# Keeps the application code target-blind: app/ ui/ render/ touch/ may not test which
# platform or compiler they are built for, and may include only <windows.h>, the C++
# standard library, port/afx headers and the project's own headers (res/resource.h and
# the headers of app/ ui/ render/ touch/). Every violation is reported as FILE:LINE.
#
# usage: check_app_layout.sh SOURCE_ROOT
set -u

root="${1:?usage: check_app_layout.sh SOURCE_ROOT}"
root="$(cd "$root" && pwd)"
app_dirs=(app ui render touch)

# The one Win32 header the application may name; everything else of Win32 reaches it
# through port/afx.
win32_headers=" windows.h "

# The C++ standard library, with the C headers it carries ($std_headers).
# shellcheck source=std_headers.sh source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/std_headers.sh"

# Macros that tell targets or compilers apart.
target_macros='_WIN32|_WIN64|WIN32|__linux__|__linux|__unix__|__unix|__APPLE__|__CYGWIN__|_MSC_VER|__MINGW32__|__MINGW64__|__GNUC__|__clang__'

status=0
report() {
    printf '%s:%s: %s\n' "$1" "$2" "$3" >&2
    status=1
}

allowed_path() {
    case "$1" in
    "$root"/port/afx/*.h | "$root"/touch/* | "$root"/render/* | "$root"/ui/* | "$root"/app/*) return 0 ;;
    "$root"/res/resource.h) return 0 ;;
    *) return 1 ;;
    esac
}

# Whether a quoted include names an allowed project header; the first existing candidate,
# as the compiler would search them, decides. A header that is not written yet passes if
# its path alone places it in an allowed folder ("render/compose_frame.h"); a bare name
# that is found nowhere does not.
quoted_include_ok() {
    local file_dir="$1" name="$2" candidate
    for candidate in "$file_dir/$name" "$root/$name" "$root/port/afx/$name" "$root/touch/$name" \
        "$root/render/$name" "$root/ui/$name" "$root/app/$name" "$root/res/$name"; do
        [ -f "$candidate" ] || continue
        allowed_path "$(realpath "$candidate")"
        return
    done
    if [[ "$name" == ../* ]]; then
        allowed_path "$(realpath -m "$file_dir/$name")"
    else
        [[ "$name" == */* ]] && allowed_path "$(realpath -m "$root/$name")"
    fi
}

angle_include_ok() {
    local name="$1"
    [[ "$win32_headers" == *" $name "* ]] && return 0
    [[ "$std_headers" == *" $name "* ]] && return 0
    # port/afx is on the include path, so its headers may also be named with <>.
    [[ "$name" == *.h && "$name" != */* && -f "$root/port/afx/$name" ]] && return 0
    return 1
}

# Prints LINE<TAB>DIRECTIVE<TAB>TEXT for every preprocessor line of a file, with its
# continuation lines joined and its comments removed.
directives() {
    awk '
    function emit(   t) {
        t = text
        gsub(/\/\*[^*]*\*+([^\/*][^*]*\*+)*\//, " ", t)   # /* ... */ on the line
        sub(/\/\/.*$/, "", t)                            # // ... to the end
        if (match(t, /^[ \t]*#[ \t]*[a-z_]+/)) {
            d = substr(t, RSTART, RLENGTH)
            sub(/^[ \t]*#[ \t]*/, "", d)
            printf "%d\t%s\t%s\n", start, d, t
        }
    }
    {
        sub(/\r$/, "")
        if (pending) { text = text " " $0 } else { text = $0; start = NR }
        if (text ~ /\\$/ && text ~ /^[ \t]*#/) { sub(/\\$/, "", text); pending = 1; next }
        pending = 0
        if (text ~ /^[ \t]*#/) emit()
    }
    END { if (pending) emit() }
    ' "$1"
}

for dir in "${app_dirs[@]}"; do
    [ -d "$root/$dir" ] || continue
    while IFS= read -r -d '' file; do
        rel="${file#"$root"/}"
        file_dir="$(dirname "$file")"
        while IFS=$'\t' read -r line directive text; do
            case "$directive" in
            include | include_next | import)
                if [[ "$text" =~ \<([^\>]+)\> ]] && [[ "$text" != *'"'* ]]; then
                    name="${BASH_REMATCH[1]}"
                    angle_include_ok "$name" || report "$rel" "$line" "includes <$name>: only <windows.h>, the C++ standard library, port/afx and the project's own headers"
                elif [[ "$text" =~ \"([^\"]+)\" ]]; then
                    name="${BASH_REMATCH[1]}"
                    quoted_include_ok "$file_dir" "$name" || report "$rel" "$line" "includes \"$name\": only <windows.h>, the C++ standard library, port/afx and the project's own headers"
                else
                    report "$rel" "$line" "include that cannot be checked: ${text#"${text%%[![:space:]]*}"}"
                fi
                ;;
            *)
                if [[ "$text" =~ (^|[^A-Za-z0-9_])($target_macros)([^A-Za-z0-9_]|$) ]]; then
                    report "$rel" "$line" "#$directive tests the target (${BASH_REMATCH[2]}); keep such checks in port/"
                fi
                ;;
            esac
        done < <(directives "$file")
    done < <(find "$root/$dir" -type f \( -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' \
        -o -name '*.inl' -o -name '*.ipp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.cxx' \) \
        -print0 | sort -z)
done

if [ "$status" -eq 0 ]; then
    echo "application code is target-blind"
fi
exit "$status"
