#!/usr/bin/env python3
"""The checksum of a program container, computed apart from the engine's code so that its tests
have values from outside it.

The checksum is MD5's state and compression function over the bytes from offset 20 to the end,
with the container's own last block: the bit length, the tail with its 0x80 byte, zeros to 60
bytes, and (length * 2) | 1. The compression function is checked against hashlib's MD5 first.

    dxbc_checksum.py FILE...      prints each container's checksum as 16 hex bytes
    dxbc_checksum.py --vectors    prints the digests of the test vectors (bytes i & 0xFF, i < n)
"""

import hashlib
import math
import struct
import sys

K = [int(abs(math.sin(i + 1)) * 2 ** 32) & 0xFFFFFFFF for i in range(64)]
S = [7, 12, 17, 22] * 4 + [5, 9, 14, 20] * 4 + [4, 11, 16, 23] * 4 + [6, 10, 15, 21] * 4
START = (0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476)


def rotate(x, c):
    return ((x << c) | (x >> (32 - c))) & 0xFFFFFFFF


def compress(state, block):
    words = struct.unpack("<16I", block)
    a, b, c, d = state
    for i in range(64):
        if i < 16:
            f, g = (b & c) | (~b & d), i
        elif i < 32:
            f, g = (d & b) | (~d & c), (5 * i + 1) % 16
        elif i < 48:
            f, g = b ^ c ^ d, (3 * i + 5) % 16
        else:
            f, g = c ^ (b | ~d & 0xFFFFFFFF), (7 * i) % 16
        f = (f + a + K[i] + words[g]) & 0xFFFFFFFF
        a, d, c = d, c, b
        b = (b + rotate(f, S[i])) & 0xFFFFFFFF
    return tuple((x + y) & 0xFFFFFFFF for x, y in zip(state, (a, b, c, d)))


def plain_md5(data):
    state = START
    padded = data + b"\x80" + b"\0" * ((55 - len(data)) % 64) + struct.pack("<Q", len(data) * 8)
    for at in range(0, len(padded), 64):
        state = compress(state, padded[at:at + 64])
    return struct.pack("<4I", *state)


def container_checksum(data):
    length = len(data)
    state = START
    full = length - length % 64
    for at in range(0, full, 64):
        state = compress(state, data[at:at + 64])
    tail = data[full:] + b"\x80"
    if len(tail) > 56:
        state = compress(state, tail + b"\0" * (64 - len(tail)))
        tail = b""
    last = struct.pack("<I", (length * 8) & 0xFFFFFFFF) + tail + b"\0" * (56 - len(tail)) + struct.pack("<I", (length * 2 | 1) & 0xFFFFFFFF)
    state = compress(state, last)
    return struct.pack("<4I", *state)


def main():
    for sample in (b"", b"abc", bytes(range(200))):
        assert plain_md5(sample) == hashlib.md5(sample).digest(), "compression function differs from MD5"
    if sys.argv[1:] == ["--vectors"]:
        for n in (0, 1, 55, 56, 63, 64, 100, 120):
            print(n, container_checksum(bytes(i & 0xFF for i in range(n))).hex())
        return
    for path in sys.argv[1:]:
        with open(path, "rb") as source:
            print(path, container_checksum(source.read()[20:]).hex())


if __name__ == "__main__":
    main()
