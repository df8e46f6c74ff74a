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
  wait_exit "$VELTA_PID" 30
  expect_eq "$name: exit code" 0 "$EXIT_CODE"
  if [ -n "$flag" ]; then
    expect_eq "$name: descanso.flag" "$flag" "$(cat "$folder/descanso.flag" 2>/dev/null)"
    # The reload message reaches the stand-in's window (give its message loop a moment).
    for _ in $(seq 50); do [ "$(reloads)" -gt "$before" ] && break; sleep 0.1; done
    expect_eq "$name: Velta.Reler posted" $((before + 1)) "$(reloads)"
  else
    expect_eq "$name: no flag file" no "$([ -e "$folder/descanso.flag" ] && echo yes || echo no)"
    sleep 0.5
    expect_eq "$name: no reload posted" "$before" "$(reloads)"
  fi
}

second_start "/s" descanso /s
second_start "--LOCK-SCREEN" bloqueio --LOCK-SCREEN
second_start "--travar-agora then --descanso" descanso --travar-agora --descanso
# Without a mode the start becomes the settings window, which leaves the running process alone.
second_start "no mode" "" --clima neve
expect_eq "the stand-in's window is the only one" 1 "$(probe count VeltaControle)"

finish
