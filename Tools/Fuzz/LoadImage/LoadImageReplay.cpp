// Without libFuzzer: replays the seeds (PNG and JPEG files the engine's own encoders make of small
// textures of several sides and formats, and some truncations of each) or every file of a corpus
// folder through the image loader's fuzz target, or (--write-corpus) writes the seeds.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tools/Fuzz/FuzzReplay.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The PNG (quality 0) or JPEG file of a texture of the size and format, its pixels a pattern.
std::vector<uint8_t> Encoded(int width, int height, TextureFormat format, int jpegQuality)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    texture->Reset();
    std::vector<uint8_t> file;
    if (texture->InitTexture(width, height, format, 0))
    {
        uint8_t* pixels = texture->GetWritableImageData();
        for (uint32_t i = 0; i < texture->GetRawImageDataSize(); ++i)
            pixels[i] = uint8_t(i * 17 + i / 7);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        if (jpegQuality == 0 ? texture->EncodeToPNG(bytes) : texture->EncodeToJPG(bytes, jpegQuality))
            file.assign(bytes.begin(), bytes.end());
    }
    DestroySingleObject(texture);
    return file;
}

std::vector<std::vector<uint8_t>> Seeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    const int sides[][2] = {{1, 1}, {5, 3}, {16, 16}, {33, 7}};
    for (const auto& side : sides)
        for (const TextureFormat format : {kTexFormatRGBA32, kTexFormatRGB24, kTexFormatAlpha8})
            for (const int quality : {0, 75})
            {
                const std::vector<uint8_t> whole = Encoded(side[0], side[1], format, quality);
                if (whole.empty())
                    continue;
                seeds.push_back(whole);
                for (const size_t cut : {whole.size() / 3, whole.size() / 2, whole.size() - 1})
                    seeds.emplace_back(whole.begin(), whole.begin() + cut);
            }
    return seeds;
}
}

int main(int argc, char** argv)
{
    return RunSeededReplayProgram(argc, argv, Seeds);
}
