"""Reads resources out of a PE executable without Windows: the resource
tree, the version resource's fixed part and strings, and the manifest."""

import struct

RT_VERSION = 16
RT_MANIFEST = 24


class PeError(Exception):
    pass


def _u16(data, at):
    return struct.unpack_from("<H", data, at)[0]


def _u32(data, at):
    return struct.unpack_from("<I", data, at)[0]


class PeImage:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise PeError("no MZ header")
        pe = _u32(data, 0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise PeError("no PE signature")
        sections = _u16(data, pe + 6)
        symbols_at, symbol_count = struct.unpack_from("<II", data, pe + 12)
        strings_at = symbols_at + 18 * symbol_count
        optional_size = _u16(data, pe + 20)
        optional = pe + 24
        magic = _u16(data, optional)
        directories = optional + (112 if magic == 0x20B else 96)
        self.resource_rva = _u32(data, directories + 2 * 8)
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            s = table + 40 * i
            name = data[s:s + 8].rstrip(b"\0").decode("latin-1")
            if name.startswith("/") and symbols_at:
                # A long name: "/n" is its offset in the string table
                # after the COFF symbols.
                at = strings_at + int(name[1:])
                name = data[at:data.index(b"\0", at)].decode("latin-1")
            vsize, vaddr, raw_size, raw_at = struct.unpack_from("<IIII", data, s + 8)
            self.sections.append((name, vaddr, max(vsize, raw_size), raw_at))

    def section_names(self):
        return [s[0] for s in self.sections]

    def offset(self, rva):
        for _, vaddr, size, raw_at in self.sections:
            if vaddr <= rva < vaddr + size:
                return raw_at + rva - vaddr
        raise PeError("address %#x is in no section" % rva)

    def resources(self):
        """{(type, name): [(language, bytes)]} with numeric ids as ints."""
        if not self.resource_rva:
            return {}
        base = self.offset(self.resource_rva)
        data = self.data

        def entries(directory):
            named, numbered = struct.unpack_from("<HH", data, base + directory + 12)
            for i in range(named + numbered):
                at = base + directory + 16 + 8 * i
                ident, target = struct.unpack_from("<II", data, at)
                if ident & 0x80000000:
                    n = base + (ident & 0x7FFFFFFF)
                    ident = data[n + 2:n + 2 + 2 * _u16(data, n)].decode("utf-16-le")
                yield ident, target

        found = {}
        for rtype, t in entries(0):
            for name, n in entries(t & 0x7FFFFFFF):
                for lang, leaf in entries(n & 0x7FFFFFFF):
                    rva, size = struct.unpack_from("<II", data, base + leaf)
                    start = self.offset(rva)
                    found.setdefault((rtype, name), []).append((lang, data[start:start + size]))
        return found


def _version_node(blob, at):
    """One node of a version resource: (key, value bytes, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", blob, at)
    end = at + length
    key_at = at + 6
    key_end = key_at
    while blob[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = blob[key_at:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if kind == 1 else value_length
    value = blob[value_at:value_at + value_size]
    children = []
    child = (value_at + value_size + 3) & ~3
    while child < end:
        node = _version_node(blob, child)
        children.append(node)
        child = (node[3] + 3) & ~3
    return key, value, children, end


def read_version(blob):
    """{"FileVersion": (a, b, c, d), "ProductVersion": (...), "strings":
    {language block: {name: text}}, "translations": [(lang, codepage)]}."""
    key, value, children, _ = _version_node(blob, 0)
    if key != "VS_VERSION_INFO" or len(value) < 52:
        raise PeError("not a version resource")
    signature, _, fms, fls, pms, pls = struct.unpack_from("<IIIIII", value, 0)
    if signature != 0xFEEF04BD:
        raise PeError("bad fixed file info signature")
    result = {
        "FileVersion": (fms >> 16, fms & 0xFFFF, fls >> 16, fls & 0xFFFF),
        "ProductVersion": (pms >> 16, pms & 0xFFFF, pls >> 16, pls & 0xFFFF),
        "strings": {},
        "translations": [],
    }
    for name, _, blocks, _ in children:
        if name == "StringFileInfo":
            for block, _, strings, _ in blocks:
                result["strings"][block] = {
                    k: v.decode("utf-16-le").rstrip("\0") for k, v, _, _ in strings}
        elif name == "VarFileInfo":
            for _, v, _, _ in blocks:
                result["translations"] += [struct.unpack_from("<HH", v, i) for i in range(0, len(v), 4)]
    return result


def load(path):
    with open(path, "rb") as f:
        return PeImage(f.read())
