#!/usr/bin/env bash
# velta.exe --config <path>: a missing settings file is written with the defaults (its folder too); an
# existing file, valid or not, is read and left exactly as it was.
set -u -o pipefail

fail() {
  echo "FAIL: $*"
  exit 1
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
expected="$VELTA_SOURCE_DIR/tests/data/settings/default_config.toml"

# Windows form of a Unix path: the Z: drive, backslashes.
winpath() {
  local p="Z:$1"
  printf '%s' "${p//\//\\}"
}

# Runs the animation process on the file until its control window is up (the settings are loaded by then),
# closes it and gives its exit code.
velta() {
  "$VELTA_WINE" "$VELTA_EXE" --config "$(winpath "$1")" --sem-onboarding &
  local pid=$!
  if "$VELTA_WINE" "$VELTA_BUILD_DIR/tests/blackbox/tools/velta_probe.exe" wait VeltaControle 20000; then
    "$VELTA_WINE" "$VELTA_BUILD_DIR/tests/blackbox/tools/velta_probe.exe" post VeltaControle WM_CLOSE
  else
    kill "$pid"
  fi
  wait "$pid"
}

# A missing file in a missing folder whose name has a space.
cfg="$tmp/pasta nova/config.toml"
velta "$cfg"
rc=$?
[ "$rc" -eq 0 ] || fail "first run exited with $rc"
[ -f "$cfg" ] || fail "no settings file was written"
cmp "$cfg" "$expected" || fail "the new file is not the default text"
# Besides the settings file only the exported guide pages, and no temporary file anywhere.
leftovers=$(ls -A "$tmp/pasta nova" | tr '\n' ' ')
[ "$leftovers" = "config.toml tutorial " ] || fail "the folder holds more than the settings file and the guide: $leftovers"
guide=$(ls -A "$tmp/pasta nova/tutorial" 2>/dev/null | tr '\n' ' ')
[ "$guide" = "tutorial.html velta-state.js " ] || fail "the guide folder holds: $guide"

# A second run reads the file and does not write it again.
touch -d '2001-02-03 04:05:06' "$cfg"
before=$(stat -c %Y "$cfg")
velta "$cfg" || fail "second run exited with $?"
cmp "$cfg" "$expected" || fail "the second run changed the file"
[ "$(stat -c %Y "$cfg")" = "$before" ] || fail "the second run rewrote the file"

# A file with a syntax error (and the user's own text) is left untouched.
bad="$tmp/erro.toml"
printf '# meu arquivo\r\n[clima]\r\ntipo = "neve\r\n' >"$bad"
cp "$bad" "$tmp/erro.orig"
touch -d '2001-02-03 04:05:06' "$bad"
before=$(stat -c %Y "$bad")
velta "$bad" || fail "the run on a broken file exited with $?"
cmp "$bad" "$tmp/erro.orig" || fail "the broken file was changed"
[ "$(stat -c %Y "$bad")" = "$before" ] || fail "the broken file was rewritten"
[ "$(ls -A "$tmp" | sort | tr '\n' ' ')" = "erro.orig erro.toml pasta nova tutorial " ] || fail "unexpected files: $(ls -A "$tmp")"

echo "ok"
