#!/usr/bin/env bash
# The whole-program figures, one line "ratio NAME VALUE" each:
#   walkthrough_real_vs_virtual  wall time / virtual time of a vorna-replay run
#                                that reads all 54 pages
#   idle_cpu_menu, idle_cpu_page CPU seconds / wall seconds of vorna over 10 s
#                                while the main menu, then an article page, waits
#   startup_vs_sdl               start to the title's first frame on the screen /
#                                start to minimal-sdl's one frame
#   rss_vs_sdl                   peak resident memory of the whole window run /
#                                that of minimal-sdl
#   keypress_to_frame_frames     frames (at 70.086 a second) from a Right press
#                                to the next page on the screen
#   title_cpu                    CPU seconds (all threads) / wall seconds of
#                                vorna over 10 s while the title waves in its
#                                960 x 720 window
#   title_cpu_software           the same, drawn by SDL's software renderer
#                                (VORNA_DRAW=renderer SDL_RENDER_DRIVER=software)
# The window figures run vorna on a private Xvfb, driven by xdotool.
#
#   tools/perf/figures.sh [BUILD_DIR]     (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
vorna=$build/run/vorna
replay=$build/src/host/headless/vorna-replay
minimal=$build/tools/perf/minimal-sdl
for program in "$vorna" "$replay" "$minimal" /usr/bin/time; do
  [[ -x $program ]] || { echo "figures.sh: $program is missing (build first)" >&2; exit 2; }
done
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "figures.sh: $tool is not installed" >&2; exit 2; }
done

