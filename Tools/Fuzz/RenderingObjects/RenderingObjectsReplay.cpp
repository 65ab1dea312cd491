// Without libFuzzer: replays the seeds (serialized files of textures of several formats and sides
// and of a compressed mesh, made with the engine's own classes and writers, every truncation of
// them and hostile words over their first fields) through the fuzz target, replays every file of
// a corpus folder, or (--write-corpus) writes the seeds and the files that once broke the readers.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tools/Fuzz/FuzzReplay.h"
#include "Tools/Fuzz/SerializedSeedFile.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace W = SerializedFileWriter;

std::vector<uint8_t> StoredBytes(Object& object)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(object, bytes, kNoTransferInstructionFlags);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The stored form of a texture "seed" of the size and format, its pixels a byte pattern.
std::vector<uint8_t> StoredTexture(int width, int height, TextureFormat format, int flags)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    texture->Reset();
    texture->SetName("seed");
    std::vector<uint8_t> stored;
    if (texture->InitTexture(width, height, format, flags))
    {
        uint8_t* pixels = texture->GetWritableImageData();
        for (uint32_t i = 0; i < texture->GetRawImageDataSize(); ++i)
            pixels[i] = uint8_t(i * 13 + 7);
        stored = StoredBytes(*texture);
    }
    DestroySingleObject(texture);
    return stored;
}

// A compressed quad of two triangles.
std::vector<uint8_t> StoredMesh(int compression)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    mesh->Reset();
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(positions, 4);
    mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
    mesh->SetMeshCompression(compression);
    std::vector<uint8_t> stored = StoredBytes(*mesh);
    DestroySingleObject(mesh);
    return stored;
}

// A serialized file holding the objects, by class ID, with local identifiers from 1.
std::vector<uint8_t> FileOf(const std::vector<std::pair<int, std::vector<uint8_t>>>& objects)
{
    std::vector<W::Object> stored;
    int64_t id = 1;
    for (const auto& object : objects)
    {
        W::Object entry;
        entry.localIdentifierInFile = id++;
        entry.typeID = object.first;
        entry.classID = int16_t(object.first);
        entry.data = object.second;
        stored.push_back(entry);
    }
    return SerializedSeedFile(stored);
}

void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    if (offset + 4 <= bytes.size())
        std::memcpy(&bytes[offset], &value, 4);
}

// In a stored texture named "seed": width, height and image size, then format, mip count, two
// flags, image count, dimension, four sampler words, usage mode and colour space.
enum { kWidthAt = 8, kImageSizeAt = 16, kFormatAt = 20, kDimensionAt = 36, kUsageModeAt = 56, kColorSpaceAt = 60 };

std::vector<std::vector<uint8_t>> Seeds()
{
    const int mipmapped = Texture2D::kMipmapFlag;
    const std::vector<std::vector<uint8_t>> textures = {
        StoredTexture(6, 6, kTexFormatRGBA32, mipmapped), StoredTexture(10, 6, kTexFormatDXT1, mipmapped),
        StoredTexture(6, 6, kTexFormatETC_RGB4, 0),       StoredTexture(6, 10, kTexFormatEAC8bppA, 0),
        StoredTexture(12, 12, kTexFormatPVRTC_RGB4, 0),   StoredTexture(10, 10, kTexFormatASTC_RGBA_8x8, mipmapped),
        StoredTexture(20, 6, kTexFormatASTC_RGB_6x6, 0),  StoredTexture(5, 3, kTexFormatRGB24, mipmapped),
    };
    std::vector<std::vector<uint8_t>> seeds;
    const uint32_t hostile[] = {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 1000u};
    for (const std::vector<uint8_t>& texture : textures)
    {
        seeds.push_back(FileOf({{Texture2D::GetClassIDStatic(), texture}}));
        for (size_t cut = 0; cut < texture.size(); cut += 11)
            seeds.push_back(FileOf({{Texture2D::GetClassIDStatic(), std::vector<uint8_t>(texture.begin(), texture.begin() + cut)}}));
        for (size_t at = kWidthAt; at <= kColorSpaceAt; at += 4)
            for (const uint32_t value : hostile)
            {
                std::vector<uint8_t> damaged = texture;
                PutWord(damaged, at, value);
                seeds.push_back(FileOf({{Texture2D::GetClassIDStatic(), damaged}}));
            }
    }
    for (const int compression : {0, 1, 3})
    {
        const std::vector<uint8_t> mesh = StoredMesh(compression);
        seeds.push_back(FileOf({{Mesh::GetClassIDStatic(), mesh}}));
        for (size_t cut = 0; cut < mesh.size(); cut += 5)
            seeds.push_back(FileOf({{Mesh::GetClassIDStatic(), std::vector<uint8_t>(mesh.begin(), mesh.begin() + cut)}}));
    }
    return seeds;
}

// Files that once broke the readers: a 6x6 ETC level stored with the 18 bytes its pixels count
// (2 x 2 blocks of 8 bytes hold 32), which was accepted and then padded from 32; valid ETC and
// 8x8 ASTC levels of sides that are not powers of two, which padding read past by whole 4x4
// blocks; a texture storing a dimension, usage mode and colour space outside their enumerations.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Regressions()
{
    std::vector<uint8_t> etc = StoredTexture(6, 6, kTexFormatETC_RGB4, 0);
    // the image data: its count (32), its 32 bytes, then the stream data
    std::vector<uint8_t> counted = {32, 0, 0, 0};
    for (uint32_t i = 0; i < 32; ++i)
        counted.push_back(uint8_t(i * 13 + 7));
    std::vector<uint8_t> pixelCounted;
    for (size_t at = 0; at + counted.size() <= etc.size(); ++at)
        if (std::equal(counted.begin(), counted.end(), etc.begin() + at))
        {
            pixelCounted.assign(etc.begin(), etc.begin() + at);
            const uint8_t count[4] = {18, 0, 0, 0};
            pixelCounted.insert(pixelCounted.end(), count, count + 4);
            pixelCounted.insert(pixelCounted.end(), counted.begin() + 4, counted.begin() + 4 + 18);
            pixelCounted.insert(pixelCounted.end(), 2, 0);   // the alignment behind the data
            pixelCounted.insert(pixelCounted.end(), etc.begin() + at + counted.size(), etc.end());
            PutWord(pixelCounted, kImageSizeAt, 18);
            break;
        }
    std::vector<uint8_t> enumerations = StoredTexture(4, 4, kTexFormatRGBA32, 0);
    PutWord(enumerations, kDimensionAt, 1000);
    PutWord(enumerations, kUsageModeAt, 99);
    PutWord(enumerations, kColorSpaceAt, uint32_t(-7));
    const int texture = Texture2D::GetClassIDStatic();
    return {{"etc-level-counted-by-pixels", FileOf({{texture, pixelCounted}})},
            {"etc-padded-by-blocks", FileOf({{texture, etc}})},
            {"astc-8x8-padded-by-blocks", FileOf({{texture, StoredTexture(10, 10, kTexFormatASTC_RGBA_8x8, 0)}})},
            {"texture-enumerations-out-of-range", FileOf({{texture, enumerations}})}};
}

int WriteCorpus(const std::string& folder)
{
    LLVMFuzzerTestOneInput(nullptr, 0);   // the engine's classes, before the seeds are made
    return WriteSeedsAndRegressions(folder, Seeds(), Regressions());
}
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-corpus") == 0)
        return WriteCorpus(argv[2]);
    return RunSeededReplayProgram(argc, argv, Seeds);
}
