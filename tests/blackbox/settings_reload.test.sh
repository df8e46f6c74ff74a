#!/usr/bin/env bash
# Settings in APPDATA (no "--config"): a value written into config.toml while velta.exe runs is applied
# after "Velta.Reler" (iniciar_com_windows makes or removes the log-on entry), while a file with a syntax
# error is not applied until it is mended.
. "$(dirname "$0")/lib/velta.sh"

roaming=$(appdata_dir) || { echo "no AppData\\Roaming in $WINEPREFIX" >&2; exit 1; }
folder="$roaming/Velta"
config="$folder/config.toml"
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

# The data of the log-on value "Velta", or nothing when it is missing.
entry() {
  "$VELTA_WINE" reg query "$run_key" /v Velta 2>/dev/null | tr -d '\r' | sed -n 's/^ *Velta *REG_SZ *//p'
}
remove_entry() { "$VELTA_WINE" reg delete "$run_key" /v Velta /f >/dev/null 2>&1; }

# wait_entry PRESENT SECONDS: true once the value is there (1) or gone (0).
wait_entry() {
  local limit=$(($2 * 10)) i
  for ((i = 0; i < limit; i++)); do
    if [ "$1" = 1 ]; then [ -n "$(entry)" ] && return 0; else [ -z "$(entry)" ] && return 0; fi
    sleep 0.1
  done
  return 1
}

# set_start_with_system true|false: the line in the file, written the way an editor saves it.
set_start_with_system() {
  sed -i "s/^iniciar_com_windows = .*/iniciar_com_windows = $1/" "$config"
}

started=
cleanup() {
  if [ -n "$started" ]; then
    probe post VeltaControle WM_CLOSE >/dev/null 2>&1
    wait_exit "$VELTA_PID" 20
  fi
  remove_entry
  rm -rf "$folder"
}
trap cleanup EXIT
rm -rf "$folder"
remove_entry
mkdir -p "$folder"
cp "$VELTA_SOURCE_DIR/tests/data/settings/default_config.toml" "$config"

start_velta --sem-onboarding
started=1
probe wait VeltaControle 20000 || { fail "no control window appeared"; finish; }
wait_entry 0 2 || fail "a log-on entry exists although the settings say no"

set_start_with_system true
probe post VeltaControle Velta.Reler >/dev/null
if wait_entry 1 10; then
  expect_eq "log-on entry" "\"$(win_path "$VELTA_EXE")\"" "$(entry)"
else
  fail "iniciar_com_windows = true did not make the log-on entry"
fi

set_start_with_system false
probe post VeltaControle Velta.Reler >/dev/null
wait_entry 0 10 && pass "iniciar_com_windows = false removed the entry" || fail "the entry stayed after false"

# A file with a syntax error is not applied, whatever else it says.
set_start_with_system true
printf '[som]\nvolume = "alto\n' >>"$config"
probe post VeltaControle Velta.Reler >/dev/null
sleep 2
expect_eq "nothing applied from a broken file" "" "$(entry)"

# Mended, the same values are applied.
sed -i '$d' "$config"
sed -i '$d' "$config"
probe post VeltaControle Velta.Reler >/dev/null
wait_entry 1 10 && pass "the mended file is applied" || fail "the mended file was not applied"

probe post VeltaControle WM_CLOSE >/dev/null
wait_exit "$VELTA_PID" 20
started=
expect_eq "exit code after WM_CLOSE" 0 "$EXIT_CODE"

finish
