# Shared set-up for scripts/test and scripts/run: packages, builds, and the Wine test environment.
# Sourced, not run. Expects ROOT (the source tree) to be set.

BUILD="${VELTA_BUILD:-$ROOT/build}"

# What building and running need (scripts/run and scripts/test).
VELTA_PACKAGES=(
  cmake ninja-build g++ gcc make pkg-config
  googletest libbenchmark-dev libfreetype-dev libpng-dev libcairo2-dev libjpeg-dev unicode-data
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  clang-14 libclang-rt-14-dev
  wine wine64 xvfb xauth x11-utils x11-xserver-utils xcompmgr imagemagick
  pulseaudio pulseaudio-utils sox
  fonts-dejavu-core fonts-liberation fonts-wqy-zenhei libfontconfig-dev curl ca-certificates
)
# What only the tests need besides: the browser the guide page is tested in, and the Python that its
# DevTools driver and the load and save-fault tests' clients run on.
VELTA_TEST_PACKAGES=(chromium python3)

log() { printf '\033[1m== %s\033[0m\n' "$*"; }

# ensure_packages [PACKAGE...]: installs whichever of the packages (by default VELTA_PACKAGES) is
# missing; does nothing when all are there.
ensure_packages() {
  local missing=()
  local p
  [ $# -gt 0 ] || set -- "${VELTA_PACKAGES[@]}"
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq || return 1
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || return 1
}

# configure_and_build <preset> [targets...]
configure_and_build() {
  local preset=$1
  shift
  cmake --preset "$preset" >"$BUILD/$preset.configure.log" 2>&1 || {
    cat "$BUILD/$preset.configure.log"
    return 1
  }
  if [ $# -gt 0 ]; then
    cmake --build --preset "$preset" --target "$@"
  else
    cmake --build --preset "$preset"
  fi
}

WINE_BIN=/usr/lib/wine/wine64
[ -x "$WINE_BIN" ] || WINE_BIN=$(command -v wine)

# Starts Xvfb, a PulseAudio null sink and a persistent wineserver on a fresh prefix in the build folder,
# with the prefix's system processes already running apart from every pipe. Fails, saying why, when any
# part does not come up. stop_wine_env (also run on exit) stops them again.
start_wine_env() {
  local screen=${VELTA_SCREEN:-1920x1080x24}
  # Xvfb picks a free display itself and writes its number to the file.
  rm -f "$BUILD/xvfb.display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$BUILD/xvfb.display" </dev/null >"$BUILD/xvfb.log" 2>&1 &
  VELTA_XVFB_PID=$!
  trap stop_wine_env EXIT
  local i
  for i in $(seq 100); do [ -s "$BUILD/xvfb.display" ] && break; sleep 0.1; done
  if [ ! -s "$BUILD/xvfb.display" ]; then
    echo "Xvfb did not start (see $BUILD/xvfb.log)" >&2
    return 1
  fi
  export DISPLAY=":$(head -1 "$BUILD/xvfb.display")"

  export VELTA_PULSE_DIR="$BUILD/pulse"
  rm -rf "$VELTA_PULSE_DIR"
  mkdir -p "$VELTA_PULSE_DIR"
  export PULSE_RUNTIME_PATH="$VELTA_PULSE_DIR/run" PULSE_STATE_PATH="$VELTA_PULSE_DIR/state"
  export PULSE_SERVER="unix:$VELTA_PULSE_DIR/run/native"
  mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
  if ! pulseaudio -D --exit-idle-time=-1 -n --disallow-exit --use-pid-file=yes \
    --load="module-null-sink sink_name=velta_sink" \
    --load="module-native-protocol-unix socket=$VELTA_PULSE_DIR/run/native auth-anonymous=1" \
    </dev/null >"$BUILD/pulse.log" 2>&1; then
    echo "PulseAudio did not start (see $BUILD/pulse.log)" >&2
    return 1
  fi
  if ! pactl set-default-sink velta_sink >/dev/null 2>&1 || ! pactl list short sinks 2>/dev/null | grep -q velta_sink; then
    echo "PulseAudio runs, but without the sink velta_sink (see $BUILD/pulse.log)" >&2
    return 1
  fi

  export WINEPREFIX="$BUILD/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  rm -rf "$WINEPREFIX"
  wineboot -i </dev/null >"$BUILD/wineboot.log" 2>&1 || true
  wineserver -w
  "$WINE_BIN" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1
  wineserver -w
  wineserver -p
  start_wine_system_processes || return 1
}

# The prefix's system processes (services.exe, winedevice.exe, plugplay.exe) are started by whichever Wine
# process comes first and inherit its standard streams. Started by a test under ctest they would hold
# ctest's output pipe for as long as the wineserver lives, and ctest would count that finished test as a
# time-out. So a Wine process of our own starts them here, detached from every pipe (its streams on
# /dev/null and a log file), and stays for the whole run so that they never end and start again.
start_wine_system_processes() {
  local log="$BUILD/wine-system.log" fifo="$BUILD/wine-keepalive.fifo"
  rm -f "$fifo"
  mkfifo "$fifo" || return 1
  # cmd waits on a named pipe that nobody writes to until stop_wine_env; the shell opens it read-write
  # so that opening it never blocks.
  exec {VELTA_KEEPALIVE_FD}<>"$fifo"
  (
    # Every descriptor this shell inherited (a CI runner's pipe, say) is closed for Wine.
    for fd in /proc/self/fd/*; do
      fd=${fd##*/}
      [ "$fd" -gt 2 ] 2>/dev/null && eval "exec $fd>&-" 2>/dev/null
    done
    exec setsid "$WINE_BIN" cmd /q <"$fifo" >/dev/null 2>"$log"
  ) &
  local i missing
  for i in $(seq 300); do
    missing=$(missing_wine_system_processes)
    [ -z "$missing" ] && break
    sleep 0.1
  done
  if [ -n "$missing" ]; then
    echo "Wine's system processes did not start in $WINEPREFIX (missing: $missing; see $log)" >&2
    return 1
  fi
  local held
  held=$(wine_pipes_held_outside)
  if [ -n "$held" ]; then
    echo "Wine's system processes hold pipes of other processes: $held" >&2
    return 1
  fi
}

# The ids of this prefix's Wine processes, the wineserver included (not the shells and tools that merely
# have WINEPREFIX in their environment).
wine_prefix_pids() {
  local p comm
  for p in /proc/[0-9]*; do
    comm=
    read -r comm 2>/dev/null <"$p/comm"
    case "$comm" in *.exe | wineserver* | wine*) ;; *) continue ;; esac
    tr '\0' '\n' 2>/dev/null <"$p/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "${p#/proc/}"
  done
}

