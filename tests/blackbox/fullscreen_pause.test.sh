#!/usr/bin/env bash
# Another program's full-screen window pauses velta.exe (with pausar_tela_cheia on, the default): a
# borderless window over the whole monitor that is in front when Velta starts keeps its weather sound off;
# once that window is closed, the next look at the screen (a display change, which rebuilds the monitors)
# finds nothing covered and the sound comes. A captioned window in front covers nothing.
#
# Wine raises no EVENT_SYSTEM_FOREGROUND, neither across processes nor within one, so Velta cannot learn
# of a full-screen window that comes to the front while it runs; the forced probes (at start-up and after
# a display change) are the paths another process's window can be seen through here.
. "$(dirname "$0")/lib/velta.sh"

WM_DISPLAYCHANGE=0x007E
front_tool="$VELTA_BUILD_DIR/tests/velta_fullscreen_window.exe"
front_class=VeltaTestFrontWindow

work=$(mktemp -d "$VELTA_BUILD_DIR/blackbox-fullscreen.XXXXXX")
front_pid=
rec=
cleanup() {
  probe post "$front_class" WM_CLOSE >/dev/null 2>&1
  probe post VeltaControle WM_CLOSE >/dev/null 2>&1
  [ -n "$rec" ] && kill "$rec" 2>/dev/null
  [ -n "$front_pid" ] && wait "$front_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
config="$work/config.toml"
printf '[clima]\ntipo = "chuva-pesada"\n\n[som]\nligado = true\nvolume = 80\n' >"$config"

if ! command -v parec >/dev/null || ! pactl info >/dev/null 2>&1; then
  echo "no sound server: nothing to listen to"
  finish
fi

# front KIND: another program's window (fullscreen or window) in front, up to a minute.
front() {
  "$VELTA_WINE" "$front_tool" "$1" "Jogo de teste" 60 &
  front_pid=$!
  probe wait "$front_class" 20000 || fail "$1: the front window did not appear"
  sleep 0.5
}
close_front() {
  probe post "$front_class" WM_CLOSE >/dev/null
  wait "$front_pid" 2>/dev/null
  front_pid=
  probe wait-gone "$front_class" 10000 || fail "the front window did not close"
}

# listen NAME SECONDS: records the sink's monitor for that long.
listen() {
  parec -d velta_sink.monitor --format=s16le --rate=48000 --channels=2 --raw >"$work/$1.raw" 2>/dev/null &
  rec=$!
  sleep "$2"
  kill "$rec" 2>/dev/null
  wait "$rec" 2>/dev/null
  rec=
}
# peak NAME: the largest sample of the recording, 0 for an empty one.
peak() {
  [ -s "$work/$1.raw" ] || { echo 0; return; }
  sox -t raw -r 48000 -e signed -b 16 -c 2 "$work/$1.raw" -n stat 2>&1 | awk '/Maximum amp/ {print $NF}'
}
heard() { awk -v p="${1:-0}" 'BEGIN { exit !(p > 0.01) }'; }
silent() { awk -v p="${1:-1}" 'BEGIN { exit !(p < 0.0001) }'; }

start_on_config() {
  start_velta --config "$(win_path "$config")"
  probe wait VeltaControle 20000
}
stop_velta() {
  probe post VeltaControle WM_CLOSE >/dev/null
  wait_exit "$VELTA_PID" 20
  expect_eq "$1: exit code after WM_CLOSE" 0 "$EXIT_CODE"
}

# --- A full-screen window in front at start: silence until it is gone and the screen is looked at. ---
front fullscreen
if start_on_config; then
  sleep 1
  listen covered 3
  p=$(peak covered)
  echo "covered: peak $p"
  silent "$p" && pass "a full-screen window keeps the sound off" || fail "sound under a full-screen window: peak $p"

  close_front
  probe post VeltaControle $WM_DISPLAYCHANGE 32 >/dev/null
  sleep 1
  listen uncovered 3
  p=$(peak uncovered)
  echo "uncovered: peak $p"
  heard "$p" && pass "the sound comes once the window is gone" || fail "no sound after the window closed: peak $p"
  stop_velta covered
else
  fail "no control window appeared"
  wait_exit "$VELTA_PID" 1
  close_front
fi

# --- A captioned window in front pauses nothing. ---
front window
if start_on_config; then
  sleep 1
  listen captioned 3
  p=$(peak captioned)
  echo "captioned window: peak $p"
  heard "$p" && pass "a captioned window leaves the sound on" || fail "no sound beside a captioned window: peak $p"
  stop_velta captioned
else
  fail "no control window appeared beside the captioned window"
  wait_exit "$VELTA_PID" 1
fi
close_front

finish
