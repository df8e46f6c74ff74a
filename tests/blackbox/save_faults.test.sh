#!/usr/bin/env bash
# Two processes save one settings file while a third reads it, and one of the writers is killed in the
# middle of its saves, round after round: the animation process saves tray menu commands (weather and
# volume) while a settings window (velta.exe --configurar) saves its intensity slider as fast as it can
# and is killed with SIGKILL a random moment after its first save. Every read of config.toml, during and
# after, is one whole text a writer can finish: the user's file with only the changed values replaced,
# comments and line ends kept, byte for byte; never a mixture, a cut text or an empty or missing file.
# The animation process keeps saving afterwards and ends with 0. The figures go to the artefacts.
. "$(dirname "$0")/lib/velta.sh"

ROUNDS=${VELTA_SAVE_FAULT_ROUNDS:-200}
WM_COMMAND=0x0111
ID_QUIT=160
# Tray commands in turn: light rain, heavy rain, storm, snow, autumn, starfall, and volumes 20..100.
TRAY_COMMANDS=(111 200 112 201 113 202 114 203 115 204 116)
WEATHERS=(chuva-leve chuva-pesada tempestade neve outono chuva-de-estrelas)
VOLUMES=(20 40 60 80 100)
# The settings window's intensity slider: options row 1, so control 1000 + 1; steps of 10 from 10 to 200.
INTENSITY_SLIDER=1001
INTENSITIES=($(seq 10 10 200))

