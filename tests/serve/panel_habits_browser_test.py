#!/usr/bin/env python3
"""The panel's everyday habits in a real browser: groups folded as a colourist wants them, the
hue and saturation link, fine wheel drags with their readout, the shortcut list, and versions A
and B with a wipe whose two sides equal `kelvane render` of each version's preset.

usage: panel_habits_browser_test.py KELVANE WORK_DIR
"""
import os
import shutil
import sys

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from panel_browser_test import (HEIGHT, SHOWN_FULL, WIDTH, Server, canvas_rgb, check, new_driver,  # noqa: E402
                                render, same_pixels, wait_for, write_chart)

HUES = ["MasterHueAngle", "ShadowHueAngle", "MidtoneHueAngle", "HighlightHueAngle"]
SATURATIONS = ["MasterSaturation", "ShadowSaturation", "MidtoneSaturation", "HighlightSaturation"]


def values(driver):
    return driver.execute_script("return window.panel.state.values;")


def type_number(driver, name, value):
    """Types a value into a parameter's number box, as a user would."""
    driver.execute_script("""
        const box = document.querySelector(`[data-name="${arguments[0]}"] input[type="number"]`);
        box.value = arguments[1]; box.dispatchEvent(new Event('change'));""", name, value)


def check_folding(driver):
    open_at_start = driver.execute_script(
        "return Object.fromEntries([...document.querySelectorAll('details[data-group]')].map(d => [d.dataset.group, d.open]));")
    for group, opened in [("MasterGroup", True), ("MidtoneGroup", True), ("MidtoneWheelGroup", True),
                          ("ShadowGroup", False), ("HighlightGroup", False), ("TonalRangeGroup", False),
                          ("SecondaryGroup", False)]:
        check(open_at_start.get(group) == opened, f"{group} is {'open' if open_at_start.get(group) else 'folded'} at start")
    print("folding at start:", {g: o for g, o in open_at_start.items() if o})


def check_link(driver):
    driver.find_element(By.ID, "link-toggle").click()
    for names, moved, value, want in [(HUES, "MidtoneHueAngle", 30, 30), (SATURATIONS, "ShadowSaturation", 120, 120),
                                      (SATURATIONS, "MasterSaturation", 90, 90)]:
        type_number(driver, moved, value)
        script = "const v = window.panel.state.values; return " + " && ".join(f"v.{n} === {want}" for n in names) + ";"
        wait_for(driver, script, f"the link to move all of {names} to {want}")
    driver.find_element(By.ID, "link-toggle").click()
    type_number(driver, "MasterSaturation", 100)
    wait_for(driver, "return window.panel.state.values.MasterSaturation === 100;", "an unlinked change")
    v = values(driver)
    check(v["ShadowSaturation"] == 90, f"unlinked, the shadows' saturation moved to {v['ShadowSaturation']}")
    print("link: hue and saturation moved together on all four, and alone once unlinked")


def check_fine_wheel(driver):
    wheel = driver.find_element(By.CSS_SELECTOR, 'canvas[data-wheel="MidtoneBalanceMagnitude"]')
    top = next(p for p in driver.execute_script("return window.panel.session.params;")
               if p["name"] == "MidtoneBalanceMagnitude")["max"]
    ActionChains(driver).key_down(Keys.SHIFT).click_and_hold(wheel).move_by_offset(40, 0).pause(0.1) \
        .move_by_offset(0, 0).perform()
    readout = driver.find_element(By.CSS_SELECTOR, '.wheel-readout[data-wheel="MidtoneBalanceMagnitude"]').text
    ActionChains(driver).release().key_up(Keys.SHIFT).perform()
    # 40 page pixels on a wheel drawn at twice its size, of radius 144: a tenth of that.
    expected = 40 * 2 * 0.1 / 144 * top
    wait_for(driver, f"return Math.abs(window.panel.state.values.MidtoneBalanceMagnitude - {expected}) < 0.02;",
             f"a fine drag to magnitude {expected:.2f}")
    check(readout.startswith("fine · magnitude") and readout.endswith("angle 0.0°"), f"the readout showed {readout!r}")
    print("fine wheel:", readout)


def check_help(driver):
    body = driver.find_element(By.TAG_NAME, "body")
    body.send_keys("?")
    wait_for(driver, "return !document.getElementById('help').hidden;", "the help popup")
    listed = driver.find_element(By.ID, "help").text
    for key in ("Ctrl+Z", "Shift+drag", "W"):
        check(key in listed, f"the help does not list {key}: {listed!r}")
    body.send_keys(Keys.ESCAPE)
    wait_for(driver, "return document.getElementById('help').hidden;", "Esc to close the help")
    driver.find_element(By.ID, "help-button").click()
    wait_for(driver, "return !document.getElementById('help').hidden;", "the toolbar's help button")
    driver.find_element(By.ID, "help-close").click()
    print("help lists the shortcuts; ? and the toolbar open it")


