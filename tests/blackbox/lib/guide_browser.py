#!/usr/bin/env python3
"""The served guide page in a real browser: headless Chromium, driven over its DevTools pipe.

Loads the page velta.exe serves and checks that its script ran without an error or exception on the
console; that the language shown is the one in config.toml; that after the language and the two volumes
change in config.toml the page shows them within one polling period, while the simulator keeps the
weather it loaded; and that the browser asks for no address but the guide server's. Keeps a screenshot
of the page in each language, Chromium's own output and the time the page took to follow.

Usage: guide_browser.py CHROMIUM URL CONFIG ARTEFACTS
Prints "ok: ..." and "FAIL: ..." lines and exits 1 when anything failed.
"""
import base64
import fcntl
import json
import os
import queue
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

POLL_PERIOD_MS = 900  # how often the served page asks for the state
# What the page may need beyond one period to see a change: the state request and its answer, which
# reads config.toml under Wine, and this script's own look every 50 ms.
FOLLOW_SLACK_MS = 600
FLAGS = ["--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--remote-debugging-pipe", "--window-size=1280,1000",
         # Chromium's own requests that the switches above leave on, measured with Chromium 156: the
         # network time, the optimisation hints and the form-field hints it would fetch from Google.
         "--disable-features=NetworkTimeServiceQuerying,OptimizationHints,AutofillServerCommunication"]
# The sign-in check an empty profile makes at every start, whatever the switches, and the only request
# of its own that Chromium still makes with them; it is sent to a stand-in on the loopback address.
SIGN_IN_CHECK = "POST /ListAccounts?"

failures = []


def check(what, good, detail=""):
    if good:
        print(f"ok: {what}")
    else:
        failures.append(what)
        print(f"FAIL: {what}{': ' + detail if detail else ''}", file=sys.stderr)


class Recorder:
    """A listener that answers nobody and writes down the first line of every request. As the browser's
    proxy, everything it asks for that is not on the loopback address arrives here and goes no further
    (Chromium sends loopback requests around its proxy)."""

    def __init__(self):
        self.asked = []
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            with conn:
                conn.settimeout(2)
                try:
                    self.asked.append(conn.recv(4096).split(b"\r\n", 1)[0].decode("latin-1"))
                except OSError as e:
                    self.asked.append(f"(a connection that sent nothing: {e})")


class Browser:
    """Chromium with its DevTools protocol on file descriptors 3 (commands in) and 4 (answers out),
    messages ended by a NUL byte."""

    def __init__(self, chromium, scratch, proxy_port, sign_in_port, log):
        to_browser, self.commands = os.pipe()
        self.answers, from_browser = os.pipe()

        def as_fds_3_and_4():
            # By way of numbers above both, so that neither end overwrites the other; every other
            # descriptor of this process closes on exec.
            high_in = fcntl.fcntl(to_browser, fcntl.F_DUPFD_CLOEXEC, 10)
            high_out = fcntl.fcntl(from_browser, fcntl.F_DUPFD_CLOEXEC, 10)
            os.dup2(high_in, 3)
            os.dup2(high_out, 4)

        # An empty manifest of on-device models: Chromium asks Google for the real one at every start
        # otherwise, component updates off or not.
        manifest = os.path.join(scratch, "models-manifest.json")
        with open(manifest, "w") as f:
            f.write("{}")
        flags = FLAGS + [f"--user-data-dir={os.path.join(scratch, 'profile')}",
                         f"--optimization-guide-manifest-override={manifest}",
                         f"--gaia-url=http://127.0.0.1:{sign_in_port}",
                         f"--proxy-server=http://127.0.0.1:{proxy_port}"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium refuses to start as root with its sandbox
        self.process = subprocess.Popen([chromium] + flags + ["about:blank"], preexec_fn=as_fds_3_and_4,
                                        close_fds=False, stdout=log, stderr=log)
        os.close(to_browser)
        os.close(from_browser)
        self.events = []
        self.replies = queue.Queue()
        self.next_id = 0
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        pending = b""
        while True:
            chunk = os.read(self.answers, 1 << 16)
            if not chunk:
                self.replies.put(None)
                return
            pending += chunk
            *messages, pending = pending.split(b"\0")
            for raw in messages:
                message = json.loads(raw)
                if "id" in message:
                    self.replies.put(message)
                else:
                    self.events.append(message)

    def send(self, method, session=None, timeout=20, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self.replies.get(timeout=max(0.01, deadline - time.monotonic()))
            if reply is None:
                raise RuntimeError("the browser closed its DevTools pipe")
            if reply["id"] == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})

    def close(self):
        try:
            self.send("Browser.close", timeout=5)
        except (RuntimeError, queue.Empty):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Page:
    def __init__(self, browser):
        self.browser = browser
        target = browser.send("Target.createTarget", url="about:blank")["targetId"]
        self.session = browser.send("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        for domain in ("Runtime", "Log", "Network", "Page"):
            self.send(f"{domain}.enable")

    def send(self, method, **params):
        return self.browser.send(method, session=self.session, **params)

    def value(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            return None
        return result["result"].get("value")

    def wait_for(self, expression, seconds):
        """Evaluates the expression every 50 ms until it is true; gives the milliseconds it took, or None."""
        start = time.monotonic()
        while time.monotonic() - start < seconds:
            if self.value(expression) is True:
                return (time.monotonic() - start) * 1000
            time.sleep(0.05)
        return None

    def screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.send("Page.captureScreenshot", format="png")["data"]))

    def own_events(self):
        return [e for e in self.browser.events if e.get("sessionId") == self.session]


