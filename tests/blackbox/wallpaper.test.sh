#!/usr/bin/env bash
# Settings in APPDATA (no "--config"): a built-in wallpaper chosen in config.toml becomes the desktop
# wallpaper as the system records it (the registry value Wallpaper), written as the embedded picture into
# the settings folder's "wallpapers" folder, while "wallpaper_anterior.txt" keeps the user's own; another
# picture keeps that backup, and "sistema" puts the user's wallpaper back and deletes the backup.
. "$(dirname "$0")/lib/velta.sh"

roaming=$(appdata_dir) || { echo "no AppData\\Roaming in $WINEPREFIX" >&2; exit 1; }
folder="$roaming/Velta"
config="$folder/config.toml"
desktop_key='HKCU\Control Panel\Desktop'
work=$(mktemp -d "$VELTA_BUILD_DIR/blackbox-wallpaper.XXXXXX")
old_wallpaper=$("$VELTA_WINE" reg query "$desktop_key" /v Wallpaper 2>/dev/null | tr -d '\r' |
  sed -n 's/^ *Wallpaper *REG_SZ *//p')

started=
cleanup() {
  if [ -n "$started" ]; then
    probe post VeltaControle WM_CLOSE >/dev/null 2>&1
    wait_exit "$VELTA_PID" 20
  fi
  "$VELTA_WINE" reg add "$desktop_key" /v Wallpaper /t REG_SZ /d "$old_wallpaper" /f >/dev/null 2>&1
  rm -rf "$folder" "$work"
}
trap cleanup EXIT

wallpaper() {
  "$VELTA_WINE" reg query "$desktop_key" /v Wallpaper 2>/dev/null | tr -d '\r' | sed -n 's/^ *Wallpaper *REG_SZ *//p'
}
# Paths compared as the system does: ASCII case ignored.
lower() { tr '[:upper:]' '[:lower:]' <<<"$1"; }
# wait_wallpaper PATH SECONDS: true once the registry names that file.
wait_wallpaper() {
  local want limit=$(($2 * 10)) i
  want=$(lower "$1")
  for ((i = 0; i < limit; i++)); do
    [ "$(lower "$(wallpaper)")" = "$want" ] && return 0
    sleep 0.1
  done
  return 1
}
set_wallpaper_setting() { sed -i "s/^wallpaper = .*/wallpaper = \"$1\"/" "$config"; }
win_folder() { printf 'C:%s' "$(sed "s|^$WINEPREFIX/drive_c||; s|/|\\\\|g" <<<"$1")"; }

# The user's own wallpaper: a picture outside the settings folder, as the system knows it.
rm -rf "$folder"
mine="$work/my beach.jpg"
cp "$VELTA_SOURCE_DIR/assets/wallpapers/07_lago_carpas.jpg" "$mine"
"$VELTA_WINE" reg add "$desktop_key" /v Wallpaper /t REG_SZ /d "$(win_path "$mine")" /f >/dev/null
mkdir -p "$folder"
cp "$VELTA_SOURCE_DIR/tests/data/settings/default_config.toml" "$config"
grep -q '^wallpaper = ' "$config" || { fail "the default settings have no wallpaper line"; finish; }
set_wallpaper_setting chuva-neon

start_velta --sem-onboarding
started=1
probe wait VeltaControle 20000 || { fail "no control window appeared"; finish; }

neon="$(win_folder "$folder")\\wallpapers\\01_chuva_neon.jpg"
if wait_wallpaper "$neon" 15; then pass "the desktop shows chuva-neon"; else fail "wallpaper is [$(wallpaper)], not [$neon]"; fi
if cmp -s "$folder/wallpapers/01_chuva_neon.jpg" "$VELTA_SOURCE_DIR/assets/wallpapers/01_chuva_neon.jpg"; then
  pass "the picture is the program's own, whole"
else
  fail "the written picture differs from the embedded one"
fi
expect_eq "no temporary file left" "" "$(ls "$folder/wallpapers" | grep '\.tmp$')"
expect_eq "the user's wallpaper is kept" "$(win_path "$mine")" "$(cat "$folder/wallpaper_anterior.txt" 2>&1)"

# Another built-in picture: set, and the backup still names the user's own wallpaper.
set_wallpaper_setting tempestade-eletrica
probe post VeltaControle Velta.Reler >/dev/null
storm="$(win_folder "$folder")\\wallpapers\\02_tempestade_eletrica.jpg"
if wait_wallpaper "$storm" 15; then pass "the desktop shows tempestade-eletrica"; else fail "wallpaper is [$(wallpaper)]"; fi
expect_eq "the backup is unchanged" "$(win_path "$mine")" "$(cat "$folder/wallpaper_anterior.txt" 2>&1)"

# Back to the system's: the user's wallpaper returns and the backup is gone.
set_wallpaper_setting sistema
probe post VeltaControle Velta.Reler >/dev/null
if wait_wallpaper "$(win_path "$mine")" 15; then pass "the user's wallpaper is back"; else fail "wallpaper is [$(wallpaper)]"; fi
expect_eq "the backup is deleted" no "$([ -e "$folder/wallpaper_anterior.txt" ] && echo yes || echo no)"

probe post VeltaControle WM_CLOSE >/dev/null
wait_exit "$VELTA_PID" 20
started=
expect_eq "exit code" 0 "$EXIT_CODE"

# A start with "sistema" and no backup leaves the desktop alone.
"$VELTA_WINE" reg add "$desktop_key" /v Wallpaper /t REG_SZ /d "$(win_path "$mine")" /f >/dev/null
start_velta --sem-onboarding
started=1
probe wait VeltaControle 20000 || { fail "no control window appeared"; finish; }
sleep 1
expect_eq "sistema leaves the desktop alone" "$(lower "$(win_path "$mine")")" "$(lower "$(wallpaper)")"
expect_eq "and writes no backup" no "$([ -e "$folder/wallpaper_anterior.txt" ] && echo yes || echo no)"
probe post VeltaControle WM_CLOSE >/dev/null
wait_exit "$VELTA_PID" 20
started=
finish
