// A game's Assets/ as the data builder stores them: images become textures with their pixels (the
// bottom row first), mip maps and settings, shader sources become shaders, text files text
// assets, all in the first scene's shared assets, preloaded with it, and a scene's
// {"asset": "<path>"} refers to them there; assets in resources folders go into the resources file
// and the resource manager's table instead; a mistake in an asset or a reference stops the build
// with a line naming the file.

#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/Images/ImageEncoding.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Preload/ResourceManager.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <png.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace GameBuilder;

// A 4 x 2 PNG, the top row first as PNG stores it: red, green, blue, half-transparent white over
// black, yellow, cyan, magenta.
const uint8_t kTilePixels[2][4][4] = {
    {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}},
    {{0, 0, 0, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}},
};

// Writes the image twice through libpng's simplified API. The first call has a null buffer and
// just reports the needed size; the second fills a string of that size. A row stride of 0 means
// tightly packed rows, which kTilePixels has.
std::string TilePNG()
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, kTilePixels, 0, nullptr));
    std::string bytes(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, &bytes[0], &size, 0, kTilePixels, 0, nullptr));
    // The second call sets size to the bytes really written, so the string is cut to that and no
    // padding follows the PNG.
    bytes.resize(size);
    return bytes;
}

// An 8 x 8 JPEG of one colour.
std::string PlainJPEG()
{
    // 8 x 8 pixels of three bytes make 192 bytes with no row padding, which is why the image
    // reference below takes a stride of 24.
    std::vector<uint8_t> pixels(8 * 8 * 3);
    for (size_t i = 0; i < pixels.size(); i += 3)
    {
        pixels[i] = 200;
        pixels[i + 1] = 100;
        pixels[i + 2] = 50;
    }
    ImageReference image(8, 8, 8 * 3, kTexFormatRGB24, pixels.data());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // JPEG is lossy, so the cases check this image's size, format and settings and leave its
    // colours alone. Exact pixel checks belong to the PNG.
    EXPECT_TRUE(EncodeImageToJPG(image, bytes, 100));
    return std::string(bytes.begin(), bytes.end());
}

// The declared name, Custom/Flat, differs from the path, Shaders/Flat.shader. A scene must use the
// path, while the loaded shader answers with the declared name, so a mix-up of the two shows.
const char* const kFlatShader = "Shader \"Custom/Flat\" {\n"
                                "    Properties { _MainTex (\"Albedo\", 2D) = \"white\" {} }\n"
                                "    SubShader { Pass { } }\n"
                                "}\n";

// The material's id of 1 is also the local identifier by which the persistent manager case looks
// it up in level0. Both references are paths under Assets/, without that folder's name.
const char* const kAssetsScene = R"({"objects": [
    {"class": "Material", "id": 1, "m_Name": "Tiles", "m_Shader": {"asset": "Shaders/Flat.shader"},
     "m_SavedProperties": {"m_TexEnvs": [{"first": {"name": "_MainTex"}, "second": {"m_Texture": {"asset": "Textures/Tile.png"}}}]}}
]})";

// A game's list and its assets, without its scene.
GameFiles AssetFiles()
{
    // Tile is listed before Photo on purpose of nothing but reading order: identifiers follow the
    // sorted paths, so Flat.shader, Photo.jpg and Tile.png become 2, 3 and 4. Photo's settings
    // leave out wrapMode and filterMode, which lets a case check their defaults.
    return {{"game.json", R"({"scenes": ["Main"]})"},
            {"Assets/Shaders/Flat.shader", kFlatShader},
            {"Assets/Textures/Tile.png", TilePNG()},
            {"Assets/Textures/Tile.png.json", R"({"wrapMode": "clamp", "filterMode": "point", "readable": true})"},
            {"Assets/Textures/Photo.jpg", PlainJPEG()},
            {"Assets/Textures/Photo.jpg.json", R"({"mipMaps": false, "anisoLevel": 4, "lightmapFormat": "doubleLDR"})"}};
}

