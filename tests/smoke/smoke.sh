#!/usr/bin/env bash
# Starts the real program under a virtual X server, finds its main window by its caption and
# closes it as a window manager would; the program must end with exit code 0. On the way: a
# second start from the same path is refused with its stop box and exit code 0, while a copy
# at another path runs; and keys typed through the X server reach the fields as a user types
# them: the Insert key switches formula field 1 to overwriting, a bound typed as "-1" and Tab
# starts the plot at -1.0, read back from the exported page.
#   smoke.sh <curvix binary> <closewindow binary>
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

inside_x() { # <work folder> <closewindow binary>, run inside the virtual X server
  local work=$1 closer=$2

  # A click at a point of the main window's client area (no window manager: no frame around it).
  click() { # <x> <y>
    xdotool mousemove --sync --window "$main" "$1" "$2" click 1
  }

  cd "$work"
  "$work/a/curvix" & first=$!; pids+=("$first")
  main=$(find_window "$first" '^Curvix-QR \(v4\.2\)$') || fail "main window not found"

  "$work/a/curvix" & second=$!; pids+=("$second")
  stop=$(find_window "$second" '^Стоп$') || fail "the second start shows no stop box"
  "$closer" "$stop" || fail "cannot close the stop box"
  wait_for_end "$second"
  [ "$code" = 0 ] || fail "refused second start ended with '$code'"
  kill -0 "$first" 2>/dev/null || fail "the first instance ended with the refusal"

  "$work/b/curvix" & copy=$!; pids+=("$copy")
  other=$(find_window "$copy" '^Curvix-QR \(v4\.2\)$') || fail "a copy at another path does not run"
  "$closer" "$other" || fail "cannot close the copy's window"
  wait_for_end "$copy"
  [ "$code" = 0 ] || fail "the copy ended with '$code'"

  # Formula field 1: "2+x", Home, Insert (the toggle goes off), "5" overwrites the "2".
  click 150 512
  xdotool type --delay 60 '2+x'
  xdotool key --delay 60 Home Insert
  xdotool type --delay 60 '5'
  # The lower bound: a click puts the caret at the start, "-1" begins a new number, Tab leaves.
  click 235 582
  xdotool type --delay 60 -- '-1'
  xdotool key --delay 60 Tab
  # Plot, then save: the clicks are handled one after the other, the page is written before the
  # box that says so.
  click 736 582
  click 887 582
  page="$work/a/GRAPH/Graph.html"
  wait_for_text "$page" '</HTML>' || fail "no exported page"
  row='<td  width="40" align="center">1</td><td  width="50" align="Center">-1.0</td>'
  row+='<td  width="270" align="center">4.00</td>'
  grep -aqF '<td  width="270" align="center">5+x</td>' "$page" ||
    fail "formula 1 is not 5+x: $(grep -a -m 1 'class="tblh"' "$page")"
  grep -aqF "$row" "$page" || fail "the plot does not start at -1.0: $(grep -a -m 1 'class="tblr"' "$page")"
  # The saved message: the program's other visible window, closed as a window manager would.
  box=$(wait_for_other "$first" "$main") || fail "no saved message"
  "$closer" "$box" || fail "cannot close the saved message"

  "$closer" "$main" || fail "cannot close the main window"
  wait_for_end "$first"
  [ "$code" = 0 ] || fail "closing the main window ended with '$code'"

  size=$(stat -c %s "$work/a/userfun.txt") || fail "no formula list beside the program"
  [ "$size" = 56 ] || fail "formula list of $size bytes"
  [ -d "$work/a/GRAPH" ] || fail "no export folder beside the program"
  echo "smoke test passed"
}
inside_x_if_called "$@"

new_work
# The instance locks are kept per program path, and the two copies have paths of their own.
mkdir "$work/a" "$work/b"
cp "$1" "$work/a/curvix"
cp "$1" "$work/b/curvix"
run_in_x "$(realpath "$2")"
