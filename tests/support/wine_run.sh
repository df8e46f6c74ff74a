#!/usr/bin/env bash
# wine_run.sh COMMAND [ARGS...]: runs a test command that starts Wine programs with its standard streams
# on files of its own, then prints them and exits with the command's status.
#
# A Wine process can outlive the command that started it: Wine's system processes of the prefix, or a
# program a test left behind. Started under ctest, such a process would hold the test's output pipe, and
# ctest waits for that pipe to close, counting a finished test as a time-out. Here only these files are
# ever inherited; the pipe stays with this script alone.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/velta-wine-run.XXXXXX") || { echo "wine_run: no scratch folder" >&2; exit 125; }

show() {
  cat "$dir/out" 2>/dev/null
  cat "$dir/err" >&2 2>/dev/null
  rm -rf "$dir"
}

"$@" </dev/null >"$dir/out" 2>"$dir/err" &
child=$!

# ctest's time-out, or Ctrl+C: stop the command, still show what it printed.
on_signal() {
  trap - TERM INT HUP
  kill -TERM "$child" 2>/dev/null
  wait "$child" 2>/dev/null
  show
  exit 143
}
trap on_signal TERM INT HUP

wait "$child"
status=$?
show
exit "$status"