// Fixture for two kinds of case. Those that just read a correct build share one through
// AssetsGame(); those that need their own files write them with WriteGameFile and call RunBuilder.
class GameAssetsTest : public GameFolderTest
{
protected:
    static void SetUpTestSuite() { InitializeBuilderEngine(); }
    // GoogleTest runs this once per suite, and AssetErrorTest inherits it as a suite of its own.
    // That suite makes no shared build, and resetting an empty pointer does nothing.
    static void TearDownTestSuite() { s_AssetsGame.reset(); }

    // Writes the list and assets but no scene; the caller has to add Scenes/Main.json, which
    // game.json names, before running the builder.
    void WriteAssets()
    {
        for (const auto& file : AssetFiles())
            WriteGameFile(file.first, file.second);
    }

    // The assets with the scene that uses them, built for the first case that reads the game and
    // kept for the other.
    static const SharedGameBuild& AssetsGame()
    {
        // Built on first use, so whichever reading case runs first pays for it and either can run
        // alone. Cases must not change the shared folder, as the other one reads the same files.
        if (s_AssetsGame == nullptr)
        {
            GameFiles files = AssetFiles();
            files.emplace_back("Scenes/Main.json", kAssetsScene);
            s_AssetsGame = std::make_unique<SharedGameBuild>(files);
        }
        return *s_AssetsGame;
    }

    // The object of the local identifier in the data folder's file, read into a new object of the class.
    template<class T>
    T* ReadStored(SerializedFile& file, int64_t localIdentifier)
    {
        // The class comes from T, not from the file, so the caller must know what the identifier
        // holds; a wrong T would make the cast and the read disagree. The object is made with
        // instance ID 0, outside any persistent manager, and the caller has to destroy it.
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        // Gives the fields their default values before the read fills them from the file.
        object->Reset();
        const TypeTree* storedTree = nullptr;
        bool usedSafeRead = true;
        file.ReadObject(localIdentifier, 0, false, &storedTree, &usedSafeRead, static_cast<Object&>(*object));
        return object;
    }

private:
    static std::unique_ptr<SharedGameBuild> s_AssetsGame;
};

std::unique_ptr<SharedGameBuild> GameAssetsTest::s_AssetsGame;

bool SameColor(const ColorRGBAf& color, int r, int g, int b, int a)
{
    // Channels come back as floats, so they are scaled and rounded before comparing: an alpha
    // stored as 128 reads as about 0.50196, and times 255 rounds to 128 again.
    return std::lround(color.r * 255) == r && std::lround(color.g * 255) == g && std::lround(color.b * 255) == b && std::lround(color.a * 255) == a;
}

