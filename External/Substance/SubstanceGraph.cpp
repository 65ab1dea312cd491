#include "External/Substance/SubstanceGraph.h"

#include "External/Substance/SubstanceBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const uint8_t kMagic[4] = {'T', 'S', 'B', 'L'};
const uint32_t kVersion = 2;

}

std::vector<uint8_t> WriteSubstanceGraph(const SubstanceGraph& graph)
{
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    SubstancePut32(out, kVersion);
    SubstancePut32(out, uint32_t(graph.inputs.size()));
    for (const SubstanceGraphInput& input : graph.inputs)
    {
        SubstancePut32(out, input.uid);
        SubstancePut32(out, input.type);
        SubstancePut32(out, input.group);
        out.push_back(input.format);
    }
    SubstancePut32(out, uint32_t(graph.outputs.size()));
    for (const SubstanceGraphOutput& output : graph.outputs)
    {
        SubstancePut32(out, output.uid);
        SubstancePut16(out, output.width);
        SubstancePut16(out, output.height);
        out.push_back(output.mipmaps ? 1 : 0);
        SubstancePut32(out, output.group);
        for (const SubstanceGraphChannel& channel : output.channels)
        {
            SubstancePut32(out, channel.source);
            out.push_back(channel.channel);
            SubstancePutFloat(out, channel.levelLow);
            SubstancePutFloat(out, channel.levelHigh);
        }
        out.push_back(output.levels ? 1 : 0);
        out.push_back(output.format);
    }
    return out;
}

bool ReadSubstanceGraph(const uint8_t* bytes, size_t size, SubstanceGraph& graph)
{
    if (bytes == nullptr)
        return false;
    SubstanceByteReader reader(bytes, size);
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
        if (!reader.Read32(input.uid) || !reader.Read32(input.type) || !reader.Read32(input.group) || !reader.Read8(input.format) || input.type > kSubstanceGraphImage)
            return false;
    if (!reader.Read32(count) || count > kSubstanceGraphMaxEntries)
        return false;
    read.outputs.resize(count);
    for (SubstanceGraphOutput& output : read.outputs)
    {
        uint8_t mipmaps = 0;
        uint8_t levels = 0;
        if (!reader.Read32(output.uid) || !reader.Read16(output.width) || !reader.Read16(output.height) || !reader.Read8(mipmaps) ||
            !reader.Read32(output.group))
            return false;
        for (SubstanceGraphChannel& channel : output.channels)
            if (!reader.Read32(channel.source) || !reader.Read8(channel.channel) || !reader.ReadFloat(channel.levelLow) ||
                !reader.ReadFloat(channel.levelHigh) || channel.channel > 3 || !std::isfinite(channel.levelLow) || !std::isfinite(channel.levelHigh))
                return false;
        if (!reader.Read8(levels) || !reader.Read8(output.format) || !SubstanceGraphSideFits(output.width) || !SubstanceGraphSideFits(output.height) || mipmaps > 1 || levels > 1)
            return false;
        output.mipmaps = mipmaps == 1;
        output.levels = levels == 1;
    }
    if (!reader.AtEnd())
        return false;
    graph = read;
    return true;
}

bool SubstanceGraphSideFits(int side)
{
    return side >= 1 && side <= kSubstanceGraphMaxSide;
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

namespace
{
uint8_t ApplyLevels(const SubstanceGraphChannel& channel, uint8_t value)
{
    const double mapped = (channel.levelLow + (double(channel.levelHigh) - channel.levelLow) * (value / 255.0)) * 255.0;
    return uint8_t(std::floor(std::min(std::max(mapped, 0.0), 255.0) + 0.5));
}

// The one source an output copies channel for channel without levels (its own UID or another's);
// 0 when its channels are rearranged or mapped.
uint32_t DirectSource(const SubstanceGraphOutput& output)
{
    const uint32_t source = output.channels[0].source != 0 ? output.channels[0].source : output.uid;
    for (int entry = 0; entry < 4; ++entry)
        if ((output.channels[entry].source != 0 ? output.channels[entry].source : output.uid) != source || output.channels[entry].channel != entry)
            return 0;
    return output.levels ? 0 : source;
}
}

void GenerateLinkedSubstanceOutput(int32_t seed, const SubstanceGraphOutput& output, int mipCount, uint8_t* rgba)
{
    if (const uint32_t source = DirectSource(output))
    {
        GenerateSubstanceOutput(seed, source, output.width, output.height, mipCount, rgba);
        return;
    }
    int width = output.width;
    int height = output.height;
    // Each source is generated once a level, however many channels it feeds.
    std::vector<uint8_t> sources[4];
    uint32_t sourceUids[4] = {};
    for (int level = 0; level < mipCount; ++level)
    {
        const size_t texels = size_t(width) * size_t(height);
        int generated = 0;
        for (int entry = 0; entry < 4; ++entry)
        {
            const SubstanceGraphChannel& channel = output.channels[entry];
            const uint32_t uid = channel.source != 0 ? channel.source : output.uid;
            int slot = 0;
            while (slot < generated && sourceUids[slot] != uid)
                ++slot;
            if (slot == generated)
            {
                sourceUids[slot] = uid;
                sources[slot].resize(texels * 4);
                GenerateSubstanceLevel(seed, uid, width, height, sources[slot].data());
                ++generated;
            }
            const std::vector<uint8_t>& source = sources[slot];
            for (size_t texel = 0; texel < texels; ++texel)
            {
                const uint8_t value = source[texel * 4 + channel.channel];
                rgba[texel * 4 + size_t(entry)] = output.levels ? ApplyLevels(channel, value) : value;
            }
        }
        rgba += texels * 4;
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
}
