#!/usr/bin/env bash
# Through a real X server: the parameters dialog and the palette, each opened 250 times by a click
# on its button in the real program, get a window manager's close request from 0 to 10 ms after
# the X server has mapped them (the delay steps by 1 ms from one opening to the next). Every
# request must close its window within 5 s, with the main window free for the next click; at the
# end the program ends with exit code 0 when its main window is closed.
#   closerequest.sh <curvix binary> <closewindow binary>
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

inside_x() { # <work folder> <closewindow binary>, run inside the virtual X server
  local work=$1 closer=$2 app main

  cd "$work"
  "$work/curvix" & app=$!; pids+=("$app")
  main=$(find_window "$app" '^Curvix-QR \(v4\.2\)$') || fail "main window not found"

  race() { # <what> <button x> <caption> <openings>
    local i delay watcher slowest=0 took
    for i in $(seq "$4"); do
      delay=$((i % 11))
      "$closer" --on-map "$3" "$delay" 5 > "$work/race.txt" & watcher=$!
      until grep -qx ready "$work/race.txt"; do
        kill -0 "$watcher" 2>/dev/null || fail "$1: the watcher did not start"
        sleep 0.005
      done
      # The pointer leaves the button first: a move with --sync returns only once it has moved.
      xdotool mousemove --window "$main" 5 5
      xdotool mousemove --sync --window "$main" "$2" 540 click 1
      wait "$watcher" ||
        fail "$1: opening $i, the close request $delay ms after the map: $(grep -vx ready "$work/race.txt")"
      took=$(sed -n 's/^closed after \([0-9]*\) ms$/\1/p' "$work/race.txt")
      [ "${took:-0}" -gt "$slowest" ] && slowest=$took
      for _ in $(seq 250); do
        [ -z "$(others "$app" "$main")" ] && break
        sleep 0.02
      done
      [ -z "$(others "$app" "$main")" ] || fail "$1: opening $i, a window is still on the screen"
    done
    echo "ok: $1, $4 close requests 0 to 10 ms after the map, each honoured within $slowest ms"
  }
  race "parameters dialog" 700 'Параметры графика' 250
  race "palette" 850 'Функции и константы' 250

  "$closer" "$main" || fail "cannot close the main window"
  wait_for_end "$app"
  [ "$code" = 0 ] || fail "closing the main window ended the program with '$code'"
  echo "close request checks passed"
}
inside_x_if_called "$@"

new_work
cp "$1" "$work/curvix"
run_in_x "$(realpath "$2")"