TEST_F(GameAssetsTest, ImagesAndShadersAreStoredInTheFirstScenesSharedAssets)
{
    const SharedGameBuild& game = AssetsGame();
    ASSERT_EQ(0, game.Result().exitCode) << game.Result().output;

    SerializedFile* file = new SerializedFile();
    ASSERT_EQ(SerializedFile::kOpened, file->OpenForReading((game.DataFolder() + "/sharedassets0.assets").c_str(), 4096, 0, 0, -1));
    // One preload list at identifier 1 and three assets from 2 up. A settings file stored as an
    // asset by mistake would raise the count and shift the identifiers read below.
    ASSERT_EQ(4u, file->GetObjects().size()) << "the preload list and the three assets, not the settings files";

    // The assets take identifiers from 2 in the order of their paths.
    Shader* shader = ReadStored<Shader>(*file, 2);
    Texture2D* photo = ReadStored<Texture2D>(*file, 3);
    Texture2D* tile = ReadStored<Texture2D>(*file, 4);
    PreloadData* preload = ReadStored<PreloadData>(*file, 1);

    // ReadStored just reads the fields, so the load step is run by hand here before the shader is
    // asked for its name.
    shader->AwakeFromLoad(kPersistentManagerAwakeFromLoad);
    EXPECT_STREQ("Custom/Flat", shader->GetName());

    EXPECT_STREQ("Tile", tile->GetName());
    EXPECT_EQ(4, tile->GetDataWidth());
    EXPECT_EQ(2, tile->GetDataHeight());
    EXPECT_EQ(kTexFormatRGBA32, tile->GetTextureFormat());
    EXPECT_EQ(3, tile->CountDataMipmaps()) << "4 x 2, 2 x 1, 1 x 1";
    EXPECT_TRUE(tile->GetIsReadable());
    // The tile's settings say clamp and point, stored as 1 and 0. Photo names neither and is
    // expected further down with 0 and 1, repeat and bilinear, so the two images together cover
    // set and default values.
    EXPECT_EQ(1, tile->GetSettings().m_WrapMode);
    EXPECT_EQ(0, tile->GetSettings().m_FilterMode);
    EXPECT_EQ(kTexUsageNone, tile->GetUsageMode());
    for (int x = 0; x < 4; ++x)
    {
        for (int y = 0; y < 2; ++y)
        {
            // The texture's row 0 is the bottom one while the PNG array starts at the top, hence 1
            // - y: pixel (0, 0) must be the black of the second row, and (3, 1) the
            // half-transparent white of the first.
            const uint8_t* want = kTilePixels[1 - y][x];
            EXPECT_TRUE(SameColor(tile->GetPixel(0, x, y), want[0], want[1], want[2], want[3])) << x << ", " << y;
        }
    }

    EXPECT_STREQ("Photo", photo->GetName());
    EXPECT_EQ(kTexFormatRGB24, photo->GetTextureFormat());
    EXPECT_EQ(8, photo->GetDataWidth());
    // With mipMaps false one level is left, where a full chain for 8 x 8 would have four: 8, 4, 2
    // and 1.
    EXPECT_EQ(1, photo->CountDataMipmaps());
    EXPECT_EQ(0, photo->GetSettings().m_WrapMode);
    EXPECT_EQ(1, photo->GetSettings().m_FilterMode);
    EXPECT_EQ(4, photo->GetSettings().m_Aniso);
    EXPECT_FALSE(photo->GetIsReadable());
    EXPECT_EQ(kTexUsageLightmapDoubleLDR, photo->GetUsageMode());

    // Three entries against four objects in the file: the list holds the assets and does not count
    // itself.
    ASSERT_EQ(3u, preload->GetAssets().size());
    for (Object* object : {static_cast<Object*>(shader), static_cast<Object*>(photo), static_cast<Object*>(tile), static_cast<Object*>(preload)})
        DestroySingleObject(object);
    file->Release();
}

TEST_F(GameAssetsTest, ASceneMaterialReachesItsShaderAndTextureThroughThePersistentManager)
{
    const SharedGameBuild& game = AssetsGame();
    ASSERT_EQ(0, game.Result().exitCode) << game.Result().output;

    // The read manager must exist before the persistent manager loads through it, and must outlive
    // it. The inner block ends the persistent manager's life before DestroyAsyncReadManager runs.
    CreateAsyncReadManager();
    {
        PathNamePersistentManager manager(game.DataFolder().c_str());
        PPtr<Tolva::Material> reference;
        reference.SetInstanceID(manager.GetInstanceIDFromPathAndFileID((game.DataFolder() + "/level0").c_str(), 1));
        // Nothing is loaded until here: converting the reference to a pointer makes the manager
        // read the material from level0. Its shader and texture are then reached through
        // references into the shared assets file.
        Tolva::Material* material = reference;
        ASSERT_NE(nullptr, material);
        ASSERT_NE(nullptr, material->GetShader());
        EXPECT_STREQ("Custom/Flat", material->GetShader()->GetName());
        Texture2D* texture = dynamic_cast<Texture2D*>(static_cast<Object*>(material->GetTexture("_MainTex")));
        ASSERT_NE(nullptr, texture);
        EXPECT_STREQ("Tile", texture->GetName());
        // Row 1 is the top row of the two, so its first pixel is the PNG's first, red.
        EXPECT_TRUE(SameColor(texture->GetPixel(0, 0, 1), 255, 0, 0, 255));
        // All the IDs are taken before anything is destroyed, since the shader and texture are
        // reached through the material, which goes first.
        std::vector<int> loaded = {material->GetInstanceID(), material->GetShader()->GetInstanceID(), texture->GetInstanceID()};
        for (int instanceID : loaded)
            DestroySingleObject(Object::IDToPointer(instanceID));
    }
    DestroyAsyncReadManager();
}