def check_wipe(driver, server, kelvane, chart, work):
    type_number(driver, "MasterSaturation", 160)
    wait_for(driver, "return window.panel.state.values.MasterSaturation === 160;", "version A's saturation")
    driver.find_element(By.ID, "store-A").click()
    wait_for(driver, "return window.panel.state.versions.includes('A');", "version A stored")
    type_number(driver, "MidtoneBalanceMagnitude", 45)
    type_number(driver, "MasterSaturation", 60)
    wait_for(driver, "return window.panel.state.values.MasterSaturation === 60;", "version B's saturation")
    driver.find_element(By.ID, "store-B").click()
    wait_for(driver, "return !document.getElementById('wipe-toggle').disabled;", "the wipe to become usable")
    # The grade moves on: the wipe shows the stored versions, not it.
    type_number(driver, "MasterHueAngle", 90)
    wait_for(driver, "return window.panel.state.values.MasterHueAngle === 90;", "a change after storing")
    current = dict(values(driver))

    driver.find_element(By.ID, "wipe-toggle").click()
    wait_for(driver, "return window.panel.wiped && window.panel.wiped.column === window.panel.wiped.width / 2;",
             "the wipe at the middle")
    line = driver.find_element(By.ID, "wipe-line")
    ActionChains(driver).click_and_hold(line).move_by_offset(-150, 0).pause(0.05).move_by_offset(-50, 0).release().perform()
    wiped = wait_for(driver, "const w = window.panel.wiped; return w && w.column < w.width / 2 - 100 && w;",
                     "the wipe dragged left")
    check((wiped["width"], wiped["height"]) == (WIDTH, HEIGHT), f"the wipe shows {wiped['width']}x{wiped['height']}")
    column = wiped["column"]
    shown = canvas_rgb(driver)
    check(values(driver) == current, "showing the versions changed the grade")

    expected = {}
    for slot in ("A", "B"):
        status, preset = server.request("GET", f"{server.root.rstrip('/')}/api/version/preset?slot={slot}")
        check(status == 200, f"version {slot}'s preset: status {status}")
        path = os.path.join(work, f"version_{slot}.json")
        open(path, "wb").write(preset)
        expected[slot] = render(kelvane, chart, os.path.join(work, f"version_{slot}.tga"), ["--preset", path])
    check(expected["A"] != expected["B"], "the two versions render alike: the test cannot tell them apart")
    row = WIDTH * 3
    left = b"".join(shown[y * row:y * row + column * 3] for y in range(HEIGHT))
    right = b"".join(shown[y * row + column * 3:(y + 1) * row] for y in range(HEIGHT))
    same_pixels(left, b"".join(expected["A"][y * row:y * row + column * 3] for y in range(HEIGHT)),
                f"left of the wipe at column {column} against version A")
    same_pixels(right, b"".join(expected["B"][y * row + column * 3:(y + 1) * row] for y in range(HEIGHT)),
                f"right of the wipe at column {column} against version B")
    print(f"wipe at column {column}: A left and B right equal kelvane render of each version's preset")
    driver.save_screenshot(os.path.join(work, "wipe_screenshot.png"))

    # Leaving the wipe shows the grade again; using A makes it the grade, one step to undo.
    driver.find_element(By.ID, "wipe-toggle").click()
    driver.find_element(By.ID, "recall-A").click()
    wait_for(driver, "const v = window.panel.state.values; return v.MasterSaturation === 160 && v.MasterHueAngle === 30;",
             "version A made the grade")
    wait_for(driver, SHOWN_FULL, "the preview of version A as the grade")
    same_pixels(canvas_rgb(driver), expected["A"], "the grade after using version A")
    driver.find_element(By.ID, "undo").click()
    wait_for(driver, "return window.panel.state.values.MasterHueAngle === 90;", "undoing the use of version A")
    print("using version A made it the grade; undo brought the grade back")


def main():
    kelvane, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    chart = os.path.join(work, "chart.ppm")
    write_chart(chart)
    server = Server(kelvane, chart)
    driver = None
    try:
        driver = new_driver(work)
        driver.get(server.url)
        wait_for(driver, "return window.panel && window.panel.ready;", "the panel to load")
        wait_for(driver, SHOWN_FULL, "the first preview")
        check_folding(driver)
        check_link(driver)
        check_fine_wheel(driver)
        check_help(driver)
        check_wipe(driver, server, kelvane, chart, work)
    finally:
        if driver:
            driver.quit()
        server.stop()


if __name__ == "__main__":
    main()
