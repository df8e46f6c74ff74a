#!/usr/bin/env bash
# What reaches the screen is what Velta drew, with and without a compositing manager, in both layers, over a
# plain mid-grey desktop (128, 128, 128), with the mascot, the piles and the decorations off:
# - realistic snow and starfall at 150 darken no pixel: at most 1% of the pixels they change are more than
#   8 levels of luminance below the desktop;
# - the koi pond shows no solid black disk (shadows and lily-pad rims shown in their premultiplied colour
#   would be);
# - where the window system blends, the snow and the stars change at least 80% as many pixels as the
#   snapshot tool's frame of the same settings and size has with alpha 64 or more.
# The screenshots and the figures stay in the build folder.
. "$(dirname "$0")/lib/velta.sh"

work=$(mktemp -d "$VELTA_BUILD_DIR/blackbox-fidelity.XXXXXX")
fresh_artefacts fidelity
: >"$figures"
snapshot="$VELTA_BUILD_DIR/../native/tools/snapshot/snapshot"
had_compositor=0
compositor_running && had_compositor=1
cleanup() {
  probe post VeltaControle WM_CLOSE >/dev/null 2>&1
  xsetroot -solid black 2>/dev/null
  if [ $had_compositor = 1 ]; then start_compositor; else stop_compositor; fi
  rm -rf "$work"
}
trap cleanup EXIT

for tool in xsetroot xcompmgr; do command -v $tool >/dev/null || { missing "$tool"; finish; }; done
[ -x "$snapshot" ] || { fail "no snapshot tool at $snapshot (build the native preset)"; finish; }

