// The built-in shaders: their sources parse, every GLSL program in them compiles with the
// reference GLSL compiler, the Direct3D 11-family programs of those that have them come first and
// assemble, and the data builder stores them in the built-in resources file where the player
// looks for them. The built-in game skin there: a script object of the engine's skin
// class with its script record beside it, every style stored with its name, nine-slice border,
// state images and layout settings.

#include "Tools/PlayerDataFolder/Builder/D3D9Programs.h"
#include "Tools/PlayerDataFolder/Builder/DefaultResources.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GLSLValidator.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"
#include "Tools/PlayerDataFolder/Builder/TypeTreeValues.h"
#include "Tools/DXBCAssembler/DXBCAssembler.h"

#include "External/Win32/GLContextSDL.h"
#include "PlatformDependent/Win/GLContextLevels.h"
#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderParser/ParsedShader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseEntry.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace
{
using namespace GameBuilder;

// The text of a shader source, byte for byte. A file that cannot be opened gives an empty text,
// which ForEachBuiltinProgram checks for.
std::string SourceText(const char* resourceName)
{
    std::ifstream input(std::string(TOLVA_BUILTIN_SHADERS_FOLDER) + "/" + resourceName, std::ios::binary);
    std::ostringstream text;
    text << input.rdbuf();
    return text.str();
}

// What a source must parse to. The defaults describe the common case, so a row names only where it
// departs from it.
struct Expected
{
    const char* resourceName;
    const char* declaredName;
    int passes;
    int platforms = 2;                  // GL core and ES 3; 3 with ES 2.0
    int subShaders = 1;                 // each with the same passes and platforms
    int firstPassVariants = 1;          // keyword variants of the first pass, on each platform
};

// It has as many rows as kBuiltinShaderSources, 37, and the store test uses this table's count to
// walk that one. The order may differ, since rows are matched by resource name.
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

// The built-in shaders that also carry Direct3D 11-family programs, one a program.
const char* const kWithDirect3D11[] = {"Font.shader", "Internal-BlitCopy.shader", "Internal-Clear.shader", "Internal-ErrorShader.shader",
                                       "Internal-Flare.shader", "Internal-GUITexture.shader", "Internal-GUITextureClip.shader",
                                       "Internal-GUITextureClipText.shader", "Internal-Halo.shader", "Skybox-6Sided.shader",
                                       "Skybox-Cubemap.shader", "Sprites-Default.shader", "UI-Default.shader"};

// A platform filter for ParseShaderText: true leaves the program out. It matches a part of the
// name, so any platform name containing "d3d11" is covered.
bool SkipDirect3D11(const char* platform)
{
    return std::strstr(platform, "d3d11") != nullptr;
}

// Every built-in shader's programs: one per pass and GL platform.
int ProgramCount()
{
    int programs = 0;
    // Only the first pass has variants, so it counts firstPassVariants times and the others once.
    // Internal-DeferredShading gives (2 - 1 + 4) * 2 * 1 = 10, Internal-PrePassCollectShadows (1 -
    // 1 + 1) * 3 * 2 = 6.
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
        // A failed ASSERT returns from this function only, and the caller carries on with fewer
        // programs visited. That is why both callers compare their totals with ProgramCount.
        ASSERT_FALSE(text.empty()) << expected.resourceName;
        ShaderErrors errors;
        // The Direct3D programs are filtered out here, so the counts below are of GL programs
        // alone.
        std::unique_ptr<ParsedShader> parsed = ParseShaderText(text.data(), text.size(), &errors, SkipDirect3D11);
        ASSERT_TRUE(parsed) << expected.resourceName;
        EXPECT_TRUE(errors.GetErrors().empty()) << expected.resourceName;
        EXPECT_EQ(expected.declaredName, parsed->name);
        ASSERT_EQ(size_t(expected.subShaders), parsed->subShaders.size()) << expected.resourceName;
        for (const auto& subShader : parsed->subShaders)
        {
            ASSERT_EQ(size_t(expected.passes), subShader->passes.size()) << expected.resourceName;
            for (const auto& pass : subShader->passes)
            {
                // The kind is checked before the cast, which is valid for normal passes only.
                ASSERT_EQ(kParsedNormalPass, pass->kind);
                const ParsedNormalPass& normal = static_cast<const ParsedNormalPass&>(*pass);
                // Slot 1 holds the vertex programs and slot 2 the fragment programs.
                ASSERT_TRUE(normal.programs[1] && normal.programs[2]) << expected.resourceName;
                // Passes are compared by pointer with the first of their own subshader, so each
                // subshader's first pass gets the variants.
                const int variants = pass == subShader->passes.front() ? expected.firstPassVariants : 1;
                const size_t programs = size_t(expected.platforms * variants);
                ASSERT_EQ(programs, normal.programs[1]->subPrograms.size()) << expected.resourceName << ": one for each GL platform and variant";
                ASSERT_EQ(programs, normal.programs[2]->subPrograms.size()) << expected.resourceName << ": one for each GL platform and variant";
                for (size_t program = 0; program < programs; program++)
                {
                    const std::vector<uint8_t>& data = normal.programs[1]->subPrograms[program]->programData;
                    // The program data is a run of bytes, so the string is built from its range
                    // and does not rely on a closing zero.
                    const std::string text(data.begin(), data.end());
                    EXPECT_EQ(data, normal.programs[2]->subPrograms[program]->programData) << "the fragment program repeats the text";
                    // Vertex before fragment, without another program in between: the driver test
                    // keeps the vertex shader from this call and links it in the next.
                    visit(expected, 0, GLSLStageCode(text, "VERTEX"));
                    visit(expected, 4, GLSLStageCode(text, "FRAGMENT"));
                }
            }
        }
    }
}