# Which of services.exe, winedevice.exe and plugplay.exe does not run in this prefix.
missing_wine_system_processes() {
  local names="" p name
  for p in $(wine_prefix_pids); do names+=" $(cat "/proc/$p/comm" 2>/dev/null)"; done
  for name in services.exe winedevice.exe plugplay.exe; do
    case " $names " in *" $name "*) ;; *) printf '%s ' "$name" ;; esac
  done
}

# Pipes that a system process of this prefix shares with a process outside Wine (such as ctest or this
# shell), as "process: pipe" pairs; nothing when there are none. Pipes between Wine's own processes and
# the wineserver are Wine's business.
wine_pipes_held_outside() {
  local wine_pids p fd ino comm
  wine_pids=" $(wine_prefix_pids | tr '\n' ' ') "
  local -A system_pipes=()
  for p in $wine_pids; do
    comm=
    read -r comm 2>/dev/null <"/proc/$p/comm"
    case "$comm" in services.exe | winedevice.exe | plugplay.exe) ;; *) continue ;; esac
    for fd in /proc/"$p"/fd/*; do
      ino=$(readlink "$fd" 2>/dev/null) || continue
      case "$ino" in pipe:*) system_pipes[$ino]=$comm ;; esac
    done
  done
  [ ${#system_pipes[@]} -eq 0 ] && return 0
  for p in /proc/[0-9]*; do
    case "$wine_pids" in *" ${p#/proc/} "*) continue ;; esac
    for fd in "$p"/fd/*; do
      ino=$(readlink "$fd" 2>/dev/null) || continue
      if [ -n "${system_pipes[$ino]:-}" ]; then
        comm=
        read -r comm 2>/dev/null <"$p/comm"
        printf '%s (%s held by %s %s) ' "${system_pipes[$ino]}" "$ino" "$comm" "${p#/proc/}"
      fi
    done
  done
  return 0
}

stop_wine_env() {
  stop_compositor
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  if [ -n "${VELTA_KEEPALIVE_FD:-}" ]; then exec {VELTA_KEEPALIVE_FD}>&-; VELTA_KEEPALIVE_FD=; fi
  if [ -n "${VELTA_PULSE_DIR:-}" ]; then pulseaudio --kill >/dev/null 2>&1 || true; fi
  if [ -n "${VELTA_XVFB_PID:-}" ]; then kill "$VELTA_XVFB_PID" >/dev/null 2>&1 || true; fi
  VELTA_XVFB_PID=
}

# A compositing manager beside Xvfb, as most Linux desktops run one: Wine's layered windows then blend per
# pixel instead of keeping a yes/no shape. Its process id stays in a file of the build folder, so that a
# test can run without it (stop_compositor) and bring it back (start_compositor). It fills a desktop that
# has no background picture with grey 128.
VELTA_COMPOSITOR_PID_FILE="$BUILD/compositor.pid"

compositor_running() {
  [ -s "$VELTA_COMPOSITOR_PID_FILE" ] && kill -0 "$(cat "$VELTA_COMPOSITOR_PID_FILE")" 2>/dev/null
}

start_compositor() {
  compositor_running && return 0
  xcompmgr -n </dev/null >>"$BUILD/xcompmgr.log" 2>&1 &
  echo $! >"$VELTA_COMPOSITOR_PID_FILE"
  # It redirects the windows and draws the screen once before it is of use.
  sleep 0.5
  compositor_running || { log "xcompmgr did not start (see $BUILD/xcompmgr.log)"; return 1; }
}

stop_compositor() {
  [ -s "$VELTA_COMPOSITOR_PID_FILE" ] || return 0
  local pid i
  pid=$(cat "$VELTA_COMPOSITOR_PID_FILE")
  rm -f "$VELTA_COMPOSITOR_PID_FILE"
  kill "$pid" 2>/dev/null || return 0
  for i in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  # The screen is drawn by the X server alone again.
  sleep 0.2
}
