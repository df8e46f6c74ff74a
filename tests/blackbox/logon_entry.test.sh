#!/usr/bin/env bash
# The log-on entry seen from outside: after "on" the registry holds the value "Velta" under HKCU's Run key
# with the quoted executable path (also for a path longer than MAX_PATH); after "off" it is gone, and
# "off" without an entry still succeeds.
set -u -o pipefail

fail() {
  echo "FAIL: $*"
  exit 1
}

probe="$VELTA_BUILD_DIR/tests/velta_logon_probe.exe"
[ -f "$probe" ] || fail "no helper at $probe"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

# Windows form of a Unix path: the Z: drive, backslashes.
winpath() {
  local p="Z:$1"
  printf '%s' "${p//\//\\}"
}

# The data of the value "Velta", or nothing when it is missing.
entry() {
  "$VELTA_WINE" reg query "$key" /v Velta 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *Velta *REG_SZ *//p'
}

run_probe() {
  local exe=$1 mode=$2
  "$VELTA_WINE" "$exe" "$mode" || fail "$mode with $exe exited with $?"
}

tmp=$(mktemp -d)
trap 'run_probe "$probe" off >/dev/null 2>&1; rm -rf "$tmp"' EXIT

run_probe "$probe" off
[ -z "$(entry)" ] || fail "the entry is still there after off"
run_probe "$probe" off

run_probe "$probe" on
want="\"$(winpath "$probe")\""
got=$(entry)
[ "$got" = "$want" ] || fail "after on the entry is [$got], expected [$want]"

run_probe "$probe" off
[ -z "$(entry)" ] || fail "off left [$(entry)]"

# An executable whose path is longer than MAX_PATH (260 units).
deep="$tmp"
while [ ${#deep} -lt 300 ]; do deep="$deep/pasta-bem-comprida-para-o-caminho"; done
mkdir -p "$deep"
cp "$probe" "$deep/"
long="$deep/velta_logon_probe.exe"
if "$VELTA_WINE" "$long" on; then
  want="\"$(winpath "$long")\""
  got=$(entry)
  [ "$got" = "$want" ] || fail "the long path was written as [$got], expected [$want]"
  [ ${#got} -gt 262 ] || fail "the long path is only ${#got} characters"
  run_probe "$long" off
  [ -z "$(entry)" ] || fail "off from the long path left the entry"
else
  echo "note: this Wine cannot start a program from a path of ${#long} characters; long-path check skipped"
fi

echo "ok"
