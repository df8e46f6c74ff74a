#!/usr/bin/env bash
# velta.exe started with "--config": the default settings file it writes, its one hidden control window,
# and the exit codes it ends with.
. "$(dirname "$0")/lib/velta.sh"

work=$(mktemp -d "$VELTA_BUILD_DIR/blackbox-startup.XXXXXX")
trap 'rm -rf "$work"' EXIT
config="$work/Pasta com espaço/config.toml"
config_win=$(win_path "$config")

# A first start writes the default settings file, byte for byte.
start_velta --config "$config_win" --sem-onboarding
if probe wait VeltaControle 20000; then
  if wait_file "$config" 10; then
    if cmp -s "$config" "$VELTA_SOURCE_DIR/tests/data/settings/default_config.toml"; then
      pass "default settings file written"
    else
      fail "settings file differs from the defaults"
    fi
  else
    fail "no settings file at $config"
  fi

  # Exactly one control window: a hidden tool popup of size 0 titled "Velta".
  expect_eq "control windows" 1 "$(probe count VeltaControle)"
  line=$(probe list VeltaControle)
  style=$(sed -n 's/^style=0x\([0-9a-f]*\) .*/\1/p' <<<"$line")
  exstyle=$(sed -n 's/.*exstyle=0x\([0-9a-f]*\) .*/\1/p' <<<"$line")
  expect_eq "WS_POPUP" 1 $(((0x$style >> 31) & 1))
  expect_eq "WS_EX_TOOLWINDOW" 1 $(((0x$exstyle >> 7) & 1))
  expect_eq "window shape" "visible=0 width=0 height=0 title=Velta" "$(grep -o 'visible=.*' <<<"$line")"

  # WM_CLOSE to the control window ends the process with 0.
  probe post VeltaControle WM_CLOSE >/dev/null
  wait_exit "$VELTA_PID" 20
  expect_eq "exit code after WM_CLOSE" 0 "$EXIT_CODE"
else
  fail "no control window appeared"
  wait_exit "$VELTA_PID" 1
fi

# A second start on the same file keeps it as it is and ends with WM_QUIT's code.
printf '# meu\n[clima]\ntipo = "neve"\n' >"$config"
start_velta --config "$config_win" --clima outono --sem-onboarding
if probe wait VeltaControle 20000; then
  probe quit VeltaControle 5 >/dev/null
  wait_exit "$VELTA_PID" 20
  expect_eq "exit code after WM_QUIT 5" 5 "$EXIT_CODE"
else
  fail "no control window on the second start"
  wait_exit "$VELTA_PID" 1
fi
expect_eq "settings file kept" "$(printf '# meu\n[clima]\ntipo = "neve"')" "$(cat "$config")"

# Wine cannot lock the workstation, so "--travar-agora" reports the failure.
"$VELTA_WINE" "$VELTA_EXE" --config "$config_win" --travar-agora
expect_eq "exit code of a failed --travar-agora" 1 $?
expect_eq "no window left" 0 "$(probe count VeltaControle)"

finish
