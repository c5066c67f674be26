# Sourced by the X11 scripts: waits for a state instead of sleeping a fixed time.
#   wait_for TENTHS COMMAND [ARG...]
# runs COMMAND every tenth of a second until it succeeds (status 0) or TENTHS tries have
# failed (status 1).
wait_for() {
  local tries="$1"
  shift
  local i
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# How many visible windows the process has (the main window, a popup menu, a dialog).
visible_windows_of() {
  xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l
}

# Whether the process shows at least N visible windows.
shows_windows() {
  [ "$(visible_windows_of "$1")" -ge "$2" ]
}

# Whether the X input focus is on the window.
has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# The colour of one pixel of a window as ImageMagick names it ("#FFFFFF").
pixel_of() {
  import -window "$1" -crop "1x1+$2+$3" txt:- 2>/dev/null | tail -n1 | grep -o '#[0-9A-F]\{6\}' | head -n1
}

# Whether a pixel of the window is the given colour.
pixel_is() {
  [ "$(pixel_of "$1" "$2" "$3")" = "$4" ]
}
