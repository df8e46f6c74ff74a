# Shared set-up for scripts/test and scripts/run: packages, builds, and the Wine test environment.
# Sourced, not run. Expects ROOT (the source tree) to be set.

BUILD="${VELTA_BUILD:-$ROOT/build}"

VELTA_PACKAGES=(
  cmake ninja-build g++ gcc make pkg-config
  googletest libbenchmark-dev libfreetype-dev libpng-dev libcairo2-dev libjpeg-dev unicode-data
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  clang-14 libclang-rt-14-dev
  wine wine64 xvfb xauth x11-utils x11-xserver-utils xcompmgr imagemagick
  pulseaudio pulseaudio-utils sox
  fonts-dejavu-core fonts-liberation curl ca-certificates
)

log() { printf '\033[1m== %s\033[0m\n' "$*"; }

# Installs whichever of the packages is missing; does nothing when all are there.
ensure_packages() {
  local missing=()
  local p
  for p in "${VELTA_PACKAGES[@]}"; do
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

# Starts Xvfb, a PulseAudio null sink and a persistent wineserver on a fresh prefix in the build folder.
# stop_wine_env (also run on exit) stops them again.
start_wine_env() {
  local screen=${VELTA_SCREEN:-1920x1080x24}
  # Xvfb picks a free display itself and writes its number to the file.
  rm -f "$BUILD/xvfb.display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$BUILD/xvfb.display" >"$BUILD/xvfb.log" 2>&1 &
  VELTA_XVFB_PID=$!
  local i
  for i in $(seq 100); do [ -s "$BUILD/xvfb.display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -1 "$BUILD/xvfb.display")"

  export VELTA_PULSE_DIR="$BUILD/pulse"
  rm -rf "$VELTA_PULSE_DIR"
  mkdir -p "$VELTA_PULSE_DIR"
  export PULSE_RUNTIME_PATH="$VELTA_PULSE_DIR/run" PULSE_STATE_PATH="$VELTA_PULSE_DIR/state"
  export PULSE_SERVER="unix:$VELTA_PULSE_DIR/run/native"
  mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
  pulseaudio -D --exit-idle-time=-1 -n --disallow-exit --use-pid-file=yes \
    --load="module-null-sink sink_name=velta_sink" \
    --load="module-native-protocol-unix socket=$VELTA_PULSE_DIR/run/native auth-anonymous=1" \
    >"$BUILD/pulse.log" 2>&1 || log "PulseAudio did not start (sound tests will see no device)"
  pactl set-default-sink velta_sink >/dev/null 2>&1 || true

  export WINEPREFIX="$BUILD/windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  rm -rf "$WINEPREFIX"
  wineboot -i >"$BUILD/wineboot.log" 2>&1 || true
  wineserver -w
  "$WINE_BIN" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  wineserver -w
  wineserver -p
  "$WINE_BIN" cmd /c exit >/dev/null 2>&1
  trap stop_wine_env EXIT
}

stop_wine_env() {
  stop_compositor
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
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
  xcompmgr -n >>"$BUILD/xcompmgr.log" 2>&1 &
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
