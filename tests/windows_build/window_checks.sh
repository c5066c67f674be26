# shellcheck shell=bash
# The checks of Mirel's first window on a screenshot, shared by the Wine runs (sourced).
#   check_hint_window SHOT X Y WIDTH HEIGHT
# X, Y, WIDTH and HEIGHT are the client window's place on the screenshot. It prints one
# line with the figures and one per failed check; its status is 1 when a check failed.
# The clear button's border and label sit at the top left (a button that was never
# painted is a dark block there), the hint text below it, and the bottom right corner is
# the white background.

# dark_pixels SHOT W H X Y: the number of dark pixels (text, borders) in a region.
dark_pixels() {
  convert "$1" -crop "$2x$3+$4+$5" +repage -colorspace Gray -threshold 50% -negate \
    -format '%[fx:round(mean*w*h)]' info:
}

check_hint_window() {
  local shot="$1" x="$2" y="$3" width="$4" height="$5" button hint rest fail=0
  button="$(dark_pixels "$shot" 70 34 "$x" "$y")"
  hint="$(dark_pixels "$shot" 260 70 "$x" $((y + 34)))"
  rest="$(dark_pixels "$shot" 200 100 $((x + width - 210)) $((y + height - 110)))"
  echo "window ${width}x${height} at ${x},${y}; dark pixels: button $button, hint $hint, bottom right $rest; screenshot $shot"
  [ "$button" -ge 30 ] || { echo "no clear button at the top left"; fail=1; }
  [ "$button" -le 1000 ] || { echo "the clear button is not painted"; fail=1; }
  [ "$hint" -ge 150 ] || { echo "no hint text below the button"; fail=1; }
  [ "$rest" -le 10 ] || { echo "the background is not white"; fail=1; }
  return "$fail"
}
