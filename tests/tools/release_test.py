#!/usr/bin/env python3
"""The release archive as a user receives it: made by CPack into an empty
folder, checked against its SHA256SUMS, its contents, the programs' size,
debug link, version resources and manifest; then unpacked into an empty
folder and started from there under Wine, where it must come up skinned.

usage: release_test.py BUILD_DIR CPACK VERSION MAKER WINE_EXEC APP_TESTS
"""
import hashlib
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pe_resources  # noqa: E402
from checks import expect_true, failures, finish  # noqa: E402

build, cpack, version, maker, wine_exec, app_tests = sys.argv[1:7]
archive_name = f"orlent-{version}-win64.zip"
programs = {
    "orlent.exe": "Orlent limit price calculator",
    "orlent-calc.exe": "Orlent limit price calculator, command line",
    "orlent-http-get.exe": "Orlent HTTP client, one GET from the command line",
}


def section(image, name):
    for sname, vaddr, size, raw_at in image.sections:
        if sname == name:
            return image.data[raw_at:raw_at + size]
    return None


def check_debug_link(name, image):
    names = image.section_names()
    expect_true(f"{name}: no debug sections", not any(n.startswith(".debug") for n in names),
           str(names))
    link = section(image, ".gnu_debuglink")
    expect_true(f"{name}: debug link", link is not None, str(names))
    if link is None:
        return
    target = link[:link.index(b"\0")].decode()
    expect_true(f"{name}: debug link names its file", target == name + ".debug", target)
    crc_at = (len(target) + 1 + 3) & ~3
    crc = struct.unpack_from("<I", link, crc_at)[0]
    debug_path = os.path.join(build, "release", "debug", target)
    if not os.path.exists(debug_path):
        expect_true(f"{name}: debug file kept in the build", False, debug_path)
        return
    with open(debug_path, "rb") as f:
        debug = f.read()
    expect_true(f"{name}: debug link checksum matches the kept file", zlib.crc32(debug) == crc)
    expect_true(f"{name}: kept file holds the debug information",
           ".debug_info" in pe_resources.PeImage(debug).section_names())


def check_version(name, image):
    resources = image.resources()
    if (pe_resources.RT_VERSION, 1) not in resources:
        expect_true(f"{name}: version resource", False)
        return
    info = pe_resources.read_version(resources[(pe_resources.RT_VERSION, 1)][0][1])
    major, minor = (int(p) for p in version.split("."))
    expect_true(f"{name}: fixed file version", info["FileVersion"] == (major, minor, 0, 0), str(info["FileVersion"]))
    expect_true(f"{name}: fixed product version", info["ProductVersion"] == (major, minor, 0, 0))
    strings = info["strings"].get("040904b0", {})
    want = {
        "CompanyName": maker,
        "FileDescription": programs[name],
        "FileVersion": version,
        "ProductName": "Orlent",
        "ProductVersion": version,
        "OriginalFilename": name,
    }
    for key, value in want.items():
        expect_true(f"{name}: {key}", strings.get(key) == value, repr(strings.get(key)))
    expect_true(f"{name}: translation", info["translations"] == [(0x409, 1200)], str(info["translations"]))
    return resources


def check_manifest(resources):
    blobs = resources.get((pe_resources.RT_MANIFEST, 1))
    if not blobs:
        expect_true("orlent.exe: manifest", False)
        return
    root = ET.fromstring(blobs[0][1])
    ns = {
        "v1": "urn:schemas-microsoft-com:asm.v1",
        "v3": "urn:schemas-microsoft-com:asm.v3",
        "compat": "urn:schemas-microsoft-com:compatibility.v1",
        "ws2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
        "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
    }
    identity = root.find("v1:assemblyIdentity", ns)
    expect_true("manifest: identity", identity is not None and identity.get("name") == "Orlent.Orlent"
           and identity.get("version") == version + ".0.0" and identity.get("type") == "win32")
    level = root.find(".//v3:requestedExecutionLevel", ns)
    expect_true("manifest: asInvoker", level is not None and level.get("level") == "asInvoker")
    supported = {e.get("Id") for e in root.findall(".//compat:supportedOS", ns)}
    windows10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
    windows7 = "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"
    expect_true("manifest: supported systems 7 to 11", {windows7, windows10} <= supported and len(supported) == 4,
           str(supported))
    aware = root.find(".//ws2005:dpiAware", ns)
    awareness = root.find(".//ws2016:dpiAwareness", ns)
    expect_true("manifest: DPI unaware, stated", aware is not None and aware.text == "false"
           and awareness is not None and awareness.text == "unaware")


