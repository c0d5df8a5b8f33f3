# Sourced by the install tests: a private Xvfb and what they wait for on it.
# start_xvfb sets DISPLAY; the caller's EXIT trap calls stop_xvfb.
source "$(dirname "${BASH_SOURCE[0]}")/../window/x_display.sh"
start_xvfb() { start_x_display "$1" -screen 0 1024x768x24; }  # SCRATCH
stop_xvfb() { stop_x_display; }

# The visible window named exactly NAME of process PID, once there (30 s at most).
wait_window() {  # PID NAME
  local id
  for _ in $(seq 1 300); do
    id=$(xdotool search --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | tail -1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
