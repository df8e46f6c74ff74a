# Helpers for the black-box tests of velta.exe under Wine. Sourced by tests/blackbox/*.test.sh, which run
# with VELTA_EXE, VELTA_BUILD_DIR, VELTA_SOURCE_DIR, VELTA_WINE and the Wine environment of scripts/test.
set -u -o pipefail

: "${VELTA_EXE:?}" "${VELTA_BUILD_DIR:?}" "${VELTA_SOURCE_DIR:?}" "${VELTA_WINE:?}" "${WINEPREFIX:?}"
export WINEDEBUG=-all

VELTA_TOOLS="$VELTA_BUILD_DIR/tests/blackbox/tools"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# less A B: true when the decimal number A is below B.
less() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# expect_eq WHAT EXPECTED ACTUAL
expect_eq() {
  if [ "$2" == "$3" ]; then pass "$1"; else fail "$1: expected [$2], got [$3]"; fi
}

# True under the test bed (scripts/test sets VELTA_TEST_BED=1; CI sets CI=true), whose environment
# always has its display, sound sink and fonts.
test_bed() { [ "${VELTA_TEST_BED:-}" = 1 ] || [ "${CI:-}" = true ]; }

# missing WHAT: a precondition of the test is not there. Under the test bed that is a failure; run by
# hand without the environment, the test ends as skipped (ctest's code 77) with a line saying why, after
# whatever it could still check.
skipped=
missing() {
  if test_bed; then
    fail "missing precondition: $1"
  else
    echo "note: $1 is missing; run under scripts/test for the whole test"
    skipped=$1
  fi
}

# A sound server with the test bed's null sink, to record what reaches it.
have_sound_server() { command -v parec >/dev/null && pactl info >/dev/null 2>&1; }

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
  fi
  if [ -n "$skipped" ]; then
    echo "skipped: $skipped is missing"
    exit 77
  fi
  echo "all passed"
  exit 0
}

# The Windows form of a Linux path (Wine maps / to Z:).
win_path() { printf 'Z:%s' "${1//\//\\}"; }

# The roaming application-data folder of the prefix's user, where Velta keeps its settings by default.
appdata_dir() {
  local d
  for d in "$WINEPREFIX"/drive_c/users/*/AppData/Roaming; do
    case "$d" in */Public/*) continue ;; esac
    echo "$d"
    return 0
  done
  return 1
}

# A settings window's identity (its property VeltaArquivo): 64-bit FNV-1a of the lower-cased settings-file
# path (ASCII here), as 16 hexadecimal digits.
path_hash() {
  local s=${1,,} h=$((0xCBF29CE484222325)) i c
  for ((i = 0; i < ${#s}; i++)); do
    printf -v c '%d' "'${s:i:1}"
    h=$(((h ^ c) * 0x100000001B3))
  done
  printf '%016x' "$h"
}

# fresh_artefacts NAME: an empty folder artefacts/NAME of the build for what the test keeps, in $artefacts;
# the lines of $figures in it are printed in the summary of scripts/test.
fresh_artefacts() {
  artefacts="$VELTA_BUILD_DIR/artefacts/$1"
  rm -rf "$artefacts"
  mkdir -p "$artefacts"
  figures="$artefacts/figures.txt"
}

probe() { "$VELTA_WINE" "$VELTA_TOOLS/velta_probe.exe" "$@" | tr -d '\r'; }
# The overlay probe (monitors, the overlay windows, others' windows, cover windows, hit tests).
oprobe() { "$VELTA_WINE" "$VELTA_BUILD_DIR/tests/velta_overlay_probe.exe" "$@" | tr -d '\r'; }

# Starts velta.exe in the background with the arguments; its process id is in VELTA_PID.
start_velta() {
  "$VELTA_WINE" "$VELTA_EXE" "$@" &
  VELTA_PID=$!
}

# wait_exit PID SECONDS: sets EXIT_CODE to the process's exit code, or to "timeout" (and kills the process)
# when it runs longer. Not in a subshell: only this shell can wait for its own children.
wait_exit() {
  local pid=$1 limit=$(($2 * 10)) i
  for ((i = 0; i < limit; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    # A finished child stays a zombie until waited for; ps tells the two apart.
    case "$(ps -o stat= -p "$pid" 2>/dev/null)" in Z*) break ;; esac
    sleep 0.1
  done
  if ((i >= limit)); then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    EXIT_CODE=timeout
    return 0
  fi
  wait "$pid"
  EXIT_CODE=$?
}

# wait_file PATH SECONDS: true once the file exists.
wait_file() {
  local limit=$(($2 * 10)) i
  for ((i = 0; i < limit; i++)); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# mtime_of PATH: the file's modification time in seconds, empty when it is missing.
mtime_of() { stat -c %Y "$1" 2>/dev/null; }

# wait_changed PATH MTIME SECONDS: true once the file's modification time differs from MTIME.
wait_changed() {
  local limit=$(($3 * 10)) i
  for ((i = 0; i < limit; i++)); do
    [ "$(mtime_of "$1")" != "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# The stand-in browser: the prefix's handler of http addresses becomes a command that appends each address
# it is given to FILE, so that nothing outside the test is opened. restore_browser puts the old one back.
BROWSER_HANDLER='HKCR\http\shell\open\command'
standin_browser() {
  old_browser=$("$VELTA_WINE" reg query "$BROWSER_HANDLER" /ve 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *(Default) *REG_SZ *//p')
  "$VELTA_WINE" reg add "$BROWSER_HANDLER" /ve /t REG_SZ \
    /d "C:\\windows\\system32\\cmd.exe /c echo %1>>$(win_path "$1")" /f >/dev/null 2>&1
}
restore_browser() {
  if [ -n "${old_browser:-}" ]; then
    "$VELTA_WINE" reg add "$BROWSER_HANDLER" /ve /t REG_SZ /d "$old_browser" /f >/dev/null 2>&1
  fi
}

# open_guide_of CONFIG FILE: starts velta.exe on that settings file (no welcome tour), gives it the tray's
# "Guide" command and sets GUIDE_ADDRESS to the first address the stand-in browser wrote to FILE (empty
# when none came). Ends the test when no control window appears.
open_guide_of() {
  start_velta --config "$(win_path "$1")" --sem-onboarding
  if ! probe wait VeltaControle 20000; then
    fail "no control window appeared"
    wait_exit "$VELTA_PID" 1
    finish
  fi
  probe post VeltaControle 0x0111 151 >/dev/null # WM_COMMAND, the menu's Guide
  wait_opened "$2" 1 20 || fail "the browser was not handed an address"
  GUIDE_ADDRESS=$(head -1 "$2" 2>/dev/null | tr -d '\r ')
}

# wait_opened FILE N SECONDS: true once the stand-in browser has written N whole addresses to FILE.
wait_opened() {
  local i
  for ((i = 0; i < $3 * 10; i++)); do
    [ -f "$1" ] && [ "$(grep -c '^http' "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

# The test bed's compositing manager (start_compositor, stop_compositor, compositor_running), for tests that
# run both with and without it.
ROOT=$VELTA_SOURCE_DIR
. "$VELTA_SOURCE_DIR/scripts/lib/setup.sh"
