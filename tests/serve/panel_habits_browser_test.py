#!/usr/bin/env python3
"""The panel's everyday habits in a real browser: groups folded as a colourist wants them, the
hue and saturation link, fine wheel drags with their readout, the shortcut list, versions A
and B with a wipe whose two sides equal `kelvane render` of each version's preset, and the
"make neutral" and key eyedroppers, whose previews equal `kelvane render --neutralise` and
`--key-from` over the same grade.

usage: panel_habits_browser_test.py KELVANE WORK_DIR
"""
import os
import sys

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from panel_browser_test import (HEIGHT, PATCH_AREA, SHOWN_FULL, WIDTH, canvas_rgb, check,  # noqa: E402
                                image_offset, open_panel, render, same_pixels, wait_for)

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


def preset_now(server, work, name):
    status, preset = server.request("GET", f"{server.root.rstrip('/')}/api/preset")
    check(status == 200, f"the grade's preset: status {status}")
    path = os.path.join(work, name)
    open(path, "wb").write(preset)
    return path


def drag_over(driver, button, area):
    driver.find_element(By.ID, button).click()
    canvas = driver.find_element(By.ID, "preview")
    x0, y0 = image_offset(driver, canvas, area[0], area[1])
    x1, y1 = image_offset(driver, canvas, area[2], area[3])
    driver.execute_script("window.panel.solved = null;")
    ActionChains(driver).move_to_element_with_offset(canvas, x0, y0).click_and_hold() \
        .move_to_element_with_offset(canvas, x1, y1).release().perform()
    solved = wait_for(driver, "return window.panel.solved;", f"the answer to {button}")
    wait_for(driver, SHOWN_FULL, f"the preview after {button}")
    return solved


def mean_rgb(pixels, x0, y0, x1, y1):
    """Mean R, G, B over columns x0..x1-1 and rows y0..y1-1 of top-down RGB bytes."""
    sums, count = [0, 0, 0], 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            i = (y * WIDTH + x) * 3
            for c in range(3):
                sums[c] += pixels[i + c]
            count += 1
    return [s / count for s in sums]


def check_solves(driver, server, kelvane, chart, work):
    before = preset_now(server, work, "before_neutral.json")
    solved = drag_over(driver, "solve-neutral", (PATCH_AREA[0] + 20, PATCH_AREA[1] + 20, PATCH_AREA[2] - 20, PATCH_AREA[3] - 20))
    check(solved["reached"], f"make neutral did not reach grey: {solved['message']}")
    sample = solved["sample"]
    expected = render(kelvane, chart, os.path.join(work, "neutral.tga"),
                      ["--preset", before, "--neutralise", f"@{sample['x']},{sample['y']},{sample['size']}"])
    shown = canvas_rgb(driver)
    same_pixels(shown, expected, "the preview after make neutral against kelvane render --neutralise")
    half = (sample["size"] - 1) // 2
    rgb = mean_rgb(shown, sample["x"] - half, sample["y"] - half, sample["x"] - half + sample["size"],
                   sample["y"] - half + sample["size"])
    check(max(rgb) - min(rgb) <= 1.0, f"the sample renders {rgb} after make neutral")
    print("make neutral:", solved["message"])
    driver.find_element(By.ID, "undo").click()
    wait_for(driver, "return window.panel.state.canRedo;", "undoing make neutral")
    check(open(preset_now(server, work, "undone.json")).read() == open(before).read(),
          "one undo did not bring back the grade before make neutral")

    before = preset_now(server, work, "before_key.json")
    area = (300, 500, 420, 620)
    solved = drag_over(driver, "solve-key", area)
    region = solved["region"]
    x, y, w, h = region["x"], region["y"], region["width"], region["height"]
    # The page maps its pointer to the picture's pixels, a page pixel being about two of them.
    check(all(abs(a - b) <= 4 for a, b in zip((x, y, x + w - 1, y + h - 1), area)), f"keyed the region {region}")
    expected = render(kelvane, chart, os.path.join(work, "keyed.tga"),
                      ["--preset", before, "--key-from", f"@{x},{y},{w},{h}"])
    same_pixels(canvas_rgb(driver), expected, "the preview after the key eyedropper against kelvane render --key-from")
    driver.find_element(By.XPATH, '//*[@id="output-modes"]/button[text()="Mask"]').click()
    wait_for(driver, "return window.panel.view.output === 3 && window.panel.shown.output === 3;", "the Mask view")
    wait_for(driver, SHOWN_FULL, "the mask preview")
    mask = mean_rgb(canvas_rgb(driver), x, y, x + w, y + h)[0] / 255
    check(mask >= 0.95, f"the keyed region's mean key is {mask:.3f}")
    print(f"key from area: {solved['message']}; mean key over it {mask:.3f}")


def main():
    kelvane, work = sys.argv[1], sys.argv[2]
    chart, server, driver = open_panel(kelvane, work)
    try:
        check_folding(driver)
        check_link(driver)
        check_fine_wheel(driver)
        check_help(driver)
        check_wipe(driver, server, kelvane, chart, work)
        check_solves(driver, server, kelvane, chart, work)
    finally:
        driver.quit()
        server.stop()


if __name__ == "__main__":
    main()
