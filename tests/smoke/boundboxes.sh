#!/usr/bin/env bash
# Keys typed through a virtual X server into the real program's bound box and formula field, each
# plot read back from the exported page: Backspace and Delete next to the point of the lower bound
# step over it, a paste right after the click that gave the focus begins a new number (also over a
# negative one), a decimal comma is the point, typed or pasted, and formula field 1 refuses a
# character that its Windows-1251 page cannot hold. Undo, by its key or the edit menu's entry, gives
# back the number shown before the change; a typed blank is refused; a paste that is no number
# (by the keys or the middle button) changes nothing, and so does a paste into formula field 1 that
# holds a character the page cannot hold.
#   boundboxes.sh <curvix binary> <closewindow binary>
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

inside_x() { # <work folder> <closewindow binary>, run inside the virtual X server
  local work=$1 closer=$2 app main exports=0

  cd "$work"
  "$work/curvix" & app=$!; pids+=("$app")
  main=$(find_window "$app" '^Curvix-QR \(v4\.2\)$') || fail "main window not found"

  # A click at a point of the main window's client area (no window manager: no frame around it), by
  # the left button or the one given. The server takes the motion and the click in order; --sync
  # would wait out a motion that a click where the pointer already is never makes.
  click() { xdotool mousemove --window "$main" "$1" "$2" click "${3:-1}"; }
  keys() { xdotool key --delay 100 "$@"; }
  type() { xdotool type --delay 80 -- "$1"; }
  # Closes the program's other visible window (the saved message) and gives the main window the
  # keyboard back, which no window manager does here.
  close_box() {
    local box
    box=$(wait_for_other "$app" "$main") || fail "no saved message"
    "$closer" "$box" || fail "cannot close the saved message"
    wait_for_no_other "$app" "$main" || fail "the saved message stays on the screen"
    xdotool windowfocus --sync "$main"
  }
  # Plots, exports, and checks the first x of the table and formula 1 on the page.
  expect_plot() { # <first x> <formula 1> <what>
    local page="$work/GRAPH/Graph.html"
    [ "$exports" -gt 0 ] && page="$work/GRAPH/Graph_$exports.html"
    exports=$((exports + 1))
    click 736 582
    click 887 582
    wait_for_text "$page" '</HTML>'
    [ -f "$page" ] || fail "$3: no page (the plot was refused)"
    grep -aqF "<td  width=\"40\" align=\"center\">1</td><td  width=\"50\" align=\"Center\">$1</td>" "$page" ||
      fail "$3: the plot does not start at $1: $(grep -a -m 1 'class="tblr"' "$page")"
    grep -aqF "<td  width=\"270\" align=\"center\">$2</td>" "$page" || fail "$3: formula 1 is not $2"
    close_box
  }
  # Puts a text on the clipboard through formula field 2, which is emptied again.
  clip() { click 150 542; type "$1"; keys ctrl+a ctrl+c ctrl+a BackSpace; }
  # Puts any text on the clipboard or the selection that the middle button pastes, from outside.
  offer() { # <clipboard|primary> <text>
    printf '%s' "$2" | xclip -selection "$1" -t UTF8_STRING -i >/dev/null 2>&1
    sleep 0.3
  }

  click 150 512; type 'x中+1'
  click 375 582; type '60'; keys Tab
  click 235 582; type '12'; keys Tab
  click 235 582; keys End Left Left BackSpace Tab
  expect_plot 12.0 x+1 "Backspace after the point"
  click 235 582; type '12.5'; keys Tab
  click 235 582; keys End Left Left Left Delete Delete Tab
  expect_plot 12.0 x+1 "Delete before the point"
  clip 42
  click 235 582; keys ctrl+v Tab
  expect_plot 42.0 x+1 "paste over 12.00"
  click 235 582; type '-5'; keys Tab
  click 235 582; keys ctrl+v Tab
  expect_plot 42.0 x+1 "paste over -5.00"
  click 235 582; type '3,5'; keys Tab
  expect_plot 3.5 x+1 "a typed comma"
  clip '7,25'
  click 235 582; keys ctrl+v Tab
  expect_plot 7.3 x+1 "a pasted comma" # the table shows x with the step's one decimal

  click 235 582; type '-2'; keys Tab
  click 235 582; type '12'; keys ctrl+z Tab
  expect_plot -2.0 x+1 "Ctrl+Z after typing"
  click 235 582; type '12'; click 235 582 3; keys Down Return Tab # Undo: the menu's first entry
  expect_plot -2.0 x+1 "the edit menu's Undo"
  click 235 582; type ' 5'; keys Tab
  expect_plot 5.0 x+1 "a blank, then 5"
  for text in '−5' '1e5' '1.2.3' '1 2'; do
    offer clipboard "$text"
    click 235 582; keys ctrl+v Tab
  done
  offer primary '1e5'
  click 235 582 2; keys Tab
  expect_plot 5.0 x+1 "pastes that are no number"
  offer primary '8'
  click 235 582 2; keys Tab
  expect_plot 8.0 x+1 "a number pasted by the middle button"
  offer clipboard '2−x'
  click 150 512; keys End ctrl+v
  offer primary '*x−1'
  click 150 512 2
  offer clipboard '*2'
  keys End ctrl+v
  expect_plot 8.0 'x+1*2' "formula 1 after pastes with a minus sign of typesetting"

  "$closer" "$main" || fail "cannot close the main window"
  wait "$app"
  echo "bound box test passed"
}
inside_x_if_called "$@"

new_work
cp "$1" "$work/curvix"
run_in_x "$(realpath "$2")"
