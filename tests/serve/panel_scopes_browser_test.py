#!/usr/bin/env python3
"""The panel's scopes in a real browser: the vectorscope zoomed with its targets named, the
scale numbers, and the values read under the cursor; then another display and view of a colour
configuration chosen, which the preview and scopes follow. Saves a screenshot of the panel.

usage: panel_scopes_browser_test.py KELVANE WORK_DIR
"""
import math
import os
import re
import subprocess
import sys
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from panel_browser_test import (PATCH_AREA, SHOWN_FULL, canvas_rgb, check, image_offset,  # noqa: E402
                                open_panel, read_tga, wait_for)

CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "two_displays.ocio")
COLOUR_ARGS = ["--working-space", "lin", "--input-space", "sRGB", "--ocio", CONFIG]

LABEL = (255, 214, 120)  # the scopes' label colour
BARS = {"Yl": (0.75, 0.75, 0), "Cy": (0, 0.75, 0.75), "G": (0, 0.75, 0), "Mg": (0.75, 0, 0.75),
        "R": (0.75, 0, 0), "B": (0, 0, 0.75)}


def scope_pixels(driver, kind):
    """Width, height and RGBA bytes of a scope canvas."""
    return driver.execute_script("""
        const c = document.querySelector(`canvas[data-scope="${arguments[0]}"]`);
        return [c.width, c.height, Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data)];""",
                                 kind)


def label_pixels_near(scope, x, y, reach):
    width, height, data = scope
    count = 0
    for py in range(max(0, int(y - reach)), min(height, int(y + reach))):
        for px in range(max(0, int(x - reach)), min(width, int(x + reach))):
            i = (py * width + px) * 4
            count += tuple(data[i:i + 3]) == LABEL
    return count


def target_position(rgb, width, height, zoom):
    r, g, b = rgb
    y = 0.299 * r + 0.587 * g + 0.114 * b
    u, v = (b - y) / 1.772, (r - y) / 1.402
    scale = max(1, min(width, height) / 2 - 8) / 0.5 * zoom
    return width / 2 + u * scale, height / 2 - v * scale


def wait_for_zoom(driver, zoom):
    wait_for(driver, f"const c = document.querySelector('canvas[data-scope=\"vectorscope\"]');"
                     f" return c && c.dataset.zoom === '{zoom}' && c.width > 0;", f"the vectorscope at {zoom}x")