readonly fps=70.086
idle_seconds=10
work=$(mktemp -d)
xvfb_pid=
vorna_pid=
cleanup() {
  [[ -n $vorna_pid ]] && kill "$vorna_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

now() { date +%s%N; }
# ratio NAME A B: prints A / B; A and B are numbers or awk expressions.
ratio() { awk -v name="$1" "BEGIN { printf \"ratio %s %.4f\n\", name, ($2) / ($3) }"; }

# --- The walkthrough, headless -----------------------------------------------

# Every article of every section, page by page, as the navigation tests read
# the issue: sections 1 and 6 open from the main menu, the others through
# their section menus. A click or a key is followed by the page's pause.
walkthrough_script() {
  local pause=16 section menu f entry pages p
  click() { printf 'move %d %d\nwait 1\nclick %d %d\nwait %d\n' "$1" "$2" "$1" "$2" "$pause"; }
  slot() { click 236 $((62 + 10 * $1)); }
  printf 'wait 3\ntap Space\nwait 255\n'
  for section in 1 2 3 4 5 6; do
    menu=1
    [[ $section == 1 || $section == 6 ]] && menu=0
    ((menu)) && slot "$section"
    for f in "$root/content/$section"-*.txt; do
      entry=$(basename "$f" | cut -d- -f2)
      pages=$(grep -c '^page [0-9]' "$f")
      if ((menu)); then slot "$entry"; else slot "$section"; fi
      for ((p = 2; p <= pages; p++)); do printf 'tap Right\nwait %d\n' "$pause"; done
      ((menu)) && click 390 186
    done
    click 442 186
  done
  click 506 186
  printf 'wait 120\n'
}
walkthrough_script >"$work/walk.txt"
# The script's frames: its waits, and the two frames of every tap and click.
frames=$(awk '$1 == "wait" { n += $2 } $1 == "tap" || $1 == "click" { n += 2 } END { print n }' "$work/walk.txt")
start=$(now)
"$replay" --dir "$build/run" --out "$work" "$work/walk.txt" >/dev/null
end=$(now)
ratio walkthrough_real_vs_virtual "$((end - start)) / 1e9" "$frames / $fps"

# --- The window figures --------------------------------------------------------

# -noreset: a server that resets when its last client leaves drops a client
# that is still connecting.
"Xvfb" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || { echo "figures.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# CPU seconds per wall second of process $1 over idle_seconds.
idle_cpu() {
  local before after t0 t1
  before=$(cpu_ticks "$1")
  t0=$(now)
  sleep "$idle_seconds"
  after=$(cpu_ticks "$1")
  t1=$(now)
  awk -v c="$((after - before))" -v hz="$(getconf CLK_TCK)" -v ns="$((t1 - t0))" 'BEGIN { print c / hz, ns / 1e9 }'
}
# Waits until the trace has had no new frame for a second (at most 20 s).
wait_still() {
  local size last=-1 still=0
  for _ in $(seq 200); do
    size=$(stat -c %s "$1")
    if [[ $size == "$last" ]]; then ((++still >= 10)) && return 0; else still=0; fi
    last=$size
    sleep 0.1
  done
  echo "figures.sh: the screen never settled" >&2
  exit 1
}
# The time of the first frame on the screen after $2 (wall clock, ns), and
# not blank; waits up to 5 s.
frame_after() {
  for _ in $(seq 100); do
    local at
    at=$(awk -v t="$2" '$1 == "vorna-frame" && $4 > t && $5 != "blank" { print $4; exit }' "$1")
    [[ -n $at ]] && { echo "$at"; return 0; }
    sleep 0.05
  done
  echo "figures.sh: no frame came" >&2
  exit 1
}
# Holds a key long enough for the program to see it, shorter than a page's pause.
press() { xdotool keydown "$1"; sleep 0.06; xdotool keyup "$1"; }

# minimal-sdl: start to its frame, and its peak memory.
start=$(now)
VORNA_TRACE_FRAMES=1 /usr/bin/time -f %M -o "$work/sdl.rss" "$minimal" 2>"$work/sdl.trace"
sdl_startup=$(($(frame_after "$work/sdl.trace" 0) - start))

# vorna: the title, the main menu, an article page, the next page, Esc.
cd "$build/run"
start=$(now)
VORNA_TRACE_FRAMES=1 /usr/bin/time -f %M -o "$work/vorna.rss" "$vorna" >/dev/null 2>"$work/vorna.trace" &
time_pid=$!
title=$(frame_after "$work/vorna.trace" 0)
vorna_pid=$(pgrep -P "$time_pid" -x vorna)
window=$(xdotool search --sync --name '^VORNA #0$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$window")"
# A point of the picture in mouse-driver units, on the screen.
at() { echo $((X + ($1 * 2 + 1) * WIDTH / 1280)) $((Y + ($2 * 2 + 1) * HEIGHT / 400)); }
xdotool mousemove $(at 600 100)  # over the window, away from every hot spot
sleep 0.5
press space
wait_still "$work/vorna.trace"
read -r cpu wall < <(idle_cpu "$vorna_pid")
menu_cpu=$cpu menu_wall=$wall
# Section 1 opens on its first article page.
xdotool mousemove $(at 236 72)
sleep 0.1
xdotool mousedown 1
sleep 0.06
xdotool mouseup 1
xdotool mousemove $(at 600 100)
wait_still "$work/vorna.trace"
read -r cpu wall < <(idle_cpu "$vorna_pid")
page_cpu=$cpu page_wall=$wall
pressed=$(now)
press Right
next=$(frame_after "$work/vorna.trace" "$pressed")
wait_still "$work/vorna.trace"
press Escape
wait "$time_pid" || true
vorna_pid=

# The title's wave, drawn as the host chooses and by SDL's software renderer;
# the pointer away from the window.
title_cpu() {
  env "$@" VORNA_TRACE_FRAMES=1 "$vorna" >/dev/null 2>"$work/title.trace" &
  vorna_pid=$!
  frame_after "$work/title.trace" 0 >/dev/null
  xdotool mousemove 0 0
  sleep 1
  read -r title_cpu title_wall < <(idle_cpu "$vorna_pid")
  kill "$vorna_pid"
  wait "$vorna_pid" || true
  vorna_pid=
}
title_cpu
title_host=$title_cpu title_host_wall=$title_wall
title_cpu VORNA_DRAW=renderer SDL_RENDER_DRIVER=software
title_sdl=$title_cpu title_sdl_wall=$title_wall

ratio idle_cpu_menu "$menu_cpu" "$menu_wall"
ratio idle_cpu_page "$page_cpu" "$page_wall"
ratio startup_vs_sdl "$((title - start))" "$sdl_startup"
ratio rss_vs_sdl "$(cat "$work/vorna.rss")" "$(cat "$work/sdl.rss")"
ratio keypress_to_frame_frames "$((next - pressed)) * $fps" 1e9
ratio title_cpu "$title_host" "$title_host_wall"
ratio title_cpu_software "$title_sdl" "$title_sdl_wall"