TEST_F(GameAssetsTest, AShaderFindsTheGamesShadersItsDependencyEntriesName)
{
    WriteGameFile("game.json", R"({"scenes": ["Main"]})");
    // Programs the device in use runs, so that neither falls back to the error shader.
    const std::string programs = "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } }";
    // One entry names a shader the game declares and the other a name no shader here has. The
    // build must still succeed, so an unmatched name is left out rather than reported.
    WriteGameFile("Assets/Shaders/Leaves.shader", "Shader \"Custom/Leaves\" {\n"
                                                  "    SubShader { Pass { " + programs + " } }\n"
                                                  "    Dependency \"BillboardShader\" = \"Custom/LeavesBillboard\"\n"
                                                  "    Dependency \"AddPassShader\" = \"Custom/Nowhere\"\n"
                                                  "}\n");
    // In path order '.' sorts before 'B', so Leaves.shader gets 2 and this one 3. The dependency
    // therefore points to an object later in the file than the shader that names it.
    WriteGameFile("Assets/Shaders/LeavesBillboard.shader", "Shader \"Custom/LeavesBillboard\" { SubShader { Pass { " + programs + " } } }\n");
    WriteGameFile("Scenes/Main.json", R"({"objects": []})");
    const BuildResult result = RunBuilder();
    ASSERT_EQ(0, result.exitCode) << result.output;

    CreateAsyncReadManager();
    std::vector<int> loaded;
    {
        // The assets take identifiers from 2 in the order of their paths.
        PathNamePersistentManager manager(DataFolder().c_str());
        PPtr<Shader> reference;
        reference.SetInstanceID(manager.GetInstanceIDFromPathAndFileID((DataFolder() + "/sharedassets0.assets").c_str(), 2));
        Shader* leaves = reference;
        // Null is checked at each step and the checks are EXPECTs, so a failure does not return
        // early and the objects and the read manager are still cleaned up.
        Shader* billboard = leaves != nullptr ? leaves->GetDependency(TolvaStr("BillboardShader")) : nullptr;
        EXPECT_TRUE(leaves != nullptr && leaves->GetDependencies().size() == 1u) << "only the game's shader that is named";
        EXPECT_TRUE(billboard != nullptr && billboard->GetDeclaredName() == "Custom/LeavesBillboard");
        EXPECT_TRUE(leaves != nullptr && leaves->GetDependency(TolvaStr("AddPassShader")) == nullptr);
        for (Shader* shader : {leaves, billboard})
            if (shader != nullptr)
                loaded.push_back(shader->GetInstanceID());
    }
    for (int instanceID : loaded)
        DestroySingleObject(Object::IDToPointer(instanceID));
    DestroyAsyncReadManager();
}

