// The built-in shaders: their sources parse, every GLSL program in them compiles with the
// reference GLSL compiler, and the data builder stores them in the built-in resources file where
// the player looks for them.

#include "Tools/PlayerDataFolder/Builder/DefaultResources.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GLSLValidator.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include "External/Win32/GLContextSDL.h"
#include "PlatformDependent/Win/GLContextLevels.h"
#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderParser/ParsedShader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseEntry.h"

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{
using namespace GameBuilder;

std::string SourceText(const char* resourceName)
{
    std::ifstream input(std::string(TOLVA_BUILTIN_SHADERS_FOLDER) + "/" + resourceName, std::ios::binary);
    std::ostringstream text;
    text << input.rdbuf();
    return text.str();
}

struct Expected
{
    const char* resourceName;
    const char* declaredName;
    int passes;
    int platforms = 2;                  // GL core and ES 3; 3 with ES 2.0
    int subShaders = 1;                 // each with the same passes and platforms
    int firstPassVariants = 1;          // keyword variants of the first pass, on each platform
};

const Expected kExpected[] = {
    {"Internal-ErrorShader.shader", "Hidden/Internal-ErrorShader", 1, 3},
    {"Internal-BlitCopy.shader", "Hidden/Internal-BlitCopy", 1, 3},
    {"Internal-Clear.shader", "Hidden/Internal-Clear", 8},
    {"Skybox-6Sided.shader", "Skybox/6 Sided", 6},
    {"Skybox-Cubemap.shader", "Skybox/Cubemap", 1},
    {"Internal-Halo.shader", "Hidden/Internal-Halo", 1},
    {"Sprites-Default.shader", "Sprites/Default", 1},
    {"Internal-GUITexture.shader", "Hidden/Internal-GUITexture", 1},
    {"Internal-GUITextureClip.shader", "Hidden/Internal-GUITextureClip", 1},
    {"Internal-GUITextureClipText.shader", "Hidden/Internal-GUITextureClipText", 1},
    {"Internal-GUITextureBlit.shader", "Hidden/Internal-GUITextureBlit", 1},
    {"Internal-Flare.shader", "Hidden/Internal-Flare", 1},
    {"Internal-DeferredShading.shader", "Hidden/Internal-DeferredShading", 2, 2, 1, 4},
    {"Internal-PrePassLighting.shader", "Hidden/Internal-PrePassLighting", 2, 3},
    {"Internal-DeferredReflections.shader", "Hidden/Internal-DeferredReflections", 2},
    {"Internal-CombineDepthNormals.shader", "Hidden/Internal-CombineDepthNormals", 1, 3},
    {"Internal-CubeBlend.shader", "Hidden/CubeBlend", 1},
    {"Internal-CubeCopy.shader", "Hidden/CubeCopy", 1},
    {"Internal-CubeBlur.shader", "Hidden/CubeBlur", 1},
    {"Internal-SplashShadowCaster.shader", "Hidden/Internal-SplashShadowCaster", 1},
    {"Internal-SplashShadowBlur.shader", "Hidden/Internal-SplashShadowBlur", 2},
    {"Internal-SplashShadowReceiver.shader", "Hidden/Internal-SplashShadowReceiver", 1},
    {"Internal-SplashShadowReceiverSimple.shader", "Hidden/Internal-SplashShadowReceiverSimple", 1},
    {"Internal-PrePassCollectShadows.shader", "Hidden/Internal-PrePassCollectShadows", 1, 3, 2},
    {"Camera-DepthNormalTexture.shader", "Hidden/Camera-DepthNormalTexture", 1, 3},
    {"PerformanceTools/FrameDebuggerRenderTargetDisplay.shader", "Hidden/FrameDebuggerRenderTargetDisplay", 1, 3},
    {"Font.shader", "GUI/Text Shader", 1},
    {"Normal-Diffuse.shader", "Diffuse", 1},
    {"TerrainSplatmap-Diffuse-FirstPass.shader", "Nature/Terrain/Diffuse", 1},
    {"TerrainSplatmap-Diffuse-AddPass.shader", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass", 1},
    {"TerrainSplatmap-Standard-FirstPass.shader", "Nature/Terrain/Standard", 1},
    {"TerrainSplatmap-Standard-AddPass.shader", "Hidden/TerrainEngine/Splatmap/Standard-AddPass", 1},
    {"TerrainEngine-BillboardTree.shader", "Hidden/TerrainEngine/BillboardTree", 1},
    {"TerrainEngine-Details-BillboardWavingDoublePass.shader", "Hidden/TerrainEngine/Details/BillboardWavingDoublePass", 1},
    {"TerrainEngine-Details-Vertexlit.shader", "Hidden/TerrainEngine/Details/Vertexlit", 1},
    {"TerrainEngine-Details-WavingDoublePass.shader", "Hidden/TerrainEngine/Details/WavingDoublePass", 1},
    {"UI-Default.shader", "UI/Default", 1},
};

// Every built-in shader's programs: one per pass and GL platform.
int ProgramCount()
{
    int programs = 0;
    for (const Expected& expected : kExpected)
        programs += (expected.passes - 1 + expected.firstPassVariants) * expected.platforms * expected.subShaders;
    return programs;
}

// Calls visit with the code of every GLSL stage of every pass of the built-in shaders, stage 0
// for vertex and 4 for fragment code, the vertex code of a pass and platform first; checks that
// each source parses and has the passes it should, both programs of a pass one text of both stages.
void ForEachBuiltinProgram(const std::function<void(const Expected&, int stage, const std::string& code)>& visit)
{
    for (const Expected& expected : kExpected)
    {
        const std::string text = SourceText(expected.resourceName);
        ASSERT_FALSE(text.empty()) << expected.resourceName;
        ShaderErrors errors;
        std::unique_ptr<ParsedShader> parsed = ParseShaderText(text.data(), text.size(), &errors);
        ASSERT_TRUE(parsed) << expected.resourceName;
        EXPECT_TRUE(errors.GetErrors().empty()) << expected.resourceName;
        EXPECT_EQ(expected.declaredName, parsed->name);
        ASSERT_EQ(size_t(expected.subShaders), parsed->subShaders.size()) << expected.resourceName;
        for (const auto& subShader : parsed->subShaders)
        {
            ASSERT_EQ(size_t(expected.passes), subShader->passes.size()) << expected.resourceName;
            for (const auto& pass : subShader->passes)
            {
                ASSERT_EQ(kParsedNormalPass, pass->kind);
                const ParsedNormalPass& normal = static_cast<const ParsedNormalPass&>(*pass);
                ASSERT_TRUE(normal.programs[1] && normal.programs[2]) << expected.resourceName;
                const int variants = pass == subShader->passes.front() ? expected.firstPassVariants : 1;
                const size_t programs = size_t(expected.platforms * variants);
                ASSERT_EQ(programs, normal.programs[1]->subPrograms.size()) << expected.resourceName << ": one for each GL platform and variant";
                ASSERT_EQ(programs, normal.programs[2]->subPrograms.size()) << expected.resourceName << ": one for each GL platform and variant";
                for (size_t program = 0; program < programs; program++)
                {
                    const std::vector<uint8_t>& data = normal.programs[1]->subPrograms[program]->programData;
                    const std::string text(data.begin(), data.end());
                    EXPECT_EQ(data, normal.programs[2]->subPrograms[program]->programData) << "the fragment program repeats the text";
                    visit(expected, 0, GLSLStageCode(text, "VERTEX"));
                    visit(expected, 4, GLSLStageCode(text, "FRAGMENT"));
                }
            }
        }
    }
}

class BuiltinShaderTest : public GameFolderTest
{
protected:
    static void SetUpTestSuite() { InitializeBuilderEngine(); }

    int Validate(const std::string& code, const char* stage, std::string& output) const
    {
        return ValidateGLSL(GameFolder(), code, stage, output);
    }
};

TEST_F(BuiltinShaderTest, EverySourceParsesAndEveryGLSLProgramCompiles)
{
    int compiled = 0;
    ForEachBuiltinProgram([&](const Expected& expected, int stage, const std::string& code) {
        std::string output;
        EXPECT_EQ(0, Validate(code, stage == 0 ? "vert" : "frag", output)) << expected.resourceName << "\n" << code << output;
        ++compiled;
    });
    EXPECT_EQ(2 * ProgramCount(), compiled);  // two stages of each program
}

TEST_F(BuiltinShaderTest, TheValidatorRefusesABrokenProgram)
{
    std::string output;
    EXPECT_NE(0, Validate("#version 150\nvoid main() { gl_Position = undefinedThing; }\n", "vert", output));
}

TEST_F(BuiltinShaderTest, TheBuilderStoresTheShadersAtTheirBuiltinIdentifiers)
{
    WriteGameFile("game.json", R"({"scenes": ["Main"]})");
    WriteGameFile("Scenes/Main.json", R"({"objects": []})");
    const BuildResult result = RunBuilder();
    ASSERT_EQ(0, result.exitCode) << result.output;

    SerializedFile* file = new SerializedFile();
    ASSERT_EQ(SerializedFile::kOpened,
              file->OpenForReading((DataFolder() + "/Resources/tolva default resources").c_str(), 4096, 0, 0, -1));
    const size_t count = sizeof(kExpected) / sizeof(kExpected[0]);
    EXPECT_EQ(count + 2u + 3u + 9u + 3u + 1u + 26u, file->GetObjects().size())
        << "the shaders, the sprite and frame-debugger materials, the built-in font with its texture and material, the primitive meshes "
           "with the light volumes, the three splash images, the spot cookie and the game skin's 26 images";
    for (size_t i = 0; i < count; i++)
    {
        const BuiltinShaderSource& source = kBuiltinShaderSources[i];
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        ASSERT_NE(nullptr, shader);
        const TypeTree* storedTree = nullptr;
        bool usedSafeRead = true;
        file->ReadObject(source.localIdentifier, 0, false, &storedTree, &usedSafeRead, static_cast<Object&>(*shader));
        EXPECT_EQ(SourceText(source.resourceName), std::string(shader->GetScript().c_str())) << source.resourceName;
        shader->AwakeFromLoad(kPersistentManagerAwakeFromLoad);
        const Expected* expected = nullptr;
        for (const Expected& e : kExpected)
            expected = std::string(e.resourceName) == source.resourceName ? &e : expected;
        ASSERT_NE(nullptr, expected);
        EXPECT_STREQ(expected->declaredName, shader->GetName());
        EXPECT_TRUE(shader->IsSupported()) << source.resourceName;
        ASSERT_NE(nullptr, shader->GetShaderImpl());
        EXPECT_EQ(expected->passes, shader->GetShaderImpl()->GetSubShader(0).GetPassCount()) << source.resourceName;
        DestroySingleObject(shader);
    }
    // the splash images: the cube, the word in white on transparent, and the splash's background colour
    struct { int64_t identifier; const char* name; int width, height; } const images[] = {
        {10403, "TolvaSplash-cube.png", 128, 128},
        {10404, "TolvaSplash-text.png", 256, 64},
        {10406, "TolvaSplashBack.png", 16, 16},
        {10001, "Soft.psd", 64, 64},
        {11001, "box", 12, 12},
        {11016, "toggle on", 12, 12},
    };
    for (const auto& image : images)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        const TypeTree* storedTree = nullptr;
        bool usedSafeRead = true;
        file->ReadObject(image.identifier, 0, false, &storedTree, &usedSafeRead, static_cast<Object&>(*texture));
        EXPECT_STREQ(image.name, texture->GetName());
        EXPECT_EQ(image.width, texture->GetDataWidth()) << image.name;
        EXPECT_EQ(image.height, texture->GetDataHeight()) << image.name;
        EXPECT_EQ(kTexFormatRGBA32, texture->GetTextureFormat()) << image.name;
        if (image.identifier == 10001)
        {
            // python3: round(255 * (1 - t) ** 2) with t = ((x + 0.5 - 32) ** 2 + (y + 0.5 - 32) ** 2) / 31 ** 2, 0 for t >= 1
            struct { int x, y, value; } const texels[] = {{32, 32, 255}, {47, 32, 143}, {32, 16, 143}, {55, 40, 31}, {62, 32, 0}, {0, 0, 0}};
            const uint8_t* pixels = texture->GetImageData();
            ASSERT_NE(nullptr, pixels);
            for (const auto& texel : texels)
                for (int channel = 0; channel < 4; ++channel)
                    EXPECT_EQ(texel.value, pixels[(texel.y * 64 + texel.x) * 4 + channel]) << texel.x << "," << texel.y << " channel " << channel;
            EXPECT_EQ(1, texture->GetSettings().m_WrapMode) << "clamped, so a lookup outside the cone reads the black border";
        }
        if (image.identifier >= 11001)
        {
            // Tools/GameSkinImages/make_skin.py: a 2-texel frame around the fill, both opaque.
            const bool box = image.identifier == 11001;
            const uint8_t frame[3] = {uint8_t(box ? 20 : 24), uint8_t(box ? 20 : 24), uint8_t(box ? 24 : 28)};
            const uint8_t fill[3] = {uint8_t(box ? 64 : 60), uint8_t(box ? 64 : 160), uint8_t(box ? 72 : 90)};
            struct { int x, y; bool inFrame; } const texels[] = {{0, 0, true}, {1, 6, true}, {6, 10, true}, {2, 2, false}, {9, 5, false}, {5, 9, false}};
            const uint8_t* pixels = texture->GetImageData();
            ASSERT_NE(nullptr, pixels);
            for (const auto& texel : texels)
            {
                const uint8_t* rgba = pixels + (texel.y * 12 + texel.x) * 4;
                for (int channel = 0; channel < 3; ++channel)
                    EXPECT_EQ((texel.inFrame ? frame : fill)[channel], rgba[channel]) << image.name << " " << texel.x << "," << texel.y;
                EXPECT_EQ(255, rgba[3]) << image.name << " " << texel.x << "," << texel.y;
            }
            EXPECT_EQ(kTexFilterNearest, texture->GetSettings().m_FilterMode) << "the nine-slices keep their frames sharp";
            EXPECT_EQ(1, texture->GetSettings().m_WrapMode);
        }
        if (image.identifier == 10403)
        {
            // The cube's front corner at (64, 64), edges of 56 texels: the top face is the rhombus
            // above the corner (up to y 120), the left and right faces hang below it, down to 8.
            struct { int x, y, grey, alpha; } const texels[] = {
                {64, 90, 255, 255}, {40, 50, 190, 255}, {90, 50, 125, 255}, {5, 5, 255, 0}, {64, 122, 255, 0}, {120, 64, 255, 0}};
            const uint8_t* pixels = texture->GetImageData();
            ASSERT_NE(nullptr, pixels);
            for (const auto& texel : texels)
            {
                const uint8_t* rgba = pixels + (texel.y * 128 + texel.x) * 4;
                EXPECT_EQ(texel.grey, rgba[0]) << texel.x << "," << texel.y;
                EXPECT_EQ(texel.grey, rgba[2]) << texel.x << "," << texel.y;
                EXPECT_EQ(texel.alpha, rgba[3]) << texel.x << "," << texel.y;
            }
        }
        DestroySingleObject(texture);
    }
    file->Release();
}

// The same programs on the machine's GL driver (Mesa's software renderer): each compiles, and the
// vertex and fragment programs of a pass link.
class BuiltinShaderMesaTest : public OffscreenGLTest
{
protected:
    void SetUp() override
    {
        OffscreenGLTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        m_SavedCapsGLES = GetGraphicsCapsGLES();
    }
    void TearDown() override
    {
        gGL = nullptr;
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGLES() = m_SavedCapsGLES;
        OffscreenGLTest::TearDown();
    }

private:
    GraphicsCaps     m_SavedCaps;
    GraphicsCapsGLES m_SavedCapsGLES;
};

TEST_F(BuiltinShaderMesaTest, EveryProgramCompilesAndEveryPassLinksOnTheDriver)
{
    ASSERT_EQ(kGLContextLevelCore45, CreateMasterGLContext(kGLContextLevelCore45, 0));
    ApiGLES api;
    api.Init(kGLContextLevelCore45, GetGLProcAddress);
    GLuint vertex = 0;
    int linked = 0;
    ForEachBuiltinProgram([&](const Expected& expected, int stage, const std::string& code) {
        GLuint shader = api.CreateShader(stage, code.c_str());
        GLint status = 0;
        api.gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
        char log[1024] = {0};
        api.gl.glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        EXPECT_EQ(GL_TRUE, status) << expected.resourceName << "\n" << code << log;
        if (stage == 0)
        {
            vertex = shader;
            return;
        }
        GLuint program = api.CreateGraphicsProgram(vertex, 0, 0, 0, shader);
        api.LinkProgram(program);
        api.gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
        EXPECT_EQ(GL_TRUE, status) << expected.resourceName;
        linked += status == GL_TRUE;
        api.gl.glDeleteProgram(program);
        api.DeleteShader(vertex);
        api.DeleteShader(shader);
    });
    EXPECT_EQ(ProgramCount(), linked);        // a link of each program
}
}
