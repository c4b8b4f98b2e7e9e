# shellcheck shell=bash
# Sourced by the smoke scripts. Each defines inside_x, its checks against the real program, and runs
# in two steps: outside, new_work and run_in_x call the script again inside a virtual X server with
# --inside-x; there, inside_x_if_called runs inside_x. The helpers below serve inside_x.

# ---- outside the virtual X server ------------------------------------------------------------

# A work folder of this run's own in $work, removed when the script ends.
new_work() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

# Runs this script again inside a virtual X server: --inside-x, the work folder, the arguments.
run_in_x() { # <argument>...
  # Qt wants a private runtime folder; this run's own is removed with it.
  mkdir -m 700 "$work/run"
  export XDG_RUNTIME_DIR="$work/run"
  # The suite is often run with the offscreen platform set for the GUI tests; the real program
  # must open its windows on the virtual X server, where xdotool finds them.
  unset QT_QPA_PLATFORM
  # xvfb-run runs its command through sh, which drops exported shell functions: call this script.
  xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inside-x "$work" "$@"
}

# Called with the script's arguments: inside the virtual X server runs inside_x with the ones
# after --inside-x and ends the script with its status; otherwise returns.
inside_x_if_called() { # <script argument>...
  [ "${1:-}" = --inside-x ] || return 0
  shift
  inside_x "$@"
  exit
}

# ---- inside it -------------------------------------------------------------------------------

# The processes started, killed when a check fails.
pids=()
fail() {
  echo "FAIL: $*"
  kill "${pids[@]}" 2>/dev/null
  exit 1
}

# A click at a point of a window, by the left button or the one given.
click_in() { # <window> <x> <y> [button]
  xdotool mousemove --sync --window "$1" "$2" "$3" click "${4:-1}"
}

# The visible window of a process with the given caption (a regular expression), waited for.
find_window() { # <pid> <caption>
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# The visible windows of the process other than the given ones (its popups and boxes), one a line.
others() { # <pid> <window>...
  local pid=$1
  shift
  xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | grep -vxF -f <(printf '%s\n' "$@")
}

# The first of those, waited for at most 30 s.
wait_for_other() { # <pid> <window>...
  local id
  for _ in $(seq 300); do
    id=$(others "$@" | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits until the process shows no visible window but the given ones, at most 30 s.
wait_for_no_other() { # <pid> <window>...
  for _ in $(seq 300); do
    [ -z "$(others "$@")" ] && return 0
    sleep 0.1
  done
  return 1
}

# Opens the palette from the main window and, from its list's menu, the delete question for the
# selected entry ("Удалить " is the menu's second item); sets $palette and $question.
open_delete_question() { # <pid> <main window>
  click_in "$2" 850 540
  palette=$(find_window "$1" 'Функции и константы') || fail "the palette does not open"
  click_in "$palette" 100 60 3
  wait_for_other "$1" "$2" "$palette" > /dev/null || fail "no list menu"
  xdotool key --delay 100 Down Down Return
  question=$(wait_for_other "$1" "$2" "$palette") || fail "no delete question"
}

# Closes windows of a process through the window system, one after the other, each gone before
# the next; the last is its main window, after which the process must end with exit code 0.
close_in_turn() { # <closewindow binary> <pid> <window>... <main window>
  local closer=$1 pid=$2
  shift 2
  local windows=("$@")
  local last=$((${#windows[@]} - 1)) i
  for ((i = 0; i < last; i++)); do
    "$closer" "${windows[i]}" || fail "cannot close window ${windows[i]}"
    wait_for_no_other "$pid" "${windows[@]:i+1}" || fail "window ${windows[i]} stayed after its close request"
  done
  "$closer" "${windows[last]}" || fail "cannot close the main window"
  wait_for_end "$pid"
  [ "$code" = 0 ] || fail "the program ended with '$code'"
}

# Waits for a child process to end, at most 30 s (then it is killed); its exit code goes to $code.
# An ended child stays a zombie until waited for, so its state tells that it has ended.
# shellcheck disable=SC2034 # $code is read by the scripts that source this file
wait_for_end() { # <pid>
  local state
  for _ in $(seq 300); do
    state=$(ps -o stat= -p "$1")
    if [ -z "$state" ] || [ "${state:0:1}" = Z ]; then
      wait "$1"
      code=$?
      return
    fi
    sleep 0.1
  done
  kill "$1"
  wait "$1"
  code="no end within 30 s"
}

# Waits until the file exists and holds the text (a fixed string), at most 60 s.
wait_for_text() { # <file> <text>
  for _ in $(seq 600); do
    grep -aqF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
