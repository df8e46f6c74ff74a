#!/usr/bin/env bash
# velta.exe --configurar: one settings window per settings file. A second start for the same file (in any
# letter case) brings the first window forward, restored when minimised, and exits with 0 without a window
# of its own; another file gets a window of its own; closing a window ends its process with 0.
. "$(dirname "$0")/lib/velta.sh"

WM_SYSCOMMAND=0x0112
SC_MINIMIZE=0xF020
WS_MINIMIZE=$((0x20000000))

work=$(mktemp -d "$VELTA_BUILD_DIR/blackbox-settings.XXXXXX")
pids=()
cleanup() {
  for selector in "${selectors[@]:-}"; do
    [ -n "$selector" ] && probe post "$selector" WM_CLOSE >/dev/null 2>&1
  done
  for pid in "${pids[@]:-}"; do [ -n "$pid" ] && wait_exit "$pid" 10; done
  rm -rf "$work"
}
trap cleanup EXIT
selectors=()

mkdir -p "$work/a" "$work/b"
config_a=$(win_path "$work/a/config.toml")
config_b=$(win_path "$work/b/config.toml")
window_a="VeltaJanela/VeltaArquivo=$(path_hash "$config_a")"
window_b="VeltaJanela/VeltaArquivo=$(path_hash "$config_b")"
selectors=("$window_a" "$window_b")

# style_of SELECTOR: the window's style as a number (empty without a window).
style_of() { probe list "$1" | sed -n 's/^style=\(0x[0-9a-f]*\).*/\1/p' | head -1; }

start_velta --configurar --config "$config_a"
first=$VELTA_PID
pids+=("$first")
if ! probe wait "$window_a" 30000; then
  fail "no settings window for the first file"
  finish
fi
expect_eq "one window for the first file" 1 "$(probe count "$window_a")"
# The window exists before it is filled and shown.
shown=no
for _ in $(seq 100); do
  probe list "$window_a" | grep -q 'visible=1' && { shown=yes; break; }
  sleep 0.1
done
expect_eq "the window is shown" yes "$shown"
expect_eq "the window's title" "title=Velta - Settings" "$(probe list "$window_a" | grep -o 'title=.*' | head -1)"
[ -f "$work/a/config.toml" ] && pass "the missing settings file was created" || fail "no settings file was created"

# Minimised, then started again with the path in other letters: the first window comes back, no second one.
probe post "$window_a" $WM_SYSCOMMAND $SC_MINIMIZE >/dev/null
minimised=no
for _ in $(seq 30); do
  style=$(style_of "$window_a")
  [ -n "$style" ] && (((style & WS_MINIMIZE) != 0)) && { minimised=yes; break; }
  sleep 0.1
done
start_velta --configurar --config "${config_a^^}"
wait_exit "$VELTA_PID" 30
expect_eq "a second start for the same file: exit code" 0 "$EXIT_CODE"
expect_eq "still one window for the first file" 1 "$(probe count "$window_a")"
expect_eq "no window of any other file" 0 "$(probe count "$window_b")"
if [ "$minimised" = yes ]; then
  restored=no
  for _ in $(seq 30); do
    style=$(style_of "$window_a")
    [ -n "$style" ] && (((style & WS_MINIMIZE) == 0)) && { restored=yes; break; }
    sleep 0.1
  done
  expect_eq "the minimised window is restored" yes "$restored"
else
  echo "note: the window manager did not minimise the window; the restore is not checked"
fi

# Another file: a window of its own.
start_velta --configurar --config "$config_b"
second=$VELTA_PID
pids+=("$second")
probe wait "$window_b" 30000 || fail "no settings window for the second file"
expect_eq "one window for each file" "1 1" "$(probe count "$window_a") $(probe count "$window_b")"

# Closing a window ends its own process, with 0, and leaves the other one.
probe post "$window_a" WM_CLOSE >/dev/null
wait_exit "$first" 20
expect_eq "first window closed: exit code" 0 "$EXIT_CODE"
expect_eq "the other window stays" 1 "$(probe count "$window_b")"
probe post "$window_b" WM_CLOSE >/dev/null
wait_exit "$second" 20
expect_eq "second window closed: exit code" 0 "$EXIT_CODE"
pids=()
selectors=()

finish