TEST_F(GameAssetsTest, AssetsInResourcesFoldersAreInTheResourcesFileByTheirLowerCasePathBelowTheFolder)
{
    WriteGameFile("game.json", R"({"scenes": ["Main"]})");
    // The scene refers to a resource by its path under Assets/, just like another asset, and not
    // by its resource path, which would be "tile".
    WriteGameFile("Scenes/Main.json", R"({"objects": [{"class": "Material", "id": 1, "m_Name": "Uses",
        "m_SavedProperties": {"m_TexEnvs": [{"first": {"name": "_MainTex"}, "second": {"m_Texture": {"asset": "Levels/Resources/Tile.png"}}}]}}]})");
    WriteGameFile("Assets/Levels/Resources/Tile.png", TilePNG());
    // The folder's whole name has to be Resources. MyResources merely ends with it, so this file
    // belongs in the shared assets.
    WriteGameFile("Assets/MyResources/Other.txt", "not a resource");
    // The length of 10 is given because the text holds a zero byte (4 + 1 + 5); without it the
    // string would end after "line".
    WriteGameFile("Assets/Resources/Notes/Intro.bytes", std::string("line\0after", 10));
    WriteGameFile("Assets/Textures/Tile.png", TilePNG());
    const BuildResult result = RunBuilder();
    ASSERT_EQ(0, result.exitCode) << result.output;

    SerializedFile* shared = new SerializedFile();
    ASSERT_EQ(SerializedFile::kOpened, shared->OpenForReading((DataFolder() + "/sharedassets0.assets").c_str(), 4096, 0, 0, -1));
    EXPECT_EQ(3u, shared->GetObjects().size()) << "the preload list, Other.txt and Textures/Tile.png";
    shared->Release();

    CreateAsyncReadManager();
    {
        PathNamePersistentManager manager(DataFolder().c_str());
        int slot = 0;
        // The manager's place in the context's class table gives its identifier in
        // globalgamemanagers, counted from 1: slot 0 is object 1. The loop has no end check and
        // relies on ResourceManager being in the table.
        while (GetManagerContext().m_ManagerClassIDs[slot] != ResourceManager::GetClassIDStatic())
            ++slot;
        PPtr<ResourceManager> table;
        table.SetInstanceID(manager.GetInstanceIDFromPathAndFileID((DataFolder() + "/globalgamemanagers").c_str(), slot + 1));
        ASSERT_NE(nullptr, static_cast<ResourceManager*>(table));
        std::vector<std::pair<std::string, std::string>> entries;   // path, the asset's name
        std::vector<int> loaded = {table.GetInstanceID()};
        for (const auto& entry : table->m_Container)
        {
            Object* asset = entry.second;
            ASSERT_NE(nullptr, asset) << entry.first.c_str();
            entries.emplace_back(entry.first.c_str(), static_cast<NamedObject*>(asset)->GetName());
            loaded.push_back(asset->GetInstanceID());
        }
        // The comparison includes the order. By asset path Levels/Resources/Tile.png would come
        // first, but the table is expected to run by resource path, "notes/intro" before "tile".
        const std::vector<std::pair<std::string, std::string>> expected = {{"notes/intro", "Intro"}, {"tile", "Tile"}};
        EXPECT_EQ(expected, entries);
        // The lookup is made with capitals although the stored key is lower-case, so it must
        // ignore case. The result is a first and past-the-end pair, equal when nothing matches.
        const auto note = table->GetPathRange("Notes/Intro");
        ASSERT_TRUE(note.first != note.second);
        TextAsset* text = dynamic_cast<TextAsset*>(static_cast<Object*>(note.first->second));
        ASSERT_NE(nullptr, text);
        EXPECT_EQ(std::string("line\0after", 10), std::string(text->GetScript().c_str(), text->GetScript().size()));
        Texture2D* tile = dynamic_cast<Texture2D*>(static_cast<Object*>(table->GetPathRange("tile").first->second));
        ASSERT_NE(nullptr, tile);
        EXPECT_EQ(4, tile->GetDataWidth());
        for (int instanceID : loaded)
            DestroySingleObject(Object::IDToPointer(instanceID));
    }
    DestroyAsyncReadManager();
}

