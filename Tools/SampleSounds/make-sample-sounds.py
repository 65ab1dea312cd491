#!/usr/bin/env python3
"""Writes the sample game's sounds into Samples/SampleGame/Assets/Audio (or the folder given):
"Chime.wav", one second of a 441 Hz sine at amplitude 0.8, mono 16-bit PCM at 22050 Hz, which
the ball plays when it first meets the ramp. The same file comes out on every run.

    python3 Tools/SampleSounds/make-sample-sounds.py [FOLDER]"""

import math
import os
import struct
import sys

RATE = 22050
FREQUENCY = 441
AMPLITUDE = 0.8
SECONDS = 1.0


def wave(samples):
    data = b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples)
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 1, 1, RATE, RATE * 2, 2, 16,
                         b"data", len(data))
    return header + data


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "Samples", "SampleGame", "Assets", "Audio")
    os.makedirs(folder, exist_ok=True)
    chime = [AMPLITUDE * math.sin(2 * math.pi * FREQUENCY * i / RATE) for i in range(int(RATE * SECONDS))]
    with open(os.path.join(folder, "Chime.wav"), "wb") as output:
        output.write(wave(chime))


if __name__ == "__main__":
    main()
