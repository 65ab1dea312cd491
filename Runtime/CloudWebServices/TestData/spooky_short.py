#!/usr/bin/env python3
"""SpookyHash V2's short form (messages below 192 bytes), written from the published algorithm,
for the expected values of the online-services tests.

  spooky_short.py check                       the published check values of 0 to 19 bytes
  spooky_short.py <seed> <text>               both 64-bit words of the hash of the text, in hex
"""
import struct
import sys

M = (1 << 64) - 1
CONST = 0xDEADBEEFDEADBEEF


def rot(x, k):
    return ((x << k) | (x >> (64 - k))) & M


def short_mix(h):
    for a, b, c, k in ((2, 3, 0, 50), (3, 0, 1, 52), (0, 1, 2, 30), (1, 2, 3, 41), (2, 3, 0, 54), (3, 0, 1, 48),
                       (0, 1, 2, 38), (1, 2, 3, 37), (2, 3, 0, 62), (3, 0, 1, 34), (0, 1, 2, 5), (1, 2, 3, 36)):
        h[a] = rot(h[a], k)
        h[a] = (h[a] + h[b]) & M
        h[c] ^= h[a]


def short_end(h):
    for a, b, c, k in ((3, 2, 2, 15), (0, 3, 3, 52), (1, 0, 0, 26), (2, 1, 1, 51), (3, 2, 2, 28), (0, 3, 3, 9),
                       (1, 0, 0, 47), (2, 1, 1, 54), (3, 2, 2, 32), (0, 3, 3, 25), (1, 0, 0, 63)):
        h[a] ^= h[b]
        h[c] = rot(h[c], k)
        h[a] = (h[a] + h[c]) & M


def spooky_short(message, seed1, seed2):
    length = len(message)
    assert length < 192
    h = [seed1, seed2, CONST, CONST]
    pos = 0
    remainder = length % 32
    if length > 15:
        while pos + 32 <= length:
            words = struct.unpack_from("<4Q", message, pos)
            h[2] = (h[2] + words[0]) & M
            h[3] = (h[3] + words[1]) & M
            short_mix(h)
            h[0] = (h[0] + words[2]) & M
            h[1] = (h[1] + words[3]) & M
            pos += 32
        if remainder >= 16:
            words = struct.unpack_from("<2Q", message, pos)
            h[2] = (h[2] + words[0]) & M
            h[3] = (h[3] + words[1]) & M
            short_mix(h)
            pos += 16
            remainder -= 16
    h[3] = (h[3] + (length << 56)) & M
    tail = message[pos:pos + remainder] + bytes(16)
    if remainder == 0:
        h[2] = (h[2] + CONST) & M
        h[3] = (h[3] + CONST) & M
    elif remainder >= 12:
        h[2] = (h[2] + struct.unpack_from("<Q", tail, 0)[0]) & M
        h[3] = (h[3] + int.from_bytes(tail[8:remainder], "little")) & M
    elif remainder >= 8:
        h[2] = (h[2] + struct.unpack_from("<Q", tail, 0)[0]) & M
        h[3] = (h[3] + int.from_bytes(tail[8:remainder], "little")) & M
    else:
        h[2] = (h[2] + int.from_bytes(tail[0:remainder], "little")) & M
    short_end(h)
    return h[0], h[1]


if __name__ == "__main__":
    if sys.argv[1] == "check":
        data = bytes((i + 128) & 0xFF for i in range(64))
        print(" ".join("%08x" % (spooky_short(data[:n], 0, 0)[0] & 0xFFFFFFFF) for n in range(20)))
    else:
        seed = int(sys.argv[1], 0)
        first, second = spooky_short(sys.argv[2].encode("utf-8"), seed, seed)
        print("%016x %016x" % (first, second))
