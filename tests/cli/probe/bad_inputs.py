#!/usr/bin/env python3
"""By hand: feeds kelvane many bad inputs, each with an image already at the output path, and
counts how many fail correctly: a non-zero exit with one 'kelvane: error:' line, the earlier
output byte for byte, no temporary file left; never a crash or a hang. Inputs that are still
readable images after damage may render instead; a crash, hang, changed file or leftover is
wrong either way.
    bad_inputs.py path/to/kelvane [scratch folder]
"""
import os, random, shutil, subprocess, sys, tempfile, zlib

KELVANE = os.path.abspath(sys.argv[1])
SCRATCH = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="kelvane_probe_")
random.seed(13)
os.makedirs(SCRATCH, exist_ok=True)


def run(args, timeout=60):
    try:
        p = subprocess.run([KELVANE] + args, capture_output=True, text=True, errors="replace", timeout=timeout,
                           stdin=subprocess.DEVNULL)
        return p.returncode, p.stderr
    except subprocess.TimeoutExpired:
        return "timeout", ""


def listing():
    files = {}
    for folder, _, names in os.walk(SCRATCH):
        for n in names:
            path = os.path.join(folder, n)
            files[os.path.relpath(path, SCRATCH)] = open(path, "rb").read() if os.path.isfile(path) else b""
    return files


def P(name):
    return os.path.join(SCRATCH, name)


# Good sources to damage, written by the tool itself from its own chart.
run(["demo", "-q", "-o", P("demo")])
chart = P("demo/before.png")
for ext in ["png", "jpg", "tif", "exr", "bmp", "tga", "dpx", "jp2", "sgi", "webp"]:
    run(["render", chart, "-o", P("good." + ext), "-q", "--set", "MasterSaturation=150"])
shutil.copy(chart, P("out.png"))

cases = []  # (what, args, must_fail)
for ext in ["png", "jpg", "tif", "exr", "bmp", "tga", "dpx", "jp2", "sgi", "webp"]:
    data = open(P("good." + ext), "rb").read()
    for k in range(12):  # truncations
        cut = max(1, int(len(data) * (k + 0.5) / 12.5))
        name = f"cut{k}.{ext}"
        open(P(name), "wb").write(data[:cut])
        cases.append((f"{ext} cut at {cut}/{len(data)}", ["render", P(name), "-o", P("out.png")], True))
    for k in range(12):  # corruption
        d = bytearray(data)
        for _ in range(1 + k):
            d[random.randrange(len(d))] = random.randrange(256)
        name = f"flip{k}.{ext}"
        open(P(name), "wb").write(bytes(d))
        cases.append((f"{ext} {1 + k} bytes changed", ["render", P(name), "-o", P("out.png")], False))
for name, data in [("empty.png", b""), ("text.png", b"not an image"), ("zeros.tif", bytes(4096))]:
    open(P(name), "wb").write(data)
    cases.append((name, ["render", P(name), "-o", P("out.png")], True))

presets = {
    "deep": '{"MasterSaturation": ' + "[" * 100000 + "]" * 100000 + "}",
    "deep-objects": '{"a":' * 5000 + "1" + "}" * 5000,
    "e309": '{"MasterSaturation": 1e309}', "-e309": '{"MasterSaturation": -1e309}',
    "digits": '{"MasterSaturation": ' + "9" * 100000 + "}",
    "dup": '{"MasterSaturation": 1, "MasterSaturation": 2}', "alias": '{"MasterSaturation": 1, "mastersaturation": 2}',
    "nan": '{"MasterSaturation": NaN}', "array": "[1,2,3]", "string": '"x"', "empty": "", "bom": "\ufeff{}x",
    "longname": '{"' + "x" * 1000000 + '": 1}', "keyframes-bad": '{"MasterHueAngle": [[-1, 5]]}',
    "keyframes-twice": '{"MasterHueAngle": [[1, 5], [1, 6]]}', "keyframes-frac": '{"MasterHueAngle": [[1.5, 5]]}',
    "keyframes-huge": '{"MasterHueAngle": [[1e300, 5]]}', "keyframes-static": '{"Output": [[0, 1], [5, 2]]}',
    "too-many-keys": '{"MasterHueAngle": [' + ",".join(f"[{i},1]" for i in range(1000001)) + "]}",
    "over-16MiB": "{" + " " * (17 << 20) + "}", "colour": '{"GrayBalance": [1, 2]}', "colour-deep": '{"GrayBalance": [[[1]], 2, 3]}',
    "bad-utf8": b'{"\xff\xfe": 1}', "unterminated": '{"MasterSaturation": "', "control": '{"Master\x01": 1}',
    "popup": '{"Output": "Nope"}', "range": '{"MasterSaturation": 1e30}', "null": '{"MasterSaturation": null}',
}
for name, text in presets.items():
    path = P(f"preset-{name}.json")
    open(path, "wb").write(text if isinstance(text, bytes) else text.encode())
    cases.append((f"preset {name}", ["render", chart, "-o", P("out.png"), "--preset", path], True))

