#!/usr/bin/env bash
# Faults from outside in a real window, on an Xvfb display of its own.
#   real_window.sh [--window-manager] VORNA XWINDOW RUN_DIR SANITIZED CASE [ARG]
# With --window-manager the display has openbox on it, as a desktop has: it
# frames, places and focuses the window, and a window destroyed under it
# comes apart in another order.
# CASE:
#   faults STATE    closing the window (the close button's request, and the
#                   window destroyed by another client), SIGINT and SIGTERM while
#                   the magazine shows STATE: title, fade, menu, article, exit
#   terminal STATE  Ctrl+C typed in the terminal that started it: status 130 and
#                   the terminal's settings as they were
#   focus           keys held when the window loses the focus are let go
#   messages DAMAGE all five files broken alike: one line per file on stderr
#   stray           a stray gfx1.dat in the current folder: the magazine's own
#                   files are read; given as the folder, it is refused
#   remember        the window's size and full screen are remembered between runs
#   short-title     an empty title picture: run-time error 100
#   display         the test display serves every client while others come and go
# Exit status 77 (skipped) when a tool is missing.
set -u
# Bash reads a script as it runs it, and children it forks can move the read
# position under it: the whole script is one function, read before it runs.
main() {
wm=0
if [[ ${1:-} == --window-manager ]]; then
  wm=1
  shift
fi
vorna=$1 xwindow=$2 rundir=$3 sanitized=$4 case=$5 arg=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../window/x_display.sh"

tools=(Xvfb xdotool import compare script setpriv)
((wm)) && tools+=(openbox xprop)
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

tmp=$(mktemp -d)
chmod 755 "$tmp"
pid=""
cleanup() {
  local rc=$?
  if ((rc != 0 && rc != 77)) && [[ ! -e $tmp/failed ]]; then
    echo "FAIL: ended with status $rc before a check said why" >&2
  fi
  [[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null
  stop_x_display
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# On standard error, so that a check failing inside $(...) is seen too.
fail() {
  : >"$tmp/failed"
  {
    echo "FAIL: $*"
    if [[ -n $x_display_pid ]] && ! kill -0 "$x_display_pid" 2>/dev/null; then
      echo "--- Xvfb on $DISPLAY has ended: $(cat "$tmp/xvfb.log")"
    fi
    if [[ -s $tmp/err ]]; then
      echo "--- vorna's standard error:"
      head -c 4000 "$tmp/err"
    fi
  } >&2
  exit 1
}

# --- The display --------------------------------------------------------------------

# Access control off: the unreadable-file case runs the magazine as another user.
start_x_display "$tmp" -screen 0 1280x1024x24 -ac || fail "no display"
if ((wm)); then
  start_window_manager "$tmp" || fail "no window manager"
fi
mkdir -m 700 "$tmp/runtime"
# Open to every user: one case runs the magazine as another.
mkdir -m 1777 "$tmp/state"

# What the magazine runs with. A sanitized build checks leaks too; SDL's own
# D-Bus connection is suppressed, and the software renderer keeps Mesa's driver,
# which SDL unloads before the leak check, from leaving leaks no one can name.
# The remembered window stays in the test's own folder, so no run starts
# where another left off.
vorna_env=(env XDG_RUNTIME_DIR="$tmp/runtime" XDG_STATE_HOME="$tmp/state")
if [[ $sanitized == 1 ]]; then
  vorna_env+=(ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
              LSAN_OPTIONS=suppressions=$here/lsan.supp:print_suppressions=0
              UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
              SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0)
fi

vorna_args=()  # options for the next start
start_vorna() {  # [folder [user]]
  local folder=${1:-$rundir} user=${2:-}
  local as=() exe=$vorna
  if [[ -n $user ]]; then
    as=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups --)
    # The build folder may be closed to other users (a private clone): the
    # other user runs a copy from the test's own open folder.
    mkdir -p -m 755 "$tmp/bin"
    cp "$vorna" "$tmp/bin/vorna"
    cp "$here/lsan.supp" "$tmp/bin/lsan.supp"
    chmod 644 "$tmp/bin/lsan.supp"
    exe=$tmp/bin/vorna
  fi
  local env=("${vorna_env[@]/"$here/lsan.supp"/"$tmp/bin/lsan.supp"}")
  [[ -n $user ]] || env=("${vorna_env[@]}")
  (cd "$folder" && exec "${as[@]}" "${env[@]}" "$exe" "${vorna_args[@]}" >"$tmp/out" 2>"$tmp/err") &
  pid=$!
}

# The magazine's window once it has settled: SDL may replace the first window
# it opens with one for its renderer.
window=""
find_window() {
  local last="" id
  for _ in $(seq 1 200); do
    id=$(xdotool search --onlyvisible --pid "$pid" --name '^VORNA #0( |$)' 2>/dev/null | tail -1)
    if [[ -n $id && $id == "$last" ]]; then
      window=$id
      return 0
    fi
    last=$id
    if ! kill -0 "$pid" 2>/dev/null; then
      fail "vorna ended before its window showed (a client reaching $DISPLAY now: $(xdotool getdisplaygeometry 2>&1))"
    fi
    sleep 0.3
  done
  fail "no window"
}

# The window's mean grey level, 0 to 1.
brightness() {
  import -window "$window" -resize 64x40! -colorspace Gray -format '%[fx:mean]' info: 2>/dev/null
}
capture() {  # FILE
  import -window "$window" -resize 320x200! "$1" 2>/dev/null
}
# Pixels that differ between two captures.
differing() {
  compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1
}
# Waits until `test VALUE` holds for the brightness, up to a minute. With an
# action, does it first and again every second and a half until then: a key
# or a click that came while the program was not looking is simply repeated.
wait_brightness() {  # WHAT TEST [ACTION...]
  local what=$1 test=$2 b i
  shift 2
  for i in $(seq 0 599); do
    if (($# > 0 && i % 15 == 0)); then "$@"; fi
    b=$(brightness)
    if [[ -n $b ]] && awk -v b="$b" "BEGIN { exit !($test) }"; then
      echo "$b"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || fail "vorna ended while waiting for $what"
    sleep 0.1
  done
  fail "the window never showed $what"
}
# Waits until the picture stays the same for half a second.
wait_still() {  # WHAT
  local what=$1 a b
  a=$(brightness)
  for _ in $(seq 1 300); do
    sleep 0.5
    b=$(brightness)
    if [[ -n $b && $a == "$b" ]]; then
      echo "$b"
      return 0
    fi
    a=$b
    kill -0 "$pid" 2>/dev/null || fail "vorna ended while waiting for $what"
  done
  fail "$what never stood still"
}

# Window points of a mouse-driver position (x 0..639, y 0..199) in the default
# 960 x 720 window. The magazine polls its input: a press and a key are held
# for a tenth of a second, so that a poll sees them down.
click_at() {  # X Y
  xdotool mousemove --window "$window" $((($1 * 960 + 480) / 640)) $((($2 * 720 + 360) / 200))
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
}
point_inside() { xdotool mousemove --window "$window" 700 650; }
key() {  # NAME
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
}

# Waits until the title's fade has ended and the main screen is up: the black
# between them is short, and a busy machine can take no look at the window
# while it lasts, so the window's title naming the main menu counts as well.
wait_main_menu() {
  local b name
  for _ in $(seq 0 599); do
    b=$(brightness)
    [[ -n $b ]] && awk -v b="$b" 'BEGIN { exit !(b < 0.01) }' && break
    name=$(xdotool getwindowname "$window" 2>/dev/null)
    [[ $name == *menu* ]] && return 0
    kill -0 "$pid" 2>/dev/null || fail "vorna ended while waiting for the end of the title's fade"
    sleep 0.1
  done
  wait_brightness "the main screen" "b > 0.05" >/dev/null
}

# Brings the magazine to STATE.
reach() {  # STATE
  local title menu
  find_window
  title=$(wait_brightness "the title picture" "b > 0.05") || exit 1
  [[ $1 == title ]] && return 0
  point_inside
  xdotool windowfocus --sync "$window"
  wait_brightness "the title fading" "b < $title * 0.9" key space >/dev/null
  [[ $1 == fade ]] && return 0
  wait_main_menu
  menu=$(wait_still "the main menu") || exit 1
  capture "$tmp/menu.png"
  case $1 in
    menu) ;;
    article)
      wait_brightness "an article" "b != $menu" click_at 237 70 >/dev/null  # "Od redakcji"
      wait_still "the article" >/dev/null
      ;;
    exit)
      wait_brightness "the exit screen's fade" "b < $menu * 0.9" key Escape >/dev/null
      ;;
    *) fail "no such state: $1" ;;
  esac
}

# Starts the magazine at STATE the quick way, with --open, for a case that is
# about what happens there and not on the way: the main menu, "Od redakcji",
# or the exit screen's fade, from the main menu.
start_at() {  # STATE
  local menu
  case $1 in
    menu | exit) vorna_args=(--open menu) ;;
    article) vorna_args=(--open 1-1) ;;
    *) fail "no quick way to $1" ;;
  esac
  start_vorna
  vorna_args=()
  find_window
  point_inside
  xdotool windowfocus --sync "$window"
  wait_brightness "the place opened" "b > 0.05" >/dev/null
  menu=$(wait_still "the place opened") || exit 1
  if [[ $1 == exit ]]; then
    wait_brightness "the exit screen's fade" "b < $menu * 0.9" key Escape >/dev/null
  fi
}

