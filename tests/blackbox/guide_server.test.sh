#!/usr/bin/env bash
# The guide from outside: the tray's "Guide" command makes velta.exe serve the guide on the loopback
# address and hand the browser its address; curl then gets the page and the JSON state with the right
# status codes and headers, a bad request gets its error, a request that does not name the server in its
# Host gets none of the content, a request longer than what is read still gets the whole page, the state
# follows the settings file on disk, and a second opening reuses the same server. The browser is a
# stand-in that writes down the address it was given, so nothing outside the test is opened.
. "$(dirname "$0")/lib/velta.sh"

WM_COMMAND=0x0111
ID_GUIDE=151
ID_QUIT=160

work=$(mktemp -d "$VELTA_BUILD_DIR/blackbox-guide.XXXXXX")
config="$work/config.toml"
opened="$work/opened.txt"
restore() {
  probe post VeltaControle WM_CLOSE >/dev/null 2>&1
  restore_browser
  rm -rf "$work"
}
trap restore EXIT
standin_browser "$opened" || fail "could not install the stand-in browser"

printf '[clima]\ntipo = "chuva-pesada"\n\n[som]\nvolume_lofi = 35\n\n[sistema]\nidioma = "en"\n' >"$config"

# get PATH [CURL ARGS...]: the whole answer (status line, headers, body) with CR LF kept.
get() {
  local path=$1
  shift
  curl -s -i --max-time 5 "$@" "http://127.0.0.1:$port$path"
}
status_of() { printf '%s' "$1" | head -1 | tr -d '\r'; }
header_of() { printf '%s' "$1" | tr -d '\r' | sed -n "s/^$2: //p" | head -1; }
body_of() { printf '%s' "$1" | awk 'body { print; next } /^\r?$/ { body = 1 }'; }

open_guide_of "$config" "$opened"
address=$GUIDE_ADDRESS
if [[ "$address" =~ ^http://127\.0\.0\.1:([0-9]+)/\?lang=en$ ]]; then
  port=${BASH_REMATCH[1]}
  pass "the browser got $address"
else
  fail "unexpected address: [$address]"
  port=0
fi

# Only the loopback address listens on that port.
listening=$(ss -ltnH "sport = :$port" 2>/dev/null | awk '{ print $4 }' | sort -u | tr '\n' ' ')
expect_eq "listening address" "127.0.0.1:$port " "$listening"

# The state: JSON of the settings file as it is on disk.
answer=$(get "/api/estado?t=$(date +%s%3N)")
expect_eq "state status" "HTTP/1.1 200 OK" "$(status_of "$answer")"
expect_eq "state type" "application/json; charset=utf-8" "$(header_of "$answer" Content-Type)"
expect_eq "state cache" "no-store, max-age=0" "$(header_of "$answer" Cache-Control)"
expect_eq "state no CSP" "" "$(header_of "$answer" Content-Security-Policy)"
state=$(body_of "$answer")
expect_eq "state JSON" \
  '{"lang":"en","clima":"heavy_rain","paleta":"classic","tamanho":"standard","fps":"auto","estilo":"economy","modo":"desktop","pisca":"off","pisca_pos":"top","animal":"off","animal_qtd":7,"guirlanda":false,"vagalumes":false,"gotas":false,"tobbo":true,"vol_clima":100,"vol_lofi":35,"pausar_jogos":true,"pausar_reunioes":true,"acao_pausa":"pause_all"}' \
  "$state"
expect_eq "state length" "${#state}" "$(header_of "$answer" Content-Length)"

# The page: the embedded guide with its first state and pictures, under the content security policy.
page_file="$work/page.html"
headers=$(curl -s --max-time 10 -D - -o "$page_file" "http://127.0.0.1:$port/")
expect_eq "page status" "HTTP/1.1 200 OK" "$(status_of "$headers")"
expect_eq "page type" "text/html; charset=utf-8" "$(header_of "$headers" Content-Type)"
case "$(header_of "$headers" Content-Security-Policy)" in
  "default-src 'self' 'unsafe-inline';"*"frame-ancestors 'none'") pass "page CSP" ;;
  *) fail "page CSP: $(header_of "$headers" Content-Security-Policy)" ;;
esac
expect_eq "page length" "$(stat -c %s "$page_file")" "$(header_of "$headers" Content-Length)"
grep -qF "window.__VELTA_INIT__ = $state;" "$page_file" && pass "page holds the state" || fail "page lacks the state line"
grep -q '{{VELTA_ICON_URI}}\|{{TOBBO_ATLAS_URI}}' "$page_file" && fail "page kept a placeholder" || pass "page pictures filled in"
grep -qF 'id="velta-atlas-img" class="hidden-img" alt="" src="data:image/png;base64,' "$page_file" &&
  pass "atlas picture inline" || fail "no atlas picture"
for path in /index.html /tutorial.html "/?lang=pt"; do
  expect_eq "$path status" 200 "$(curl -s --max-time 10 -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port$path")"
done

# HEAD: the page's headers and its length, no body.
answer=$(get / -I)
expect_eq "HEAD status" "HTTP/1.1 200 OK" "$(status_of "$answer")"
expect_eq "HEAD length" "$(stat -c %s "$page_file")" "$(header_of "$answer" Content-Length)"

