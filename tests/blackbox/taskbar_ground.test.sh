#!/usr/bin/env bash
# In Wine's virtual desktop ("explorer /desktop", as scripts/run starts Velta) the ground line is the top
# of Wine's taskbar: the snow pile lies just above it, and Tobbo sleds over it as high above the taskbar's
# top as he does above the screen's bottom edge where there is no taskbar. Screenshots are kept in the
# build folder.
. "$(dirname "$0")/lib/velta.sh"

work=$(mktemp -d "$VELTA_BUILD_DIR/blackbox-taskbar.XXXXXX")
fresh_artefacts taskbar
desktop=VeltaChao
trap 'probe post VeltaControle WM_CLOSE >/dev/null 2>&1; rm -rf "$work"' EXIT
printf '[clima]\ntipo = "neve"\n\n[visual]\nestilo = "realista"\n\n[tobbo]\nacumulo = true\n' >"$work/config.toml"
velta_args=(--config "$(win_path "$work/config.toml")" --sem-onboarding --acumulo 100 --tobbo treno)

# The highest row of Tobbo's fur (an orange brown), in the bottom 220 rows right of x = 400 (where the
# little tree with its orange baubles does not stand): the first row with at least 4 such pixels; empty
# unless at least 300 are on the screen (the toys have a few of that colour, Tobbo some 600).
fur_top() {
  convert "$1" -crop "1520x220+400+860" +repage txt:- |
    awk -F'[,:() ]+' 'NR > 1 { r = $3; g = $4; b = $5
      if (r >= 180 && r <= 230 && g >= 115 && g <= 160 && b >= 60 && b <= 100) { n++; row[$2]++ } }
      END { if (n < 300) exit; top = ""
            for (y in row) if (row[y] >= 4 && (top == "" || y + 0 < top)) top = y + 0
            print top + 860 }'
}

# Screenshots every half second, for up to 12 s, until Tobbo is on the screen: his fur's top row, with
# the screenshot left in SHOT.
wait_for_tobbo() {
  local i top
  for i in $(seq 24); do
    import -display "$DISPLAY" -window root "$SHOT"
    top=$(fur_top "$SHOT")
    [ -n "$top" ] && { echo "$top"; return 0; }
    sleep 0.5
  done
  return 1
}

# Share of the band's pixels that are near white (the pile).
white_fraction() { convert "$1" -crop "$2" +repage -colorspace Gray -threshold 85% -format '%[fx:mean]' info:; }

# --- Where there is no taskbar (the plain Wine display) the ground is the screen's bottom edge. ---
screen_bottom=1080
SHOT="$artefacts/no-taskbar.png"
start_velta "${velta_args[@]}"
if probe wait VeltaOverlay 20000 && plain_top=$(wait_for_tobbo); then
  pass "Tobbo sleds on the screen without a taskbar (his top at row $plain_top)"
else
  fail "Tobbo did not show without a taskbar"
fi
probe post VeltaControle WM_CLOSE >/dev/null
wait_exit "$VELTA_PID" 20
expect_eq "no taskbar: exit code after WM_CLOSE" 0 "$EXIT_CODE"

# --- In the virtual desktop the ground is the taskbar's top. ---
in_desktop() { "$VELTA_WINE" explorer "/desktop=$desktop,1920x1080" "$@"; }
in_desktop "$VELTA_EXE" "${velta_args[@]}" &
VELTA_PID=$!
SHOT="$artefacts/virtual-desktop.png"
sleep 1
# The taskbar shows itself once Velta's tray icon is there; its rectangle, seen from inside the desktop.
taskbar=
for _ in $(seq 40); do
  in_desktop cmd /c "$(win_path "$VELTA_TOOLS/velta_probe.exe") list Shell_TrayWnd > $(win_path "$work/taskbar.txt")" \
    >/dev/null 2>&1
  taskbar=$(tr -d '\r' <"$work/taskbar.txt" 2>/dev/null | grep 'visible=1' | grep -o 'rect=[-0-9,]*' | head -1)
  [ -n "$taskbar" ] && break
  sleep 0.25
done
IFS=, read -r _ tb_top _ tb_bottom <<<"${taskbar#rect=}"
if [ -n "$taskbar" ] && [ "$tb_bottom" = "$screen_bottom" ] && [ "$tb_top" -lt "$tb_bottom" ]; then
  pass "Wine's taskbar lies along the bottom edge ($taskbar)"
  if desktop_top=$(wait_for_tobbo); then
    echo "virtual desktop: screenshot $SHOT, taskbar $taskbar, Tobbo's top at row $desktop_top" >"$figures"
    # The full pile, left of Tobbo (he clears it behind him), is some 28 px high: the rows 12 to 20 px
    # above the taskbar lie inside it only when it stands on the taskbar, not behind it.
    white=$(white_fraction "$SHOT" "400x8+200+$((tb_top - 20))")
    less 0.5 "$white" && pass "the pile stands on the taskbar's top ($white of the band white)" ||
      fail "the pile does not stand on the taskbar: $white of the band 12 to 20 px above it white"
    if [ -n "${plain_top:-}" ]; then
      lifted=$(((screen_bottom - plain_top) - (tb_top - desktop_top)))
      if [ "${lifted#-}" -le 6 ]; then
        pass "Tobbo sleds on the taskbar's top (as high above it as above the bare screen edge)"
      else
        fail "Tobbo's height above the taskbar differs by $lifted px from his height above the screen edge"
      fi
    fi
  else
    fail "Tobbo did not show in the virtual desktop"
  fi
else
  fail "no taskbar along the bottom edge in the virtual desktop: [$taskbar]"
fi
# Closed from inside the desktop; the desktop's explorer ends with the last program in it.
in_desktop cmd /c "$(win_path "$VELTA_TOOLS/velta_probe.exe") post VeltaControle WM_CLOSE" >/dev/null 2>&1
wait_exit "$VELTA_PID" 20
[ "$EXIT_CODE" = timeout ] && fail "the virtual desktop did not end with Velta" || pass "Velta ended in the virtual desktop"

finish
