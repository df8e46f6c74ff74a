#!/usr/bin/env bash
# Settings in APPDATA (no "--config"): while another process holds the single-instance mutex and a
# "VeltaControle" window, a second start passes its mode on through "descanso.flag" and "Velta.Reler",
# or takes the settings-window role without a mode.
. "$(dirname "$0")/lib/velta.sh"

roaming=$(appdata_dir) || { echo "no AppData\\Roaming in $WINEPREFIX" >&2; exit 1; }
folder="$roaming/Velta"
work=$(mktemp -d "$VELTA_BUILD_DIR/blackbox-single.XXXXXX")
standin_pid=
cleanup() {
  if [ -n "$standin_pid" ]; then
    probe post VeltaControle WM_CLOSE >/dev/null 2>&1
    wait_exit "$standin_pid" 10
  fi
  rm -rf "$work" "$folder"
}
trap cleanup EXIT
rm -rf "$folder"

log="$work/standin.log"
"$VELTA_WINE" "$VELTA_TOOLS/velta_standin.exe" "$(win_path "$log")" "$(win_path "$work/ready")" &
standin_pid=$!
wait_file "$work/ready" 20 || { fail "the stand-in did not start"; finish; }

# The settings window of the default settings file (its identity is 1).
settings_window="VeltaJanela/VeltaArquivo=1"

reloads() {
  if [ -f "$log" ]; then grep -c '^Velta.Reler 0 0$' "$log"; else echo 0; fi
}

# second_start NAME EXPECTED_FLAG ARGS...: the flag file's content after the start ("" for none).
second_start() {
  local name=$1 flag=$2 before
  shift 2
  rm -f "$folder/descanso.flag"
  before=$(reloads)
  start_velta "$@"
  if [ -z "$flag" ]; then
    # Without a mode the start runs the settings window on the default settings file: closing it ends
    # that process.
    if probe wait "$settings_window" 30000; then
      pass "$name: settings window opened"
      probe post "$settings_window" WM_CLOSE >/dev/null
    else
      fail "$name: no settings window"
    fi
  fi
  wait_exit "$VELTA_PID" 30
  expect_eq "$name: exit code" 0 "$EXIT_CODE"
  if [ -n "$flag" ]; then
    # Exactly the word, without a line end.
    if cmp -s "$folder/descanso.flag" <(printf '%s' "$flag"); then
      pass "$name: descanso.flag holds $flag"
    else
      fail "$name: descanso.flag: expected [$flag], got [$(od -An -c "$folder/descanso.flag" 2>&1)]"
    fi
    # The reload message reaches the stand-in's window (give its message loop a moment).
    if [ -n "$standin_pid" ]; then
      for _ in $(seq 50); do [ "$(reloads)" -gt "$before" ] && break; sleep 0.1; done
      expect_eq "$name: Velta.Reler posted" $((before + 1)) "$(reloads)"
    fi
  else
    expect_eq "$name: no flag file" no "$([ -e "$folder/descanso.flag" ] && echo yes || echo no)"
    if [ -n "$standin_pid" ]; then
      sleep 0.5
      expect_eq "$name: no reload posted" "$before" "$(reloads)"
    fi
  fi
}

second_start "/s" descanso /s
second_start "--LOCK-SCREEN" bloqueio --LOCK-SCREEN
second_start "--travar-agora then --descanso" descanso --travar-agora --descanso
# Without a mode the start becomes the settings window, which leaves the running process alone.
second_start "no mode" "" --clima neve
expect_eq "the stand-in's window is the only one" 1 "$(probe count VeltaControle)"

# The real animation process takes the mutex itself: with it running, a second start without a mode
# leaves it alone and a start with a mode passes the request on, which the running process takes.
probe post VeltaControle WM_CLOSE >/dev/null
wait_exit "$standin_pid" 10
standin_pid=
expect_eq "stand-in closed" 0 "$EXIT_CODE"
start_velta --sem-onboarding
first_pid=$VELTA_PID
if probe wait VeltaControle 20000; then
  second_start "real process, no mode" ""
  # The running process takes the request: its reload reads "descanso.flag" and deletes it.
  rm -f "$folder/descanso.flag"
  start_velta --screensaver
  wait_exit "$VELTA_PID" 30
  expect_eq "real process, --screensaver: exit code" 0 "$EXIT_CODE"
  for _ in $(seq 50); do [ -e "$folder/descanso.flag" ] || break; sleep 0.1; done
  expect_eq "real process, --screensaver: descanso.flag taken by the running process" no \
    "$([ -e "$folder/descanso.flag" ] && echo yes || echo no)"
  expect_eq "one animation process" 1 "$(probe count VeltaControle)"
  probe post VeltaControle WM_CLOSE >/dev/null
else
  fail "the animation process shows no control window"
fi
wait_exit "$first_pid" 20
expect_eq "animation process exit code" 0 "$EXIT_CODE"

finish
