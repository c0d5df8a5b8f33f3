# A private Xvfb display for shell tests; source this file.
#   start_x_display DIR [XVFB OPTION...]   starts it, exports DISPLAY, sets x_display_pid
#   stop_x_display                         ends it (its socket file goes with it)
#   start_window_manager DIR               openbox on it, once it manages windows
# The server picks a free display number itself (-displayfd): it binds the
# display's abstract socket first, which no other live server can hold, so
# servers started side by side, by us or by anyone on the machine, never
# share a number, and a socket file an earlier run left behind is simply
# replaced. -noreset: when its last client leaves, an X server resets and
# drops every client it has accepted but not yet greeted; with clients
# coming and going (xdotool calls while the program under test connects)
# that refuses connections at random. Access needs no authority file: the
# server takes every local client.

x_display_pid=""
window_manager_pid=""

start_x_display() {  # DIR [XVFB OPTION...]
  local dir=$1
  shift
  rm -f "$dir/x_display" "$dir/xvfb.log"
  Xvfb -displayfd 3 -noreset -nolisten tcp "$@" 3>"$dir/x_display" 2>"$dir/xvfb.log" &
  x_display_pid=$!
  # The number comes once the server has set up its screens and listens:
  # from then on every client gets through.
  local _
  for _ in $(seq 1 300); do
    [[ -s $dir/x_display ]] && break
    kill -0 "$x_display_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ ! -s $dir/x_display ]]; then
    echo "Xvfb gave no display number: $(cat "$dir/xvfb.log")" >&2
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$dir/x_display")"
}

# Openbox with a home of its own in DIR, so that the reader's settings play
# no part. It has taken the display once the root names its check window.
start_window_manager() {  # DIR
  local dir=$1 _
  mkdir -p "$dir/wm-home"
  HOME=$dir/wm-home XDG_CONFIG_HOME=$dir/wm-home XDG_CACHE_HOME=$dir/wm-home XDG_DATA_HOME=$dir/wm-home \
    openbox --sm-disable >"$dir/wm.log" 2>&1 &
  window_manager_pid=$!
  for _ in $(seq 1 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$window_manager_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "openbox did not take the display: $(cat "$dir/wm.log")" >&2
  return 1
}

stop_x_display() {
  if [[ -n $window_manager_pid ]]; then
    kill -TERM "$window_manager_pid" 2>/dev/null
    wait "$window_manager_pid" 2>/dev/null
    window_manager_pid=""
  fi
  [[ -n $x_display_pid ]] || return 0
  # SIGTERM, so that the server removes its socket file; SIGKILL if it hangs.
  kill -TERM "$x_display_pid" 2>/dev/null
  local _
  for _ in $(seq 1 50); do
    kill -0 "$x_display_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$x_display_pid" 2>/dev/null
  wait "$x_display_pid" 2>/dev/null
  x_display_pid=""
window_manager_pid=""
}
