#!/usr/bin/env bash
# What pauses velta.exe, as heard on the PulseAudio null sink (heavy rain with sound on plays at once) and
# seen in its diagnostic log (a line for every 5 s of frames):
# - the tray icon's left click and the menu's "Pause" item toggle the pause, and a second one resumes;
# - another program's full-screen window (with pausar_tela_cheia on, the default): a borderless window
#   over the whole monitor that is in front when Velta starts keeps the sound off and the frames stopped;
#   once it is closed, the next look at the screen (a display change, which rebuilds the monitors) finds
#   nothing covered, and sound and frames come;
# - one that comes to the front while Velta runs stops the frames (the diagnostic log stops growing) and
#   the sound, and closing it brings both back. Wine raises no EVENT_SYSTEM_FOREGROUND, neither across
#   processes nor within one: there Velta looks at the foreground window itself, twice a second.
# A captioned window in front covers nothing.
. "$(dirname "$0")/lib/velta.sh"

WM_COMMAND=0x0111
WM_DISPLAYCHANGE=0x007E
WM_LBUTTONUP=0x0202
TRAY_CALLBACK=$((0x8000 + 1))  # WM_APP + 1
ID_PAUSE=100
front_tool="$VELTA_BUILD_DIR/tests/velta_fullscreen_window.exe"
front_class=VeltaTestFrontWindow

work=$(mktemp -d "$VELTA_BUILD_DIR/blackbox-pause.XXXXXX")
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
log="$work/diagnostico.log"
printf '[clima]\ntipo = "chuva-pesada"\n\n[som]\nligado = true\nvolume = 80\n\n[sistema]\ndiagnostico = true\n' >"$config"

if ! have_sound_server; then
  missing "a sound server with the sink velta_sink"
  finish
fi

# front KIND: another program's window (fullscreen or window) in front, for up to a minute.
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

# listen NAME: records the sink's monitor for three seconds and prints the largest sample (0 for none).
listen() {
  parec -d velta_sink.monitor --format=s16le --rate=48000 --channels=2 --raw >"$work/$1.raw" 2>/dev/null &
  rec=$!
  sleep 3
  kill "$rec" 2>/dev/null
  wait "$rec" 2>/dev/null
  rec=
  if [ -s "$work/$1.raw" ]; then
    sox -t raw -r 48000 -e signed -b 16 -c 2 "$work/$1.raw" -n stat 2>&1 | awk '/Maximum amp/ {print $NF}'
  else
    echo 0
  fi
}
# expect_heard WHAT NAME / expect_silent WHAT NAME: listens and judges.
expect_heard() {
  local p
  p=$(listen "$2")
  if awk -v p="${p:-0}" 'BEGIN { exit !(p > 0.01) }'; then pass "$1 (peak $p)"; else fail "$1: peak $p"; fi
}
expect_silent() {
  local p
  p=$(listen "$2")
  if awk -v p="${p:-1}" 'BEGIN { exit !(p < 0.0001) }'; then pass "$1 (peak $p)"; else fail "$1: peak $p"; fi
}

# The diagnostic log's lines so far.
log_lines() { if [ -f "$log" ]; then wc -l <"$log"; else echo 0; fi; }

start_on_config() {
  start_velta --config "$(win_path "$config")" --sem-onboarding
  probe wait VeltaControle 20000
}
stop_velta() {
  probe post VeltaControle WM_CLOSE >/dev/null
  wait_exit "$VELTA_PID" 20
  expect_eq "$1: exit code after WM_CLOSE" 0 "$EXIT_CODE"
}

# --- The tray's left click and the "Pause" item. ---
if start_on_config; then
  sleep 1
  expect_heard "heavy rain is heard" running
  probe post VeltaControle $TRAY_CALLBACK 1 $WM_LBUTTONUP >/dev/null
  sleep 1.5  # the sound fades out and the device's buffer drains
  expect_silent "the tray's left click pauses" clicked
  probe post VeltaControle $TRAY_CALLBACK 1 $WM_LBUTTONUP >/dev/null
  sleep 0.5
  expect_heard "a second left click resumes" clicked-again
  probe post VeltaControle $WM_COMMAND $ID_PAUSE >/dev/null
  sleep 1.5
  expect_silent "the menu's Pause pauses" pause-item
  probe post VeltaControle $WM_COMMAND $ID_PAUSE >/dev/null
  sleep 0.5
  expect_heard "the menu's Resume resumes" resume-item
  stop_velta tray
else
  fail "no control window appeared"
  wait_exit "$VELTA_PID" 1
fi

# --- A full-screen window in front at start: silence until it is gone and the screen is looked at. ---
front fullscreen
rm -f "$log"
if start_on_config; then
  sleep 1
  expect_silent "a full-screen window keeps the sound off" covered
  sleep 3
  expect_eq "no frames under the full-screen window (diagnostic lines)" 0 "$(log_lines)"
  close_front
  probe post VeltaControle $WM_DISPLAYCHANGE 32 >/dev/null
  sleep 1
  expect_heard "the sound comes once the window is gone" uncovered
  for _ in $(seq 100); do
    [ "$(log_lines)" -gt 0 ] && break
    sleep 0.1
  done
  [ "$(log_lines)" -gt 0 ] && pass "frames run once the window is gone" || fail "no diagnostic line after the window closed"
  stop_velta covered
else
  fail "no control window appeared"
  wait_exit "$VELTA_PID" 1
  close_front
fi

# --- A full-screen window that comes to the front while Velta runs, and goes again. ---
rm -f "$log"
if start_on_config; then
  # Frames run: the first diagnostic line comes after 5 s of them.
  for _ in $(seq 100); do
    [ "$(log_lines)" -gt 0 ] && break
    sleep 0.1
  done
  [ "$(log_lines)" -gt 0 ] || fail "no frames before the full-screen window came"
  front fullscreen
  sleep 1
  expect_silent "a full-screen window that comes later turns the sound off" covered-later
  lines=$(log_lines)
  sleep 6
  expect_eq "no frames under the full-screen window that came later (diagnostic lines)" "$lines" "$(log_lines)"
  close_front
  sleep 1
  expect_heard "the sound comes back once it is closed" uncovered-later
  for _ in $(seq 100); do
    [ "$(log_lines)" -gt "$lines" ] && break
    sleep 0.1
  done
  [ "$(log_lines)" -gt "$lines" ] && pass "frames run again once it is closed" ||
    fail "no diagnostic line after the full-screen window that came later closed"
  stop_velta covered-later
else
  fail "no control window appeared"
  wait_exit "$VELTA_PID" 1
fi

# --- A captioned window in front pauses nothing. ---
front window
if start_on_config; then
  sleep 1
  expect_heard "a captioned window leaves the sound on" captioned
  stop_velta captioned
else
  fail "no control window appeared beside the captioned window"
  wait_exit "$VELTA_PID" 1
fi
close_front

finish
