#!/usr/bin/env python3
"""End-to-end checks of skinpack: list, extract and pack, exit codes and
messages, on the shipped default.skn and on crafted folders.

usage: skinpack_test.py [RUNNER ...] SKINPACK
RUNNER is prepended to every call (the Wine wrapper for the Windows build).
Environment: ORLENT_SOURCE_DIR, ORLENT_BINARY_DIR, ORLENT_HOST_SKINPACK (a
packer that runs on this machine, used to build crafted skins).
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

command = sys.argv[1:]
windows = command[-1].endswith(".exe")
source_dir = os.environ["ORLENT_SOURCE_DIR"]
binary_dir = os.environ["ORLENT_BINARY_DIR"]
host_packer = os.environ.get("ORLENT_HOST_SKINPACK") or command[-1]
assets = os.path.join(source_dir, "assets", "skin")
default_skn = os.path.join(binary_dir, "tools", "default.skn")
VERSIONS = ["20000", "30000", "40000", "50000", "60000", "70000"]
failures = 0
checks = 0


def native_path(path):
    """Paths as the tool under test sees them: Wine maps / to drive Z:."""
    return "Z:" + path.replace("/", "\\") if windows else path


def run(args, tool=None):
    argv = (tool if tool else command) + args
    proc = subprocess.run(argv, capture_output=True, timeout=120)
    return proc.returncode, proc.stdout.replace(b"\r\n", b"\n").decode("latin-1"), \
        proc.stderr.replace(b"\r\n", b"\n").decode("latin-1")


def expect(label, got, want):
    global failures, checks
    checks += 1
    if got != want:
        failures += 1
        print(f"FAIL {label}: got {got!r}, want {want!r}")


def folder_listing(folder):
    """The list output a packed folder gives: sorted names, lowercased."""
    names = sorted(n for n in os.listdir(folder) if os.path.isfile(os.path.join(folder, n)))
    return "".join(f"{os.path.getsize(os.path.join(folder, n))}\t{n.lower()}\n" for n in names)


def one_bit_bmp(width, height):
    """A 1-bit BMP of the given size, all pixels black."""
    stride = (width + 31) // 32 * 4
    rows = b"\0" * (stride * height)
    at = 14 + 40 + 8
    return (b"BM" + struct.pack("<IHHI", at + len(rows), 0, 0, at) +
            struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(rows), 0, 0, 2, 0) +
            b"\0\0\0\0\xff\xff\xff\0" + rows)


def skin_folder(name, replace=None, ini_edit=None):
    """A copy of the shipped skin's sources with some entries replaced."""
    folder = os.path.join(work, name)
    shutil.copytree(assets, folder)
    for entry, data in (replace or {}).items():
        with open(os.path.join(folder, entry), "wb") as f:
            f.write(data)
    if ini_edit:
        ini = os.path.join(folder, "orlent.ini")
        with open(ini, "rb") as f:
            text = f.read()
        with open(ini, "wb") as f:
            f.write(ini_edit(text))
    return folder


def pack_folder(folder):
    out = folder + ".skn"
    rc, _, err = run(["pack", folder, out], tool=[host_packer])
    expect(f"pack {os.path.basename(folder)}", (rc, err), (0, ""))
    return out


def same_files(a, b):
    names_a = sorted(os.listdir(a))
    if names_a != sorted(os.listdir(b)):
        return False
    return all(open(os.path.join(a, n), "rb").read() == open(os.path.join(b, n), "rb").read() for n in names_a)


