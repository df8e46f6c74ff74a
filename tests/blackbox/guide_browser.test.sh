#!/usr/bin/env bash
# The guide page where users see it: velta.exe serves the guide, and headless Chromium (Debian's) loads
# the address velta.exe hands the browser. lib/guide_browser.py drives it over the DevTools pipe and
# checks the page's script, the language and volumes following config.toml, the simulator keeping its
# weather, and that the browser asks for no address but the guide server's. The screenshots are kept
# with the artefacts.
. "$(dirname "$0")/lib/velta.sh"

WM_COMMAND=0x0111
ID_GUIDE=151
ID_QUIT=160
HANDLER='HKCR\http\shell\open\command'

chromium=$(command -v chromium || true)
python=$(command -v python3 || true)
if [ -z "$chromium" ] || [ -z "$python" ]; then
  # Under scripts/test and in CI the browser is part of the test bed: its absence is a failure.
  if [ "${VELTA_TEST_BED:-}" = 1 ] || [ "${CI:-}" = true ]; then
    fail "chromium and python3 are needed (the test packages of scripts/lib/setup.sh)"
    finish
  fi
  echo "skipped: chromium or python3 is not installed (scripts/test installs them)"
  exit 0
fi

work=$(mktemp -d "$VELTA_BUILD_DIR/blackbox-browser.XXXXXX")
artefacts="$VELTA_BUILD_DIR/artefacts/guide_browser"
mkdir -p "$artefacts"
config="$work/config.toml"
opened="$work/opened.txt"
old_handler=$("$VELTA_WINE" reg query "$HANDLER" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p')
restore() {
  probe post VeltaControle WM_CLOSE >/dev/null 2>&1
  if [ -n "$old_handler" ]; then
    "$VELTA_WINE" reg add "$HANDLER" /ve /t REG_SZ /d "$old_handler" /f >/dev/null 2>&1
  fi
  rm -rf "$work"
}
trap restore EXIT
# The browser velta.exe starts is a stand-in that writes the address down; Chromium is started here.
"$VELTA_WINE" reg add "$HANDLER" /ve /t REG_SZ \
  /d "C:\\windows\\system32\\cmd.exe /c echo %1>>$(win_path "$opened")" /f >/dev/null 2>&1 ||
  fail "could not install the stand-in browser"

printf '[clima]\ntipo = "neve"\n\n[som]\nvolume_clima = 40\nvolume_lofi = 55\n\n[sistema]\nidioma = "en"\n' >"$config"
start_velta --config "$(win_path "$config")" --sem-onboarding
if ! probe wait VeltaControle 20000; then
  fail "no control window appeared"
  wait_exit "$VELTA_PID" 1
  finish
fi
probe post VeltaControle $WM_COMMAND $ID_GUIDE >/dev/null
for ((i = 0; i < 200; i++)); do
  [ -f "$opened" ] && grep -q '^http' "$opened" && break
  sleep 0.1
done
address=$(head -1 "$opened" 2>/dev/null | tr -d '\r ')
if [[ "$address" =~ ^http://127\.0\.0\.1:[0-9]+/\?lang=en$ ]]; then
  pass "the browser got $address"
  "$python" "$(dirname "$0")/lib/guide_browser.py" "$chromium" "$address" "$config" "$artefacts" ||
    fail "the guide page in the browser"
else
  fail "unexpected address: [$address]"
fi

probe post VeltaControle $WM_COMMAND $ID_QUIT >/dev/null
wait_exit "$VELTA_PID" 20
expect_eq "exit code after Quit" 0 "$EXIT_CODE"
finish
