#!/usr/bin/env bash
# Velta starts while another program holds the settings file open without sharing it (share mode 0): it
# runs on the defaults, and nothing it does later writes over the user's file, not even a tray change made
# after the other program has let go.
. "$(dirname "$0")/lib/velta.sh"

WM_COMMAND=0x0111
ID_SNOW=114
hold_tool="$VELTA_BUILD_DIR/tests/velta_hold_file.exe"

work=$(mktemp -d "$VELTA_BUILD_DIR/blackbox-held.XXXXXX")
config="$work/config.toml"
trap 'touch "$work/release"; probe post VeltaControle WM_CLOSE >/dev/null 2>&1; rm -rf "$work"' EXIT
mine=$(printf '# Meu arquivo, que outro programa segura\r\n[clima]\r\ntipo = "chuva-leve"\r\n')
printf '%s\n' "$mine" >"$config"
touch -d '2001-02-03 04:05:06' "$config"
before=$(mtime_of "$config")

"$VELTA_WINE" "$hold_tool" "$(win_path "$config")" "$(win_path "$work/ready")" "$(win_path "$work/release")" &
holder=$!
if ! wait_file "$work/ready" 20; then
  fail "the other program could not hold the file"
  finish
fi

start_velta --config "$(win_path "$config")" --sem-onboarding
if probe wait VeltaControle 30000; then
  pass "Velta runs while its settings file cannot be read"
  touch "$work/release"
  wait "$holder"
  probe post VeltaControle $WM_COMMAND $ID_SNOW >/dev/null
  sleep 3
  expect_eq "the file time after a tray change" "$before" "$(mtime_of "$config")"
  expect_eq "the file after a tray change" "$mine" "$(cat "$config")"
  probe post VeltaControle WM_CLOSE >/dev/null
  wait_exit "$VELTA_PID" 20
  expect_eq "exit code after WM_CLOSE" 0 "$EXIT_CODE"
else
  fail "no control window appeared"
  wait_exit "$VELTA_PID" 1
fi
expect_eq "no temporary file left" "config.toml ready release tutorial " "$(ls -A "$work" | tr '\n' ' ')"

finish
