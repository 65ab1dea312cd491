#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The kit's container of sounds: a file that holds several sound files (WAV, Ogg Vorbis, MPEG
// audio or a tracker module), each opened as one sub-sound of the container. Little-endian:
//   "TSBK", version (1), count (1..kMostBankSounds), then count entries of (offset, size),
//   each a byte range of the container after the entry table.

const uint32_t kSoundBankVersion = 1;
const uint32_t kMostBankSounds = 4096;

struct SoundBankEntry
{
    uint32_t offset;                    // from the container's first byte
    uint32_t size;                      // at least 1
};

// Whether the bytes begin as a container does (its magic), whatever follows.
bool IsSoundBank(const uint8_t* bytes, size_t size);
// The entries of a whole container: false for another version, no or too many entries, or an
// entry that overlaps the table or runs past the bytes. Hostile input safe.
bool ParseSoundBank(const uint8_t* bytes, size_t size, std::vector<SoundBankEntry>& entries);
// A container of the sound files in order; empty when there are none, more than
// kMostBankSounds, an empty one, or more bytes than 32-bit offsets reach.
std::vector<uint8_t> MakeSoundBank(const std::vector<std::vector<uint8_t>>& sounds);