// The validator's exit code for the files (their stage is their extension), compiled in one run,
// each alone; its messages, in log, in output.
int ValidateGLSLFiles(const std::vector<std::string>& paths, const std::string& log, std::string& output)
{
    // The first argument is the program's own path, as is the custom for argv[0].
    std::vector<std::string> arguments = {TOLVA_GLSLANG_VALIDATOR};
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of arguments, which must not be changed or resized from
    // here until the program has been started.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Comes after the open, so that standard error joins the log and not the test's own output.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    int status = 0;
    // waitpid runs only when the start succeeded. The log is read after it, once the validator has
    // written everything.
    const bool ran = posix_spawn(&child, TOLVA_GLSLANG_VALIDATOR, &actions, nullptr, argv.data(), environ) == 0 &&
                     waitpid(child, &status, 0) == child;
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream input(log);
    std::ostringstream text;
    text << input.rdbuf();
    output = text.str();
    return ran && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class BuiltinShaderTest : public GameFolderTest
{
protected:
    // Once for the suite, before any source is parsed or any stored object read.
    static void SetUpTestSuite() { InitializeBuilderEngine(); }

    int Validate(const std::string& code, const char* stage, std::string& output) const
    {
        return ValidateGLSL(GameFolder(), code, stage, output);
    }
};

TEST_F(BuiltinShaderTest, EverySourceParsesAndEveryGLSLProgramCompiles)
{
    // Every stage goes into a file of its own, and one run of the validator compiles each file
    // alone; should any fail, each is validated again by itself, to name the ones that fail.
    struct Stage
    {
        // The name is kept for messages only; kind serves as file extension and as the stage given
        // to Validate.
        const char* resourceName;
        const char* kind;
        std::string code;
    };
    std::vector<Stage> stages;
    ForEachBuiltinProgram([&](const Expected& expected, int stage, const std::string& code) {
        // The code is copied, because the text passed to the visitor is a temporary that is gone
        // after the call.
        stages.push_back({expected.resourceName, stage == 0 ? "vert" : "frag", code});
    });
    // The table comes to 123 programs and so 246 stages. A visit that ended early shows here,
    // where the validator alone would accept the shorter list.
    EXPECT_EQ(size_t(2 * ProgramCount()), stages.size());  // two stages of each program
    std::vector<std::string> paths;
    for (size_t i = 0; i < stages.size(); ++i)
    {
        // Numbered names keep the stages of one shader apart, as in "program0.vert" and
        // "program1.frag".
        paths.push_back(GameFolder() + "/program" + std::to_string(i) + "." + stages[i].kind);
        std::ofstream(paths.back(), std::ios::binary) << stages[i].code;
    }
    std::string output;
    const int code = ValidateGLSLFiles(paths, GameFolder() + "/validator.txt", output);
    EXPECT_EQ(0, code) << output;
    // The common case ends here after one run of the validator; the loop below starts it once for
    // each stage.
    if (code == 0)
        return;
    for (const Stage& stage : stages)
    {
        std::string alone;
        EXPECT_EQ(0, Validate(stage.code, stage.kind, alone)) << stage.resourceName << "\n" << stage.code << alone;
    }
}

TEST_F(BuiltinShaderTest, Direct3D11ProgramsComeFirstInTheirProgramsAndAssemble)
{
    for (const char* name : kWithDirect3D11)
    {
        const std::string text = SourceText(name);
        ShaderErrors errors;
        // Each source is parsed twice: all shows the order of programs a device would see, only
        // holds the Direct3D programs without the GL ones.
        const std::unique_ptr<ParsedShader> all = ParseShaderText(text.data(), text.size(), &errors);
        const std::unique_ptr<ParsedShader> only = ParseShaderText(
            text.data(), text.size(), &errors, [](const char* platform) { return !SkipDirect3D11(platform); });
        ASSERT_TRUE(all && only) << name;
        // With one subshader, subShaders[0] in both parses is the same one, and the pass index p
        // can be used for both.
        ASSERT_EQ(1u, only->subShaders.size()) << name;
        for (size_t p = 0; p < only->subShaders[0]->passes.size(); ++p)
        {
            const ParsedNormalPass& pass = static_cast<const ParsedNormalPass&>(*only->subShaders[0]->passes[p]);
            const ParsedNormalPass& whole = static_cast<const ParsedNormalPass&>(*all->subShaders[0]->passes[p]);
            for (int slot = 1; slot <= 2; ++slot)
            {
                ASSERT_TRUE(pass.programs[slot]) << name;
                // One program for each slot, so these shaders have no keyword variants on this
                // platform.
                ASSERT_EQ(1u, pass.programs[slot]->subPrograms.size()) << name << ": one Direct3D 11-family program";
                const std::vector<uint8_t>& data = pass.programs[slot]->subPrograms[0]->programData;
                // Compares the first program of the unfiltered parse with the Direct3D one. A GL
                // program written ahead of it in the source would take its place and fail this.
                EXPECT_EQ(data, whole.programs[slot]->subPrograms[0]->programData) << name << ": a Direct3D 12 device takes the first";
                dxbcasm::Program program;
                std::string error;
                EXPECT_TRUE(dxbcasm::Assemble(std::string(data.begin(), data.end()), program, error)) << name << ": " << error;
                // The assembled kind must fit the slot the text came from, which catches a vertex
                // program stored as a fragment program or the reverse.
                EXPECT_EQ(slot == 1 ? dxbcasm::kVertex : dxbcasm::kPixel, program.kind) << name;
            }
        }
    }
}

// A check on the checker: had the validator accepted everything, or its exit code been lost, the
// compile test would pass without meaning anything.
TEST_F(BuiltinShaderTest, TheValidatorRefusesABrokenProgram)
{
    std::string output;
    EXPECT_NE(0, Validate("#version 150\nvoid main() { gl_Position = undefinedThing; }\n", "vert", output));
}

TEST_F(BuiltinShaderTest, TheBuilderStoresTheShadersAtTheirBuiltinIdentifiers)
{
    const SharedGameBuild& game = SharedEmptyGame();
    ASSERT_EQ(0, game.Result().exitCode) << game.Result().output;

    // Held by pointer and given up through Release at the end of the test.
    SerializedFile* file = new SerializedFile();
    ASSERT_EQ(SerializedFile::kOpened,
              file->OpenForReading((game.DataFolder() + "/Resources/tolva default resources").c_str(), 4096, 0, 0, -1));
    const size_t count = sizeof(kExpected) / sizeof(kExpected[0]);
    // 37 + 2 + 3 + 9 + 3 + 1 + 26 + 2 = 83 objects. A resource added to the file or dropped from
    // it has to be reflected here.
    EXPECT_EQ(count + 2u + 3u + 9u + 3u + 1u + 26u + 2u, file->GetObjects().size())
        << "the shaders, the sprite and frame-debugger materials, the built-in font with its texture and material, the primitive meshes "
           "with the light volumes, the three splash images, the spot cookie, the game skin's 26 images and the skin with its script";
    for (size_t i = 0; i < count; i++)
    {
        const BuiltinShaderSource& source = kBuiltinShaderSources[i];
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        ASSERT_NE(nullptr, shader);
        const TypeTree* storedTree = nullptr;
        bool usedSafeRead = true;
        // Read by the identifier in the builder's own table, so a shader stored under another one
        // would not be found here.
        file->ReadObject(source.localIdentifier, 0, false, &storedTree, &usedSafeRead, static_cast<Object&>(*shader));
        // The stored text is the source with its assembly replaced by references into the programs' bytes.
        std::string stored = SourceText(source.resourceName);
        D3D9ProgramBlob blob;
        std::string error;
        // BuildD3D9Programs rewrites its text argument in place and puts the assembled bytes into
        // blob. The same step is applied to the source here so that the stored script can be
        // compared with it.
        ASSERT_TRUE(BuildD3D9Programs(stored, blob, error)) << source.resourceName << ": " << error;
        EXPECT_EQ(stored, std::string(shader->GetScript().c_str())) << source.resourceName;
        const bool assembled = std::find_if(std::begin(kWithDirect3D11), std::end(kWithDirect3D11), [&source](const char* name) {
                                   return std::string(name) == source.resourceName;
                               }) != std::end(kWithDirect3D11);
        // Holds in both directions: a listed shader must yield program bytes, and one that is not
        // listed must yield none.
        EXPECT_EQ(assembled, !blob.compressed.empty()) << source.resourceName;
        // Done after reading and before the name, the support and the passes are asked for.
        shader->AwakeFromLoad(kPersistentManagerAwakeFromLoad);
        const Expected* expected = nullptr;
        // The whole table is searched by name, as the two tables need not be in the same order.
        for (const Expected& e : kExpected)
            expected = std::string(e.resourceName) == source.resourceName ? &e : expected;
        ASSERT_NE(nullptr, expected);
        EXPECT_STREQ(expected->declaredName, shader->GetName());
        EXPECT_TRUE(shader->IsSupported()) << source.resourceName;
        ASSERT_NE(nullptr, shader->GetShaderImpl());
        EXPECT_EQ(expected->passes, shader->GetShaderImpl()->GetSubShader(0).GetPassCount()) << source.resourceName;
        // Each shader is destroyed before the next is produced.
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
        // A fresh texture for each image, destroyed at the end of its turn, so nothing read for
        // one can show in the next.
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
            // For the texel at (47, 32), t = (15.5 * 15.5 + 0.5 * 0.5) / 961 = 0.250 and 255 *
            // 0.750 * 0.750 rounds to 143. At (62, 32), t is 0.968 and the value rounds to 0, just
            // inside the rim.
            const uint8_t* pixels = texture->GetImageData();
            ASSERT_NE(nullptr, pixels);
            // All four channels carry the same value, alpha included, so a lookup gets the falloff
            // whichever channel it reads.
            for (const auto& texel : texels)
                for (int channel = 0; channel < 4; ++channel)
                    EXPECT_EQ(texel.value, pixels[(texel.y * 64 + texel.x) * 4 + channel]) << texel.x << "," << texel.y << " channel " << channel;
            EXPECT_EQ(1, texture->GetSettings().m_WrapMode) << "clamped, so a lookup outside the cone reads the black border";
        }
        // Of the table above this takes "box" and "toggle on", the two images of the game skin.
        if (image.identifier >= 11001)
        {
            // Tools/GameSkinImages/make_skin.py: a 2-texel frame around the fill, both opaque.
            const bool box = image.identifier == 11001;
            // The first value of each choice is for the box, the second for the toggle.
            const uint8_t frame[3] = {uint8_t(box ? 20 : 24), uint8_t(box ? 20 : 24), uint8_t(box ? 24 : 28)};
            const uint8_t fill[3] = {uint8_t(box ? 64 : 60), uint8_t(box ? 64 : 160), uint8_t(box ? 72 : 90)};
            struct { int x, y; bool inFrame; } const texels[] = {{0, 0, true}, {1, 6, true}, {6, 10, true}, {2, 2, false}, {9, 5, false}, {5, 9, false}};
            const uint8_t* pixels = texture->GetImageData();
            ASSERT_NE(nullptr, pixels);
            // In 12 texels the frame covers coordinates 0, 1, 10 and 11. So (1, 6) and (6, 10) are
            // its inner edge, while (2, 2), (9, 5) and (5, 9) are the outermost texels of the
            // fill.
            for (const auto& texel : texels)
            {
                const uint8_t* rgba = pixels + (texel.y * 12 + texel.x) * 4;
                for (int channel = 0; channel < 3; ++channel)
                    EXPECT_EQ((texel.inFrame ? frame : fill)[channel], rgba[channel]) << image.name << " " << texel.x << "," << texel.y;
                // Alpha is checked apart from the colours, being 255 in frame and fill alike.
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
            // Rows count upwards in this data: y = 90 is above the corner and on the top face, y =
            // 50 is on a side face. The point (64, 122) is just over the upper tip at 120.
            const uint8_t* pixels = texture->GetImageData();
            ASSERT_NE(nullptr, pixels);
            for (const auto& texel : texels)
            {
                const uint8_t* rgba = pixels + (texel.y * 128 + texel.x) * 4;
                // Texels outside the cube are expected to be white with alpha 0, so their colour
                // is compared as well and not only their transparency.
                EXPECT_EQ(texel.grey, rgba[0]) << texel.x << "," << texel.y;
                EXPECT_EQ(texel.grey, rgba[2]) << texel.x << "," << texel.y;
                EXPECT_EQ(texel.alpha, rgba[3]) << texel.x << "," << texel.y;
            }
        }
        DestroySingleObject(texture);
    }
    // Comes after the last ReadObject, since every read above goes through this file.
    file->Release();
}

// The same programs on the machine's GL driver (Mesa's software renderer): each compiles, and the
// vertex and fragment programs of a pass link.
class BuiltinShaderMesaTest : public OffscreenGLTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first here and last in TearDown, so the saved values are put back
        // while its setup still stands.
        OffscreenGLTest::SetUp();
        // The capabilities are global to the process. They are copied before the test initializes
        // a GL API and put back after it, so tests that run later find what was there before.
        m_SavedCaps = GetGraphicsCaps();
        m_SavedCapsGLES = GetGraphicsCapsGLES();
    }
    void TearDown() override
    {
        // The test's ApiGLES is a local that is gone by now, so the global pointer is cleared and
        // cannot lead to it.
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
    // The level must be exactly core 4.5, as the API below is initialized for that level.
    ASSERT_EQ(kGLContextLevelCore45, CreateMasterGLContext(kGLContextLevelCore45, 0));
    ApiGLES api;
    api.Init(kGLContextLevelCore45, GetGLProcAddress);
    // Lives outside the visitor, because it carries the vertex shader from one call to the next.
    GLuint vertex = 0;
    int linked = 0;
    ForEachBuiltinProgram([&](const Expected& expected, int stage, const std::string& code) {
        GLuint shader = api.CreateShader(stage, code.c_str());
        GLint status = 0;
        api.gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
        // Zeroed, so that it prints as an empty text when the driver writes nothing.
        char log[1024] = {0};
        api.gl.glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        EXPECT_EQ(GL_TRUE, status) << expected.resourceName << "\n" << code << log;
        // A vertex stage is only compiled and remembered. The fragment stage that comes next is
        // linked with it and then cleans up both.
        if (stage == 0)
        {
            vertex = shader;
            return;
        }
        // The zeros stand for the stages between vertex and fragment, which these programs do not
        // have.
        GLuint program = api.CreateGraphicsProgram(vertex, 0, 0, 0, shader);
        api.LinkProgram(program);
        api.gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
        EXPECT_EQ(GL_TRUE, status) << expected.resourceName;
        linked += status == GL_TRUE;
        api.gl.glDeleteProgram(program);
        // The vertex shader belongs to this one program and is deleted with it; the next vertex
        // call sets a new one.
        api.DeleteShader(vertex);
        api.DeleteShader(shader);
    });
    // Without this, a visit cut short by a failed ASSERT in ForEachBuiltinProgram would leave
    // programs untried and unmentioned in this test.
    EXPECT_EQ(ProgramCount(), linked);        // a link of each program
}

