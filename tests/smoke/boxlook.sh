#!/usr/bin/env bash
# Through a real X server, what the message box and the data-entry dialog show. The real program's
# delete question for a formula of 6,001 characters: the start of the question where it opens, its
# end once its scroll bar has been dragged to the right. Boxes and dialogs that scroll, in each
# style: every scroll bar shown whole, pixel for pixel as it draws itself. The long drop-down list
# opened by a click: with its dropped list, 500 pixels from the list's top down.
#   boxlook.sh <curvix binary> <closewindow binary> <boxlook binary>
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

inside_x() { # <work folder> <closewindow binary> <boxlook binary>, inside the virtual X server
  local work=$1 closer=$2 look=$3

  # Dark pixels of a rectangle of a window as the server shows it; the window's picture goes to
  # the file for a look.
  ink() { # <window> <picture> <x> <y> <width> <height>
    "$look" ink "$@"
  }
  # The same once it differs from a count (the window is drawn, or has been redrawn), waited for
  # at most 30 s, as the other waits of the smoke tests; then the last count.
  ink_other_than() { # <count> <window> <picture> <x> <y> <width> <height>
    local was=$1 now
    shift
    for _ in $(seq 300); do
      now=$(ink "$@")
      [ "$now" != "$was" ] && break
      sleep 0.1
    done
    echo "$now"
  }

  # The delete question: a box of style 2 as wide as the screen, its text in the row from 20 to 39,
  # inside the frame from column 2 to 1277, its scroll bar under it.
  cd "$work" || fail "no work folder"
  printf 'x%s' "$(printf '+x%.0s' $(seq 3000))" > "$work/userfun.txt"
  "$work/curvix" & app=$!; pids+=("$app")
  main=$(find_window "$app" '^Curvix-QR \(v4\.2\)$') || fail "main window not found"
  open_delete_question "$app" "$main"
  start=$(ink_other_than 0 "$question" "$work/question.png" 2 20 100 20)
  [ "$start" -gt 0 ] || fail "the question opens on a blank: no text in its first 100 columns"
  # The bar's handle stands at its left end, after the arrow; dragged to the right, the text follows.
  xdotool mousemove --sync --window "$question" 28 47 mousedown 1 mousemove --sync --window "$question" 1275 47 \
    mouseup 1
  scrolled=$(ink_other_than "$start" "$question" "$work/question-end.png" 2 20 100 20)
  [ "$scrolled" != "$start" ] || fail "dragging the scroll bar did not move the text"
  last=$(ink "$question" "$work/question-end.png" 1178 20 100 20)
  [ "$last" -gt 0 ] || fail "the end of the question is a blank: no text in its last 100 columns"
  echo "ok: delete question, text at its start ($start dark pixels) and at its end ($last)"
  close_in_turn "$closer" "$app" "$question" "$palette" "$main"

  # Boxes and dialogs that scroll: boxlook tells how the server shows each scroll bar.
  for case in tall0 tall1 tall2 wide0 wide1 rows0 rows1 rows2; do
    "$look" show "$case" "$work" > "$work/$case.txt" & shown=$!; pids+=("$shown")
    wait_for_text "$work/$case.txt" "ready $case" || fail "$case: the window does not open"
    grep -q '^bar ' "$work/$case.txt" || fail "$case: no scroll bar"
    if grep -q ' cut$' "$work/$case.txt"; then
      fail "$case: a scroll bar is not shown whole: $(grep ' cut$' "$work/$case.txt" | tr '\n' ';')"
    fi
    "$closer" "$(find_window "$shown" '')" || fail "$case: cannot close the window"
    wait_for_end "$shown"
    [ "$code" = 0 ] || fail "$case: boxlook ended with '$code'"
    echo "ok: $case, $(grep -c '^bar ' "$work/$case.txt") scroll bar(s) shown whole"
  done

  # The long list: a dialog of style 0, no window manager here, so its client area is the window;
  # the list stands at column 130, row 15, 180 by 24.
  "$look" show list "$work" > "$work/list.txt" & shown=$!; pids+=("$shown")
  dialog=$(find_window "$shown" 'Список') || fail "the dialog with the list does not open"
  wait_for_text "$work/list.txt" "ready list" || fail "the dialog with the list is not drawn"
  click_in "$dialog" 220 27
  dropped=$(wait_for_other "$shown" "$dialog") || fail "the list does not drop"
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  local top=$((Y + 15))
  eval "$(xdotool getwindowgeometry --shell "$dropped")"
  [ "$Y" -ge $((top + 23)) ] || fail "the dropped list starts at row $Y, over the list from row $top"
  [ $((Y + HEIGHT - top)) = 500 ] ||
    fail "the list and its dropped list reach $((Y + HEIGHT - top)) pixels down, not 500"
  echo "ok: list and dropped list 500 pixels high (the dropped list $HEIGHT from row $Y)"
  xdotool key Escape
  sleep 0.3
  "$closer" "$dialog" || fail "cannot close the dialog with the list"
  wait_for_end "$shown"
  [ "$code" = 0 ] || fail "the list's dialog ended with '$code'"
  echo "box look checks passed"
}
inside_x_if_called "$@"

new_work
cp "$1" "$work/curvix"
run_in_x "$(realpath "$2")" "$(realpath "$3")"
