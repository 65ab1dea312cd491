#include "External/Substance/SubstanceGraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const uint8_t kMagic[4] = {'T', 'S', 'B', 'L'};
const uint32_t kVersion = 1;

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

void Put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

class Reader
{
public:
    Reader(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}
    bool Read(void* out, size_t count)
    {
        if (m_Size - m_Offset < count)
            return false;
        std::memcpy(out, m_Bytes + m_Offset, count);
        m_Offset += count;
        return true;
    }
    bool Read32(uint32_t& value)
    {
        uint8_t b[4];
        if (!Read(b, 4))
            return false;
        value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    bool Read16(uint16_t& value)
    {
        uint8_t b[2];
        if (!Read(b, 2))
            return false;
        value = uint16_t(b[0] | b[1] << 8);
        return true;
    }
    bool AtEnd() const { return m_Offset == m_Size; }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Offset = 0;
};

bool SideFits(uint16_t side)
{
    return side >= 1 && side <= kSubstanceGraphMaxSide;
}
}

std::vector<uint8_t> WriteSubstanceGraph(const SubstanceGraph& graph)
{
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    Put32(out, kVersion);
    Put32(out, uint32_t(graph.inputs.size()));
    for (const SubstanceGraphInput& input : graph.inputs)
    {
        Put32(out, input.uid);
        Put32(out, input.type);
    }
    Put32(out, uint32_t(graph.outputs.size()));
    for (const SubstanceGraphOutput& output : graph.outputs)
    {
        Put32(out, output.uid);
        Put16(out, output.width);
        Put16(out, output.height);
        out.push_back(output.mipmaps ? 1 : 0);
    }
    return out;
}

bool ReadSubstanceGraph(const uint8_t* bytes, size_t size, SubstanceGraph& graph)
{
    if (bytes == nullptr)
        return false;
    Reader reader(bytes, size);
    uint8_t magic[4];
    uint32_t version = 0;
    uint32_t count = 0;
    if (!reader.Read(magic, 4) || std::memcmp(magic, kMagic, 4) != 0 || !reader.Read32(version) || version != kVersion)
        return false;
    SubstanceGraph read;
    if (!reader.Read32(count) || count > kSubstanceGraphMaxEntries)
        return false;
    read.inputs.resize(count);
    for (SubstanceGraphInput& input : read.inputs)
        if (!reader.Read32(input.uid) || !reader.Read32(input.type) || input.type > kSubstanceGraphImage)
            return false;
    if (!reader.Read32(count) || count > kSubstanceGraphMaxEntries)
        return false;
    read.outputs.resize(count);
    for (SubstanceGraphOutput& output : read.outputs)
    {
        uint8_t mipmaps = 0;
        if (!reader.Read32(output.uid) || !reader.Read16(output.width) || !reader.Read16(output.height) || !reader.Read(&mipmaps, 1))
            return false;
        if (!SideFits(output.width) || !SideFits(output.height) || mipmaps > 1)
            return false;
        output.mipmaps = mipmaps == 1;
    }
    if (!reader.AtEnd())
        return false;
    graph = read;
    return true;
}

int SubstanceMipCount(int width, int height, bool mipmaps)
{
    if (!mipmaps)
        return 1;
    int levels = 1;
    for (int side = std::max(width, height); side > 1; side /= 2)
        ++levels;
    return levels;
}

size_t SubstanceOutputByteCount(int width, int height, int mipCount)
{
    size_t bytes = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        bytes += size_t(width) * size_t(height) * 4u;
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return bytes;
}

int32_t SubstanceGeneratorSeed(double componentSum)
{
    return int32_t(std::floor(componentSum * 256.0 + 0.5));
}

void GenerateSubstanceLevel(int32_t seed, uint32_t uid, int width, int height, uint8_t* rgba)
{
    const uint8_t seedByte = uint8_t(uint32_t(seed) & 255u);
    const uint8_t uidByte = uint8_t(uid & 255u);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t green = uint8_t((256 * y / height + uidByte) & 255);
        for (int x = 0; x < width; ++x)
        {
            rgba[0] = uint8_t((256 * x / width + seedByte) & 255);
            rgba[1] = green;
            rgba[2] = ((x / 8 + y / 8) % 2 == 0) ? seedByte : uint8_t(255 - seedByte);
            rgba[3] = 255;
            rgba += 4;
        }
    }
}

void GenerateSubstanceOutput(int32_t seed, uint32_t uid, int width, int height, int mipCount, uint8_t* rgba)
{
    for (int level = 0; level < mipCount; ++level)
    {
        GenerateSubstanceLevel(seed, uid, width, height, rgba);
        rgba += size_t(width) * size_t(height) * 4u;
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
}
