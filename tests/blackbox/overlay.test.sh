#!/usr/bin/env bash
# The overlay windows as another program sees them, in both layers, with and without a compositing manager:
# one "VeltaOverlay" per monitor over the whole monitor, click-through, topmost above all windows or under
# the application windows on the desktop (those opened before Velta started too, also after another window
# was activated); the weather drawn on them (a screenshot, kept with the diagnostic logs in the build
# folder); the diagnostic log's lines and particle count; and, with nothing moving, how little the process
# works.
. "$(dirname "$0")/lib/velta.sh"

work=$(mktemp -d "$VELTA_BUILD_DIR/blackbox-overlay.XXXXXX")
artefacts="$VELTA_BUILD_DIR/artefacts/overlay"
mkdir -p "$artefacts"
cover_pid=
second_pid=
had_compositor=0
compositor_running && had_compositor=1
cleanup() {
  stop_cover
  probe post VeltaControle WM_CLOSE >/dev/null 2>&1
  if [ $had_compositor = 1 ]; then start_compositor; else stop_compositor; fi
  rm -rf "$work"
}
trap cleanup EXIT
figures="$artefacts/figures.txt"
: >"$figures"

# The monitors, "L,T,R,B" each; the cover window lies inside the first one.
mapfile -t monitors < <(oprobe monitors | sed -n 's/^rect=//p')
[ ${#monitors[@]} -gt 0 ] || { fail "no monitor"; finish; }
IFS=, read -r ml mt mr mb <<<"${monitors[0]}"
cover=(200 200 900 700)
cover_geometry="700x500+$((ml + 200))+$((mt + 200))"

# Snow in the realistic style: 200 flakes per million pixels at intensity 100, on every monitor.
expected_particles=0
for m in "${monitors[@]}"; do
  IFS=, read -r l t r b <<<"$m"
  expected_particles=$((expected_particles + ($(( (r - l) * (b - t) )) * 200 + 500000) / 1000000))
done

# Window tops catch no snow here: a flake that lands on one leaves the weather for that frame, and Wine's
# own tray window stays on the screen, so the count would depend on where the flakes fall. Golden snow shows
# over the white cover too.
write_config() { # FOLDER MODE WEATHER
  mkdir -p "$work/$1"
  printf '[clima]\ntipo = "%s"\nintensidade = 100\n[visual]\nestilo = "realista"\npaleta_neve = "dourada"\n[posicao]\nmodo = "%s"\n[tobbo]\nacumulo_janelas = false\n[sistema]\ndiagnostico = true\n' \
    "$3" "$2" >"$work/$1/config.toml"
}

start_cover() {
  rm -f "$work/cover.ready"
  oprobe cover "$((ml + cover[0]))" "$((mt + cover[1]))" "$((ml + cover[2]))" "$((mt + cover[3]))" \
    "$(win_path "$work/cover.ready")" 60 &
  cover_pid=$!
  wait_file "$work/cover.ready" 20 || fail "the cover window did not show"
}

# Every cover window ends on WM_CLOSE; ending its wine process alone could leave the window on the screen.
stop_cover() {
  local i pid
  for i in 1 2 3 4; do
    [ "$(probe count VeltaProbeCover)" = 0 ] && break
    probe post VeltaProbeCover WM_CLOSE >/dev/null 2>&1
    probe wait-gone VeltaProbeCover 1000 >/dev/null 2>&1
  done
  for pid in "$cover_pid" "$second_pid"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  cover_pid= second_pid=
}

# The colour most of the area shows: the desktop under the weather (black, or the compositing manager's
# grey).
most_common_colour() { # SHOT GEOMETRY
  convert "$1" -crop "$2" +repage -format %c histogram:info:- | sort -rn | head -1 | grep -o '#[0-9A-Fa-f]\{6\}'
}
# Fraction of the area's pixels that differ from the colour by more than a few percent: the weather over
# the desktop or over the white cover.
changed_fraction() { # SHOT GEOMETRY COLOUR
  convert "$1" -crop "$2" +repage \( +clone -fill "$3" -colorize 100 \) -compose difference -composite \
    -colorspace Gray -threshold 4% -format '%[fx:mean]' info:
}

check_mode() { # MODE EXSTYLE ABOVE_COVER COMPOSITOR
  local mode=$1 exstyle=$2 above_cover=$3 comp=$4 dir="$4/$1" log="$work/$4/$1/diagnostico.log" lines
  mode="$mode ($comp)"
  # Above all windows the cover is there first; on the desktop it comes after the weather.
  [ "$above_cover" = 1 ] && start_cover
  # Tobbo comes out on his sled two seconds after the start, for the screenshot.
  start_velta --config "$(win_path "$work/$dir/config.toml")" --tobbo treno
  if ! probe wait VeltaOverlay 20000; then
    fail "$mode: no overlay window"
    wait_exit "$VELTA_PID" 1
    return
  fi
  sleep 3
  [ "$above_cover" = 0 ] && start_cover
  sleep 1

  mapfile -t overlays < <(oprobe list)
  expect_eq "$mode: one overlay per monitor" "${#monitors[@]}" "${#overlays[@]}"
  local i
  for i in "${!overlays[@]}"; do
    local line=${overlays[$i]} style
    expect_eq "$mode: extended styles of overlay $i" "exstyle=$exstyle" "$(grep -o 'exstyle=0x[0-9a-f]*' <<<"$line")"
    style=$(sed -n 's/.* style=0x\([0-9a-f]*\) .*/\1/p' <<<"$line")
    expect_eq "$mode: overlay $i is a visible popup" "1 1 0" \
      "$(((0x$style >> 31) & 1)) $(((0x$style >> 28) & 1)) $(((0x$style >> 30) & 1))"
    expect_eq "$mode: overlay $i covers its monitor" "rect=${monitors[$i]}" "$(grep -o 'rect=[-0-9,]*' <<<"$line")"
    expect_eq "$mode: overlay $i is top-level, visible, click-through" "child=0 visible=1" \
      "$(grep -o 'child=[01] visible=[01]' <<<"$line")"
    expect_eq "$mode: overlay $i hit test" "hit=-1" "$(grep -o 'hit=-\?[0-9]*' <<<"$line")"
  done
  # Above all windows it lies above the application window. (On the desktop, Wine moves a layered window
  # up its list of windows at every update though the screen keeps it under the newer window: there only
  # the screenshot below tells.)
  [ "$above_cover" = 1 ] && expect_eq "$mode: overlay above the application window" "above=1" "$(oprobe order)"
  # Clicks pass through the overlay to what lies beneath.
  expect_eq "$mode: the cover under the overlay gets the click" "class=VeltaProbeCover" \
    "$(oprobe from-point $((ml + 300)) $((mt + 300)))"
  expect_eq "$mode: the desktop under the overlay gets the click" "class=#32769" \
    "$(oprobe from-point $((ml + 1000)) $((mt + 900)))"

  local shot="$artefacts/overlay-$1-$comp.png"
  import -display "$DISPLAY" -window root "$shot"
  echo "$mode: screenshot $shot"
  echo "$mode: screenshot $shot" >>"$figures"
  local w=$((mr - ml)) h=$((mb - mt)) lit unlit beside desktop
  beside="$((w - 1000))x$h+$((ml + 1000))+$mt"
  desktop=$(most_common_colour "$shot" "$beside")
  lit=$(changed_fraction "$shot" "$beside" "$desktop")
  if less 0.0005 "$lit" && less "$lit" 0.10; then
    pass "$mode: weather over the desktop, transparent elsewhere ($lit changed)"
  else
    fail "$mode: changed fraction beside the cover is $lit"
  fi
  unlit=$(changed_fraction "$shot" "$cover_geometry" white)
  if [ "$above_cover" = 1 ]; then
    if less 0.0002 "$unlit"; then pass "$mode: weather over the cover"; else fail "$mode: no weather over the cover"; fi
  else
    expect_eq "$mode: the cover hides the weather" 0 "$unlit"
  fi

  # The diagnostic log: a line for every 5 s of frames. Snow settling on the cover's top leaves the count
  # under the budget for a frame, so the count is read from a line written after the cover has gone.
  stop_cover
  local before=0
  [ -f "$log" ] && before=$(wc -l <"$log")
  for i in $(seq 200); do
    lines=0
    [ -f "$log" ] && lines=$(wc -l <"$log")
    [ "$lines" -gt "$before" ] && [ "$lines" -ge 2 ] && break
    sleep 0.1
  done
  if [ "$lines" -gt "$before" ] && [ "$lines" -ge 2 ]; then
    local bad
    bad=$(grep -cvE '^media_ms=[0-9]+\.[0-9]{2} max_ms=[0-9]+\.[0-9]{2} fps=[0-9]+\.[0-9] particulas=[0-9]+$' "$log")
    expect_eq "$mode: diagnostic lines in their format" 0 "$bad"
    expect_eq "$mode: particles of the snow's budget" "particulas=$expected_particles" \
      "$(tail -1 "$log" | grep -o 'particulas=[0-9]*')"
    cp "$log" "$artefacts/diagnostico-$1-$comp.log"
    echo "$mode: $(tail -1 "$log")" >>"$figures"
  else
    fail "$mode: the diagnostic log has $lines lines"
  fi

  probe post VeltaControle WM_CLOSE >/dev/null
  wait_exit "$VELTA_PID" 20
  expect_eq "$mode: exit code after WM_CLOSE" 0 "$EXIT_CODE"
  expect_eq "$mode: no overlay left" 0 "$(oprobe list | wc -l)"
}

for comp in compositor no-compositor; do
  if [ $comp = compositor ]; then
    if ! command -v xcompmgr >/dev/null; then
      missing "the compositing manager (xcompmgr)"
      continue
    fi
    start_compositor || { fail "the compositing manager did not start"; continue; }
  else
    stop_compositor
  fi
  write_config $comp/sobre-tudo sobre-tudo neve
  check_mode sobre-tudo 0x080800a8 1 $comp
  write_config $comp/area-de-trabalho area-de-trabalho neve
  check_mode area-de-trabalho 0x080800a0 0 $comp
done

# On the desktop under windows that were open before Velta started: the older window is not drawn over,
# and stays so after another window is opened and activated. With the compositing manager when the test bed
# runs one.
[ $had_compositor = 1 ] && start_compositor
second=(200 760 600 960)
second_geometry="400x200+$((ml + 200))+$((mt + 760))"
start_cover
write_config area-de-trabalho area-de-trabalho neve
start_velta --config "$(win_path "$work/area-de-trabalho/config.toml")" --sem-onboarding
if probe wait VeltaOverlay 20000; then
  sleep 3
  shot="$artefacts/overlay-desktop-under-older.png"
  import -display "$DISPLAY" -window root "$shot"
  echo "desktop under an older window: screenshot $shot" >>"$figures"
  beside="$((mr - ml - 1000))x$((mb - mt))+$((ml + 1000))+$mt"
  lit=$(changed_fraction "$shot" "$beside" "$(most_common_colour "$shot" "$beside")")
  less 0.0005 "$lit" && pass "desktop: the weather shows beside the older window ($lit changed)" ||
    fail "desktop: changed fraction beside the older window is $lit"
  expect_eq "desktop: the window opened before Velta hides the weather" 0 \
    "$(changed_fraction "$shot" "$cover_geometry" white)"
  rm -f "$work/second.ready"
  oprobe cover "$((ml + second[0]))" "$((mt + second[1]))" "$((ml + second[2]))" "$((mt + second[3]))" \
    "$(win_path "$work/second.ready")" 60 &
  second_pid=$!
  wait_file "$work/second.ready" 20 || fail "the second window did not show"
  sleep 2
  shot="$artefacts/overlay-desktop-after-activation.png"
  import -display "$DISPLAY" -window root "$shot"
  expect_eq "desktop: after another window was activated the older one still hides the weather" 0 \
    "$(changed_fraction "$shot" "$cover_geometry" white)"
  expect_eq "desktop: the activated window hides the weather" 0 "$(changed_fraction "$shot" "$second_geometry" white)"
  probe post VeltaControle WM_CLOSE >/dev/null
  wait_exit "$VELTA_PID" 20
  expect_eq "desktop under an older window: exit code after WM_CLOSE" 0 "$EXIT_CODE"
else
  fail "desktop under an older window: no overlay window"
  wait_exit "$VELTA_PID" 1
fi
stop_cover

# Nothing moving: the frame timer is cancelled; only the periodic timers wake the process. Measured and
# written to the figures, not judged here.
write_config idle idle desligado
start_velta --config "$(win_path "$work/idle/config.toml")" --sem-onboarding
if probe wait VeltaOverlay 20000; then
  sleep 3
  # Wine runs the program in the process it was started as.
  ticks() { sed 's/.*) //' "/proc/$VELTA_PID/stat" | awk '{ print $12 + $13 }'; }
  if [ -r "/proc/$VELTA_PID/stat" ]; then
    t0=$(ticks)
    sleep 10
    t1=$(ticks)
    total=$((10 * $(getconf CLK_TCK)))
    echo "idle: $((t1 - t0)) of $total clock ticks of one core in 10 s" \
      "($(awk -v u=$((t1 - t0)) -v t=$total 'BEGIN { printf "%.1f", 100 * u / t }')% of one core)" >>"$figures"
  fi
  [ -f "$work/idle/diagnostico.log" ] && expect_eq "idle: no frames, no diagnostic lines" 0 \
    "$(wc -l <"$work/idle/diagnostico.log")"
  probe post VeltaControle WM_CLOSE >/dev/null
  wait_exit "$VELTA_PID" 20
  expect_eq "idle: exit code after WM_CLOSE" 0 "$EXIT_CODE"
else
  fail "idle: no overlay window"
  wait_exit "$VELTA_PID" 1
fi
cat "$figures"

finish