# Bad requests get their errors.
answer=$(get /api/estado -X POST)
expect_eq "POST status" "HTTP/1.1 405 Method Not Allowed" "$(status_of "$answer")"
expect_eq "POST body" "Method not allowed" "$(body_of "$answer")"
answer=$(get /config.toml)
expect_eq "unknown path status" "HTTP/1.1 404 Not Found" "$(status_of "$answer")"
expect_eq "unknown path body" "Not found" "$(body_of "$answer")"
expect_eq "unknown path type" "text/plain; charset=utf-8" "$(header_of "$answer" Content-Type)"
answer=$(get /API/ESTADO)
expect_eq "upper-case path" "HTTP/1.1 404 Not Found" "$(status_of "$answer")"
# A request line that is not HTTP at all, straight on the socket.
raw=$(exec 3<>"/dev/tcp/127.0.0.1/$port" && printf 'hello there\r\nHost: 127.0.0.1:%s\r\n\r\n' "$port" >&3 &&
  timeout 5 cat <&3)
expect_eq "garbage request" "HTTP/1.1 405 Method Not Allowed" "$(status_of "$raw")"
# A connection that sends nothing is closed without an answer.
silent=$(exec 3<>"/dev/tcp/127.0.0.1/$port" && timeout 5 cat <&3)
expect_eq "silent connection" "" "$silent"

# Only a request whose Host names this server is answered with content: a web page whose own host name
# leads to 127.0.0.1 (DNS rebinding) sends that name. The rest get 421 and no body.
for host in "rebound.example:$port" "127.0.0.1:$((port + 1))" "127.0.0.1" "localhost.:$port"; do
  for path in / /api/estado; do
    answer=$(get "$path" -H "Host: $host")
    expect_eq "Host $host $path" "HTTP/1.1 421 Misdirected Request" "$(status_of "$answer")"
    expect_eq "Host $host $path: length" "0" "$(header_of "$answer" Content-Length)"
    expect_eq "Host $host $path: no body" "" "$(body_of "$answer")"
  done
done
# 'Host:' with nothing after it makes curl send no Host line at all.
answer=$(get /api/estado -H "Host:")
expect_eq "no Host" "HTTP/1.1 421 Misdirected Request" "$(status_of "$answer")"
raw=$(exec 3<>"/dev/tcp/127.0.0.1/$port" && printf 'GET\r\n\r\n' >&3 && timeout 5 cat <&3)
expect_eq "request line only" "HTTP/1.1 421 Misdirected Request" "$(status_of "$raw")"
answer=$(get /api/estado -H "Host: LocalHost:$port")
expect_eq "Host localhost" "HTTP/1.1 200 OK" "$(status_of "$answer")"

# A browser with many cookies for 127.0.0.1 sends far more than the 4096 bytes read as the request; the
# page (about 0.7 MB) still arrives whole, byte for byte, each time.
value=$(printf '%0100d' 0)
cookies=$(for i in $(seq 191); do printf 'c%03d=%s; ' "$i" "$value"; done)
cookies="${cookies%; }"
for i in 1 2 3; do
  rm -f "$work/page-cookies.html"
  code=$(curl -s --max-time 10 -H "Cookie: $cookies" -o "$work/page-cookies.html" -w '%{http_code}' \
    "http://127.0.0.1:$port/")
  expect_eq "20 KB of cookies, try $i: status" 200 "$code"
  if cmp -s "$page_file" "$work/page-cookies.html"; then
    pass "20 KB of cookies, try $i: the whole page"
  else
    got=$(stat -c %s "$work/page-cookies.html" 2>/dev/null || echo no)
    fail "20 KB of cookies, try $i: got $got bytes of $(stat -c %s "$page_file")"
  fi
done

# The settings file changes on disk: the next state shows it.
printf '[clima]\ntipo = "neve"\n\n[sistema]\nidioma = "de"\n' >"$config"
state=$(body_of "$(get /api/estado)")
case "$state" in
  '{"lang":"de","clima":"snow",'*) pass "state follows the file" ;;
  *) fail "state after the change: $state" ;;
esac

# A second opening uses the same server and exports the page files again.
probe post VeltaControle $WM_COMMAND $ID_GUIDE >/dev/null
wait_opened "$opened" 2 20 || fail "the second opening handed the browser nothing"
second=$(sed -n 2p "$opened" | tr -d '\r ')
# The language is whichever the settings hold by then (the reload of the changed file may come first).
if [[ "$second" =~ ^http://127\.0\.0\.1:$port/\?lang=(en|de)$ ]]; then
  pass "second opening reuses port $port"
else
  fail "second opening: [$second]"
fi
expect_eq "guide files" "tutorial.html velta-state.js " "$(ls -A "$work/tutorial" | tr '\n' ' ')"
case "$(cat "$work/tutorial/velta-state.js")" in
  'window.__veltaApplyExternalState && window.__veltaApplyExternalState({"lang":'*'});') pass "state script" ;;
  *) fail "state script: $(cat "$work/tutorial/velta-state.js")" ;;
esac

probe post VeltaControle $WM_COMMAND $ID_QUIT >/dev/null
wait_exit "$VELTA_PID" 20
expect_eq "exit code after Quit" 0 "$EXIT_CODE"
finish
