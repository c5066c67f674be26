# Writes the replay script of the ten-finger screenshot to OUTPUT: ten fingers come down
# side by side, slide apart and down in a slight curve, and the picture is taken while
# they are still down, so that the list shows all ten contacts; then they lift.
#   cmake -DOUTPUT=ten-fingers.txt -P make_ten_fingers.cmake
if(NOT OUTPUT)
  message(FATAL_ERROR "usage: cmake -DOUTPUT=FILE -P make_ten_fingers.cmake")
endif()

# The window's client area sits at (100, 100) on the screen and is 800 x 450; the list
# of contacts takes the top 200 pixels, so the trails start below it.
set(left 100)
set(top 100)
set(steps 20)
set(script "# Ten fingers slide apart; written by make_ten_fingers.cmake.\n")
string(APPEND script "move-window ${left} ${top}\nresize-window 800 450\nwait 300\n")

# Report 0 puts the fingers down, 1..steps move them, the last one lifts them where
# they stopped.
math(EXPR lift "${steps} + 1")
foreach(report RANGE ${lift})
  set(step ${report})
  if(report EQUAL lift)
    set(step ${steps})
    set(kind up)
    # The list is refreshed ten times a second: let it catch up before the picture.
    string(APPEND script "wait 150\nsnapshot ten-fingers-screen.png\n")
  elseif(report EQUAL 0)
    set(kind down)
  else()
    set(kind move)
  endif()
  set(line "touch")
  foreach(finger RANGE 9)
    # Fingers start 60 pixels apart, the outer ones a little lower (as a hand's are),
    # fan out sideways, move 8 pixels down a step and bend a little to the right.
    math(EXPR spread "2 * ${finger} - 9")
    math(EXPR x "${left} + 130 + 60 * ${finger} + ${spread} * ${step} / 2 + ${step} * ${step} / 20")
    math(EXPR y "${top} + 200 + ${spread} * ${spread} * 3 / 4 + 8 * ${step}")
    math(EXPR id "${finger} + 1")
    set(flags ${kind})
    if(finger EQUAL 0)
      string(APPEND flags "|primary")
    endif()
    string(APPEND line " ${id} ${x}00 ${y}00 ${flags}")
  endforeach()
  string(APPEND script "${line}\nwait 20\n")
endforeach()
string(APPEND script "wait 200\n")
file(WRITE ${OUTPUT} "${script}")
