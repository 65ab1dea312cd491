// Large textures keep their pixels in the resource file beside their serialized file when the
// game asks for it: the object then holds no pixels and names the file, the offset and the size.

#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Images/ImageEncoding.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <vector>

namespace
{
using namespace GameBuilder;

// A side x side PNG whose RGBA bytes run 0, 1, 2, ... from the image's first row.
std::string CountingPNG(int side)
{
    std::vector<uint8_t> pixels(size_t(side) * side * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i);
    ImageReference image(side, side, side * 4, kTexFormatRGBA32, pixels.data());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    EXPECT_TRUE(EncodeImageToPNG(image, bytes));
    return std::string(bytes.begin(), bytes.end());
}

class TextureStreamDataTest : public GameFolderTest
{
protected:
    static void SetUpTestSuite() { InitializeBuilderEngine(); }

    void WriteGame(const std::string& option)
    {
        WriteGameFile("game.json", R"({"scenes": ["Main"])" + option + "}");
        WriteGameFile("Scenes/Main.json", R"({"objects": []})");
        WriteGameFile("Assets/Big.png", CountingPNG(16));                 // 1,024 bytes
        WriteGameFile("Assets/Big.png.json", R"({"mipMaps": false})");
        WriteGameFile("Assets/Kept.png", CountingPNG(16));                // readable: stays in the object
        WriteGameFile("Assets/Kept.png.json", R"({"mipMaps": false, "readable": true})");
        WriteGameFile("Assets/Small.png", CountingPNG(8));                // 256 bytes: below the threshold
        WriteGameFile("Assets/Small.png.json", R"({"mipMaps": false})");
    }
    // The stored texture's byte count of pixels in the object and its stream data.
    static void ReadStored(SerializedFile& file, int64_t localIdentifier, uint32_t& byteCount, StreamingInfo& stream)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        texture->Reset();
        const TypeTree* tree = nullptr;
        bool safe = true;
        file.ReadObject(localIdentifier, 0, false, &tree, &safe, static_cast<Object&>(*texture));
        stream = texture->GetStreamData();
        byteCount = texture->GetSharedData() != nullptr && texture->GetSharedData()->data != nullptr ? texture->GetStorageMemorySize() : 0;
        DestroySingleObject(texture);
    }
};
}

TEST_F(TextureStreamDataTest, LargeUnreadableTexturesKeepTheirPixelsInTheResourceFile)
{
    WriteGame(R"(, "streamTexturesFrom": 1024)");
    const BuildResult result = RunBuilder();
    ASSERT_EQ(0, result.exitCode) << result.output;

    ASSERT_TRUE(OutputFileExists("sharedassets0.assets.resS"));
    const std::string resource = ReadOutputFile("sharedassets0.assets.resS");
    ASSERT_EQ(1024u, resource.size()) << "only Big's pixels";
    // The image's rows as they were encoded (the encoder and the decoder both keep the engine's
    // bottom-first order).
    for (size_t i = 0; i < resource.size(); ++i)
        ASSERT_EQ(uint8_t(i), uint8_t(resource[i])) << i;

    SerializedFile* file = new SerializedFile();
    ASSERT_EQ(SerializedFile::kOpened, file->OpenForReading((DataFolder() + "/sharedassets0.assets").c_str(), 4096, 0, 0, -1));
    // The assets take identifiers from 2 in the order of their paths: Big, Kept, Small.
    uint32_t bytes = 0;
    StreamingInfo stream;
    ReadStored(*file, 2, bytes, stream);
    EXPECT_EQ("sharedassets0.assets.resS", std::string(stream.path.c_str()));
    EXPECT_EQ(0u, stream.offset);
    EXPECT_EQ(1024u, stream.size);
    for (int64_t identifier : {3, 4})
    {
        ReadStored(*file, identifier, bytes, stream);
        EXPECT_TRUE(stream.path.empty()) << identifier;
        EXPECT_EQ(0u, stream.size) << identifier;
        EXPECT_NE(0u, bytes) << identifier;
    }
    file->Release();
}

TEST_F(TextureStreamDataTest, WithoutTheKeyNoResourceFileIsWrittenAndAMalformedKeyStopsTheBuild)
{
    WriteGame("");
    ASSERT_EQ(0, RunBuilder().exitCode);
    EXPECT_FALSE(OutputFileExists("sharedassets0.assets.resS"));

    for (const char* value : {"0", "\"big\"", "1.5"})
    {
        SCOPED_TRACE(value);
        WriteGame(std::string(R"(, "streamTexturesFrom": )") + value);
        const BuildResult result = RunBuilder();
        EXPECT_NE(0, result.exitCode);
        EXPECT_EQ("game.json:1:44: \"streamTexturesFrom\" is a byte count of at least 1", result.LastLine()) << result.output;
    }
}
