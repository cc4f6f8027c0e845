#!/usr/bin/env bash
# wine-session.sh start|stop|env STATE_DIR: the Wine session the Windows
# tests run in: a 32-bit prefix inside the build folder (made once), a
# headless X server and a wineserver kept running, so that each test program
# does not pay for starting them. `env` prints the variables a program needs.
set -euo pipefail
action="$1"
state="$(mkdir -p "$2" && cd "$2" && pwd)"
export WINEPREFIX="$state/prefix" WINEARCH=win32 WINEDEBUG=-all
# No installer prompts for the runtimes the tests do not use, and no
# debugger for a program that crashes: it ends at once and its test fails,
# instead of waiting on the desktop until the test times out.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"

server_alive() {
  [ -f "$state/xvfb.pid" ] && kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null
}

start() {
  if ! server_alive; then
    rm -f "$state/display"
    # The X server tells its display number once it is ready.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$state/display.fd" \
      >"$state/xvfb.log" 2>&1 9>&- </dev/null &
    echo $! >"$state/xvfb.pid"
    for _ in $(seq 100); do
      [ -s "$state/display.fd" ] && break
      sleep 0.1
    done
    [ -s "$state/display.fd" ] || { echo "Xvfb did not start" >&2; return 1; }
    echo ":$(head -n1 "$state/display.fd")" >"$state/display"
  fi
  export DISPLAY="$(cat "$state/display")"
  if [ ! -f "$state/prefix.ready" ]; then
    wineboot --init >"$state/wineboot.log" 2>&1 9>&- </dev/null || true
    # One virtual desktop holds every window: Wine draws the frames itself,
    # and no window waits for a window manager that is not there.
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f \
      >>"$state/wineboot.log" 2>&1 9>&- </dev/null
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f \
      >>"$state/wineboot.log" 2>&1 9>&- </dev/null
    # The desktop of the first start had no such setting: start anew.
    wineserver -k >>"$state/wineboot.log" 2>&1 9>&- </dev/null || true
    touch "$state/prefix.ready"
  fi
  # The background processes must not hold the lock or the caller's output.
  wineserver -p >>"$state/wineserver.log" 2>&1 9>&- </dev/null || true
  # Waits for the prefix's own start-up to finish before any test runs.
  wine cmd /c exit 0 >>"$state/wineserver.log" 2>&1 9>&- </dev/null || true
}

stop() {
  wineserver -k 2>/dev/null || true
  if server_alive; then kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true; fi
  rm -f "$state/xvfb.pid" "$state/display" "$state/display.fd"
}

# One start at a time: tests run in parallel and each may start it.
exec 9>"$state/lock"
flock 9
case "$action" in
  start) start ;;
  stop) stop ;;
  env)
    server_alive || start >&2
    echo "export WINEPREFIX='$WINEPREFIX' WINEARCH=$WINEARCH WINEDEBUG=$WINEDEBUG" \
      "WINEDLLOVERRIDES='$WINEDLLOVERRIDES' DISPLAY='$(cat "$state/display")'"
    ;;
  *) echo "usage: $0 start|stop|env STATE_DIR" >&2; exit 2 ;;
esac