with tempfile.TemporaryDirectory() as out, tempfile.TemporaryDirectory() as unpacked:
    made = subprocess.run([cpack, "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out],
                          capture_output=True, text=True, timeout=300)
    if made.returncode != 0:
        print(made.stdout, made.stderr)
        sys.exit("cpack failed")
    archive = os.path.join(out, archive_name)
    expect_true("archive made", os.path.exists(archive), str(os.listdir(out)))
    if failures:
        sys.exit(1)

    with open(os.path.join(out, "SHA256SUMS")) as f:
        sums = f.read()
    with open(archive, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    expect_true("SHA256SUMS names the archive with its digest", sums == f"{digest}  {archive_name}\n", sums)
    checked = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=out, capture_output=True, text=True)
    expect_true("sha256sum -c accepts SHA256SUMS", checked.returncode == 0, checked.stdout + checked.stderr)

    with zipfile.ZipFile(archive) as z:
        names = sorted(z.namelist())
        expect_true("archive contents", names == sorted(list(programs) + ["default.skn", "README.txt", "LICENSE"]),
               str(names))
        z.extractall(unpacked)

    sizes = {n: os.path.getsize(os.path.join(unpacked, n)) for n in names}
    print("archive", os.path.getsize(archive), "bytes;", ", ".join(f"{n} {s}" for n, s in sorted(sizes.items())))
    expect_true("orlent.exe under 2 MB", sizes.get("orlent.exe", 1 << 30) < 2 * 1024 * 1024, str(sizes.get("orlent.exe")))

    for name in programs:
        path = os.path.join(unpacked, name)
        if not os.path.exists(path):
            continue
        image = pe_resources.load(path)
        check_debug_link(name, image)
        resources = check_version(name, image)
        if name == "orlent.exe" and resources:
            check_manifest(resources)

    with open(os.path.join(build, "tools", "default.skn"), "rb") as f:
        skin = f.read()
    with open(os.path.join(unpacked, "default.skn"), "rb") as f:
        expect_true("the shipped skin", f.read() == skin)
    with open(os.path.join(unpacked, "README.txt"), "rb") as f:
        readme = f.read()
    expect_true("README.txt: CRLF lines", b"\r\n" in readme and b"\n" not in readme.replace(b"\r\n", b""))
    text = readme.decode("utf-8-sig")
    for word in ["Orlent " + version, "orlent.exe", "default.skn", "LICENSE", "orlent-calc.exe",
                 "orlent-http-get.exe"]:
        expect_true(f"README.txt names {word}", word in text)
    # Chinese first, then the same in English, for the people who use Orlent.
    expect_true("README.txt: Chinese first",
           0 < text.find("启动") < text.find("按交易所规则计算") < text.find("Starting it") < text.find("The buttons"))
    with open(os.path.join(unpacked, "LICENSE"), "rb") as f:
        licence = f.read().decode()
    expect_true("LICENSE: MIT, the maker, 2026",
           licence.startswith("MIT License") and f"Copyright (c) 2026 {maker}" in licence)

    # Started from the unpacked folder under Wine: the window comes up skinned.
    env = dict(os.environ, ORLENT_RELEASE_DIR=unpacked, ORLENT_BINARY_DIR=build)
    ran = subprocess.run([wine_exec, app_tests, "--gtest_filter=ReleaseArchive.*", "--gtest_brief=1"],
                         env=env, capture_output=True, text=True, timeout=300)
    print(ran.stdout[-3000:], ran.stderr[-2000:] if ran.returncode else "")
    expect_true("the unpacked program runs skinned under Wine",
           ran.returncode == 0 and "1 test" in ran.stdout and "SKIPPED" not in ran.stdout)

finish("release archive")
