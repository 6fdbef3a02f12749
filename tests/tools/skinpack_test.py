#!/usr/bin/env python3
"""End-to-end checks of skinpack: list, extract and pack, exit codes and
messages, on the shipped default.skn and on crafted folders.

usage: skinpack_test.py [RUNNER ...] SKINPACK
RUNNER is prepended to every call (the Wine wrapper for the Windows build).
Environment: ORLENT_SOURCE_DIR, ORLENT_BINARY_DIR, ORLENT_HOST_SKINPACK (a
packer that runs on this machine, used to build crafted skins).
"""
import os
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile

import checks
from checks import expect, finish

command = sys.argv[1:]
windows = command[-1].endswith(".exe")
source_dir = os.environ["ORLENT_SOURCE_DIR"]
binary_dir = os.environ["ORLENT_BINARY_DIR"]
host_packer = os.environ.get("ORLENT_HOST_SKINPACK") or command[-1]
assets = os.path.join(source_dir, "assets", "skin")
default_skn = os.path.join(binary_dir, "tools", "default.skn")
VERSIONS = ["20000", "30000", "40000", "50000", "60000", "70000"]


def native_path(path):
    return checks.native_path(path, windows)


def run(args, tool=None):
    argv = (tool if tool else command) + args
    proc = subprocess.run(argv, capture_output=True, timeout=120)
    return proc.returncode, proc.stdout.replace(b"\r\n", b"\n").decode("latin-1"), \
        proc.stderr.replace(b"\r\n", b"\n").decode("latin-1")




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