mapfile -t monitors < <(oprobe monitors | sed -n 's/^rect=//p')
[ ${#monitors[@]} -gt 0 ] || { fail "no monitor"; finish; }
IFS=, read -r ml mt mr mb <<<"${monitors[0]}"
width=$((mr - ml)) height=$((mb - mt))
screen="${width}x${height}+${ml}+${mt}"

# The settings of each scene, as SECTION.KEY=VALUE: the snapshot tool takes them as they are, and they are
# written into the settings file of the run.
quiet=(tobbo.animacoes=false tobbo.acumulo=false tobbo.acumulo_janelas=false tobbo.acumulo_icones=false
  tobbo.decoracoes_acumulo=false visual.estilo='"realista"')
declare -A scenes=(
  [neve]='clima.tipo="neve" clima.intensidade=150'
  [estrelas]='clima.tipo="chuva-de-estrelas" clima.intensidade=150'
  [carpas]='clima.tipo="desligado" animais.tipo="carpas"'
)

write_config() { # FILE MODE SETTINGS...
  local file=$1 mode=$2 section s
  shift 2
  local all=("$@" "${quiet[@]}" posicao.modo="\"$mode\"")
  for section in $(printf '%s\n' "${all[@]%%.*}" | awk '!seen[$0]++'); do
    printf '[%s]\n' "$section"
    for s in "${all[@]}"; do
      [ "${s%%.*}" = "$section" ] || continue
      s=${s#*.}
      printf '%s = %s\n' "${s%%=*}" "${s#*=}"
    done
  done >"$file"
}

# Pixels of the area, counted by an ImageMagick expression of one channel that is 1 where a pixel counts.
count() { convert "$@" -format '%[fx:round(mean*w*h)]' info:; }
# Pixels that differ from the reference screenshot by more than 2 levels in some channel.
changed_pixels() { # SHOT REFERENCE
  count "$1" "$2" -crop "$screen" +repage -compose difference -composite -separate -evaluate-sequence Max \
    -threshold 1%
}
# Pixels of the shot that are darker than the reference by more than 8 levels of luminance.
darker_pixels() { # SHOT REFERENCE
  count \( "$2" -crop "$screen" +repage -colorspace Gray \) \( "$1" -crop "$screen" +repage -colorspace Gray \) \
    -compose minus_src -composite -threshold 3.3%
}
# The area of the largest region of near-black pixels (luminance below 48), four-connected.
largest_black_region() { # SHOT
  convert "$1" -crop "$screen" +repage -colorspace Gray -threshold 18.8% -negate \
    -define connected-components:verbose=true -connected-components 4 null: |
    awk '$NF ~ /\(255/ && $4 + 0 > m { m = $4 + 0 } END { print m + 0 }'
}
# Pixels with alpha 64 or more in the snapshot tool's frame of the scene.
snapshot_pixels() { # NAME SETTINGS...
  local name=$1 s args=()
  shift
  for s in "$@" "${quiet[@]}"; do args+=(--set "$s"); done
  "$snapshot" --out "$work/$name-snapshot.png" --size "${width}x${height}" --seconds 3 "${args[@]}" >/dev/null ||
    return 1
  count "$work/$name-snapshot.png" -alpha extract -threshold 24.9%
}
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }

# The desktop, grey: without a compositing manager the root's colour shows; xcompmgr fills a desktop without
# a background picture with the same grey. Waits until the screen shows it (a compositing manager that has
# just started draws it at its first repaint) and keeps that screenshot as the reference.
grey_desktop() { # REFERENCE
  local i most
  xsetroot -solid '#808080'
  for i in $(seq 30); do
    import -display "$DISPLAY" -window root "$1"
    most=$(convert "$1" -crop "$screen" +repage -format %c histogram:info:- | sort -rn | head -1)
    case "$most" in *'#808080'*) return 0 ;; esac
    sleep 0.2
  done
  fail "the desktop does not show grey 128 ($most)"
  return 1
}

for comp in compositor no-compositor; do
  if [ $comp = compositor ]; then
    stop_compositor
    xsetroot -solid '#808080'
    start_compositor || { fail "the compositing manager did not start"; continue; }
  else
    stop_compositor
  fi
  for mode in sobre-tudo area-de-trabalho; do
    for name in neve estrelas carpas; do
      reference="$work/desktop-$comp-$mode-$name.png"
      grey_desktop "$reference" || continue
      oprobe others >"$reference.others"
      read -r -a settings <<<"${scenes[$name]}"
      case_name="$name $mode ($comp)"
      mkdir -p "$work/$comp-$mode-$name"
      write_config "$work/$comp-$mode-$name/config.toml" "$mode" "${settings[@]}"
      start_velta --config "$(win_path "$work/$comp-$mode-$name/config.toml")" --sem-onboarding
      if ! probe wait VeltaOverlay 20000; then
        fail "$case_name: no overlay window"
        wait_exit "$VELTA_PID" 1
        continue
      fi
      sleep 3
      shot="$artefacts/$name-$mode-$comp.png"
      import -display "$DISPLAY" -window root "$shot"
      # Other windows, there now or when the desktop was taken (Wine's tray window, once Velta's icon is in
      # it), are left out of both pictures.
      masks=()
      while read -r rect; do
        IFS=, read -r l t r b <<<"$rect"
        masks+=(-draw "rectangle $l,$t,$((r - 1)),$((b - 1))")
      done < <({ oprobe others; cat "$reference.others"; } | sed -n 's/.* rect=//p' | sort -u)
      compared="$work/$comp-$mode-$name/shot.png" desktop="$work/$comp-$mode-$name/desktop.png"
      convert "$shot" -fill '#808080' "${masks[@]}" "$compared"
      convert "$reference" -fill '#808080' "${masks[@]}" "$desktop"
      probe post VeltaControle WM_CLOSE >/dev/null
      wait_exit "$VELTA_PID" 20
      [ "$EXIT_CODE" = 0 ] || fail "$case_name: exit code $EXIT_CODE"

      changed=$(changed_pixels "$compared" "$desktop")
      if [ "$name" = carpas ]; then
        black=$(largest_black_region "$compared")
        echo "$case_name: $changed pixels changed, largest near-black region $black pixels" >>"$figures"
        # A koi's own black spots are a few dozen pixels; a shadow or a pad's rim as a black disk is hundreds.
        if below "$black" 300; then pass "$case_name: no solid black disk ($black)"; else
          fail "$case_name: a near-black region of $black pixels"
        fi
        [ "$changed" -gt 1000 ] && pass "$case_name: the pond shows" || fail "$case_name: only $changed pixels changed"
        continue
      fi
      darker=$(darker_pixels "$compared" "$desktop")
      line="$case_name: $changed pixels changed, $darker of them darker than the desktop"
      if [ "$changed" -gt 0 ] && below "$darker" "$(awk -v c="$changed" 'BEGIN { print c / 100 }')"; then
        pass "$case_name: darkens no pixel ($darker of $changed)"
      else
        fail "$case_name: $darker of $changed changed pixels are darker than the desktop"
      fi
      if [ $comp = compositor ]; then
        wanted=$(snapshot_pixels "$name" "${settings[@]}") || { fail "$case_name: the snapshot tool failed"; continue; }
        line="$line; the snapshot has $wanted pixels of alpha 64 or more"
        if below "$(awk -v w="$wanted" 'BEGIN { print 0.8 * w }')" "$changed"; then
          pass "$case_name: shows what was drawn ($changed changed, $wanted in the snapshot)"
        else
          fail "$case_name: $changed pixels changed, fewer than 80% of the snapshot's $wanted"
        fi
      fi
      echo "$line" >>"$figures"
    done
  done
done
cat "$figures"
finish
