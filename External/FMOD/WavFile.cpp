/*
 * Reads and writes the headers of RIFF WAVE data. The parser walks the chunks from byte 12, keeps
 * the fields of "fmt " and returns at the first "data" chunk, so the format has to come before it.
 * The writer appends a fixed float header and leaves the frames to its caller. Numbers are taken
 * apart and put together byte by byte, low byte first, so the machine's byte order and alignment
 * do not matter.
 */
#include "External/FMOD/WavFile.h"

#include <cstring>

namespace
{
// The top byte is widened before its shift, since 0x80 or more moved up 24 bits does not fit a
// signed int.
uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

void Append32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}
void Append16(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

const uint16_t kTagPCM = 1;
const uint16_t kTagFloat = 3;
const uint16_t kTagExtensible = 0xFFFE;
}

bool ParseWav(const uint8_t* bytes, size_t size, WavInfo& info)
{
    // Clears what an earlier parse left. After a refusal the fields may be partly filled, so they
    // count only when true is returned.
    info = WavInfo();
    if (bytes == nullptr || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    uint16_t tag = 0, bits = 0, blockAlign = 0;
    size_t at = 12;
    // The offset never passes size, so this subtraction cannot wrap around.
    while (size - at >= 8)
    {
        const uint8_t* chunk = bytes + at;
        const uint32_t length = Read32(chunk + 4);
        const size_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            // Comparing with the bytes left, rather than adding length to an offset, keeps a huge
            // length from overflowing.
            if (length < 16 || length > size - body)
                return false;
            tag = Read16(bytes + body);
            info.channels = Read16(bytes + body + 2);
            info.sampleRate = int(Read32(bytes + body + 4));
            blockAlign = Read16(bytes + body + 12);
            bits = Read16(bytes + body + 14);
            if (tag == kTagExtensible)
            {
                if (length < 40)
                    return false;
                // The extensible form keeps the real tag in the first two bytes of its sub-format
                // GUID, which fills bytes 24 to 39 of the chunk.
                tag = Read16(bytes + body + 24);
            }
            haveFormat = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            if (!haveFormat)
                return false;
            if (tag == kTagPCM && bits == 8)
                info.format = FMOD_SOUND_FORMAT_PCM8;
            else if (tag == kTagPCM && bits == 16)
                info.format = FMOD_SOUND_FORMAT_PCM16;
            else if (tag == kTagPCM && bits == 24)
                info.format = FMOD_SOUND_FORMAT_PCM24;
            else if (tag == kTagFloat && bits == 32)
                info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
            else
                return false;
            if (info.channels < 1 || info.channels > 8 || info.sampleRate < 1 || info.sampleRate > 384000 ||
                blockAlign != info.channels * (bits / 8))
                return false;
            // A data chunk that claims more than the file holds keeps what is there.
            const size_t available = length > size - body ? size - body : length;
            info.dataOffset = body;
            // Rounds down to whole frames: 10 bytes in blocks of 4 keep 8. The checks above leave
            // blockAlign at 1 or more, so the remainder is defined.
            info.dataBytes = available - available % blockAlign;
            return true;
        }
        // Chunks are padded to even lengths.
        const size_t advance = 8 + size_t(length) + (length & 1);
        if (advance > size - at)
            return false;
        at += advance;
    }
    return false;
}

void AppendFloatWavHeader(std::vector<uint8_t>& bytes, int channels, int sampleRate, uint32_t frames)
{
    const uint32_t dataBytes = frames * uint32_t(channels) * 4;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's header make 36.
    Append32(bytes, 36 + dataBytes);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Append32(bytes, 16);
    Append16(bytes, kTagFloat);
    Append16(bytes, uint16_t(channels));
    Append32(bytes, uint32_t(sampleRate));
    Append32(bytes, uint32_t(sampleRate) * uint32_t(channels) * 4);
    Append16(bytes, uint16_t(channels * 4));
    Append16(bytes, 32);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    Append32(bytes, dataBytes);
}
