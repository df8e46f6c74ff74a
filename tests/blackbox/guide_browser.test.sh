#!/usr/bin/env bash
# The guide page where users see it: velta.exe serves the guide, and headless Chromium (Debian's) loads
# the address velta.exe hands the browser. lib/guide_browser.py drives it over the DevTools pipe and
# checks the page's script, the language and volumes following config.toml, the simulator keeping its
# weather, and that the browser asks for no address but the guide server's. The screenshots are kept
# with the artefacts.
. "$(dirname "$0")/lib/velta.sh"

WM_COMMAND=0x0111
ID_QUIT=160

chromium=$(command -v chromium)
python=$(command -v python3)
if [ -z "$chromium" ] || [ -z "$python" ]; then
  missing "chromium and python3 (the test packages of scripts/lib/setup.sh)"
  finish
fi

work=$(mktemp -d "$VELTA_BUILD_DIR/blackbox-browser.XXXXXX")
fresh_artefacts guide_browser
config="$work/config.toml"
restore() {
  probe post VeltaControle WM_CLOSE >/dev/null 2>&1
  restore_browser
  rm -rf "$work"
}
trap restore EXIT
# The browser velta.exe hands the address to is a stand-in that writes it down; Chromium is started here.
standin_browser "$work/opened.txt" || fail "could not install the stand-in browser"

# Snow, two volumes and English; lib/guide_browser.py later writes other values into the same file.
printf '[clima]\ntipo = "neve"\n\n[som]\nvolume_clima = 40\nvolume_lofi = 55\n\n[sistema]\nidioma = "en"\n' \
  >"$config"
open_guide_of "$config" "$work/opened.txt"
if [[ "$GUIDE_ADDRESS" =~ ^http://127\.0\.0\.1:[0-9]+/\?lang=en$ ]]; then
  pass "the browser got $GUIDE_ADDRESS"
  "$python" "$(dirname "$0")/lib/guide_browser.py" "$chromium" "$GUIDE_ADDRESS" "$config" "$artefacts" ||
    fail "the guide page in the browser"
else
  fail "unexpected address: [$GUIDE_ADDRESS]"
fi

probe post VeltaControle $WM_COMMAND $ID_QUIT >/dev/null
wait_exit "$VELTA_PID" 20
expect_eq "exit code after Quit" 0 "$EXIT_CODE"
finish
