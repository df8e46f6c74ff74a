#!/usr/bin/env bash
# velta.exe's own sound: with sound on it plays a stream that reaches the PulseAudio null sink at a
# sensible level, with sound off the sink stays silent, and without any sound device it still runs and
# ends normally.
. "$(dirname "$0")/lib/velta.sh"

work=$(mktemp -d "$VELTA_BUILD_DIR/blackbox-sound.XXXXXX")
trap 'rm -rf "$work"' EXIT
config="$work/config.toml"
config_win=$(win_path "$config")

# run_velta NAME SOUND_ON: runs velta.exe for about three seconds while the sink's monitor is recorded.
run_velta() {
  local name=$1 on=$2
  printf '[clima]\ntipo = "chuva-pesada"\n\n[som]\nligado = %s\nvolume = 80\n' "$on" >"$config"
  parec -d velta_sink.monitor --format=s16le --rate=48000 --channels=2 --raw >"$work/$name.raw" 2>/dev/null &
  local rec=$!
  start_velta --config "$config_win" --sem-onboarding
  if probe wait VeltaControle 20000; then
    sleep 3
    probe post VeltaControle WM_CLOSE >/dev/null
    wait_exit "$VELTA_PID" 20
    expect_eq "$name: exit code after WM_CLOSE" 0 "$EXIT_CODE"
  else
    fail "$name: no control window appeared"
    wait_exit "$VELTA_PID" 1
  fi
  sleep 0.3
  kill "$rec" 2>/dev/null
  wait "$rec" 2>/dev/null
}

# loudest NAME: the RMS of the loudest half second of the recording.
loudest() {
  sox -t raw -r 48000 -e signed -b 16 -c 2 "$work/$1.raw" "$work/$1.wav" 2>/dev/null || { echo 0; return; }
  local length start r best=0
  length=$(soxi -D "$work/$1.wav" 2>/dev/null || echo 0)
  for start in $(awk -v l="$length" 'BEGIN { for (t = 0; t + 0.5 <= l; t += 0.25) print t }'); do
    r=$(sox "$work/$1.wav" -n trim "$start" 0.5 stat 2>&1 | awk '/RMS     amp/ {print $NF}')
    best=$(awk -v a="$best" -v b="${r:-0}" 'BEGIN { print (b > a ? b : a) }')
  done
  echo "$best"
}
peak_of() { sox "$work/$1.wav" -n stat 2>&1 | awk '/Maximum amp/ {print $NF}'; }

if ! have_sound_server; then
  missing "a sound server with the sink velta_sink"
else
  run_velta on true
  level=$(loudest on)
  peak=$(peak_of on)
  echo "sound on: loudest half second rms $level, peak $peak"
  # Heavy rain at volume 80 is a clearly audible bed, and every sample stays within 0.5 of full scale.
  if awk -v m="$level" 'BEGIN { exit !(m > 0.02) }'; then pass "sound on is heard"; else fail "sound on: rms $level"; fi
  if awk -v p="${peak:-1}" 'BEGIN { exit !(p <= 0.51) }'; then pass "peak within 0.5"; else fail "peak $peak"; fi

  run_velta off false
  loudest off >/dev/null
  off_peak=$(peak_of off)
  echo "sound off: peak $off_peak"
  if awk -v p="${off_peak:-1}" 'BEGIN { exit !(p < 0.0001) }'; then pass "sound off is silent"; else fail "sound off: peak $off_peak"; fi
fi

# No sound server at all: the stream cannot open, and velta.exe still runs and ends with 0.
(
  export PULSE_SERVER="unix:$work/no-such-socket"
  skipped=
  run_velta nodevice true
  finish
) || failures=$((failures + 1))

finish