struct AssetErrorCase
{
    const char* name;
    const char* settingsText;   // Assets/Textures/Tile.png.json
    const char* sceneText;
    // Compared whole with the builder's last output line, so a change to a message's wording or
    // position must be made here too.
    const char* expectedError;
};

// Each row has one fault: rows with a bad reference use empty settings, and rows with bad settings
// use an empty scene. Positions are line:column from 1. In the material rows column 57 is the
// brace that opens the reference, reported for a wrong class, and 67 is the value after "asset",
// reported for a bad path.
const AssetErrorCase kAssetErrorCases[] = {
    {"MissingAsset", R"({})", R"({"objects": [{"class": "Material", "id": 1, "m_Shader": {"asset": "Shaders/Lit.shader"}}]})",
     "Scenes/Main.json:1:67: no asset \"Shaders/Lit.shader\" in the game's Assets/ (an asset is referred to as {\"asset\": \"<path under Assets/>\"})"},
    {"PathWithTheFolder", R"({})", R"({"objects": [{"class": "Material", "id": 1, "m_Shader": {"asset": "Assets/Shaders/Flat.shader"}}]})",
     "Scenes/Main.json:1:67: no asset \"Assets/Shaders/Flat.shader\" in the game's Assets/ (an asset is referred to as {\"asset\": \"<path under Assets/>\"})"},
    {"NotAPath", R"({})", R"({"objects": [{"class": "Material", "id": 1, "m_Shader": {"asset": 7}}]})",
     "Scenes/Main.json:1:67: an asset is referred to as {\"asset\": \"<path under Assets/>\"}"},
    {"AssetOfAnotherClass", R"({})", R"({"objects": [{"class": "Material", "id": 1, "m_Shader": {"asset": "Textures/Tile.png"}}]})",
     "Scenes/Main.json:1:57: reference to a Texture2D where a Shader is wanted"},
    {"UnknownSetting", R"({"wrap": "clamp"})", R"({"objects": []})",
     "Assets/Textures/Tile.png.json:1:2: unknown key \"wrap\" (an image's settings: wrapMode, filterMode, anisoLevel, mipMaps, readable, lightmapFormat)"},
    {"UnknownLightmapFormat", R"({"lightmapFormat": "HDR"})", R"({"objects": []})",
     "Assets/Textures/Tile.png.json:1:20: \"lightmapFormat\" is one of \"none\", \"doubleLDR\", \"RGBM\""},
    {"UnknownWrapMode", R"({"wrapMode": "mirror"})", R"({"objects": []})",
     "Assets/Textures/Tile.png.json:1:14: \"wrapMode\" is one of \"repeat\", \"clamp\""},
    {"MipMapsNotABoolean", R"({"mipMaps": 1})", R"({"objects": []})", "Assets/Textures/Tile.png.json:1:13: \"mipMaps\" is true or false"},
};

class AssetErrorTest : public GameAssetsTest, public testing::WithParamInterface<AssetErrorCase>
{
};

TEST_P(AssetErrorTest, NamesTheFileAndTheFaultAndLeavesTheDataFolderAsItWas)
{
    WriteAssets();
    // Written after WriteAssets so that the case's settings replace the correct ones for the same
    // image.
    WriteGameFile("Assets/Textures/Tile.png.json", GetParam().settingsText);
    WriteGameFile("Scenes/Main.json", GetParam().sceneText);
    // The old data folder has to be in place before the builder runs; a failed build must then
    // leave it as it was, which the last check confirms.
    ASSERT_TRUE(PlaceOldDataFolder());
    const BuildResult result = RunBuilder();
    EXPECT_EQ(1, result.exitCode);
    EXPECT_EQ(GetParam().expectedError, result.LastLine()) << result.output;
    EXPECT_TRUE(OldDataFolderIsUntouched());
}

// The row's name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Assets, AssetErrorTest, testing::ValuesIn(kAssetErrorCases),
                         [](const testing::TestParamInfo<AssetErrorCase>& info) { return std::string(info.param.name); });
}