// References as {"fileID": <local identifier>}, or -1 for one into another file.
class LocalReferences : public ReferenceCodec
{
public:
    // Only decoding is needed here, so every attempt to encode a reference is refused.
    bool Encode(const JSONValue&, const char*, int32_t&, int64_t&, std::string&) override { return false; }
    JSONValue Decode(int32_t fileIndex, int64_t localIdentifier) override
    {
        JSONValue reference = Value(JSONValue::kObject);
        // File index 0 means the file itself: index 0 with 11001 decodes to 11001, index 1 with
        // 11001 to -1. A reference into another file thus cannot pass for a local one or for none.
        reference.members.emplace_back("fileID", Integer(fileIndex == 0 ? localIdentifier : -1));
        return reference;
    }
};

// The stored fields of the file's object, decoded along its stored type tree.
bool StoredFields(SerializedFile& file, int64_t localIdentifier, JSONValue& fields)
{
    // An unknown identifier, or a type stored without its tree, gives false before anything is
    // read.
    const SerializedObjectEntry* entry = file.FindObject(localIdentifier);
    if (entry == nullptr)
        return false;
    const auto type = file.GetTypes().find(entry->typeID);
    if (type == file.GetTypes().end() || type->second.typeTree == nullptr)
        return false;
    std::vector<uint8_t> bytes(entry->byteSize);
    // Reads just this object's range of the file, as its entry gives it.
    file.GetReader()->ReadRange(bytes.data(), entry->byteStart, bytes.size());
    LocalReferences references;
    const uint8_t* cursor = bytes.data();
    // The decoding must succeed and also end exactly at the object's last byte. Bytes left over
    // mean that the tree and the data do not describe the same layout.
    return DecodeValue(type->second.typeTree->Root(), bytes.data(), cursor, bytes.data() + bytes.size(), references, fields) &&
           cursor == bytes.data() + bytes.size();
}

