#!/usr/bin/env python3
"""The grading panel in a real browser: headless Chromium driven by Selenium grades a test
picture, and every preview it shows must equal what `kelvane render` makes of the same values.

usage: panel_browser_test.py KELVANE WORK_DIR
"""
import base64
import http.client
import json
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

WIDTH, HEIGHT = 1920, 1080
GRAY_PATCH = (150, 150, 150)
PATCH_AREA = (1500, 100, 1700, 300)  # x0, y0, x1, y1 of the gray patch


def write_chart(path, width=WIDTH, height=HEIGHT):
    """A colour sweep with a gray patch, as binary PPM."""
    rows = bytearray()
    for y in range(height):
        row = bytearray(width * 3)
        for x in range(width):
            if PATCH_AREA[0] <= x <= PATCH_AREA[2] and PATCH_AREA[1] <= y <= PATCH_AREA[3]:
                rgb = GRAY_PATCH
            else:
                rgb = (x * 255 // (width - 1), y * 255 // (height - 1), (x + y) * 255 // (width + height - 2))
            row[x * 3:x * 3 + 3] = bytes(rgb)
        rows += row
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height) + rows)


def read_tga(path):
    """Width, height and top-down RGB bytes of an uncompressed 24- or 32-bit Targa file."""
    data = open(path, "rb").read()
    id_length, colour_map, kind, bits = data[0], data[1], data[2], data[16]
    check(kind == 2 and colour_map == 0 and bits in (24, 32), f"{path} is not an uncompressed true-colour Targa file")
    width, height = int.from_bytes(data[12:14], "little"), int.from_bytes(data[14:16], "little")
    step = bits // 8
    pixels = data[18 + id_length:18 + id_length + width * height * step]
    rows = [pixels[y * width * step:(y + 1) * width * step] for y in range(height)]
    if not data[17] & 0x20:  # bottom-up
        rows.reverse()
    rgb = bytearray(width * height * 3)
    flat = b"".join(rows)
    rgb[0::3], rgb[1::3], rgb[2::3] = flat[2::step], flat[1::step], flat[0::step]
    return width, height, bytes(rgb)


def wait_for_file(path, what, timeout=20):
    deadline = time.time() + timeout
    while not os.path.exists(path) and time.time() < deadline:
        time.sleep(0.05)
    check(os.path.exists(path), f"{what} was not downloaded")


def check(condition, message):
    if not condition:
        raise AssertionError(message)


