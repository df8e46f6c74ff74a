#!/usr/bin/env bash
# The sound reaches the system: the audio thread's WASAPI stream plays into the PulseAudio null sink
# "velta_sink" at the level the engine renders, silence when sound is off, and nothing breaks without a
# sound server. Uses the probe program next to the tests (velta.exe has no main loop to drive yet).
. "$(dirname "$0")/lib/velta.sh"
PROBE="$VELTA_BUILD_DIR/tests/velta_audio_probe.exe"
WINE="${VELTA_WINE:-wine}"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }  # here the first failure ends the test
value() { grep -o "$1=[0-9.]*" "$2" | head -1 | cut -d= -f2; }

# Records the sink's monitor while the probe plays; writes the probe's output and the recording.
record() {
  local mode=$1 name=$2
  parec -d velta_sink.monitor --format=s16le --rate=48000 --channels=2 --raw >"$WORK/$name.raw" 2>/dev/null &
  local rec=$!
  sleep 0.4
  timeout 60 "$WINE" "$PROBE" "$mode" 2.0 2>/dev/null | tr -d '\r' >"$WORK/$name.out"
  local rc=$?
  sleep 0.3
  kill "$rec" 2>/dev/null
  wait "$rec" 2>/dev/null
  [ $rc -eq 0 ] || fail "probe $mode exited with $rc"
  cat "$WORK/$name.out"
}

stat_of() { sox -t raw -r 48000 -e signed -b 16 -c 2 "$1" -n stat 2>&1 | grep "$2" | awk '{print $NF}'; }

if ! have_sound_server; then
  # No sound server: the thread fails to open a stream, reports it, and still ends by itself.
  timeout 60 "$WINE" "$PROBE" on 1.5 2>/dev/null | tr -d '\r' >"$WORK/none.out" || fail "probe without a sound server"
  cat "$WORK/none.out"
  [ "$(value ended_after_stop "$WORK/none.out")" = 1 ] || fail "the thread did not end without a sound server"
  echo "no PulseAudio: the probe ran and ended cleanly"
  missing "a sound server with the sink velta_sink"
  finish
fi

record on on
[ "$(value failed "$WORK/on.out")" = 0 ] || fail "the stream could not be opened on the null sink"
[ "$(value ended_after_stop "$WORK/on.out")" = 1 ] || fail "the thread did not end after sound off"
expected=$(value expected_rms "$WORK/on.out")
measured=$(stat_of "$WORK/on.raw" "RMS     amp")
# The recording includes the quiet start and end; the loudest half second is the steady rain.
sox -t raw -r 48000 -e signed -b 16 -c 2 "$WORK/on.raw" "$WORK/on.wav"
length=$(soxi -D "$WORK/on.wav")
loud=0
for start in $(awk -v l="$length" 'BEGIN { for (t = 0; t + 0.5 <= l; t += 0.25) print t }'); do
  r=$(sox "$WORK/on.wav" -n trim "$start" 0.5 stat 2>&1 | grep "RMS     amp" | awk '{print $NF}')
  loud=$(awk -v a="$loud" -v b="$r" 'BEGIN { print (b > a ? b : a) }')
done
peak=$(sox "$WORK/on.wav" -n stat 2>&1 | grep "Maximum amp" | awk '{print $NF}')
echo "sound on: expected rms $expected, recorded rms $loud over the loudest half second ($measured overall), peak $peak"
awk -v e="$expected" -v m="$loud" 'BEGIN { exit !(m > e * 0.75 && m < e * 1.33) }' || fail "level $loud is not near $expected"
awk -v p="$peak" 'BEGIN { exit !(p <= 0.51) }' || fail "peak $peak above the limit of 0.5"

record off off
[ "$(value active "$WORK/off.out")" = 0 ] || fail "sound off still wanted sound"
off_peak=$(stat_of "$WORK/off.raw" "Maximum amp")
echo "sound off: peak $off_peak"
awk -v p="$off_peak" 'BEGIN { exit !(p < 0.0001) }' || fail "sound off was not silent"
echo "ok"