def check_display_choice(kelvane, work):
    """The chart graded in linear light, first shown in sRGB (the output space), then through
    Projector's Gamma 2.6 view: the preview equals kelvane render written in that view's space,
    and the scopes follow it."""
    chart, server, driver = open_panel(kelvane, work, COLOUR_ARGS)
    try:
        select = Select(driver.find_element(By.ID, "display"))
        labels = [o.text for o in select.options]
        check(labels == ["sRGB (output space)", "Monitor · Standard", "Monitor · Gamma 2.2", "Monitor · Warm",
                         "Projector · Gamma 2.6", "Projector · Raw"], f"display choices {labels}")
        wait_for(driver, "return document.querySelector('canvas[data-scope=\"waveform\"]').width > 0;",
                 "the first waveform")
        before = canvas_rgb(driver)
        waveform = scope_pixels(driver, "waveform")
        select.select_by_visible_text("Projector · Gamma 2.6")
        wait_for(driver, "const s = window.panel.shown; return s.display && s.display.view === 'Gamma 2.6';",
                 "the preview through Gamma 2.6")
        wait_for(driver, SHOWN_FULL, "the full preview through Gamma 2.6")
        shown = canvas_rgb(driver)
        out = os.path.join(work, "gamma26.tga")
        subprocess.run([kelvane, "render", chart, "-o", out, "-q", *COLOUR_ARGS, "--output-space", "gamma26"],
                       check=True)
        _, _, rendered = read_tga(out)
        check(len(shown) == len(rendered), f"{len(shown)} bytes shown, {len(rendered)} rendered")
        largest = max(abs(a - b) for a, b in zip(shown, rendered))
        check(largest <= 1, f"the Gamma 2.6 preview is {largest} code values from kelvane render")
        changed = sum(a != b for a, b in zip(shown, before))
        check(changed > len(shown) // 2, f"only {changed} samples changed with the view")
        wait_for(driver, "const c = document.querySelector('canvas[data-scope=\"waveform\"]');"
                         " return c.dataset.version == window.panel.shown.version;", "the waveform of the new view")
        deadline = time.time() + 20
        while scope_pixels(driver, "waveform") == waveform and time.time() < deadline:
            time.sleep(0.05)
        check(scope_pixels(driver, "waveform") != waveform, "the waveform did not follow the display")
        check(driver.execute_script("return window.panel.state.version;") == 1, "the display changed the grade")
        driver.save_screenshot(os.path.join(work, "panel-display.png"))
        print(f"display: Gamma 2.6 preview within {largest} of kelvane render --output-space gamma26,"
              f" {changed} samples changed, waveform followed")
    finally:
        driver.quit()
        server.stop()


def main():
    kelvane, work = sys.argv[1], sys.argv[2]
    _, server, driver = open_panel(kelvane, work)
    try:
        wait_for_zoom(driver, 1)

        # At 1x every target carries its name beside it, outward from the centre.
        scope = scope_pixels(driver, "vectorscope")
        width, height, _ = scope
        check(width <= 700, f"the vectorscope is drawn at the size shown, not {width} wide")
        for name, rgb in BARS.items():
            x, y = target_position(rgb, width, height, 1)
            check(label_pixels_near(scope, x, y, 22) > 4, f"no label beside the {name} target at {x:.0f},{y:.0f}")
        waveform = scope_pixels(driver, "waveform")
        check(label_pixels_near(waveform, 10, 8, 12) > 4, "no 255 at the top of the waveform's scale")

        # Zoomed 4x: the bars lie beyond the rim, so only the zoom is named, top left.
        Select(driver.find_element(By.ID, "scope-zoom")).select_by_value("4")
        wait_for_zoom(driver, 4)
        zoomed = scope_pixels(driver, "vectorscope")
        check(label_pixels_near(zoomed, 8, 6, 8) > 4, "no 4x in the zoomed vectorscope's corner")
        for name, rgb in BARS.items():
            x, y = target_position(rgb, width, height, 1)
            check(label_pixels_near(zoomed, x, y, 10) == 0, f"the {name} label is still drawn at 4x")

        # Percent scale, and the readouts under the cursor.
        Select(driver.find_element(By.ID, "scope-units")).select_by_value("percent")
        wait_for(driver, "return document.querySelector('canvas[data-scope=\"waveform\"]').width > 0"
                         " && window.panel.scopes.style.units === 'percent';", "the percent scale")
        vectorscope = driver.find_element(By.CSS_SELECTOR, 'canvas[data-scope="vectorscope"]')
        ActionChains(driver).move_to_element(vectorscope).perform()
        reading = driver.find_element(By.ID, "scope-readout").text
        check(reading.startswith("U ") and "V " in reading, f"vectorscope readout {reading!r}")
        chroma = re.match(r"U (-?[\d.]+) V (-?[\d.]+)", reading)
        check(chroma and math.hypot(float(chroma[1]), float(chroma[2])) < 0.01,
              f"the vectorscope's centre reads {reading!r}")
        canvas = driver.find_element(By.ID, "preview")
        x, y = image_offset(driver, canvas, PATCH_AREA[0] + 50, PATCH_AREA[1] + 50)
        ActionChains(driver).move_to_element_with_offset(canvas, x, y).perform()
        pixel = driver.find_element(By.ID, "pixel-readout").text
        check("R 58.8% G 58.8% B 58.8%" in pixel, f"the grey patch reads {pixel!r}")
        shot = os.path.join(work, "panel-scopes.png")
        driver.save_screenshot(shot)
        check(os.path.getsize(shot) > 0, "no screenshot")
        print("scopes: targets named at 1x, 4x named alone, readouts", reading, "|", pixel, "| screenshot", shot)
    finally:
        driver.quit()
        server.stop()
    check_display_choice(kelvane, os.path.join(work, "display"))


if __name__ == "__main__":
    main()
