#!/usr/bin/env bash
# Tray menu commands reach the running velta.exe as WM_COMMAND on its control window: a command saves
# its change into the settings file in place (only the changed line differs, comments and line ends
# stay), the same command again writes nothing, nothing is written while the file has a syntax error,
# "Settings…" opens the settings window on the same file, and "Quit" ends the process with 0.
. "$(dirname "$0")/lib/velta.sh"

WM_COMMAND=0x0111
ID_SNOW=114
ID_AUTUMN=115
ID_VOLUME_40=201
ID_SETTINGS=150
ID_QUIT=160

work=$(mktemp -d "$VELTA_BUILD_DIR/blackbox-tray.XXXXXX")
config="$work/config.toml"
config_win=$(win_path "$config")
settings_window="VeltaJanela/VeltaArquivo=$(path_hash "$config_win")"
trap 'probe post "$settings_window" WM_CLOSE >/dev/null 2>&1; probe post VeltaControle WM_CLOSE >/dev/null 2>&1; rm -rf "$work"' EXIT
old_time='2001-02-03 04:05:06'

# The user's own file: comments, blank lines, an unusual spacing and Windows line ends.
user_config() {
  printf '# Minha configuração do Velta\r\n\r\n[clima]\r\n# o tempo lá fora\r\ntipo   =  "chuva-leve"   # minha escolha\r\n'
  printf 'intensidade = 100\r\n\r\n[som]\r\nligado = true\r\nvolume = 50 # baixinho\r\n'
}

# Runs velta.exe on the file; true once its control window is up.
start_on_config() {
  start_velta --config "$config_win" --sem-onboarding
  probe wait VeltaControle 20000
}

stop_velta() {
  probe post VeltaControle WM_CLOSE >/dev/null
  wait_exit "$VELTA_PID" 20
}

# --- A command changes only its own line. ---
user_config >"$config"
touch -d "$old_time" "$config"
before=$(mtime_of "$config")
if start_on_config; then
  probe post VeltaControle $WM_COMMAND $ID_SNOW >/dev/null
  if wait_changed "$config" "$before" 10; then
    expected=$(user_config | sed 's/^tipo   =  "chuva-leve"   # minha escolha/tipo   =  "neve"   # minha escolha/')
    if [ "$(cat "$config")" == "$expected" ]; then
      pass "snow changed only the weather line"
    else
      fail "the file after snow differs: $(diff <(printf '%s' "$expected") "$config" | head -5)"
    fi
  else
    fail "snow was not written"
  fi

  # The same command again: nothing to save, the file is not written.
  touch -d "$old_time" "$config"
  before=$(mtime_of "$config")
  saved=$(cat "$config")
  probe post VeltaControle $WM_COMMAND $ID_SNOW >/dev/null
  sleep 2
  expect_eq "snow again leaves the file time" "$before" "$(mtime_of "$config")"
  expect_eq "snow again leaves the file" "$saved" "$(cat "$config")"

  # Another section's key: only that line again.
  probe post VeltaControle $WM_COMMAND $ID_VOLUME_40 >/dev/null
  if wait_changed "$config" "$before" 10; then
    expected=$(printf '%s' "$saved" | sed 's/^volume = 50 # baixinho/volume = 40 # baixinho/')
    expect_eq "volume 40 changed only its line" "$expected" "$(cat "$config")"
  else
    fail "volume 40 was not written"
  fi

  # "Settings…" starts the settings window for the same file; closing it leaves the file alone.
  saved=$(cat "$config")
  probe post VeltaControle $WM_COMMAND $ID_SETTINGS >/dev/null
  if probe wait "$settings_window" 30000; then
    pass "Settings opened the window of this settings file"
    probe post "$settings_window" WM_CLOSE >/dev/null
    probe wait-gone "$settings_window" 20000 || fail "the settings window did not close"
  else
    fail "Settings opened no window for this settings file"
  fi
  expect_eq "the settings window left the file" "$saved" "$(cat "$config")"

  # The file gets a syntax error while Velta runs: the reload finds it, and no later change is written.
  printf '# quebrado\r\n[clima]\r\ntipo = "neve\r\n' >"$config"
  probe post VeltaControle Velta.Reler >/dev/null
  sleep 1.5
  touch -d "$old_time" "$config"
  before=$(mtime_of "$config")
  probe post VeltaControle $WM_COMMAND $ID_AUTUMN >/dev/null
  sleep 2
  expect_eq "no write while the file is broken (time)" "$before" "$(mtime_of "$config")"
  expect_eq "no write while the file is broken" "$(printf '# quebrado\r\n[clima]\r\ntipo = "neve\r')" "$(cat "$config")"

  # "Quit" from the menu ends the process with 0.
  probe post VeltaControle $WM_COMMAND $ID_QUIT >/dev/null
  wait_exit "$VELTA_PID" 20
  expect_eq "exit code after Quit" 0 "$EXIT_CODE"
else
  fail "no control window appeared"
  wait_exit "$VELTA_PID" 1
fi

# --- Started on a broken file: a command changes nothing on disk. ---
printf '[clima]\ntipo = "neve\n# fim\n' >"$config"
touch -d "$old_time" "$config"
before=$(mtime_of "$config")
if start_on_config; then
  probe post VeltaControle $WM_COMMAND $ID_AUTUMN >/dev/null
  sleep 2
  expect_eq "broken at start: file time kept" "$before" "$(mtime_of "$config")"
  expect_eq "broken at start: file kept" "$(printf '[clima]\ntipo = "neve\n# fim')" "$(cat "$config")"
  stop_velta
  expect_eq "exit code after WM_CLOSE" 0 "$EXIT_CODE"
else
  fail "no control window on the broken file"
  wait_exit "$VELTA_PID" 1
fi
expect_eq "no leftover files" "config.toml tutorial " "$(ls -A "$work" | tr '\n' ' ')"
expect_eq "only the guide pages exported" "tutorial.html velta-state.js " "$(ls -A "$work/tutorial" | tr '\n' ' ')"

finish
