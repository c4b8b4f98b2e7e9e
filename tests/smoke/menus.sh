#!/usr/bin/env bash
# Through a real X server, in a locale that is not Russian (LANG=C): the edit menu of a line box
# and the scroll bars' menus open with their Russian entries. Then the palette of the real
# program: once Ctrl and a click have taken the selection away from the list's first entry, the
# list's menu changes and deletes nothing and asks nothing; with an entry selected it asks again.
#   menus.sh <curvix binary> <closewindow binary> <menutexts binary>
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=xsession.sh
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

inside_x() { # <work folder> <closewindow binary> <menutexts binary>, inside the virtual X server
  local work=$1 closer=$2 texts=$3

  # The visible windows of the process beyond the given ones, after the time a window takes to
  # come up: none is expected.
  none_beyond() { # <what> <pid> <window>...
    local what=$1
    shift
    sleep 1.5
    [ -z "$(others "$@")" ] || fail "$what"
  }

  cd "$work" || fail "no work folder"
  # Only the programs run under LANG=C; env starts each in the process whose id its windows carry.
  local in_c=(env LANG=C LC_ALL=C LANGUAGE=C)
  "${in_c[@]}" "$texts" > "$work/texts.txt" & menus=$!; pids+=("$menus")
  # Under LANG=C the toolkit writes a caption's older property (WM_NAME) in raw bytes that
  # xdotool cannot match against a Russian name: the windows are found by their process.
  window=$(find_window "$menus" '') || fail "the window of the menus does not open"
  wait_for_text "$work/texts.txt" "place horizontal" || fail "the controls' places are not told"
  menu_of() { # <what> <control> <expected entries>
    local x y count
    read -r x y < <(grep "^place $2 " "$work/texts.txt" | cut -d' ' -f3-)
    count=$(grep -c '^menu ' "$work/texts.txt")
    click_in "$window" "$x" "$y" 3
    for _ in $(seq 300); do
      [ "$(grep -c '^menu ' "$work/texts.txt")" -gt "$count" ] && break
      sleep 0.1
    done
    local shown
    shown=$(grep '^menu ' "$work/texts.txt" | tail -n 1 | cut -d' ' -f2-)
    xdotool key Escape
    sleep 0.3
    [ "$shown" = "$3" ] || fail "$1: the menu reads '$shown', not '$3'"
    echo "ok: $1"
  }
  menu_of "line box edit menu" line \
    'Отменить действие|Повторить действие|Вырезать|Копировать|Вставить|Удалить|Выделить всё'
  menu_of "vertical scroll bar menu" vertical \
    'Прокрутить сюда|Вверх|Вниз|На страницу вверх|На страницу вниз|Прокрутить вверх|Прокрутить вниз'
  menu_of "horizontal scroll bar menu" horizontal \
    'Прокрутить сюда|К левой границе|К правой границе|На страницу влево|На страницу вправо|Прокрутить влево|Прокрутить вправо'
  "$closer" "$window" || fail "cannot close the window of the menus"
  wait_for_end "$menus"

  printf 'a\r\nb' > "$work/userfun.txt"
  "${in_c[@]}" "$work/curvix" & app=$!; pids+=("$app")
  main=$(find_window "$app" '^Curvix-QR \(v4\.2\)$') || fail "main window not found"
  click_in "$main" 850 540
  palette=$(wait_for_other "$app" "$main") || fail "the palette does not open"
  # Entry 1, selected when the palette opens, loses the selection to Ctrl and a click.
  xdotool mousemove --sync --window "$palette" 100 44 keydown ctrl click 1 keyup ctrl
  list_menu_item() { # <keys down to the item>
    click_in "$palette" 100 60 3
    wait_for_other "$app" "$main" "$palette" > /dev/null || fail "no list menu"
    # shellcheck disable=SC2046 # one Down per step
    xdotool key --delay 100 $(printf 'Down %.0s' $(seq "$1")) Return
  }
  list_menu_item 3 # "Изменить"
  none_beyond "the change dialog opened with no entry selected" "$app" "$main" "$palette"
  list_menu_item 2 # "Удалить "
  none_beyond "the delete question came with no entry selected" "$app" "$main" "$palette"
  [ "$(od -An -c "$work/userfun.txt" | tr -s ' ')" = " a \r \n b" ] || fail "the formula list changed"
  echo "ok: the palette's menu acts on no entry once the selection is taken away"
  # With entry 2 selected by a click the same item asks.
  click_in "$palette" 100 64
  list_menu_item 2
  question=$(wait_for_other "$app" "$main" "$palette") || fail "no delete question for a selected entry"
  close_in_turn "$closer" "$app" "$question" "$palette" "$main"
  echo "ok: the delete question for a selected entry"
  echo "menu checks passed"
}
inside_x_if_called "$@"

new_work
cp "$1" "$work/curvix"
run_in_x "$(realpath "$2")" "$(realpath "$3")"