work=$(mktemp -d "$VELTA_BUILD_DIR/blackbox-save-faults.XXXXXX")
fresh_artefacts save_faults
config="$work/config.toml"
config_win=$(win_path "$config")
settings_window="VeltaJanela/VeltaArquivo=$(path_hash "$config_win")"
tray_pid= window_pid= slider_pid= watch_pid=
cleanup() {
  local pid
  for pid in "$window_pid" "$tray_pid" "$slider_pid"; do [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; done
  touch "$work/stop"
  [ -n "$watch_pid" ] && wait "$watch_pid" 2>/dev/null
  probe post VeltaControle WM_CLOSE >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# The user's own file: comments, blank lines, an unusual spacing and Windows line ends. The template has a
# field for each value the writers change.
user_config() { # TIPO INTENSIDADE VOLUME
  printf '# Minha configuração do Velta\r\n\r\n[clima]\r\n# o tempo lá fora\r\ntipo   =  %s   # minha escolha\r\n' "$1"
  printf 'intensidade = %s # o quanto\r\n\r\n[som]\r\nligado = true\r\nvolume = %s # baixinho\r\n' "$2" "$3"
  printf '# fim do arquivo\r\n'
}
user_config '"chuva-leve"' 100 50 >"$config"
user_config '{tipo}' '{intensidade}' '{volume}' >"$work/template"
values=(--value 'tipo="chuva-leve"' --value intensidade=100 --value volume=50)
for w in "${WEATHERS[@]}"; do values+=(--value "tipo=\"$w\""); done
for i in "${INTENSITIES[@]}"; do values+=(--value "intensidade=$i"); done
for v in "${VOLUMES[@]}"; do values+=(--value "volume=$v"); done

command -v python3 >/dev/null || { missing "python3"; finish; }

python3 "$VELTA_SOURCE_DIR/tests/blackbox/tools/watch_file.py" "$config" "$work/template" "$work/stop" \
  "${values[@]}" --keep "$artefacts" >"$work/watch.txt" &
watch_pid=$!

start_velta --config "$config_win" --sem-onboarding
animation_pid=$VELTA_PID
if ! probe wait VeltaControle 20000; then
  fail "no control window appeared"
  finish
fi
"$VELTA_WINE" "$VELTA_TOOLS/velta_probe.exe" repeat VeltaControle $WM_COMMAND 40 "$(win_path "$work/tray-stop")" \
  "${TRAY_COMMANDS[@]}" >"$work/tray.txt" 2>/dev/null &
tray_pid=$!

started=$(date +%s%N)
kills=0 in_save=0 moves=0 restarts=0
failed_starts=0 failed_codes=
for ((round = 0; round < ROUNDS; )); do
  # Wine's own complaints go to a file of the round, kept when the window never came up.
  WINEDEBUG=err+all,fixme-all "$VELTA_WINE" "$VELTA_EXE" --configurar --config "$config_win" \
    2>"$work/wine-errors.txt" &
  window_pid=$!
  # Start the slider from another place each round, so that its first move is a change too.
  offset=$((round % ${#INTENSITIES[@]}))
  "$VELTA_WINE" "$VELTA_TOOLS/velta_probe.exe" slide "$settings_window" $INTENSITY_SLIDER 20000 \
    "${INTENSITIES[@]:offset}" "${INTENSITIES[@]:0:offset}" >"$work/slide.txt" 2>/dev/null &
  slider_pid=$!
  for _ in $(seq 1000); do
    grep -q moved "$work/slide.txt" 2>/dev/null && break
    kill -0 "$slider_pid" 2>/dev/null && kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.02
  done
  if ! grep -q moved "$work/slide.txt"; then
    kill "$slider_pid" 2>/dev/null
    wait "$slider_pid" 2>/dev/null
    slider_pid=
    if kill -0 "$window_pid" 2>/dev/null; then
      { echo "the window's process still ran; the settings windows then:"
        probe list VeltaJanela; } >>"$work/wine-errors.txt"
    fi
    wait_exit "$window_pid" 1
    window_pid=
    # A start that came before the system let go of the killed window finds its mutex and ends with 0:
    # the round starts again once the old window is gone.
    if [ "$EXIT_CODE" = 0 ] && ((restarts < 10)); then
      restarts=$((restarts + 1))
      probe wait-gone "$settings_window" 10000
      continue
    fi
    if grep -q shown "$work/slide.txt"; then
      fail "round $round: the settings window was shown and never saved (exit code $EXIT_CODE)"
      break
    fi
    # Now and then, under Wine, a new process gets no window at all: its window creation fails and it
    # ends with 1 (as it does without a display), or its window never appears. Such a start says nothing
    # about saving: what Wine said is kept, the start counted and repeated, a few times at most.
    failed_starts=$((failed_starts + 1))
    failed_codes="$failed_codes $EXIT_CODE"
    cp "$work/wine-errors.txt" "$artefacts/failed-start-$failed_starts.txt"
    echo "round $round: a settings window that never showed its window (exit code $EXIT_CODE); Wine said:"
    head -20 "$work/wine-errors.txt"
    if ((failed_starts > 3)); then
      fail "round $round: $failed_starts settings windows never showed their window (exit codes$failed_codes)"
      break
    fi
    continue
  fi
  # A random moment among the saves that follow.
  sleep "0.$(printf '%03d' $((RANDOM % 80)))"
  kill -9 "$window_pid" 2>/dev/null && kills=$((kills + 1))
  wait "$window_pid" 2>/dev/null
  window_pid=
  wait "$slider_pid" 2>/dev/null
  slider_pid=
  line=$(tr -d '\r' <"$work/slide.txt" | grep moves= | tail -1)
  [[ "$line" =~ moves=([0-9]+)\ in_move=([01]) ]] && {
    moves=$((moves + BASH_REMATCH[1]))
    in_save=$((in_save + BASH_REMATCH[2]))
  }
  round=$((round + 1))
done
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
touch "$work/tray-stop"
wait "$tray_pid" 2>/dev/null
tray_pid=
expect_eq "kills" "$ROUNDS" "$kills"

# Afterwards: the animation process still saves a command, into the same file.
sleep 1
touch -d '2001-02-03 04:05:06' "$config"
before=$(mtime_of "$config")
probe post VeltaControle $WM_COMMAND 114 >/dev/null
probe post VeltaControle $WM_COMMAND 111 >/dev/null
wait_changed "$config" "$before" 10 && pass "the animation process still saves" || fail "no save after the rounds"
sleep 1
touch "$work/stop"
wait "$watch_pid"
watch_pid=
read_figures=$(cat "$work/watch.txt")
[[ "$read_figures" =~ reads=([0-9]+)\ distinct=([0-9]+)\ bad=([0-9]+) ]] || fail "the reader reported nothing"
reads=${BASH_REMATCH[1]:-0} distinct=${BASH_REMATCH[2]:-0} bad=${BASH_REMATCH[3]:--1}
expect_eq "reads that were no finished text" 0 "$bad"
case "$(tr -d '\r' <"$config")" in
  *'tipo   =  "chuva-leve"   # minha escolha'*'# fim do arquivo') pass "the last command is in the file, comments kept" ;;
  *) fail "the file after the rounds: $(head -c 400 "$config")" ;;
esac
# Each writer's values reached the file many times over.
[ "$distinct" -ge 20 ] && pass "$distinct different texts seen" || fail "only $distinct different texts seen"
[ "$moves" -ge "$ROUNDS" ] && pass "the settings windows saved $moves times" || fail "the settings windows saved $moves times"
posted=$(tr -d '\r' <"$work/tray.txt" | sed -n 's/^posted=//p')

probe post VeltaControle $WM_COMMAND $ID_QUIT >/dev/null
wait_exit "$animation_pid" 20
expect_eq "exit code after Quit" 0 "$EXIT_CODE"

{
  echo "rounds=$ROUNDS settings windows killed with SIGKILL=$kills (mid-save=$in_save), starts repeated=$restarts, in ${elapsed_ms} ms"
  echo "starts that never showed a window=$failed_starts${failed_codes:+ (exit codes$failed_codes)}"
  echo "saves: settings windows=$moves, tray commands posted=${posted:-?}"
  echo "config.toml reads=$reads distinct texts=$distinct not a finished text=$bad"
} >"$figures"
cat "$figures"
finish