work = tempfile.mkdtemp(dir=binary_dir, prefix="skinpack-")
try:
    # The shipped skin lists and extracts to exactly the repository's assets.
    rc, out, err = run(["list", native_path(default_skn)])
    expect("list default.skn", (rc, out, err), (0, folder_listing(assets), ""))
    extracted = os.path.join(work, "extracted")
    rc, out, err = run(["extract", native_path(default_skn), native_path(extracted)])
    expect("extract default.skn", (rc, out, err, same_files(assets, extracted)), (0, "", "", True))

    # The committed assets are what the generator script makes.
    regenerated = os.path.join(work, "regenerated")
    subprocess.run([sys.executable, os.path.join(source_dir, "tools", "make_skin_assets.py"), regenerated], check=True)
    expect("assets match their generator", same_files(assets, regenerated), True)

    # Every format version round-trips through pack, list and extract.
    for version in VERSIONS:
        packed = os.path.join(work, f"v{version}.skn")
        rc, out, err = run(["pack", native_path(assets), native_path(packed), "--version", version])
        expect(f"pack {version}", (rc, out, err), (0, "", ""))
        rc, out, _ = run(["list", native_path(packed)])
        expect(f"list {version}", (rc, out), (0, folder_listing(assets)))
        again = os.path.join(work, f"x{version}")
        rc, _, _ = run(["extract", native_path(packed), native_path(again)])
        expect(f"extract {version}", (rc, same_files(assets, again)), (0, True))

    # Larger, repetitive and random entries, including an empty one.
    data_dir = os.path.join(work, "data")
    os.mkdir(data_dir)
    seed = 12345
    noise = bytearray()
    for _ in range(300000):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise.append(seed >> 16 & 0xFF)
    contents = {"noise.bin": bytes(noise), "runs.bin": b"ab" * 200000 + b"c" * 70000,
                "empty.txt": b"", "text.ini": b"[Colours]\r\nButtonFace=1,2,3\r\n" * 5000}
    for name, data in contents.items():
        with open(os.path.join(data_dir, name), "wb") as f:
            f.write(data)
    packed = os.path.join(work, "data.skn")
    rc, _, _ = run(["pack", native_path(data_dir), native_path(packed)])
    back = os.path.join(work, "data-back")
    rc2, _, _ = run(["extract", native_path(packed), native_path(back)])
    expect("data round trip", (rc, rc2, same_files(data_dir, back)), (0, 0, True))

    # Names that would leave the folder or that Windows would turn into
    # something else are reported and skipped; the first of equal names wins.
    # Names reach the terminal with control characters and backslashes
    # escaped. Each: file name, contents, what list and warnings show.
    crafted = os.path.join(work, "crafted")
    os.mkdir(crafted)
    files = [(b"..\\evil.bmp", b"1", "..\\\\evil.bmp"), (b"c:evil.bmp", b"2", "c:evil.bmp"),
             (b"nul.txt", b"3", "nul.txt"), (b"trailing.", b"4", "trailing."),
             (b"con .bmp", b"5", "con .bmp"), (b"aux .bmp", b"6", "aux .bmp"),
             (b"com\xb9.bmp", b"7", "com\xb9.bmp"), (b"lpt\xc2\xb2.txt", b"8", "lpt\xc2\xb2.txt"),
             (b"red\x1b[31m.bmp", b"9", "red\\x1B[31m.bmp"), (b"title\x1b]0;x\x07", b"10", "title\\x1B]0;x\\x07"),
             (b"Dup.bmp", b"first", "dup.bmp"), (b"dup.bmp", b"second", "dup.bmp"), (b"good.bmp", b"ok", "good.bmp")]
    for name, data, _ in files:
        with open(os.path.join(os.fsencode(crafted), name), "wb") as f:
            f.write(data)
    crafted_skn = os.path.join(work, "crafted.skn")
    rc, _, err = run(["pack", crafted, crafted_skn], tool=[host_packer])
    expect("pack crafted", (rc, err), (0, ""))
    rc, out, err = run(["list", native_path(crafted_skn)])
    listed = "".join(f"{len(data)}\t{shown}\n" for name, data, shown in sorted(files, key=lambda f: f[0]))
    expect("list crafted", (rc, out, err), (0, listed, ""))
    target = os.path.join(work, "target")
    rc, out, err = run(["extract", native_path(crafted_skn), native_path(target)])
    got = {n: open(os.path.join(target, n), "rb").read() for n in sorted(os.listdir(target))}
    expect("extract crafted", (rc, got), (0, {"dup.bmp": b"first", "good.bmp": b"ok"}))
    for name, _, shown in files:
        if name not in (b"Dup.bmp", b"dup.bmp", b"good.bmp"):
            expect(f"reported {shown}", f'unsafe entry name "{shown}"' in err, True)
    expect("no escape or bell reaches the terminal", any(c in out + err for c in "\x1b\x07"), False)
    expect("outside untouched", os.path.exists(os.path.join(work, "evil.bmp")), False)

    # Files that do not load: exit 1 with a message, nothing on stdout.
    bad = {"empty": b"", "short": b"\x05\x00", "huge-claim": b"\xff\xff\xff\xff\x01\x02\x03",
           "zero-length": b"\x00\x00\x00\x00", "noise": bytes(noise[:5000])}
    for label, data in bad.items():
        path = os.path.join(work, label + ".skn")
        with open(path, "wb") as f:
            f.write(data)
        rc, out, err = run(["list", native_path(path)])
        expect(f"list {label}", (rc, out, "not a skin file" in err), (1, "", True))
    rc, out, err = run(["list", native_path(os.path.join(work, "missing.skn"))])
    expect("list missing", (rc, out, "cannot open" in err), (1, "", True))

    # check loads a file as the program does: the shipped skin passes
    # silently; each fault gives one line naming the entry, and the exit
    # code says whether the program would load the skin and draw a caption.
    rc, out, err = run(["check", native_path(default_skn)])
    expect("check default.skn", (rc, out, err), (0, "", ""))
    with open(os.path.join(assets, "top.bmp"), "rb") as f:
        top = f.read()
    compressed_top = bytearray(top)
    compressed_top[30] = 4  # a JPEG inside a BMP header
    without_top = lambda text: b"\n".join(l for l in text.split(b"\n") if not l.startswith(b"Top="))
    not_loaded = "the program would not load this skin"
    cases = [
        ("truncated caption image", {"top.bmp": top[:-40]}, None, 1,
         ["top.bmp: BMP pixel data cut short or running past its rows (named by [Personality] Top)",
          "top.bmp: is the caption image and did not load; the program does not load a skin without one"]),
        ("caption image in a form not read", {"top.bmp": bytes(compressed_top)}, None, 1,
         ["top.bmp: a BMP form the program does not read (header, depth or compression) (named by [Personality] Top)",
          "top.bmp: is the caption image and did not load; the program does not load a skin without one"]),
        ("no caption key", {}, without_top, 1,
         ["[Personality] Top: no caption image named; the program does not load a skin without one"]),
        ("9 M pixel caption image counted twice", {"top.bmp": one_bit_bmp(3000, 3000)}, None, 1,
         ["top.bmp: the copy for [Personality] Top (3000 x 3000 pixels) takes the skin past its pixel budget of "
          "16777216 pixels; each picture counts once, and again for every copy the skin keeps"]),
        ("a button image that is no BMP", {"close.bmp": b"GIF89a"}, None, 0,
         ["close.bmp: not a BMP file (named by [BUTTON.CLOSE] ButtonImage)"]),
    ]
    for label, replace, edit, want_rc, want_lines in cases:
        skn = pack_folder(skin_folder(label.replace(" ", "-"), replace, edit))
        rc, out, err = run(["check", native_path(skn)])
        expect(f"check {label}", (rc, out.splitlines(), not_loaded in err), (want_rc, want_lines, want_rc == 1))

    # A file whose size header asks for more than the program takes is
    # refused for its size, by check (64 MiB) and by list (256 MiB) alike.
    for label, size, listed in (("70 MiB", 70 << 20, True), ("300 MiB", 300 << 20, False)):
        path = os.path.join(work, label.replace(" ", "") + ".skn")
        with open(path, "wb") as f:
            f.write(struct.pack("<I", size) + b"\x55" * (7 << 20))
        rc, out, err = run(["check", native_path(path)])
        expect(f"check {label} bomb", (rc, out),
               (1, f"(file): decompresses to {size} bytes, more than the {64 << 20} a skin may hold\n"))
        if not listed:
            rc, out, err = run(["list", native_path(path)])
            expect(f"list {label} bomb", (rc, out, f"decompresses to {size} bytes, more than the {256 << 20}" in err,
                                          "corrupt" in err), (1, "", True, False))
    rc, out, err = run(["check", native_path(os.path.join(work, "noise.skn"))])
    expect("check noise", (rc, out.startswith("(file): not a skin file"), not_loaded in err), (1, True, True))

    # Usage errors exit with 2.
    for args in ([], ["list"], ["frob", "x"], ["pack", "a", "b", "--version", "12345"], ["pack", "a"]):
        rc, out, err = run(args)
        expect("usage " + " ".join(args), (rc, out, "usage:" in err), (2, "", True))

    # preview: the shipped skin's sheet as a 24-bit BMP; a file that is no
    # skin gives exit 1 and writes nothing; missing arguments are usage errors.
    sheet = os.path.join(work, "sheet.bmp")
    rc, out, err = run(["preview", native_path(default_skn), native_path(sheet)])
    expect("preview shipped", (rc, out, err), (0, "", ""))
    header = open(sheet, "rb").read(30) if os.path.exists(sheet) else b""
    width = int.from_bytes(header[18:22], "little") if len(header) == 30 else 0
    expect("preview is a 24-bit BMP with room for both main windows",
           (header[:2], int.from_bytes(header[28:30] or b"\0\0", "little"), width > 800), (b"BM", 24, True))
    not_skin = os.path.join(work, "noise.skn")
    refused = os.path.join(work, "refused.bmp")
    rc, out, err = run(["preview", native_path(not_skin), native_path(refused)])
    expect("preview of a non-skin", (rc, "not a skin file" in err, os.path.exists(refused)), (1, True, False))
    for args in (["preview"], ["preview", native_path(default_skn)]):
        rc, out, err = run(args)
        expect("usage " + " ".join(args[:1]) + f" ({len(args)} words)", (rc, "usage:" in err), (2, True))
finally:
    shutil.rmtree(work, ignore_errors=True)

print(f"{checks - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
