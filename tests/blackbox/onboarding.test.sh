#!/usr/bin/env bash
# velta.exe --boas-vindas: the welcome tour's window opens, writes the preview of each page it shows, and
# closing it ends the process with 0, saving the choices of a first tour, removing the preview and leaving
# the completed-tour record. With "--config" no animation process is started beside it.
. "$(dirname "$0")/lib/velta.sh"

WM_KEYDOWN=0x0100
VK_RIGHT=0x27
WINDOW=VeltaOnboardingWindow

work=$(mktemp -d "$VELTA_BUILD_DIR/blackbox-onboarding.XXXXXX")
cleanup() {
  probe post "$WINDOW" WM_CLOSE >/dev/null 2>&1
  [ -n "${VELTA_PID:-}" ] && wait_exit "$VELTA_PID" 10
  rm -rf "$work"
}
trap cleanup EXIT
config="$work/config.toml"
printf '# meu arquivo\n[clima]\ntipo = "desligado"\n[sistema]\nidioma = "en"\n' >"$config"
preview="$work/onboarding_preview.toml"

start_velta --boas-vindas --config "$(win_path "$config")"
if ! probe wait "$WINDOW" 30000; then
  fail "no tour window appeared"
  finish
fi
line=$(probe list "$WINDOW")
expect_eq "the tour window" "visible=1 width=820 height=620 title=Velta & Tobbo" "$(grep -o 'visible=.*' <<<"$line")"
style=$(sed -n 's/^style=0x\([0-9a-f]*\) .*/\1/p' <<<"$line")
expect_eq "WS_POPUP" 1 $(((0x$style >> 31) & 1))
expect_eq "no animation process beside a tour on its own settings file" 0 "$(probe count VeltaControle)"
wait_file "$preview" 10 && pass "the first page's preview is written" || fail "no preview file"
grep -q '^tipo = "neve"' "$preview" && pass "the first pages preview snow" || fail "first preview: $(cat "$preview")"

# Three pages on, the rain demo: its preview is heavy rain.
for _ in 1 2 3; do probe post "$WINDOW" $WM_KEYDOWN $VK_RIGHT >/dev/null; done
rain=no
for _ in $(seq 50); do
  grep -q '^tipo = "chuva-pesada"' "$preview" 2>/dev/null && { rain=yes; break; }
  sleep 0.1
done
expect_eq "the rain page previews heavy rain" yes "$rain"

probe post "$WINDOW" WM_CLOSE >/dev/null
wait_exit "$VELTA_PID" 20
VELTA_PID=
expect_eq "exit code after closing the tour" 0 "$EXIT_CODE"
expect_eq "the window is gone" 0 "$(probe count "$WINDOW")"
[ -f "$work/onboarding_concluido" ] && pass "the completed-tour record is written" || fail "no completed-tour record"
[ -e "$preview" ] && fail "the preview file is left behind" || pass "the preview file is removed"
grep -q '^# meu arquivo' "$config" && pass "the settings file is edited in place" || fail "the comment is lost"
grep -q '^estilo = "realista"' "$config" && pass "the first tour's choices are saved" || fail "settings: $(cat "$config")"

# A second tour closed at once writes nothing to the settings file.
before=$(md5sum <"$config")
start_velta --boas-vindas --config "$(win_path "$config")"
if probe wait "$WINDOW" 30000; then
  probe post "$WINDOW" WM_CLOSE >/dev/null
  wait_exit "$VELTA_PID" 20
  VELTA_PID=
  expect_eq "exit code of a second tour" 0 "$EXIT_CODE"
  expect_eq "a completed tour closed saves nothing" "$before" "$(md5sum <"$config")"
else
  fail "no tour window the second time"
fi
finish
