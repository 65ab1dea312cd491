/*
 * Writes and reads a container of sounds: a 12-byte header, a table of 8-byte entries, then the
 * sounds' bytes back to back. MakeSoundBank checks that every offset fits before it writes, and
 * ParseSoundBank takes the table only when each entry lies after it and within the given size.
 * Both handle words byte by byte, so the host's byte order doesn't matter.
 */
#include "External/FMOD/SoundBank.h"

#include <cstring>

namespace
{
const char kMagic[4] = {'T', 'S', 'B', 'K'};
const size_t kHeaderBytes = 12;
const size_t kEntryBytes = 8;

uint32_t ReadWord(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void AppendWord(std::vector<uint8_t>& bytes, uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(uint8_t(word >> shift));
}
}

bool IsSoundBank(const uint8_t* bytes, size_t size)
{
    return bytes != nullptr && size >= sizeof(kMagic) && std::memcmp(bytes, kMagic, sizeof(kMagic)) == 0;
}

bool ParseSoundBank(const uint8_t* bytes, size_t size, std::vector<SoundBankEntry>& entries)
{
    entries.clear();
    if (!IsSoundBank(bytes, size) || size < kHeaderBytes || ReadWord(bytes + 4) != kSoundBankVersion)
        return false;
    const uint32_t count = ReadWord(bytes + 8);
    // The size is known to cover the header by now, so the subtraction cannot wrap.
    if (count == 0 || count > kMostBankSounds || size - kHeaderBytes < size_t(count) * kEntryBytes)
        return false;
    const uint64_t tableEnd = kHeaderBytes + uint64_t(count) * kEntryBytes;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* entry = bytes + kHeaderBytes + size_t(i) * kEntryBytes;
        const SoundBankEntry read = {ReadWord(entry), ReadWord(entry + 4)};
        // The end is summed in 64 bits: offset 28 with size 0xFFFFFFFE would wrap to 26 in 32 bits
        // and pass.
        if (read.size == 0 || read.offset < tableEnd || uint64_t(read.offset) + read.size > size)
        {
            entries.clear();
            return false;
        }
        entries.push_back(read);
    }
    return true;
}

std::vector<uint8_t> MakeSoundBank(const std::vector<std::vector<uint8_t>>& sounds)
{
    std::vector<uint8_t> bank;
    if (sounds.empty() || sounds.size() > kMostBankSounds)
        return bank;
    // A first pass over the offsets only, so that a refusal returns the bank still empty.
    uint64_t offset = kHeaderBytes + sounds.size() * kEntryBytes;
    for (const std::vector<uint8_t>& sound : sounds)
    {
        offset += sound.size();
        if (sound.empty() || offset > 0xFFFFFFFFull)
            return bank;
    }
    bank.assign(kMagic, kMagic + sizeof(kMagic));
    AppendWord(bank, kSoundBankVersion);
    AppendWord(bank, uint32_t(sounds.size()));
    // Back to the first byte after the table, 28 for two sounds.
    offset = kHeaderBytes + sounds.size() * kEntryBytes;
    for (const std::vector<uint8_t>& sound : sounds)
    {
        AppendWord(bank, uint32_t(offset));
        AppendWord(bank, uint32_t(sound.size()));
        offset += sound.size();
    }
    for (const std::vector<uint8_t>& sound : sounds)
        bank.insert(bank.end(), sound.begin(), sound.end());
    return bank;
}