os.makedirs(P("src"))
shutil.copy(chart, P("src/in.png"))
os.symlink(P("src/in.png"), P("src/link.png"))
os.link(P("src/in.png"), P("src/hard.png"))
ihdr = b"IHDR" + (100000).to_bytes(4, "big") * 2 + bytes([8, 6, 0, 0, 0])
idat = b"IDAT" + zlib.compress(b"")
chunk = lambda body: (len(body) - 4).to_bytes(4, "big") + body + zlib.crc32(body).to_bytes(4, "big")
open(P("huge.png"), "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(ihdr) + chunk(idat) + chunk(b"IEND"))
args_cases = [
    ("in place", ["render", P("src/in.png"), "-o", P("src/in.png")]),
    ("in place via symlink", ["render", P("src/link.png"), "-o", P("src/in.png")]),
    ("in place via hard link", ["render", P("src/hard.png"), "-o", P("src/in.png")]),
    ("in place, other spelling", ["render", P("src/in.png"), "-o", P("src/../src/./in.png")]),
    ("output onto preset", ["render", chart, "-o", P("preset-dup.json"), "--preset", P("preset-dup.json")]),
    ("huge header", ["render", P("huge.png"), "-o", P("out.png")]),
    ("max pixels", ["render", chart, "-o", P("out.png"), "--max-pixels", "10"]),
    ("billion frames", ["render", chart, "-o", P("o.#.png"), "--frames", "0-999999999"]),
    ("frames reversed", ["render", chart, "-o", P("o.#.png"), "--frames", "5-1"]),
    ("frames junk", ["render", chart, "-o", P("o.#.png"), "--frames", "1-x"]),
    ("jobs -1", ["render", chart, "-o", P("out.png"), "-j", "-1"]),
    ("jobs huge", ["render", chart, "-o", P("out.png"), "-j", "99999999999999"]),
    ("jobs text", ["render", chart, "-o", P("out.png"), "-j", "x"]),
    ("clock text", ["render", chart, "-o", P("out.png"), "--clock", "x"]),
    ("clock huge", ["render", chart, "-o", P("out.png"), "--clock", "9" * 40]),
    ("depth", ["render", chart, "-o", P("out.png"), "--depth", "7"]),
    ("via", ["render", chart, "-o", P("out.png"), "--via", "x"]),
    ("bogus callback", ["render", chart, "-o", P("out.png"), "--fail-host-call", "bogus=5"]),
    ("callback code text", ["render", chart, "-o", P("out.png"), "--fail-host-call", "progress=x"]),
    ("callback code huge", ["render", chart, "-o", P("out.png"), "--fail-host-call", "progress=99999999999"]),
    ("set unknown", ["render", chart, "-o", P("out.png"), "--set", "x" * 100000 + "=1"]),
    ("set value", ["render", chart, "-o", P("out.png"), "--set", "MasterSaturation=" + "9" * 400]),
    ("set nan", ["render", chart, "-o", P("out.png"), "--set", "MasterSaturation=nan"]),
    ("set inf", ["render", chart, "-o", P("out.png"), "--set", "MasterSaturation=inf"]),
    ("pick", ["render", chart, "-o", P("out.png"), "--pick", "GrayBalance=1,2,3,4"]),
    ("missing input", ["render", P("nothing.png"), "-o", P("out.png")]),
    ("input folder", ["render", SCRATCH, "-o", P("out.png")]),
    ("input device", ["render", "/dev/zero", "-o", P("out.png")]),
    ("output folder missing", ["render", chart, "-o", P("no/out.png")]),
    ("output unknown format", ["render", chart, "-o", P("out.xyz")]),
    ("output is a folder", ["render", chart, "-o", P("demo")]),
    ("pipl /dev/zero", ["pipl", "/dev/zero"]), ("pipl folder", ["pipl", SCRATCH]), ("pipl png", ["pipl", chart]),
    ("pipl missing", ["pipl", P("none.dll")]), ("effect missing", ["--effect", P("none.so"), "about"]),
    ("effect not a library", ["--effect", chart, "about"]),
    ("demo into a file", ["demo", "-o", chart]),
]
for what, args in args_cases:
    cases.append((what, args, True))

right = 0
wrong = []
for what, args, must_fail in cases:
    before = listing()
    code, err = run(args + ["-q"] if args[0] in ("render", "demo") else args)
    after = listing()
    lines = [l for l in err.splitlines() if l.strip()]
    clean_fail = code not in (0, "timeout") and isinstance(code, int) and code < 128 and len(lines) <= 2 and \
        after == before and all(len(l) < 600 for l in lines)
    cli_usage = lines and lines[-1].startswith("Run with --help")
    one_line = (len(lines) == 1 and lines[0].startswith("kelvane: error: ")) or (cli_usage and len(lines) == 2)
    ok = clean_fail and one_line
    if not must_fail and code == 0:
        changed = {n for n in after if before.get(n) != after[n]}
        ok = changed <= {"out.png"} and not any(".partial" in n for n in after)
    right += ok
    if not ok:
        wrong.append((what, code, err[:300]))
    shutil.copy(chart, P("out.png")) if code == 0 else None

print(f"{len(cases)} bad inputs, {right} handled correctly, {len(wrong)} not")
for what, code, err in wrong:
    print(f"  WRONG {what}: exit {code}: {err.strip()}")
shutil.rmtree(SCRATCH, ignore_errors=True)
sys.exit(1 if wrong else 0)
