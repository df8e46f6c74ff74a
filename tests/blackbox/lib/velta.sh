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

# expect_eq WHAT EXPECTED ACTUAL
expect_eq() {
  if [ "$2" == "$3" ]; then pass "$1"; else fail "$1: expected [$2], got [$3]"; fi
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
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

probe() { "$VELTA_WINE" "$VELTA_TOOLS/velta_probe.exe" "$@" | tr -d '\r'; }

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

# require_tool COMMAND WHAT: true when the command is there. Without it the test fails under the test bed
# (scripts/test sets VELTA_TEST_BED, CI sets CI) and, run by hand, says what it leaves out.
require_tool() {
  command -v "$1" >/dev/null 2>&1 && return 0
  if [ -n "${VELTA_TEST_BED:-}" ] || [ "${CI:-}" = true ]; then
    fail "$2 is missing ($1)"
  else
    echo "skipped: $2 is missing ($1)"
  fi
  return 1
}

# The test bed's compositing manager (start_compositor, stop_compositor, compositor_running), for tests that
# run both with and without it.
ROOT=$VELTA_SOURCE_DIR
. "$VELTA_SOURCE_DIR/scripts/lib/setup.sh"
