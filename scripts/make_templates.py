#!/usr/bin/env python3
"""Regenerates the package template blobs in templates/.

Everything here is our own: the header templates are built field by field
from the package layout, and the opaque blobs (DATA.PSP, PGD, keys) are
placeholders of the right size and signature. Run from anywhere:

    python3 scripts/make_templates.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "templates")

TEMPLATE_TITLE = b"Untitled PS1 Game"          # 17 bytes, replaced in every package
TEMPLATE_CODE = b"SCUS94476"
LICENSE = b"Made with ebootforge from a disc the user owns. Enjoy"
assert len(TEMPLATE_TITLE) == 17
assert len(LICENSE) == 53, len(LICENSE)

PLACEHOLDER_NOTE = (b"ebootforge placeholder blob. Replace this file with the "
                    b"real blob and rebuild to make packages that boot.\0")


def param_sfo():
    # (key, format, length, room, value bytes)
    entries = [
        (b"BOOTABLE", 0x0404, 4, 4, struct.pack("<I", 1)),
        (b"CATEGORY", 0x0204, 3, 4, b"ME\0"),
        (b"DISC_ID", 0x0204, 10, 16, TEMPLATE_CODE + b"\0"),
        (b"DISC_VERSION", 0x0204, 5, 8, b"1.00\0"),
        (b"LICENSE", 0x0204, 54, 512, LICENSE + b"\0"),
        (b"PARENTAL_LEVEL", 0x0404, 4, 4, struct.pack("<I", 3)),
        (b"PSP_SYSTEM_VER", 0x0204, 5, 8, b"3.01\0"),
        (b"REGION", 0x0404, 4, 4, struct.pack("<I", 0x8000)),
        (b"TITLE", 0x0204, len(TEMPLATE_TITLE) + 1, 128, TEMPLATE_TITLE + b"\0"),
    ]
    keys = b""
    data = b""
    table = b""
    for key, fmt, length, room, value in entries:
        assert len(value) == length
        table += struct.pack("<HHIII", len(keys), fmt, length, room, len(data))
        keys += key + b"\0"
        data += value + b"\0" * (room - length)
    assert len(keys) == 90 and len(data) == 688
    keys += b"\0\0"
    head = b"\0PSF" + struct.pack("<IIII", 0x101, 164, 256, len(entries))
    sfo = head + table + keys + data
    assert len(sfo) == 944
    return sfo


def pbp_head():
    # Offsets of a package without optional assets; the builder replaces them.
    icon0, psp, psar = 984, 992, 30240
    header = b"\0PBP" + struct.pack("<IIIIIIIII", 0x00010000, 40, icon0, psar, psar, psar, psar, psp, psar)
    head = header + param_sfo()
    assert len(head) == 984
    return head


def psar_head_prefix():
    # Only the non-zero prefix is kept; the program zero-fills to 1 MiB.
    buf = bytearray(0x12AD)
    buf[0:12] = b"PSISOIMG0000"
    struct.pack_into("<I", buf, 0x0C, 0x05B42900)
    buf[0x400:0x40B] = b"_SCUS_94476"
    buf[0xBFE] = 0x10
    struct.pack_into("<I", buf, 0x1220, 0x05B45631)
    struct.pack_into("<I", buf, 0x1228, 0x000007FF)
    buf[0x122C:0x122C + len(TEMPLATE_TITLE) + 1] = TEMPLATE_TITLE + b"\0"
    buf[0x12AC] = 0x03
    return bytes(buf)


def startdat_head():
    head = b"STARTDAT" + struct.pack("<IIII", 1, 1, 80, 51059)
    return head + b"\0" * (80 - len(head))


def doc_head():
    head = bytearray(132)
    head[0:4] = b"DOC "
    struct.pack_into("<II", head, 4, 0x00010000, 0x00010000)
    head[12:21] = TEMPLATE_CODE
    head[128:132] = b"\xff\xff\xff\xff"
    return bytes(head)


def placeholder(signature, size):
    blob = signature + PLACEHOLDER_NOTE
    return blob + b"\0" * (size - len(blob))


def main():
    os.makedirs(OUT, exist_ok=True)
    blobs = {
        "pbp_head.bin": pbp_head(),
        "psar_head_prefix.bin": psar_head_prefix(),
        "startdat_head.bin": startdat_head(),
        "doc_head.bin": doc_head(),
        "data_psp.bin": placeholder(b"~PSP", 29248),
        "pgd.bin": placeholder(b"\0PGD", 4976),
        # A fixed, obviously made-up key.
        "keys.bin": bytes(range(0x10, 0x20)),
    }
    for name, data in blobs.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
