#!/usr/bin/env bash
# The guide server under load, on 127.0.0.1 only and for a bounded time: 50 clients that behave as open
# guide pages (the page, then the state every 900 ms, refused tries asked again at the next tick), 12
# silent connections at once in the middle of it, and slow clients that send one byte every 500 ms. Every
# page client is answered within 2 s of its first try; refusals (the server's limit of 12 live
# connections) are counted, not failures. Afterwards the server still answers, and velta.exe has as many
# threads as before the load and at most MEMORY_MARGIN_KB more resident memory. The figures go to the
# artefacts.
. "$(dirname "$0")/lib/velta.sh"

WM_COMMAND=0x0111
ID_QUIT=160
LOAD_SECONDS=${VELTA_GUIDE_LOAD_SECONDS:-20}
# Resident memory may grow by this much: the heap keeps some freed blocks for reuse.
MEMORY_MARGIN_KB=16384

work=$(mktemp -d "$VELTA_BUILD_DIR/blackbox-guide-load.XXXXXX")
fresh_artefacts guide_load
config="$work/config.toml"
opened="$work/opened.txt"
sampler=
cleanup() {
  [ -n "$sampler" ] && kill "$sampler" 2>/dev/null
  probe post VeltaControle WM_CLOSE >/dev/null 2>&1
  restore_browser
  rm -rf "$work"
}
trap cleanup EXIT
command -v python3 >/dev/null || { missing "python3"; finish; }
standin_browser "$opened" || fail "could not install the stand-in browser"
printf '[clima]\ntipo = "neve"\n\n[sistema]\nidioma = "en"\n' >"$config"

# status_value PID FIELD: a number from the process's status file (Threads, VmRSS in kB).
status_value() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"; }

# settle PID THREADS: waits up to 5 s for the process to have at most THREADS threads.
settle() {
  local i
  for ((i = 0; i < 50; i++)); do
    [ "$(status_value "$1" Threads)" -le "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

open_guide_of "$config" "$opened"
if [[ "$GUIDE_ADDRESS" =~ ^http://127\.0\.0\.1:([0-9]+)/ ]]; then
  port=${BASH_REMATCH[1]}
else
  fail "no guide address: $(cat "$opened" 2>/dev/null)"
  finish
fi
state_status() { curl -s --max-time 5 -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/api/estado"; }

# Before: once the page and the state have been served, so that what is built once is built.
curl -s --max-time 10 -o /dev/null "http://127.0.0.1:$port/"
expect_eq "state before the load" 200 "$(state_status)"
sleep 1
threads_before=$(status_value "$VELTA_PID" Threads)
settle "$VELTA_PID" "$threads_before"
threads_before=$(status_value "$VELTA_PID" Threads)
memory_before=$(status_value "$VELTA_PID" VmRSS)

# The most threads and memory while the load runs, sampled every 100 ms.
(
  threads=0 memory=0
  while [ ! -e "$work/loaded" ] && [ -d "/proc/$VELTA_PID" ]; do
    t=$(status_value "$VELTA_PID" Threads) m=$(status_value "$VELTA_PID" VmRSS)
    ((t > threads)) && threads=$t
    ((m > memory)) && memory=$m
    sleep 0.1
  done
  echo "$threads $memory" >"$work/peak"
) &
sampler=$!
python3 "$VELTA_SOURCE_DIR/tests/blackbox/tools/guide_load.py" "$port" --seconds "$LOAD_SECONDS" \
  >"$artefacts/load.txt" 2>&1
load_status=$?
touch "$work/loaded"
wait "$sampler"
sampler=
read -r threads_peak memory_peak <"$work/peak"
settle "$VELTA_PID" "$threads_before" || fail "threads after the load: $(status_value "$VELTA_PID" Threads)"
threads_after=$(status_value "$VELTA_PID" Threads)
memory_after=$(status_value "$VELTA_PID" VmRSS)

figure() { sed -n "s/^$1=//p" "$artefacts/load.txt"; }
grep '^problem:' "$artefacts/load.txt" | head -10
expect_eq "page clients met only answers and refusals, each within 2 s" 0 "$load_status"
[ "$(figure answered)" -gt 0 ] 2>/dev/null && pass "$(figure answered) requests answered" || fail "no request answered"
expect_eq "the silent connections" 12 "$(figure silent)"
[ "$(figure slow_connections)" -gt 0 ] 2>/dev/null && pass "slow clients connected" || fail "no slow client connected"
expect_eq "state after the load" 200 "$(state_status)"
expect_eq "threads after the load" "$threads_before" "$threads_after"
growth=$((memory_after - memory_before))
if ((growth <= MEMORY_MARGIN_KB)); then
  pass "resident memory grew by $growth kB"
else
  fail "resident memory grew by $growth kB (more than $MEMORY_MARGIN_KB kB)"
fi

probe post VeltaControle $WM_COMMAND $ID_QUIT >/dev/null
wait_exit "$VELTA_PID" 20
expect_eq "exit code after Quit" 0 "$EXIT_CODE"

{
  echo "${LOAD_SECONDS} s: requests answered=$(figure answered) (pages=$(figure pages) states=$(figure states))" \
    "refusals=$(figure refused) failures=$(figure failed)"
  echo "longest answer=$(figure longest_answer_ms) ms, longest wait of a page client=$(figure longest_wait_ms) ms" \
    "(limit 2000 ms)"
  echo "silent connections=$(figure silent) (held by the server=$(figure silent_held)," \
    "longest=$(figure silent_longest_ms) ms); slow connections=$(figure slow_connections)" \
    "(answered=$(figure slow_answered) unanswered=$(figure slow_unanswered))"
  echo "velta.exe threads before=$threads_before peak=$threads_peak after=$threads_after;" \
    "resident memory before=$memory_before kB peak=$memory_peak kB after=$memory_after kB" \
    "(margin $MEMORY_MARGIN_KB kB)"
} >"$figures"
cat "$figures"
finish