// Follows the keys down through nested objects. The result refers into value, which has to outlive
// it, or to one shared empty value when a key is missing.
const JSONValue& Member(const JSONValue& value, std::initializer_list<const char*> path)
{
    // Static, so that a reference to it stays valid after the return.
    static const JSONValue kMissing;
    const JSONValue* at = &value;
    for (const char* key : path)
        if ((at = at->Find(key)) == nullptr)
            return kMissing;
    return *at;
}

// Integers and fractions are kept in separate members, so the one that is set has to be picked.
double NumberOf(const JSONValue& value) { return value.isInteger ? double(value.integer) : value.number; }
// Accepts a flag decoded as a boolean as well as one decoded as a number, where anything but 0 is
// true.
bool FlagOf(const JSONValue& value) { return value.kind == JSONValue::kBool ? value.boolean : NumberOf(value) != 0; }

// A state's image as the identifier of the built-in resource table's "GameSkin/<name>.png"
// (0 for none).
int64_t Image(const JSONValue& style, const char* state) { return Member(style, {state, "m_Background", "fileID"}).integer; }

class GameSkinAssetTest : public GameFolderTest
{
};

TEST_F(GameSkinAssetTest, TheResourceFileHoldsTheSkinWithItsStyles)
{
    const SharedGameBuild& game = SharedEmptyGame();
    ASSERT_EQ(0, game.Result().exitCode) << game.Result().output;

    SerializedFile* file = new SerializedFile();
    ASSERT_EQ(SerializedFile::kOpened,
              file->OpenForReading((game.DataFolder() + "/Resources/tolva default resources").c_str(), 4096, 0, 0, -1));
    EXPECT_EQ(114, file->GetObjectClassID(11000)) << "a script object";
    EXPECT_EQ(115, file->GetObjectClassID(11027)) << "its script record";
    const SerializedObjectEntry* entry = file->FindObject(11000);
    ASSERT_NE(nullptr, entry);
    // A negative index would mean an object without a script, and the next line bounds it from
    // above; both come before it is used as an index.
    ASSERT_GE(entry->scriptTypeIndex, 0);
    ASSERT_LT(size_t(entry->scriptTypeIndex), file->GetScriptReferences().size());
    // File index 0 again: the script record lies in this same file, at 11027.
    EXPECT_EQ(0, file->GetScriptReferences()[size_t(entry->scriptTypeIndex)].localSerializedFileIndex);
    EXPECT_EQ(11027, file->GetScriptReferences()[size_t(entry->scriptTypeIndex)].localIdentifierInFile);

    JSONValue script;
    ASSERT_TRUE(StoredFields(*file, 11027, script));
    // The script is identified by class, namespace and assembly together, so all three are
    // compared.
    EXPECT_EQ("GUISkin", Member(script, {"m_ClassName"}).text);
    EXPECT_EQ("TolvaEngine", Member(script, {"m_Namespace"}).text);
    EXPECT_EQ("TolvaEngine.dll", Member(script, {"m_AssemblyName"}).text);

    JSONValue skin;
    ASSERT_TRUE(StoredFields(*file, 11000, skin));
    EXPECT_EQ("GameSkin", Member(skin, {"m_Name"}).text);
    // The link to the script exists twice, in the type's script reference checked above and in
    // this field, and the two have to agree.
    EXPECT_EQ(11027, Member(skin, {"m_Script", "fileID"}).integer);
    // The skin is an asset and not a component, so it refers to no game object.
    EXPECT_EQ(0, Member(skin, {"m_GameObject", "fileID"}).integer);

    // The images by the resource table's identifiers: box 11001, button active 11002, button
    // hover 11003, button on hover 11004, button on 11005, button 11006, slider thumb active
    // 11010, slider thumb 11011, its hover image 11012, toggle on 11016, toggle 11018, window on
    // 11022, window 11023, textfield 11024, textfield on 11025, textfield hover 11026.
    struct Expected
    {
        const char* field;
        const char* name;
        // Identifiers of the images for six states, 0 where the state has none. The two remaining
        // states are checked in the loop without a column.
        int64_t normal, hover, active, focused, onNormal, onHover;
        // One number for all four sides, as the borders are even.
        int border;
        bool lightText;
        int alignment;       // TextAnchor: 1 upper centre, 4 middle centre
        bool wordWrap;
        int clipping;        // 1 clips
        double fixedWidth, fixedHeight;
        bool stretchWidth, stretchHeight;
    };
    // Some images serve several styles: both slider thumbs use 11011, 11012 and 11010, and the
    // text area uses the text field's images and differs from it in word wrap. Horizontal bars
    // have a fixed height of 12, vertical ones a fixed width of 12. The scrollbar buttons and the
    // scroll view have no image at all.
    const Expected styles[] = {
        {"m_box", "box", 11001, 0, 0, 0, 0, 0, 4, true, 1, false, 0, 0, 0, true, false},
        {"m_button", "button", 11006, 11003, 11002, 0, 11005, 11004, 4, true, 4, false, 0, 0, 0, true, false},
        {"m_toggle", "toggle", 11018, 11014, 11013, 0, 11016, 11015, 4, true, 0, false, 0, 0, 0, true, false},
        {"m_label", "label", 0, 0, 0, 0, 0, 0, 0, true, 0, true, 0, 0, 0, true, false},
        {"m_window", "window", 11023, 0, 0, 0, 11022, 0, 4, true, 0, false, 0, 0, 0, true, false},
        {"m_textField", "textfield", 11024, 11026, 0, 11025, 0, 0, 4, true, 0, false, 1, 0, 0, true, false},
        {"m_textArea", "textarea", 11024, 11026, 0, 11025, 0, 0, 4, true, 0, true, 1, 0, 0, true, false},
        {"m_horizontalSlider", "horizontalslider", 11009, 0, 0, 0, 0, 0, 4, false, 0, false, 0, 0, 12, true, false},
        {"m_horizontalSliderThumb", "horizontalsliderthumb", 11011, 11012, 11010, 0, 0, 0, 4, false, 0, false, 0, 12, 12, true, false},
        {"m_verticalSlider", "verticalslider", 11021, 0, 0, 0, 0, 0, 4, false, 0, false, 0, 12, 0, false, true},
        {"m_verticalSliderThumb", "verticalsliderthumb", 11011, 11012, 11010, 0, 0, 0, 4, false, 0, false, 0, 12, 12, true, false},
        {"m_horizontalScrollbar", "horizontalscrollbar", 11008, 0, 0, 0, 0, 0, 4, false, 0, false, 0, 0, 12, true, false},
        {"m_horizontalScrollbarThumb", "horizontalscrollbarthumb", 11007, 0, 0, 0, 0, 0, 4, false, 0, false, 0, 0, 12, true, false},
        {"m_horizontalScrollbarLeftButton", "horizontalscrollbarleftbutton", 0, 0, 0, 0, 0, 0, 0, false, 0, false, 0, 0, 0, true, false},
        {"m_horizontalScrollbarRightButton", "horizontalscrollbarrightbutton", 0, 0, 0, 0, 0, 0, 0, false, 0, false, 0, 0, 0, true, false},
        {"m_verticalScrollbar", "verticalscrollbar", 11020, 0, 0, 0, 0, 0, 4, false, 0, false, 0, 12, 0, false, true},
        {"m_verticalScrollbarThumb", "verticalscrollbarthumb", 11019, 0, 0, 0, 0, 0, 4, false, 0, false, 0, 12, 0, true, false},
        {"m_verticalScrollbarUpButton", "verticalscrollbarupbutton", 0, 0, 0, 0, 0, 0, 0, false, 0, false, 0, 0, 0, true, false},
        {"m_verticalScrollbarDownButton", "verticalscrollbardownbutton", 0, 0, 0, 0, 0, 0, 0, false, 0, false, 0, 0, 0, true, false},
        {"m_scrollView", "scrollview", 0, 0, 0, 0, 0, 0, 0, false, 0, false, 0, 0, 0, true, false},
    };
    for (const Expected& expected : styles)
    {
        const JSONValue& style = Member(skin, {expected.field});
        // A field missing from the skin stops the test here with its name, instead of failing
        // every comparison below.
        ASSERT_EQ(JSONValue::kObject, style.kind) << expected.field;
        EXPECT_EQ(expected.name, Member(style, {"m_Name"}).text);
        EXPECT_EQ(expected.normal, Image(style, "m_Normal")) << expected.name;
        EXPECT_EQ(expected.hover, Image(style, "m_Hover")) << expected.name;
        EXPECT_EQ(expected.active, Image(style, "m_Active")) << expected.name;
        EXPECT_EQ(expected.focused, Image(style, "m_Focused")) << expected.name;
        EXPECT_EQ(expected.onNormal, Image(style, "m_OnNormal")) << expected.name;
        EXPECT_EQ(expected.onHover, Image(style, "m_OnHover")) << expected.name;
        // The toggle is the only style with an image for this state, so it is handled here rather
        // than by a column of zeros.
        EXPECT_EQ(expected.name == std::string("toggle") ? 11017 : 0, Image(style, "m_OnActive")) << expected.name;
        EXPECT_EQ(0, Image(style, "m_OnFocused")) << expected.name;
        for (const char* side : {"m_Left", "m_Right", "m_Top", "m_Bottom"})
        {
            // Only the border differs between styles; margin, padding and overflow must be 0 on
            // every side.
            EXPECT_EQ(expected.border, Member(style, {"m_Border", side}).integer) << expected.name << " " << side;
            EXPECT_EQ(0, Member(style, {"m_Margin", side}).integer) << expected.name << " " << side;
            EXPECT_EQ(0, Member(style, {"m_Padding", side}).integer) << expected.name << " " << side;
            EXPECT_EQ(0, Member(style, {"m_Overflow", side}).integer) << expected.name << " " << side;
        }
        // Light text is 0.9 in red, green and blue, other text is black.
        const double text = expected.lightText ? 0.9 : 0.0;
        // Compared with a tolerance, because 0.9 has no exact binary form and a value stored in
        // single precision differs slightly from the double. The 0 and 1 below are exact and
        // compared as such.
        for (const char* channel : {"r", "g", "b"})
            EXPECT_NEAR(text, NumberOf(Member(style, {"m_Normal", "m_TextColor", channel})), 1e-6) << expected.name;
        EXPECT_EQ(1.0, NumberOf(Member(style, {"m_Normal", "m_TextColor", "a"}))) << expected.name;
        // The light colour belongs to the normal state alone; the hover state keeps a red of 0
        // even in styles with light text.
        EXPECT_EQ(0.0, NumberOf(Member(style, {"m_Hover", "m_TextColor", "r"}))) << expected.name;
        // No style names a font of its own.
        EXPECT_EQ(0, Member(style, {"m_Font", "fileID"}).integer) << expected.name;
        EXPECT_EQ(expected.alignment, Member(style, {"m_Alignment"}).integer) << expected.name;
        // Goes through FlagOf, as do the two stretch settings, so the test does not depend on how
        // the type tree stores a flag.
        EXPECT_EQ(expected.wordWrap, FlagOf(Member(style, {"m_WordWrap"}))) << expected.name;
        EXPECT_EQ(expected.clipping, Member(style, {"m_TextClipping"}).integer) << expected.name;
        EXPECT_EQ(expected.fixedWidth, NumberOf(Member(style, {"m_FixedWidth"}))) << expected.name;
        EXPECT_EQ(expected.fixedHeight, NumberOf(Member(style, {"m_FixedHeight"}))) << expected.name;
        EXPECT_EQ(expected.stretchWidth, FlagOf(Member(style, {"m_StretchWidth"}))) << expected.name;
        EXPECT_EQ(expected.stretchHeight, FlagOf(Member(style, {"m_StretchHeight"}))) << expected.name;
    }
    file->Release();
}
}
