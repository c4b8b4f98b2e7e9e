#!/usr/bin/env bash
# Through a real X server: windows closed by a window manager's close request while a popup of one
# of their controls is open (the palette's list menu, the parameters dialog's spinner menu and
# drop-down list, the main window's field menu): the popup goes with its window and the program
# goes on, and ends with exit code 0 when its main window closes. The delete question for an entry
# of thousands of characters stays on the screen. Then the keys of the data-entry
# dialog: one Tab stop per control, the time box's sections by the arrow keys, the action row's
# button reached and pressed from the keyboard.
#   popups.sh <curvix binary> <closewindow binary> <dialogkeys binary>
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

inside_x() { # <work folder> <closewindow binary> <dialogkeys binary>, inside the virtual X server
  local work=$1 closer=$2 keys=$3

  cd "$work"
  # A formula list of one entry 4000 characters long.
  printf '%s' "$(printf 'x+%.0s' $(seq 2000) | head -c 3999)1" > "$work/userfun.txt"
  "$work/curvix" & app=$!; pids+=("$app")
  main=$(find_window "$app" '^Curvix-QR \(v4\.2\)$') || fail "main window not found"

  # Each: the button that opens the dialog, the dialog's caption, how its popup opens.
  check_dialog() { # <what> <button x> <caption> <popup x> <popup y> <mouse button>
    click_in "$main" "$2" 540
    local dialog
    dialog=$(find_window "$app" "$3") || fail "$1: the dialog does not open"
    click_in "$dialog" "$4" "$5" "$6"
    wait_for_other "$app" "$main" "$dialog" > /dev/null || fail "$1: no popup"
    "$closer" "$dialog" || fail "$1: cannot send the close request"
    local gone=0
    wait_for_no_other "$app" "$main" && gone=1
    kill -0 "$app" 2>/dev/null || { wait "$app"; fail "$1: the program ended with $? on the close request"; }
    [ "$gone" = 1 ] || fail "$1: the popup or the dialog is still on the screen"
    echo "ok: $1"
  }
  check_dialog "palette list menu" 850 'Функции и константы' 100 60 3
  check_dialog "spinner edit menu" 700 'Параметры графика' 200 26 3
  check_dialog "drop-down list" 700 'Параметры графика' 200 51 1
  check_dialog "text box edit menu in a dialog" 700 'Параметры графика' 200 76 3
  # The program still takes input: the palette opens again. Its delete question for the long entry
  # ("Удалить " is the menu's second item) stays within the screen; its close request keeps the entry.
  open_delete_question "$app" "$main"
  eval "$(xdotool getwindowgeometry --shell "$question")"
  [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 1024 ] ||
    fail "the delete question stands at $X,$Y, $WIDTH x $HEIGHT, beyond the screen"
  "$closer" "$question"
  wait_for_no_other "$app" "$main" "$palette" || fail "the delete question stays on the screen"
  "$closer" "$palette"
  wait_for_no_other "$app" "$main" || fail "the palette stays on the screen"
  [ "$(stat -c %s "$work/userfun.txt")" = 4000 ] || fail "the entry is gone after the question was closed"
  echo "ok: delete question on the screen ($WIDTH x $HEIGHT at $X,$Y)"
  # The main window closed under its formula field's edit menu ends the program normally.
  click_in "$main" 150 512 3
  wait_for_other "$app" "$main" > /dev/null || fail "no edit menu on the formula field"
  "$closer" "$main" || fail "cannot close the main window"
  wait_for_end "$app"
  [ "$code" = 0 ] || fail "closing the main window under a menu ended with '$code'"
  echo "ok: main window under its field's menu"

  # The data-entry dialog's keys.
  "$keys" > "$work/keys.txt" & dk=$!; pids+=("$dk")
  dialog=$(find_window "$dk" 'Клавиши') || fail "the data-entry dialog does not open"
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  wait_for_text "$work/keys.txt" 'focus ' || fail "the data-entry dialog takes no focus"
  focus_changes() { grep -c '^focus ' "$work/keys.txt"; }
  last_focus() { grep '^focus ' "$work/keys.txt" | tail -n 1 | cut -d' ' -f2-; }
  # Keys, and the count of focus changes before them: expect_focus waits for a change after them.
  send() { changes=$(focus_changes); xdotool key --delay 80 "$@"; }
  expect_focus() { # <control> <what>; at most 30 s
    for _ in $(seq 300); do
      [ "$(focus_changes)" -gt "$changes" ] && [ "$(last_focus)" = "$1" ] && return 0
      sleep 0.1
    done
    fail "$2: the focus is on '$(last_focus)', not '$1'"
  }
  send Tab
  expect_focus Control_01 "first Tab"
  send Tab
  expect_focus Control_02 "Tab to the time box"
  send Right Up
  send Tab
  expect_focus Control_03 "one Tab leaves the time box from its minutes"
  send shift+Tab
  expect_focus Control_02 "Shift+Tab back to the time box"
  send shift+Tab
  expect_focus Control_01 "one Shift+Tab leaves the time box"
  send Tab Tab Tab
  expect_focus "Control_03 button" "the action row's button after its box"
  send Return
  send Tab
  expect_focus Control_04 "Tab after the button"
  send Tab
  expect_focus BUTTON_1 "Tab to the confirm button"
  send Return
  wait_for_end "$dk"
  [ "$code" = 0 ] || fail "the dialog program ended with '$code'"
  grep -qx 'value 2 12:31:00' "$work/keys.txt" || fail "the arrow keys did not step the minutes: $(grep '^value 2' "$work/keys.txt")"
  grep -qx 'value 3 chosen' "$work/keys.txt" || fail "Enter on the button did not run its action: $(grep '^value 3' "$work/keys.txt")"
  echo "ok: data-entry dialog keys"
  echo "popup and key checks passed"
}
inside_x_if_called "$@"

new_work
cp "$1" "$work/curvix"
run_in_x "$(realpath "$2")" "$(realpath "$3")"
