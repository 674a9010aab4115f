"""Writes a ZIP archive for the unpacking tests.

usage: make_zip.py OUT SPEC_JSON [OUT SPEC_JSON]...
SPEC_JSON: {"method": "store|deflate|bzip2|lzma|xz|zstd|unknown",
            "entries": [{"name": "...", "data": "...", "kind": "file|dir|symlink",
                         "declared_size": N}]}
Entry names are written exactly as given, hostile ones included. "declared_size" writes N as the
uncompressed size in both headers, whatever the data inflates to; "repeat": N makes the data N
copies of "data".
"""
import binascii
import bz2
import json
import lzma
import struct
import subprocess
import sys
import zipfile
import zlib

METHODS = {"store": 0, "deflate": 8, "bzip2": 12, "lzma": 14, "zstd": 93, "xz": 95, "unknown": 77}


def compress(method, data):
    if method in ("store", "unknown"):
        return data
    if method == "deflate":
        c = zlib.compressobj(9, zlib.DEFLATED, -15)
        return c.compress(data) + c.flush()
    if method == "bzip2":
        return bz2.compress(data)
    if method == "xz":
        return lzma.compress(data, format=lzma.FORMAT_XZ)
    if method == "zstd":
        return subprocess.run(["zstd", "-q", "-c"], input=data, check=True,
                              stdout=subprocess.PIPE).stdout
    raise ValueError(method)


def external_attr(kind):
    mode = {"file": 0o100644, "dir": 0o040755, "symlink": 0o120777}[kind]
    return (mode << 16) | (0x10 if kind == "dir" else 0)


def write_with_zipfile(out, entries):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_LZMA) as archive:
        for entry in entries:
            info = zipfile.ZipInfo(entry["name"])
            info.compress_type = zipfile.ZIP_LZMA
            info.external_attr = external_attr(entry.get("kind", "file"))
            info.create_system = 3
            archive.writestr(info, entry.get("data", "").encode())


def write_raw(out, method, entries):
    body = bytearray()
    central = bytearray()
    for entry in entries:
        name = entry["name"].encode()
        kind = entry.get("kind", "file")
        data = entry.get("data", "").encode() * entry.get("repeat", 1)
        declared = entry.get("declared_size", len(data))
        packed = compress(method, data) if data else b""
        entry_method = METHODS[method] if data else 0
        crc = binascii.crc32(data) & 0xFFFFFFFF
        offset = len(body)
        flags = 0x800
        body += struct.pack("<IHHHHHIIIHH", 0x04034B50, 63, flags, entry_method, 0, 0x21,
                            crc, len(packed), declared, len(name), 0)
        body += name + packed
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, (3 << 8) | 63, 63, flags,
                               entry_method, 0, 0x21, crc, len(packed), declared, len(name),
                               0, 0, 0, 0, external_attr(kind), offset)
        central += name
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central),
                      len(body), 0)
    with open(out, "wb") as f:
        f.write(body + central + end)


def main():
    for out, text in zip(sys.argv[1::2], sys.argv[2::2]):
        spec = json.loads(text)
        method = spec.get("method", "deflate")
        if method == "lzma":
            write_with_zipfile(out, spec["entries"])
        else:
            write_raw(out, method, spec["entries"])


if __name__ == "__main__":
    main()