# Esc until the program ends (a press while it was not looking is repeated),
# each time after ACTION when one is given.
end_with_esc() {  # [ACTION...]
  for _ in $(seq 1 30); do
    kill -0 "$pid" 2>/dev/null || break
    if (($# > 0)); then "$@"; fi
    key Escape
    sleep 1
  done
  wait_end 30
  [[ $status == 0 ]] || fail "status $status after Esc"
}

# Waits for vorna to end, at most SECONDS; sets `status` and `took` (ms).
status=""
took=""
wait_end() {  # SECONDS
  local start=$(date +%s%N)
  for _ in $(seq 1 $(($1 * 20))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  took=$((($(date +%s%N) - start) / 1000000))
  if kill -0 "$pid" 2>/dev/null; then
    fail "vorna still runs $1 s after the fault"
  fi
  wait "$pid"
  status=$?
  pid=""
}

no_reports() {
  if grep -qE 'Sanitizer|runtime error:|X Error|XIO' "$tmp/err"; then
    fail "a report on standard error"
  fi
}

# --- The cases --------------------------------------------------------------------

case $case in
  faults)
    state=$arg
    for fault in close destroy INT TERM; do
      # The reader's way there once; the other faults start there at once.
      if [[ $fault == close || $state == title || $state == fade ]]; then
        start_vorna
        reach "$state"
      else
        start_at "$state"
      fi
      case $fault in
        close) "$xwindow" close "$window"; want=0 ;;
        destroy) xdotool windowclose "$window"; want=0 ;;
        INT) kill -INT "$pid"; want=130 ;;
        TERM) kill -TERM "$pid"; want=143 ;;
      esac
      wait_end 10
      echo "$state, $fault: status $status after $took ms"
      [[ $status == "$want" ]] || fail "$state, $fault: status $status, expected $want"
      no_reports
      [[ ! -s $tmp/out ]] || fail "$state, $fault: the program wrote to its text screen: $(head -c 300 "$tmp/out")"
    done
    ;;

  terminal)
    # The terminal is a pseudo-terminal of `script`; ^C typed into it reaches
    # the magazine as SIGINT from the terminal's line discipline.
    state=$arg
    inner="stty -g > '$tmp/before'; cd '$rundir'; ${vorna_env[*]} '$vorna' 2>'$tmp/err'; echo \$? > '$tmp/status'; stty -g > '$tmp/after'"
    mkfifo "$tmp/keys"
    SHELL=/bin/bash script -qfec "$inner" "$tmp/typescript" <"$tmp/keys" >/dev/null &
    terminal=$!
    exec 7>"$tmp/keys"
    # The display is this test's own: the one window on it is the magazine's.
    for _ in $(seq 1 300); do
      id=$(xdotool search --onlyvisible --name '^VORNA #0$' 2>/dev/null | tail -1)
      [[ -n $id ]] && pid=$(xdotool getwindowpid "$id" 2>/dev/null)
      [[ -n $pid ]] && break
      kill -0 "$terminal" 2>/dev/null || break
      sleep 0.1
    done
    [[ -n $pid ]] || fail "the terminal ended before vorna showed its window"
    reach "$state"
    printf '\003' >&7
    for _ in $(seq 1 200); do
      [[ -s $tmp/after ]] && break
      sleep 0.05
    done
    exec 7>&-
    wait "$terminal"
    pid=""
    [[ -s $tmp/after ]] || fail "the terminal's shell never went on after vorna"
    status=$(cat "$tmp/status")
    echo "$state, Ctrl+C in the terminal: status $status"
    [[ $status == 130 ]] || fail "status $status, expected 130"
    cmp -s "$tmp/before" "$tmp/after" || fail "the terminal's settings changed: $(cat "$tmp/before") -> $(cat "$tmp/after")"
    no_reports
    ;;

  focus)
    start_at article  # "Od redakcji", four pages
    # Right held: the pages run on to the last one and stay there.
    xdotool keydown Right
    sleep 2
    wait_still "the last page" >/dev/null
    capture "$tmp/last.png"
    # Still held, Left too: one page back and one on, the last page again.
    key Left
    sleep 1
    capture "$tmp/both.png"
    [[ $(differing "$tmp/last.png" "$tmp/both.png") -lt 100 ]] || fail "Left with Right held left the last page"
    # The window loses the focus while Right is held; Right comes up while
    # another window has it, and the focus comes back.
    "$xwindow" unfocus
    sleep 0.5
    xdotool keyup Right
    sleep 0.3
    xdotool windowfocus --sync "$window"
    sleep 0.5
    changed=0
    for _ in $(seq 1 10); do
      key Left
      sleep 1
      capture "$tmp/after.png"
      changed=$(differing "$tmp/last.png" "$tmp/after.png")
      ((changed >= 100)) && break
    done
    echo "pixels changed by Left after the focus came back: $changed"
    ((changed >= 100)) || fail "Right still held after the focus came back: Left did not turn the page"
    end_with_esc
    [[ $status == 0 ]] || fail "status $status after Esc"
    no_reports
    ;;

  messages)
    damage=$arg
    folder=$tmp/magazine
    mkdir -m 755 "$folder"
    user=""
    for name in gfx2.dat gfx1.dat gfx_1.dat gfxs.dat gfx_s.dat; do
      case $damage in
        missing) ;;
        directory) mkdir "$folder/$name" ;;
        fifo) mkfifo "$folder/$name" ;;
        unreadable) cp "$rundir/$name" "$folder/$name"; chmod 000 "$folder/$name" ;;
        link) ln -s nowhere.dat "$folder/$name" ;;
        *) fail "no such damage: $damage" ;;
      esac
    done
    case $damage in
      missing | link) reason="no such file" ;;
      *) reason="not a readable file" ;;
    esac
    if [[ $damage == unreadable && $(id -u) == 0 ]]; then
      # Root reads every file: the magazine runs as nobody here.
      if ! id nobody >/dev/null 2>&1; then
        echo "skipped: the tests run as root and there is no user 'nobody' to read as"
        exit 77
      fi
      user=nobody
    fi
    start_vorna "$folder" $user
    find_window
    # The screens are black without their files: the lines on standard error
    # tell where the program is.
    wait_line() {  # NAME [ACTION...]
      local name=$1 i
      shift
      for i in $(seq 0 599); do
        if (($# > 0 && i % 15 == 0)); then "$@"; fi
        grep -q "^vorna: $name " "$tmp/err" && return 0
        kill -0 "$pid" 2>/dev/null || fail "vorna ended before it reported $name"
        sleep 0.1
      done
      fail "no line for $name"
    }
    wait_line gfx2.dat
    point_inside
    xdotool windowfocus --sync "$window"
    wait_line gfx_1.dat key space
    sleep 0.5
    wait_line gfx_s.dat click_at 40 17  # the logo: the credits picture
    sleep 0.5
    # A click back to the main menu, which loads its files again; then out.
    end_with_esc click_at 300 100
    no_reports
    expected=""
    for name in gfx2.dat gfx1.dat gfx_1.dat gfxs.dat gfx_s.dat; do
      expected+="vorna: $name in $folder: $reason"$'\n'
    done
    actual=$(grep '^vorna: ' "$tmp/err")$'\n'
    echo -n "$actual"
    [[ $actual == "$expected" ]] || fail "expected these lines:"$'\n'"$expected"
    grep -q "VORNA #0" "$tmp/out" || fail "no credits box on the way out"
    ;;

  display)
    # The test display itself. A client that connects while the last one
    # leaves is greeted, as the magazine is when an xdotool call ends just
    # as it starts:
    refusal=$("$xwindow" late-client 2>&1) || fail "$refusal"
    # and short clients that overlap all get through, while other servers
    # start and end beside it; none of those takes its number.
    mkdir "$tmp/other"
    ( window_manager_pid=""  # this display's, not the others'
      for _ in $(seq 1 8); do
        start_x_display "$tmp/other" -screen 0 320x200x24 || exit 1
        echo "$DISPLAY" >>"$tmp/other/numbers"
        sleep 0.2
        stop_x_display
      done ) &
    others=$!
    clients=()
    for client in 1 2 3 4; do
      ( refused=0
        for _ in $(seq 1 75); do
          xdotool getdisplaygeometry >/dev/null 2>>"$tmp/refusals" || refused=$((refused + 1))
        done
        echo "$refused" >"$tmp/refused.$client" ) &
      clients+=($!)
    done
    wait "${clients[@]}"
    wait "$others" || fail "another display did not start"
    refused=0
    for client in 1 2 3 4; do refused=$((refused + $(cat "$tmp/refused.$client"))); done
    echo "300 overlapping clients on $DISPLAY, $refused refused; other displays: $(sort -u "$tmp/other/numbers" | paste -sd' ')"
    ((refused == 0)) || fail "$refused clients refused: $(sort "$tmp/refusals" | uniq -c)"
    ! grep -qx "$DISPLAY" "$tmp/other/numbers" || fail "another server got this display's number"
    [[ $(wc -l <"$tmp/other/numbers") == 8 ]] || fail "not every other display started"
    ;;

  stray)
    # A stray gfx1.dat, not a picture, where the magazine is started: the
    # folder lacks the other four, so the program's own copy is read.
    folder=$tmp/work
    mkdir -m 755 "$folder"
    echo hello >"$folder/gfx1.dat"
    start_vorna "$folder"
    reach menu
    end_with_esc
    no_reports
    ! grep -q '^vorna: ' "$tmp/err" || fail "a file was reported: $(cat "$tmp/err")"
    grep -q "VORNA #0" "$tmp/out" || fail "no credits box on the way out"
    # Named as the folder, it is not taken: one line saying what it lacks
    # (without a display, so that no message box waits for a reader).
    (cd "$folder" && exec env -u DISPLAY "${vorna_env[@]}" "$vorna" "$folder" >"$tmp/out" 2>"$tmp/err") &
    pid=$!
    wait_end 30
    echo "given the folder: status $status, $(cat "$tmp/err")"
    [[ $status == 1 ]] || fail "status $status, expected 1"
    [[ $(cat "$tmp/err") == "vorna: the magazine's files (gfx1.dat and the others) are not in $folder; $folder lacks gfx2.dat, gfx_1.dat, gfxs.dat and gfx_s.dat" ]] ||
      fail "expected the line naming what the folder lacks"
    ;;

  remember)
    # The window's size and full screen, from one run to the next.
    state=$tmp/state/vorna/window
    geometry() { xdotool getwindowgeometry "$window" | awk '/Geometry:/ { print $2 }'; }
    wait_geometry() {  # WxH
      local g=""
      for _ in $(seq 1 100); do
        g=$(geometry)
        [[ $g == "$1" ]] && return 0
        sleep 0.1
      done
      fail "the window is $g, expected $1"
    }
    close_window() {
      "$xwindow" close "$window"
      wait_end 10
      [[ $status == 0 ]] || fail "status $status after closing"
    }
    start_vorna
    find_window
    xdotool windowsize "$window" 800 600
    wait_geometry 800x600
    close_window
    [[ $(grep -v '^#' "$state") == $'size = 800x600\nfullscreen = no' ]] || fail "remembered: $(cat "$state")"
    # Started again at that size; full screen is remembered with the size out of it.
    start_vorna
    find_window
    wait_geometry 800x600
    xdotool windowfocus --sync "$window"
    key alt+Return
    wait_geometry 1280x1024
    close_window
    [[ $(grep -v '^#' "$state") == $'size = 800x600\nfullscreen = yes' ]] || fail "remembered: $(cat "$state")"
    # The command line wins.
    vorna_args=(--window 640x480)
    start_vorna
    find_window
    wait_geometry 640x480
    close_window
    vorna_args=()
    [[ $(grep -v '^#' "$state") == $'size = 640x480\nfullscreen = no' ]] || fail "remembered: $(cat "$state")"
    # A damaged file: one line, and the window as it is by default.
    printf 'size = 640x\n' >"$state"
    start_vorna
    find_window
    wait_geometry 960x720
    close_window
    [[ $(cat "$tmp/err") == "vorna: ignoring the remembered window in $state: line 1: no size" ]] ||
      fail "expected one line for the damaged file"
    no_reports
    ;;

  short-title)
    folder=$tmp/magazine
    mkdir -m 755 "$folder"
    cp "$rundir"/gfx*.dat "$folder/"
    : >"$folder/gfx2.dat"
    start_vorna "$folder"
    wait_end 30
    echo "empty gfx2.dat: status $status, $(cat "$tmp/err")"
    [[ $status == 100 ]] || fail "status $status, expected 100"
    [[ $(cat "$tmp/err") == "Runtime error 100" ]] || fail "expected the run-time error report alone"
    ;;

  *)
    echo "usage: $0 VORNA XWINDOW RUN_DIR SANITIZED faults|terminal|focus|messages|stray|remember|short-title|display [ARG]"
    exit 2
    ;;
esac
echo "ok"
}
main "$@"; exit $?