def write_config(path, language, weather_volume, lofi_volume, weather):
    """config.toml written whole and put in place at once, so that no request reads half a file."""
    text = (f'[clima]\ntipo = "{weather}"\n\n[som]\nvolume_clima = {weather_volume}\n'
            f'volume_lofi = {lofi_volume}\n\n[sistema]\nidioma = "{language}"\n')
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


# What the page shows: its language, its heading, the two volume sliders and the simulator's weather.
SHOWN = """(() => {
  const $ = (id) => document.getElementById(id);
  return JSON.stringify([document.documentElement.lang,
    document.querySelector('[data-i18n="hero_title"]').textContent,
    $("mix-weather").value, $("mix-weather-val").textContent,
    $("mix-lofi").value, $("mix-lofi-val").textContent,
    $("sim-clima").value]);
})()"""
HEADINGS = {"en": "Weather, creatures and Tobbo on your desktop", "ja": "デスクトップに天気と生きものとトッボを"}


def shows(language, weather_volume, lofi_volume, weather):
    shown = [language, HEADINGS[language], str(weather_volume), str(weather_volume), str(lofi_volume),
             str(lofi_volume), weather]
    return json.dumps(shown, ensure_ascii=False, separators=(",", ":"))


def main():
    chromium, url, config, artefacts = sys.argv[1:5]
    origin = urllib.parse.urlsplit(url)
    figures = open(os.path.join(artefacts, "figures.txt"), "w")
    elsewhere, sign_in = Recorder(), Recorder()
    scratch = tempfile.mkdtemp(prefix="velta-chromium-")
    log = open(os.path.join(artefacts, "chromium.log"), "w")
    browser = Browser(chromium, scratch, elsewhere.port, sign_in.port, log)
    try:
        page = Page(browser)
        page.send("Page.navigate", url=url)
        # The script ran to its end: the language list is filled, the live following is in place, and the
        # simulator's drawing, started last, measures its frame rate.
        ran = page.wait_for('document.readyState === "complete" && '
                            'typeof window.__veltaApplyExternalState === "function" && '
                            'document.getElementById("lang-select").options.length === 14 && '
                            '/^[0-9]+ fps$/.test(document.getElementById("fps-meter").textContent)', 20)
        check("the page's script ran", ran is not None)

        # English from the settings; the first poll brings the volumes; the weather is the one loaded.
        expected = shows("en", 40, 55, "snow")
        took = page.wait_for(f"{SHOWN} === {json.dumps(expected, ensure_ascii=False)}", 5)
        check("English, the volumes and the snow of config.toml", took is not None, page.value(SHOWN))
        page.screenshot(os.path.join(artefacts, "guide-en.png"))

        # Japanese, other volumes and a storm in the file: the language and the volumes follow within one
        # polling period; the simulator keeps its snow.
        write_config(config, "ja", 20, 90, "tempestade")
        expected = shows("ja", 20, 90, "snow")
        took = page.wait_for(f"{SHOWN} === {json.dumps(expected, ensure_ascii=False)}", 5)
        check("Japanese and the new volumes shown, the simulator still in snow", took is not None,
              page.value(SHOWN))
        if took is not None:
            figures.write(f"the page showed the changed settings after {took:.0f} ms "
                          f"(it polls every {POLL_PERIOD_MS} ms)\n")
            check(f"followed within one polling period ({took:.0f} ms)",
                  took <= POLL_PERIOD_MS + FOLLOW_SLACK_MS)
        # The poll that brought the language brought the storm too (the file changed at once).
        state = page.value('fetch("/api/estado", {cache: "no-store"}).then((r) => r.json())')
        check("the served state says storm", isinstance(state, dict) and state.get("clima") == "storm",
              str(state))
        page.screenshot(os.path.join(artefacts, "guide-ja.png"))

        events = page.own_events()
        problems = [e["params"]["exceptionDetails"].get("exception", {}).get("description")
                    or e["params"]["exceptionDetails"].get("text") for e in events
                    if e["method"] == "Runtime.exceptionThrown"]
        problems += [" ".join(str(a.get("value", a.get("description", ""))) for a in e["params"]["args"])
                     for e in events
                     if e["method"] == "Runtime.consoleAPICalled"
                     and e["params"]["type"] in ("error", "assert")]
        problems += [e["params"]["entry"]["text"] for e in events
                     if e["method"] == "Log.entryAdded" and e["params"]["entry"]["level"] == "error"]
        check("no error or exception on the console", not problems, "; ".join(map(str, problems)))

        own = f"{origin.scheme}://{origin.netloc}/"
        asked = [e["params"]["request"]["url"] for e in events if e["method"] == "Network.requestWillBeSent"]
        foreign = [a for a in asked if not a.startswith(own) and not a.startswith("data:")]
        check(f"the page asked only the guide server ({len(asked)} requests)", not foreign, " ".join(foreign))
    except (RuntimeError, queue.Empty) as e:
        check("the browser answered", False, str(e) or "no answer in time")
    finally:
        browser.close()
        shutil.rmtree(scratch, ignore_errors=True)
    check("the browser asked for no other address", not elsewhere.asked, "; ".join(elsewhere.asked))
    unexpected = [a for a in sign_in.asked if not a.startswith(SIGN_IN_CHECK)]
    check("the browser's own requests are only its sign-in check", not unexpected, "; ".join(unexpected))
    figures.close()
    log.close()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