class Server:
    def __init__(self, kelvane, chart, args=()):
        self.process = subprocess.Popen([kelvane, "serve", chart, "--port", "0", *args],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        deadline = time.time() + 30
        self.url = None
        while time.time() < deadline and self.url is None:
            line = self.process.stdout.readline()
            if not line:
                raise AssertionError("kelvane serve ended: " + self.process.stderr.read())
            m = re.search(r"(http://\S+)", line)
            if m:
                self.url = m[1]
        check(self.url, "kelvane serve printed no address")
        parts = urllib.parse.urlparse(self.url)
        self.host, self.port, self.root = parts.hostname, parts.port, parts.path

    def request(self, method, path, body=None, headers=None, host=None):
        connection = http.client.HTTPConnection(self.host, self.port, timeout=30)
        all_headers = {"Host": host or f"{self.host}:{self.port}"}
        all_headers.update(headers or {})
        connection.request(method, path, body=body, headers=all_headers)
        response = connection.getresponse()
        payload = response.read()
        connection.close()
        return response.status, payload

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


def check_refusals(server):
    """Requests the server must refuse, after which it still serves."""
    version = lambda: json.loads(server.request("GET", server.root + "api/state")[1])["version"]
    before = version()
    json_headers = {"Content-Type": "application/json"}
    cases = [
        ("no token", "GET", "/api/session", None, {}, None, 403),
        ("wrong token", "GET", "/" + "0" * 32 + "/api/session", None, {}, None, 403),
        ("foreign host", "GET", server.root + "api/session", None, {}, "attacker.example:80", 421),
        ("foreign origin", "POST", server.root + "api/change", b'{"set":{"MasterSaturation":150}}',
         {**json_headers, "Origin": "http://attacker.example"}, None, 403),
        ("form post", "POST", server.root + "api/change", b"set=1",
         {"Content-Type": "application/x-www-form-urlencoded"}, None, 415),
        ("oversized body", "POST", server.root + "api/preset", b"{" + b" " * (2 << 20) + b"}", json_headers, None, 413),
        ("malformed body", "POST", server.root + "api/change", b'{"set": {', json_headers, None, 400),
        ("unknown parameter", "POST", server.root + "api/change", b'{"set":{"NoSuchThing":1}}', json_headers, None, 400),
        ("value out of range", "POST", server.root + "api/change", b'{"set":{"MasterSaturation":1e9}}', json_headers, None, 400),
        ("pick outside the picture", "POST", server.root + "api/pick",
         b'{"name":"MasterInputGrayPicker","area":{"x0":0,"y0":0,"x1":5000,"y1":3}}', json_headers, None, 400),
        ("malformed preset", "POST", server.root + "api/preset", b'{"MasterSaturation": }', json_headers, None, 400),
        ("a file path", "GET", server.root + "../../etc/passwd", None, {}, None, 404),
    ]
    for name, method, path, body, headers, host, expected in cases:
        status, payload = server.request(method, path, body, headers, host)
        check(status == expected, f"{name}: expected {expected}, got {status} {payload[:200]!r}")
        if status >= 400 and payload:
            check("error" in json.loads(payload), f"{name}: the refusal says why: {payload[:200]!r}")
    check(version() == before, "a refused request changed the grade")
    status, _ = server.request("GET", server.root + "api/session")
    check(status == 200, "the server stopped serving after the refusals")


def new_driver(work):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", f"--user-data-dir={tempfile.mkdtemp(dir=work)}",
                 "--window-size=1700,1000", "--force-color-profile=srgb"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": work})
    return driver


def wait_for(driver, script, what, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.02)
    raise AssertionError(f"timed out waiting for {what}")


SEQUENCE_FRAMES = (0, 12, 24)
SEQUENCE_SIZE = (480, 270)

SHOWN_FULL = ("const p = window.panel; return p.shown && p.state && p.shown.version === p.state.version"
              " && !p.shown.proxy && !p.shown.before && p.shown.width === p.session.width;")


def open_panel(kelvane, work, serve_args=()):
    """A fresh WORK with the chart in it, `kelvane serve` of the chart (with `serve_args`), and a
    browser showing its first full preview: (chart, server, driver). The caller quits the driver
    and stops the server."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    chart = os.path.join(work, "chart.ppm")
    write_chart(chart)
    server = Server(kelvane, chart, serve_args)
    driver = None
    try:
        driver = new_driver(work)
        driver.get(server.url)
        wait_for(driver, "return window.panel && window.panel.ready;", "the panel to load")
        wait_for(driver, SHOWN_FULL, "the first preview")
    except BaseException:
        if driver:
            driver.quit()
        server.stop()
        raise
    return chart, server, driver



def canvas_rgb(driver):
    encoded = driver.execute_script("""
        const c = document.getElementById('preview');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        const rgb = new Uint8Array(c.width * c.height * 3);
        for (let i = 0, j = 0; i < d.length; i += 4, j += 3) { rgb[j] = d[i]; rgb[j + 1] = d[i + 1]; rgb[j + 2] = d[i + 2]; }
        let s = ''; for (let i = 0; i < rgb.length; i += 32768) s += String.fromCharCode.apply(null, rgb.subarray(i, i + 32768));
        return btoa(s);""")
    return base64.b64decode(encoded)


def render(kelvane, chart, out, args, size=(WIDTH, HEIGHT)):
    subprocess.run([kelvane, "render", chart, "-o", out, "-q", *args], check=True)
    width, height, pixels = read_tga(out.replace("####", "%04d" % int(args[args.index("--frames") + 1].split("-")[0]))
                                   if "####" in out else out)
    check((width, height) == size, f"kelvane render made {width}x{height}")
    return pixels


def same_pixels(shown, expected, what):
    check(len(shown) == len(expected), f"{what}: {len(shown)} bytes shown, {len(expected)} rendered")
    if shown != expected:
        diffs = [i for i in range(len(shown)) if shown[i] != expected[i]]
        i = diffs[0]
        raise AssertionError(f"{what}: {len(diffs)} samples differ; first at pixel {i // 3} "
                             f"(shown {shown[i]}, rendered {expected[i]})")


def view_values(driver):
    """--set arguments that show what the viewer shows (Mask, split): the view, not the grade."""
    view = driver.execute_script("return window.panel.view;")
    sets = ["--set", f"Output={view['output']}"] if view["output"] != 1 else []
    return sets + (["--set", "ShowSplitView=on"] if view["split"] else [])


def changed_values(driver):
    """--set arguments for every value the panel holds that differs from its default."""
    session, state = driver.execute_script("return [window.panel.session, window.panel.state];")
    sets = []
    for p in session["params"]:
        if "default" not in p or p["kind"] == "colour":
            continue
        value = state["values"][p["name"]]
        if value != p["default"]:
            text = ("on" if value else "off") if p["kind"] == "checkbox" else repr(value)
            sets += ["--set", f"{p['name']}={text}"]
    return sets


def open_group(driver, name):
    driver.execute_script(f"document.querySelector('details[data-group=\"{name}\"]').open = true;")


def drag(driver, element, steps):
    chain = ActionChains(driver).click_and_hold(element)
    for dx, dy in steps:
        chain.move_by_offset(dx, dy).pause(0.05)
    chain.release().perform()


def image_offset(driver, canvas, x, y):
    """Offset from the canvas centre of image pixel (x, y), for ActionChains."""
    rect = driver.execute_script("const r = arguments[0].getBoundingClientRect(); return [r.width, r.height];", canvas)
    return (int((x + 0.5) / WIDTH * rect[0] - rect[0] / 2), int((y + 0.5) / HEIGHT * rect[1] - rect[1] / 2))


PHOTO_SIZE = (2560, 1600)
SHOWN_FITTED = ("const p = window.panel; return p.shown && p.state && p.shown.version === p.state.version"
                " && !p.shown.proxy && !p.shown.before;")


def time_photograph(kelvane, work, releases=8):
    """Release to full-size preview of a 2560x1600 photograph, sent at the size its box shows.
    Returns the release timings in ms (none without ffmpeg to make the photograph)."""
    if not shutil.which("ffmpeg"):
        print("TIMING photograph: skipped, no ffmpeg to make one")
        return []
    photo = os.path.join(work, "photo.png")
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    "testsrc2=size=%dx%d,noise=alls=12:allf=t" % PHOTO_SIZE, "-frames:v", "1", photo], check=True)
    server = Server(kelvane, photo)
    driver = new_driver(work)
    try:
        driver.get(server.url)
        wait_for(driver, "return window.panel && window.panel.ready;", "the photograph's panel to load")
        wait_for(driver, SHOWN_FITTED, "the photograph's first preview")
        shown = driver.execute_script("return [window.panel.shown.width, window.panel.shown.height];")
        # The 1000x890 box of a 1700x1000 window shows the picture at most 1000 wide: half size.
        check(shown == [PHOTO_SIZE[0] // 2, PHOTO_SIZE[1] // 2], f"the photograph was sent at {shown}")
        open_group(driver, "MasterGroup")
        saturation = driver.find_element(By.CSS_SELECTOR, '[data-name="MasterSaturation"] input[type="range"]')
        driver.execute_script("window.panel.timings = { release: [], drag: [] }; window.panel.steps = [];")
        for i in range(releases):
            drag(driver, saturation, [(-12 if i % 2 else 12, 0)] * 3)
            wait_for(driver, SHOWN_FITTED, "the photograph's full preview")
        t = driver.execute_script("return window.panel.timings.release;")
        check(t, "no release timings were recorded for the photograph")
        print(f"TIMING photograph {PHOTO_SIZE[0]}x{PHOTO_SIZE[1]} release: n={len(t)} best={min(t):.1f} ms "
              f"median={statistics.median(t):.1f} ms worst={max(t):.1f} ms")
        steps = [s for s in driver.execute_script("return window.panel.steps;") if not s["proxy"]]
        if steps:
            print("TIMING photograph full median parts (ms): " + ", ".join(
                f"{part} {statistics.median(s[part] for s in steps):.1f}"
                for part in ("wait", "server", "render", "body", "draw")))
        return t
    finally:
        driver.quit()
        server.stop()


def check_sequence(kelvane, work):
    """Frame slider and keyframes on a sequence: set, interpolate, move, delete."""
    pattern = os.path.join(work, "shot.####.ppm")
    for frame in SEQUENCE_FRAMES:
        write_chart(pattern.replace("####", "%04d" % frame), *SEQUENCE_SIZE)
    server = Server(kelvane, pattern)
    driver = new_driver(work)
    try:
        driver.get(server.url)
        wait_for(driver, "return window.panel && window.panel.ready;", "the sequence panel to load")
        check(driver.find_element(By.ID, "timeline").is_displayed(), "no frame slider for a sequence")
        open_group(driver, "MasterGroup")
        row = '[data-name="MasterSaturation"]'
        driver.find_element(By.CSS_SELECTOR, row + " .key-button").click()
        wait_for(driver, "return JSON.stringify(window.panel.state.keys.MasterSaturation) === '[0]';", "a key at 0")
        slider = driver.find_element(By.ID, "frame")
        slider.send_keys(Keys.END)
        wait_for(driver, "return window.panel.state.frame === 24;", "frame 24")
        number = driver.find_element(By.CSS_SELECTOR, row + ' input[type="number"]')
        number.clear()
        number.send_keys("180", Keys.TAB)
        wait_for(driver, "return JSON.stringify(window.panel.state.keys.MasterSaturation) === '[0,24]';", "a key at 24")
        slider.send_keys(Keys.LEFT)
        wait_for(driver, "return window.panel.state.frame === 12;", "frame 12")
        value = driver.execute_script("return window.panel.state.values.MasterSaturation;")
        preset = driver.execute_async_script("fetch('api/preset').then(r => r.text()).then(arguments[0]);")
        check(abs(value - 140) < 1e-9, f"MasterSaturation at frame 12 is {value}, between keys 100 and 180: {preset}")
        wait_for(driver, SHOWN_FULL, "the preview of frame 12")
        saved = os.path.join(work, "sequence.json")
        open(saved, "w").write(preset)
        check(json.loads(preset)["MasterSaturation"] == [[0, 100.0], [24, 180.0]], f"saved keys: {preset}")
        expected = render(kelvane, pattern, os.path.join(work, "seq.####.tga"),
                          ["--preset", saved, "--frames", "12-12"], SEQUENCE_SIZE)
        same_pixels(canvas_rgb(driver), expected, "frame 12 between two keys")
        # Drag the key at 24 back to about 18 on the strip, then delete the key at 0.
        strip = driver.find_element(By.ID, "key-strip")
        marks = driver.find_elements(By.CSS_SELECTOR, "#key-strip .key-mark")
        check(len(marks) == 2, f"{len(marks)} key marks shown")
        width = strip.size["width"]
        ActionChains(driver).click_and_hold(marks[1]).move_by_offset(-width // 4, 0).release().perform()
        wait_for(driver, "return JSON.stringify(window.panel.state.keys.MasterSaturation) === '[0,18]';", "the key moved to 18")
        driver.find_elements(By.CSS_SELECTOR, "#key-strip .key-mark")[0].click()
        driver.find_element(By.ID, "delete-key").click()
        wait_for(driver, "return JSON.stringify(window.panel.state.keys.MasterSaturation) === '[18]';", "the key at 0 deleted")
        driver.save_screenshot(os.path.join(work, "panel_sequence_screenshot.png"))
        print("sequence: keys set, interpolated, moved and deleted")
    finally:
        driver.quit()
        server.stop()


def main():
    kelvane, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    for old in os.listdir(work):
        path = os.path.join(work, old)
        shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
    chart = os.path.join(work, "chart.ppm")
    write_chart(chart)
    server = Server(kelvane, chart)
    driver = None
    try:
        check_refusals(server)
        driver = new_driver(work)
        driver.get(server.url)
        wait_for(driver, "return window.panel && window.panel.ready;", "the panel to load")
        wait_for(driver, SHOWN_FULL, "the first preview")

        # Each parameter shows the description `kelvane params` gives it.
        listed = json.loads(subprocess.run([kelvane, "params", "--json"], check=True, capture_output=True,
                                           text=True).stdout)
        summary = next(p["summary"] for p in listed if p.get("cli_name") == "MasterSaturation")
        shown = driver.execute_script(
            "return document.querySelector('[data-name=\"MasterSaturation\"] .description').textContent;")
        check(summary and shown == summary, f"description shown {shown!r}, kelvane params says {summary!r}")

        # Saturation slider and the midtones balance wheel, then the preview against the renderer.
        open_group(driver, "MasterGroup")
        saturation = driver.find_element(By.CSS_SELECTOR, '[data-name="MasterSaturation"] input[type="range"]')
        drag(driver, saturation, [(8, 0), (8, 0), (6, 0)])
        open_group(driver, "MidtoneGroup")
        open_group(driver, "MidtoneWheelGroup")
        wheel = driver.find_element(By.CSS_SELECTOR, 'canvas[data-wheel="MidtoneBalanceMagnitude"]')
        drag(driver, wheel, [(10, -5), (10, -5), (5, -5)])
        wait_for(driver, SHOWN_FULL, "the full preview after the wheel")
        sets = changed_values(driver)
        check(any("MasterSaturation" in s for s in sets), f"the slider moved no saturation: {sets}")
        check(any("MidtoneBalanceMagnitude" in s for s in sets), f"the wheel set no magnitude: {sets}")
        same_pixels(canvas_rgb(driver), render(kelvane, chart, os.path.join(work, "graded.tga"), sets),
                    "preview after slider and wheel")
        print("preview equals kelvane render with", " ".join(sets))

        # Mask view through the toolbar: the viewer's, not the grade's.
        driver.find_element(By.XPATH, '//*[@id="output-modes"]/button[text()="Mask"]').click()
        wait_for(driver, "return window.panel.view.output === 3 && window.panel.shown.output === 3;",
                 "the Mask view")
        wait_for(driver, SHOWN_FULL, "the mask preview")
        check(driver.execute_script("return window.panel.state.values.Output;") == 1, "the Mask view changed the grade")
        same_pixels(canvas_rgb(driver),
                    render(kelvane, chart, os.path.join(work, "mask.tga"), changed_values(driver) + view_values(driver)),
                    "mask preview")
        driver.find_element(By.XPATH, '//*[@id="output-modes"]/button[text()="Composite"]').click()
        wait_for(driver, "return window.panel.view.output === 1 && window.panel.shown.output === 1;",
                 "the Composite view")

        # Gray picker dragged over the gray patch.
        driver.find_element(By.CSS_SELECTOR, 'button[data-pick="MasterInputGrayPicker"]').click()
        canvas = driver.find_element(By.ID, "preview")
        x0, y0 = image_offset(driver, canvas, PATCH_AREA[0] + 20, PATCH_AREA[1] + 20)
        x1, y1 = image_offset(driver, canvas, PATCH_AREA[2] - 20, PATCH_AREA[3] - 20)
        ActionChains(driver).move_to_element_with_offset(canvas, x0, y0).click_and_hold() \
            .move_to_element_with_offset(canvas, x1, y1).release().perform()
        wait_for(driver, "return window.panel.state.values.MasterInputGrayPicker[0] === 150;", "the gray pick")
        wait_for(driver, SHOWN_FULL, "the preview after the pick")
        values = driver.execute_script("return window.panel.state.values;")
        check(values["MasterInputGrayPicker"] == list(GRAY_PATCH), f"picked {values['MasterInputGrayPicker']}")
        # The effect's gray picker: studio-range luma Y of the patch (black 0, white 255), gamma
        # ln(Y / 255) / ln 0.5, so a patch lighter than half gives a gamma below 1.
        y = int(16 + (0.257 + 0.504 + 0.098) * GRAY_PATCH[0])
        expected = math.log(y / 255) / math.log(0.5)
        check(abs(values["MasterInputGray"] - expected) < 1e-4,
              f"gray picker set MasterInputGray {values['MasterInputGray']}, expected {expected:.6f}")
        picked = render(kelvane, chart, os.path.join(work, "picked.tga"),
                        [*changed_values(driver), "--pick", "MasterInputGrayPicker=150,150,150"])
        same_pixels(canvas_rgb(driver), picked, "preview after the gray pick")
        print(f"gray picker set MasterInputGray {values['MasterInputGray']:.6f}")

        # Save the preset through the page and render it.
        driver.find_element(By.ID, "save").click()
        saved = os.path.join(work, "grade.json")
        wait_for_file(saved, "the preset")
        shown = canvas_rgb(driver)
        same_pixels(shown, render(kelvane, chart, os.path.join(work, "from_preset.tga"), ["--preset", saved]),
                    "preview against the saved preset")
        print("saved preset:", open(saved).read().replace("\n", " "))

        # Scopes follow the preview; the LUT equals what kelvane bake-lut makes of the preset.
        wait_for(driver, "return [...document.querySelectorAll('#scopes canvas')].every("
                 "c => +c.dataset.version === window.panel.state.version);", "the scopes of the preview")
        driver.find_element(By.ID, "export-lut").click()
        cube = os.path.join(work, "grade.cube")
        wait_for_file(cube, "the LUT")
        baked = os.path.join(work, "baked.cube")
        subprocess.run([kelvane, "bake-lut", "--preset", saved, "-o", baked, "-q"], check=True)
        lattice = lambda path: [l for l in open(path).read().splitlines() if l[:1].isdigit() or l[:1] == "-"]
        check(lattice(cube) == lattice(baked) and lattice(cube), "the panel's LUT differs from kelvane bake-lut")

        # Timing: release to full-size preview, and drag steps at proxy size.
        driver.execute_script("window.panel.timings = { release: [], drag: [] }; window.panel.steps = [];")
        for i in range(6):
            drag(driver, saturation, [(-12 if i % 2 else 12, 0)] * 4)
            wait_for(driver, SHOWN_FULL, "the full preview")
        timings = driver.execute_script("return window.panel.timings;")
        for kind in ("release", "drag"):
            t = timings[kind]
            check(t, f"no {kind} timings were recorded")
            print(f"TIMING {kind}: n={len(t)} best={min(t):.1f} ms median={statistics.median(t):.1f} ms "
                  f"worst={max(t):.1f} ms")
        steps = driver.execute_script("return window.panel.steps;")
        for proxy in (False, True):
            chosen = [s for s in steps if s["proxy"] == proxy]
            if chosen:
                print(f"TIMING {'proxy' if proxy else 'full'} median parts (ms): " + ", ".join(
                    f"{part} {statistics.median(s[part] for s in chosen):.1f}"
                    for part in ("wait", "server", "render", "body", "draw")))
        # Double-click resets to the default; undo and redo step back and forth.
        moved = driver.execute_script("return window.panel.state.values.MasterSaturation;")
        check(moved != 100, "the slider did not move")
        ActionChains(driver).double_click(
            driver.find_element(By.CSS_SELECTOR, '[data-name="MasterSaturation"] .name')).perform()
        wait_for(driver, "return window.panel.state.values.MasterSaturation === 100;", "the reset to the default")
        driver.find_element(By.ID, "undo").click()
        wait_for(driver, f"return window.panel.state.values.MasterSaturation === {moved};", "the undo")
        driver.find_element(By.ID, "redo").click()
        wait_for(driver, "return window.panel.state.values.MasterSaturation === 100;", "the redo")
        # Split view: the effect splits the picture, the page draws the dividing line.
        driver.find_element(By.ID, "split-toggle").click()
        wait_for(driver, "return window.panel.view.split === true && window.panel.shown.split === true;",
                 "the split view")
        wait_for(driver, SHOWN_FULL, "the split preview")
        line = driver.execute_script("const l = document.getElementById('split-line'); return [l.hidden, l.className];")
        check(line == [False, "horizontal"], f"split line shown as {line}")
        same_pixels(canvas_rgb(driver),
                    render(kelvane, chart, os.path.join(work, "split.tga"), changed_values(driver) + view_values(driver)),
                    "split preview")
        # Saved with Mask and the split on, the preset renders the plain corrected image.
        driver.find_element(By.XPATH, '//*[@id="output-modes"]/button[text()="Mask"]').click()
        wait_for(driver, "return window.panel.shown.output === 3;", "the Mask view again")
        preset = driver.execute_async_script(
            "const done = arguments[0]; fetch('api/preset').then((r) => r.text()).then(done);")
        check('"Output"' not in preset and '"ShowSplitView"' not in preset, f"view saved as grade: {preset}")
        with open(os.path.join(work, "panel.json"), "w") as f:
            f.write(preset)
        plain = render(kelvane, chart, os.path.join(work, "plain.tga"), ["--preset", os.path.join(work, "panel.json")])
        check(plain == render(kelvane, chart, os.path.join(work, "sets.tga"), changed_values(driver)),
              "the panel's preset renders the plain corrected image")
        driver.execute_script("document.querySelector('details[data-group=\"MidtoneGroup\"]').scrollIntoView();")
        driver.save_screenshot(os.path.join(work, "panel_screenshot.png"))
        check_refusals(server)
        print("screenshot:", os.path.join(work, "panel_screenshot.png"))
        check_sequence(kelvane, work)
        time_photograph(kelvane, work)
    finally:
        if driver:
            driver.quit()
        server.stop()


if __name__ == "__main__":
    main()