def pack_folder(folder, *options):
    out = folder + ".skn"
    rc, _, err = run(["pack", folder, out, *options], tool=[host_packer])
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
    rc, _, _ = run(["pack", native_path(data_dir), native_path(packed), "--all"])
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
    rc, _, err = run(["pack", crafted, crafted_skn, "--all"], tool=[host_packer])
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

    # Skin geometry beyond what any skin needs is refused, naming the limit
    # broken; preview says so too and draws nothing.
    def set_key(section, key, value):
        def edit(text):
            head = b"[" + section + b"]"
            lines = text.split(b"\n")
            at = lines.index(next(l for l in lines if l.strip() == head))
            kept = [l for i, l in enumerate(lines) if not (i > at and l.startswith(key + b"="))]
            kept.insert(at + 1, key + b"=" + value)
            return b"\n".join(kept)
        return edit
    geometry = [
        ("8000-pixel borders", {"left.bmp": one_bit_bmp(16000, 100)}, None,
         "[Personality] Left: a border frame 8000 pixels thick; a border may be at most 150"),
        ("caption button of 10000 frames", {}, set_key(b"BUTTON.CLOSE", b"frame", b"10000"),
         "[BUTTON.CLOSE] frame: 10000 frames; an image may have 0 to 32"),
    ]
    for label, replace, edit, line in geometry:
        skn = pack_folder(skin_folder(label.replace(" ", "-"), replace, edit))
        rc, out, err = run(["check", native_path(skn)])
        expect(f"check {label}", (rc, out.splitlines(), not_loaded in err), (1, [line], True))
        drawn = os.path.join(work, label.replace(" ", "-") + ".bmp")
        rc, out, err = run(["preview", native_path(skn), native_path(drawn)])
        expect(f"preview {label}", (rc, line in err, "no preview drawn" in err, os.path.exists(drawn)),
               (1, True, True, False))

    # Every command reads no more of a file than the program would.
    oversized = os.path.join(work, "oversized.skn")
    with open(oversized, "wb") as f:
        f.write(b"\0" * ((16 << 20) + 1))
    for args in (["list", native_path(oversized)], ["extract", native_path(oversized), native_path(work + "/o")],
                 ["preview", native_path(oversized), native_path(work + "/o.bmp")]):
        rc, out, err = run(args)
        expect(f"{args[0]} of a file over 16 MiB", (rc, "larger than the 16777216 bytes" in err), (1, True))

    # pack takes the description and the images it names, never what else
    # lies in the folder; --all takes every plain file.
    own = skin_folder("own-files")
    for name, data in (("notes.txt", b"private"), ("unused.bmp", b"BM")):
        with open(os.path.join(own, name), "wb") as f:
            f.write(data)
    rc, out, err = run(["pack", native_path(own), native_path(own + ".skn")])
    rc2, out, _ = run(["list", native_path(own + ".skn")])
    names = [l.split("\t")[1] for l in out.splitlines()]
    expect("pack takes only the skin's own files", (rc, rc2, sorted(names)), (0, 0, sorted(os.listdir(assets))))
    rc, out, _ = run(["pack", native_path(own), native_path(own + "-all.skn"), "--all"])
    rc2, out2, _ = run(["list", native_path(own + "-all.skn")])
    expect("pack --all takes every plain file",
           (rc, rc2, "notes.txt" in out2, "unused.bmp" in out2, "top.bmp" in out2), (0, 0, True, True, True))

    # An image the description names must be in the folder: a skin without
    # it would lose that image, and without its caption image the program
    # would not load it at all. Nothing is written, with or without --all.
    # A symbolic link is skipped, so the image it stands for is missing too
    # (checked natively: Wine shows a Unix link as the file it names).
    lacking = skin_folder("lacking-caption")
    os.remove(os.path.join(lacking, "top.bmp"))
    linked = skin_folder("linked-caption")
    if not windows:
        outside = os.path.join(work, "outside-secret.bmp")
        with open(outside, "wb") as f:
            f.write(b"secret")
        os.remove(os.path.join(linked, "top.bmp"))
        os.symlink(outside, os.path.join(linked, "top.bmp"))
    for folder in [lacking] + ([] if windows else [linked]):
        for options in ([], ["--all"]):
            label = f"pack {os.path.basename(folder)} {' '.join(options)}"
            out_skn = folder + "".join(options) + ".skn"
            rc, out, err = run(["pack", native_path(folder), native_path(out_skn), *options])
            expect(label, (rc, '"top.bmp", named by orlent.ini, is not a file of the folder' in err,
                           "1 named image(s) missing; nothing written" in err, os.path.exists(out_skn)),
                   (1, True, True, False))
            if folder == linked:
                expect(label + " reports the link", 'skipped "top.bmp": a symbolic link' in err, True)

    # A skin beyond what the program holds (64 MiB unpacked) or reads (a
    # 16 MiB file) is not written, and reading the folder stops at the first.
    big = os.path.join(work, "big")
    os.mkdir(big)
    with open(os.path.join(big, "huge.bin"), "wb") as f:
        f.truncate(80 << 20)
    noisy = os.path.join(work, "noisy")
    os.mkdir(noisy)
    with open(os.path.join(noisy, "noise.bin"), "wb") as f:
        f.write(os.urandom(17 << 20))
    for label, folder, message in (
            ("80 MiB", big, f"the files come to more than the {64 << 20} bytes a skin may hold; nothing written"),
            ("17 MiB of noise", noisy, f"more than the {16 << 20} bytes a skin file may have; nothing written")):
        rc, out, err = run(["pack", native_path(folder), native_path(folder + ".skn"), "--all"])
        expect(f"pack {label}", (rc, message in err, os.path.exists(folder + ".skn")), (1, True, False))
    nodesc = os.path.join(work, "no-description")
    os.mkdir(nodesc)
    with open(os.path.join(nodesc, "a.bmp"), "wb") as f:
        f.write(b"BM")
    rc, _, err = run(["pack", native_path(nodesc), native_path(nodesc + ".skn")])
    expect("pack without a description", (rc, "no description" in err), (1, True))

    # extract never writes through a link (checked natively) or into a folder
    # already in the target; those entries are reported, the others still
    # written.
    guarded = os.path.join(work, "guarded")
    os.mkdir(guarded)
    victim = os.path.join(work, "victim.txt")
    with open(victim, "wb") as f:
        f.write(b"untouched")
    if not windows:
        os.symlink(victim, os.path.join(guarded, "top.bmp"))
    os.mkdir(os.path.join(guarded, "left.bmp"))
    # A hard link is a name for the same file as its other names.
    hard_victim = os.path.join(work, "hard-victim.txt")
    with open(hard_victim, "wb") as f:
        f.write(b"untouched")
    os.link(hard_victim, os.path.join(guarded, "right.bmp"))
    rc, out, err = run(["extract", native_path(default_skn), native_path(guarded)])
    expect("extract past links", (rc, open(victim, "rb").read(), os.path.isfile(os.path.join(guarded, "bottom.bmp")),
                                  windows or 'skipped entry "top.bmp"' in err, 'skipped entry "left.bmp"' in err),
           (1, b"untouched", True, True, True))
    expect("extract past a hard link", (open(hard_victim, "rb").read(), 'skipped entry "right.bmp"' in err),
           (b"untouched", True))

    # Names and bytes from outside reach the terminal escaped, whole (file
    # names with control bytes are checked natively: Wine renames them).
    if not windows:
        rc, out, err = run(["list", os.path.join(work, "\x1b[31mred\x07.skn")])
        expect("file name escaped", (rc, "\\x1B[31mred\\x07.skn: cannot open" in err, "\x1b" in err, "\x07" in err),
               (1, True, False, False))
        broken = os.path.join(work, "broken-name")
        os.mkdir(broken)
        with open(os.path.join(broken, "bad\nname.bmp"), "wb") as f:
            f.write(b"x")
        rc, out, err = run(["pack", broken, broken + ".skn", "--all"])
        expect("packer error escaped", (rc, err),
               (1, "skinpack: entry name with a line break or NUL: bad\\x0Aname.bmp\n"))

    # A failed write is a failure: a full disk, a closed pipe.
    if not windows:
        for args in (["list", default_skn], ["check", os.path.join(work, "noise.skn")]):
            with open("/dev/full", "wb") as full:
                proc = subprocess.run(command + args, stdout=full, stderr=subprocess.PIPE, timeout=60)
            expect(f"{args[0]} to a full disk",
                   (proc.returncode, proc.stderr.endswith(b"skinpack: cannot write standard output: No space left on device\n")),
                   (1, True))
        reader, writer = os.pipe()
        os.close(reader)
        proc = subprocess.run(command + ["list", default_skn], stdout=writer, stderr=subprocess.PIPE, timeout=60)
        os.close(writer)
        expect("list to a closed pipe", (proc.returncode, proc.stderr),
               (1, b"skinpack: cannot write standard output: Broken pipe\n"))
        # A disk that fills up: files beyond 1000 bytes cannot be written
        # (the limit's signal ignored, so the write fails as on a full disk).
        def small_disk():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (1000, 1000))
        filled = os.path.join(work, "filled")
        proc = subprocess.run(command + ["extract", default_skn, filled], capture_output=True, timeout=60,
                              preexec_fn=small_disk)
        small = [n for n in os.listdir(assets) if os.path.getsize(os.path.join(assets, n)) <= 1000]
        expect("extract onto a full disk", (proc.returncode, b": cannot write " + filled.encode() in proc.stderr,
                                            all(os.path.isfile(os.path.join(filled, n)) for n in small)), (1, True, True))
finally:
    shutil.rmtree(work, ignore_errors=True)

finish("skinpack")
