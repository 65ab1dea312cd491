// A game's compute-shader sources become ComputeShader assets with one GL core variant whose
// kernels each hold the whole source with the other kernels' lines left empty, and its variant
// lists become ShaderVariantCollection assets that refer to the game's shaders; a mistake in
// either stops the build with a line naming the file and the place.

#include "Tools/DXBCAssembler/DXBCAssembler.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace GameBuilder;

// The second kernel line is indented, has several blanks between its words and ends in \r\n, so
// the case also covers how loosely a directive may be written and what happens to Windows line
// ends.
const char* const kNumbersSource = "#version 430\n"
                                   "layout(std430, binding = 0) buffer Output { uint values[]; };\n"
                                   "#pragma kernel Fill\n"
                                   "layout(local_size_x = 8) in;\n"
                                   "void main() { values[gl_GlobalInvocationID.x] = 1u; }\n"
                                   "  #pragma   kernel   Twice\r\n"
                                   "layout(local_size_x = 4) in;\r\n"
                                   "void main() { values[gl_GlobalInvocationID.x] *= 2u; }\n";

// What each kernel's program is: the shared lines, its own, and the rest as empty lines.
const char* const kFillProgram = "#version 430\n"
                                 "layout(std430, binding = 0) buffer Output { uint values[]; };\n"
                                 "\n"
                                 "layout(local_size_x = 8) in;\n"
                                 "void main() { values[gl_GlobalInvocationID.x] = 1u; }\n"
                                 "\n"
                                 "\n"
                                 "\n";
const char* const kTwiceProgram = "#version 430\n"
                                  "layout(std430, binding = 0) buffer Output { uint values[]; };\n"
                                  "\n"
                                  "\n"
                                  "\n"
                                  "\n"
                                  "layout(local_size_x = 4) in;\r\n"
                                  "void main() { values[gl_GlobalInvocationID.x] *= 2u; }\n";

// Model 5.0 assembly: two kernels after the shared version line, the second reading a buffer
// and writing another, both named by bind lines.
const char* const kAssemblySource = "cs_5_0\n"
                                    "#pragma kernel Twice\n"
                                    "#pragma bind Result u0\n"
                                    "dcl_uav_structured u0, 4\n"
                                    "dcl_input vThreadID.x\n"
                                    "dcl_temps 1\n"
                                    "dcl_thread_group 64, 1, 1\n"
                                    "ishl r0.x, vThreadID.x, l(1)\n"
                                    "store_structured u0.x, vThreadID.x, l(0), r0.x\n"
                                    "ret\n"
                                    "#pragma kernel Copy\n"
                                    "#pragma bind Source t0\n"
                                    "#pragma bind Target u1\n"
                                    "dcl_resource_structured t0, 16\n"
                                    "dcl_uav_structured u0, 4\n"
                                    "dcl_uav_structured u1, 4\n"
                                    "dcl_thread_group 1, 1, 1\n"
                                    "ret\n";

// The name inside the source, "Tests/Warm", differs from the file's name, so a test can tell which
// of the two the built shader carries.
const char* const kWarmShader = "Shader \"Tests/Warm\" {\n SubShader {\n  Pass {\n   Tags { \"LightMode\" = \"ForwardBase\" }\n  }\n }\n}\n";

// Three variants that between them use each accepted spelling: a pass by its light-mode name or by
// its number (ForwardBase is 4), and no keywords either by leaving the key out or by an empty
// array.
const char* const kStartupList = R"({"shaders": [{"shader": {"asset": "Shaders/Warm.shader"},
    "variants": [{"passType": "ForwardBase", "keywords": ["KW_A", "KW_B"]}, {"passType": 4}, {"passType": 0, "keywords": []}]}]})";

// The assets take identifiers from 2 in the order of their paths: the list (2) before the
// compute shader (3) and the shader it refers to (4).
GameFiles ComputeGame(const std::string& computeSource, const std::string& list)
{
    // The scene is empty, so the assets are built without any scene object referring to them.
    // Renaming or adding an asset can change the path order and with it the identifiers 2 and 3
    // that the tests read by number.
    return {{"game.json", R"({"scenes": ["Main"]})"},
            {"Scenes/Main.json", R"({"objects": []})"},
            {"Assets/Collections/Startup.shadervariants", list},
            {"Assets/Compute/Numbers.compute", computeSource},
            {"Assets/Shaders/Warm.shader", kWarmShader}};
}

// Offers two ways to a built game: WriteGame fills the test's own folder for a case that needs its
// own sources, and NumbersGame shares one finished build between cases that only read it.
class ComputeAssetsTest : public GameFolderTest
{
protected:
    // The tests create and load engine objects in their own process, so the engine must be up
    // before the first of them. The error suite below inherits this function, so it runs once for
    // each suite.
    static void SetUpTestSuite() { InitializeBuilderEngine(); }
    // Drops the shared build after the suite's last test instead of at process exit. The derived
    // error suite inherits this too, where resetting an empty pointer does nothing.
    static void TearDownTestSuite() { s_NumbersGame.reset(); }

    // Only writes the files; the caller still has to run the builder.
    void WriteGame(const std::string& computeSource, const std::string& list)
    {
        for (const auto& file : ComputeGame(computeSource, list))
            WriteGameFile(file.first, file.second);
    }

    // The game of the numbers source and the start-up list, built for the first case that reads
    // it and kept for the others.
    static const SharedGameBuild& NumbersGame()
    {
        // Built on first use, so a run filtered to other cases doesn't pay for it. A failed build
        // is kept as well, which is why each user checks the exit code before reading the data
        // folder.
        if (s_NumbersGame == nullptr)
            s_NumbersGame = std::make_unique<SharedGameBuild>(ComputeGame(kNumbersSource, kStartupList));
        return *s_NumbersGame;
    }

private:
    // Static because the test framework makes a new fixture object for every test, and the build
    // has to outlive them.
    static std::unique_ptr<SharedGameBuild> s_NumbersGame;
};

std::unique_ptr<SharedGameBuild> ComputeAssetsTest::s_NumbersGame;

// Takes the whole byte range, so a stray terminator or zero byte in a kernel's code would make the
// comparison fail rather than be cut off.
std::string Text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Reads the stored object straight from the asset file, without a persistent manager, and compares
// each kernel's program byte for byte.
TEST_F(ComputeAssetsTest, ASourceBecomesOneCoreVariantWithAProgramPerKernel)
{
    const SharedGameBuild& game = NumbersGame();
    ASSERT_EQ(0, game.Result().exitCode) << game.Result().output;

    SerializedFile* file = new SerializedFile();
    ASSERT_EQ(SerializedFile::kOpened, file->OpenForReading((game.DataFolder() + "/sharedassets0.assets").c_str(), 4096, 0, 0, -1));
    // The object is produced empty and then filled by ReadObject. No manager owns it, so the test
    // destroys it itself at the end.
    ComputeShader* shader = static_cast<ComputeShader*>(Object::Produce(ComputeShader::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    shader->Reset();
    const TypeTree* storedTree = nullptr;
    bool usedSafeRead = true;
    // 3 is the compute shader's identifier, after the variant list's 2.
    file->ReadObject(3, 0, false, &storedTree, &usedSafeRead, static_cast<Object&>(*shader));

    EXPECT_STREQ("Numbers", shader->GetName());
    ASSERT_EQ(1u, shader->GetVariants().size());
    const ComputeShaderVariant& variant = shader->GetVariants()[0];
    EXPECT_EQ(17, variant.targetRenderer) << "the GL core device";
    EXPECT_EQ(11, variant.targetLevel) << "OpenGL 4.3";
    // For a GLSL source the builder records no bind points; the flag, the empty constant buffers
    // and the empty resource lists checked below belong together.
    EXPECT_FALSE(variant.resourcesResolved);
    EXPECT_TRUE(variant.constantBuffers.empty());
    ASSERT_EQ(2u, variant.kernels.size());
    // Kernels keep the order of their lines in the source, and their names are stored as property
    // name identifiers, not as text.
    EXPECT_EQ(GetFastPropertyNameID("Fill"), variant.kernels[0].name);
    EXPECT_EQ(GetFastPropertyNameID("Twice"), variant.kernels[1].name);
    EXPECT_EQ(kFillProgram, Text(variant.kernels[0].code));
    EXPECT_EQ(kTwiceProgram, Text(variant.kernels[1].code));
    for (const ComputeShaderKernel& kernel : variant.kernels)
    {
        EXPECT_TRUE(kernel.textures.empty() && kernel.inBuffers.empty() && kernel.outBuffers.empty() && kernel.builtinSamplers.empty())
            << "the device finds the resources in the program";
    }
    DestroySingleObject(shader);
    file->Release();
}

// The first line of the source decides the kind of variant: the same asset path that gives a GL
// core variant for GLSL gives a Direct3D 12 one for assembly. The kernels must also carry the
// buffers named by their bind lines.
TEST_F(ComputeAssetsTest, AnAssemblySourceBecomesOneDirect3D12VariantOfAssembledKernelsWithTheirBuffers)
{
    // Needs its own build, as the shared game holds the GLSL source.
    WriteGame(kAssemblySource, kStartupList);
    const BuildResult result = RunBuilder();
    ASSERT_EQ(0, result.exitCode) << result.output;

    SerializedFile* file = new SerializedFile();
    ASSERT_EQ(SerializedFile::kOpened, file->OpenForReading((DataFolder() + "/sharedassets0.assets").c_str(), 4096, 0, 0, -1));
    ComputeShader* shader = static_cast<ComputeShader*>(Object::Produce(ComputeShader::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    shader->Reset();
    const TypeTree* storedTree = nullptr;
    bool usedSafeRead = true;
    file->ReadObject(3, 0, false, &storedTree, &usedSafeRead, static_cast<Object&>(*shader));

    ASSERT_EQ(1u, shader->GetVariants().size());
    const ComputeShaderVariant& variant = shader->GetVariants()[0];
    EXPECT_EQ(18, variant.targetRenderer) << "the Direct3D 12 device";
    EXPECT_TRUE(variant.resourcesResolved) << "the bind points come from the source";
    ASSERT_EQ(2u, variant.kernels.size());
    const ComputeShaderKernel& twice = variant.kernels[0];
    EXPECT_EQ(GetFastPropertyNameID("Twice"), twice.name);
    // The register's letter picks the list and its number the bind point: "Result u0" is a written
    // buffer at 0, while "Source t0" further down is a read buffer at 0.
    ASSERT_EQ(1u, twice.outBuffers.size());
    EXPECT_EQ(GetFastPropertyNameID("Result"), twice.outBuffers[0].name);
    EXPECT_EQ(0, twice.outBuffers[0].bindPoint);
    EXPECT_TRUE(twice.inBuffers.empty());
    // The code is the container of the kernel's lines alone, the version line first.
    dxbcasm::Program expected;
    std::string error;
    ASSERT_TRUE(dxbcasm::Assemble("cs_5_0\ndcl_uav_structured u0, 4\ndcl_input vThreadID.x\ndcl_temps 1\ndcl_thread_group 64, 1, 1\n"
                                  "ishl r0.x, vThreadID.x, l(1)\nstore_structured u0.x, vThreadID.x, l(0), r0.x\nret\n",
                                  expected, error))
        << error;
    EXPECT_EQ(expected.container, twice.code);
    const ComputeShaderKernel& copy = variant.kernels[1];
    ASSERT_EQ(1u, copy.inBuffers.size());
    // Copy declares both u0 and u1 but binds a name only to u1, so a declared buffer without a
    // bind line is not listed.
    ASSERT_EQ(1u, copy.outBuffers.size());
    EXPECT_EQ(GetFastPropertyNameID("Source"), copy.inBuffers[0].name);
    EXPECT_EQ(0, copy.inBuffers[0].bindPoint);
    EXPECT_EQ(GetFastPropertyNameID("Target"), copy.outBuffers[0].name);
    // The bind point is the register number, 1 for u1, and not the position in the list, which is
    // 0.
    EXPECT_EQ(1, copy.outBuffers[0].bindPoint);
    DestroySingleObject(shader);
    file->Release();
}

// Loads the list the way a running game would, by following references, which shows that the
// stored reference to the shader in the same file resolves.
TEST_F(ComputeAssetsTest, AVariantListReachesTheShaderItNamesThroughThePersistentManager)
{
    const SharedGameBuild& game = NumbersGame();
    ASSERT_EQ(0, game.Result().exitCode) << game.Result().output;

    // The read manager is created before the persistent manager and destroyed after it; the inner
    // block exists to end the persistent manager's life in between.
    CreateAsyncReadManager();
    {
        PathNamePersistentManager manager(game.DataFolder().c_str());
        PPtr<ShaderVariantCollection> reference;
        // The reference is only an instance ID at this point; converting it to a pointer on the
        // next line is what brings the object in. 2 is the variant list's identifier.
        reference.SetInstanceID(manager.GetInstanceIDFromPathAndFileID((game.DataFolder() + "/sharedassets0.assets").c_str(), 2));
        ShaderVariantCollection* collection = reference;
        ASSERT_NE(nullptr, collection);
        EXPECT_STREQ("Startup", collection->GetName());
        ASSERT_EQ(1, collection->GetShaderCount());
        // The two variants of pass 4 differ only in their keywords and count separately, which
        // with pass 0 makes three.
        EXPECT_EQ(3, collection->GetVariantCount());
        Shader* shader = collection->GetShaders().begin()->first;
        ASSERT_NE(nullptr, shader);
        EXPECT_STREQ("Tests/Warm", shader->GetName());
        // The keywords are given in the opposite order to the list, since a variant is identified
        // by its set of keywords and not by their sequence.
        EXPECT_TRUE(collection->ContainsVariant(shader, 4, KeywordSetFromScriptNames({"KW_B", "KW_A"})));
        EXPECT_TRUE(collection->ContainsVariant(shader, 4, ShaderKeywordSet()));
        EXPECT_TRUE(collection->ContainsVariant(shader, 0, ShaderKeywordSet()));
        // A subset doesn't match: KW_A and KW_B were listed together, so KW_A alone is not in the
        // collection.
        EXPECT_FALSE(collection->ContainsVariant(shader, 4, KeywordSetFromScriptNames({"KW_A"})));
        // The identifiers are gathered before anything is destroyed, because neither pointer may
        // be read once its object is gone.
        const std::vector<int> loaded = {collection->GetInstanceID(), shader->GetInstanceID()};
        for (int instanceID : loaded)
            DestroySingleObject(Object::IDToPointer(instanceID));
    }
    DestroyAsyncReadManager();
}

// One faulty game: exactly one of the two sources is wrong, and the other is the good one from
// above, so the reported error can only come from the fault under test.
struct ComputeAssetErrorCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // characters the test framework accepts there.
    const char* name;
    const char* computeSource;
    const char* list;
    // The complete last line of the builder's output, with the path relative to the game folder.
    const char* expectedError;
};

const ComputeAssetErrorCase kComputeErrorCases[] = {
    {"KernelWithoutName", "#version 430\n#pragma kernel\n", kStartupList,
     "Assets/Compute/Numbers.compute:2:1: \"#pragma kernel\" names one kernel, of letters, digits and underscores"},
    {"KernelWithTwoNames", "#version 430\n#pragma kernel Fill Twice\n", kStartupList,
     "Assets/Compute/Numbers.compute:2:1: \"#pragma kernel\" names one kernel, of letters, digits and underscores"},
    {"KernelNameNotAnIdentifier", "#version 430\n#pragma kernel 2Fill\n", kStartupList,
     "Assets/Compute/Numbers.compute:2:1: \"#pragma kernel\" names one kernel, of letters, digits and underscores"},
    {"IndentedKernelNameNotAnIdentifier", "#version 430\n  \t#pragma kernel 2Fill\n", kStartupList,
     "Assets/Compute/Numbers.compute:2:4: \"#pragma kernel\" names one kernel, of letters, digits and underscores"},
    {"KernelNamedTwice", "#version 430\n#pragma kernel Fill\nvoid main() {}\n#pragma kernel Fill\nvoid main() {}\n", kStartupList,
     "Assets/Compute/Numbers.compute:4:1: the kernel \"Fill\" is named twice"},
    {"NoKernel", "#version 430\nvoid main() {}\n", kStartupList,
     "Assets/Compute/Numbers.compute:1:1: no kernel (each kernel begins at a line \"#pragma kernel <name>\")"},
    {"NoVersion", "// numbers\nlayout(local_size_x = 1) in;\n#pragma kernel Fill\nvoid main() {}\n", kStartupList,
     "Assets/Compute/Numbers.compute:3:1: the kernel \"Fill\" does not begin with a \"#version\" line (the lines before the first "
     "kernel begin every kernel)"},
    {"GLSLAfterAssembly", "#pragma kernel Fill\ncs_5_0\nret\n#pragma kernel Twice\n#version 430\nvoid main() {}\n", kStartupList,
     "Assets/Compute/Numbers.compute:4:1: the kernel \"Twice\" is not model 5.0 assembly like the first kernel"},
    {"AssemblyFault", "cs_5_0\n#pragma kernel Fill\ndcl_thread_group 1, 1, 1\nmov u0.x, r0.x\nret\n", kStartupList,
     "Assets/Compute/Numbers.compute:4:1: mov cannot write 'u0.x'"},
    {"BindWithoutRegister", "cs_5_0\n#pragma kernel Fill\n#pragma bind Result\nret\n", kStartupList,
     "Assets/Compute/Numbers.compute:3:1: \"#pragma bind\" names a buffer and the register it is bound to, u<n> (written) or t<n> (read)"},
    {"BindToASampler", "cs_5_0\n#pragma kernel Fill\n#pragma bind Result s0\nret\n", kStartupList,
     "Assets/Compute/Numbers.compute:3:1: \"#pragma bind\" names a buffer and the register it is bound to, u<n> (written) or t<n> (read)"},
    {"BoundTwice", "cs_5_0\n#pragma kernel Fill\n#pragma bind Result u0\n#pragma bind Result u1\nret\n", kStartupList,
     "Assets/Compute/Numbers.compute:4:1: the buffer \"Result\" is bound twice"},
    {"BoundButNotDeclared", "cs_5_0\n#pragma kernel Fill\n#pragma bind Result u2\ndcl_uav_structured u0, 4\nret\n", kStartupList,
     "Assets/Compute/Numbers.compute: a buffer is bound to u2, which the kernel does not declare"},
    {"NotAList", kNumbersSource, R"([])",
     "Assets/Collections/Startup.shadervariants:1:1: a variant collection is {\"shaders\": [{\"shader\": <reference>, \"variants\": [...]}, ...]}"},
    {"UnknownListKey", kNumbersSource, R"({"shaders": [], "name": "x"})",
     "Assets/Collections/Startup.shadervariants:1:17: unknown key \"name\" (a variant collection: shaders)"},
    {"EntryWithoutVariants", kNumbersSource, R"({"shaders": [{"shader": {"asset": "Shaders/Warm.shader"}}]})",
     "Assets/Collections/Startup.shadervariants:1:14: a shader's entry is {\"shader\": <reference>, \"variants\": [...]}"},
    {"PassTypeTwelve", kNumbersSource, R"({"shaders": [{"shader": {"asset": "Shaders/Warm.shader"}, "variants": [{"passType": 12}]}]})",
     "Assets/Collections/Startup.shadervariants:1:85: \"passType\" is a pass type from 0 to 11 or its light-mode name (\"ForwardBase\")"},
    {"UnknownPassName", kNumbersSource, R"({"shaders": [{"shader": {"asset": "Shaders/Warm.shader"}, "variants": [{"passType": "Forward"}]}]})",
     "Assets/Collections/Startup.shadervariants:1:85: \"passType\" is a pass type from 0 to 11 or its light-mode name (\"ForwardBase\")"},
    {"NoPassType", kNumbersSource, R"({"shaders": [{"shader": {"asset": "Shaders/Warm.shader"}, "variants": [{}]}]})",
     "Assets/Collections/Startup.shadervariants:1:72: \"passType\" is a pass type from 0 to 11 or its light-mode name (\"ForwardBase\")"},
    {"KeywordWithSpace", kNumbersSource, R"({"shaders": [{"shader": {"asset": "Shaders/Warm.shader"}, "variants": [{"passType": 4, "keywords": ["KW_A KW_B"]}]}]})",
     "Assets/Collections/Startup.shadervariants:1:101: a keyword is one name, without spaces"},
    {"ShaderListedTwice", kNumbersSource,
     R"({"shaders": [{"shader": {"asset": "Shaders/Warm.shader"}, "variants": []}, {"shader": {"asset": "Shaders/Warm.shader"}, "variants": []}]})",
     "Assets/Collections/Startup.shadervariants:1:87: the shader is listed twice"},
    {"MissingShader", kNumbersSource, R"({"shaders": [{"shader": {"asset": "Shaders/Lit.shader"}, "variants": []}]})",
     "Assets/Collections/Startup.shadervariants:1:35: no asset \"Shaders/Lit.shader\" in the game's Assets/ (an asset is referred to as "
     "{\"asset\": \"<path under Assets/>\"})"},
    {"NotAShader", kNumbersSource, R"({"shaders": [{"shader": {"asset": "Compute/Numbers.compute"}, "variants": []}]})",
     "Assets/Collections/Startup.shadervariants:1:25: reference to a ComputeShader where a Shader is wanted"},
};

// A suite of its own, so that the parameters apply to the error cases only while the helpers for
// writing a game are inherited.
class ComputeAssetErrorTest : public ComputeAssetsTest, public testing::WithParamInterface<ComputeAssetErrorCase>
{
};

TEST_P(ComputeAssetErrorTest, NamesTheFileAndTheFaultAndLeavesTheDataFolderAsItWas)
{
    WriteGame(GetParam().computeSource, GetParam().list);
    // Placed before the build, so that there is an earlier result which a failing build could
    // damage.
    ASSERT_TRUE(PlaceOldDataFolder());
    const BuildResult result = RunBuilder();
    EXPECT_EQ(1, result.exitCode);
    // Only the last line is compared, which lets the builder print other output before it; the
    // full output is shown when the comparison fails.
    EXPECT_EQ(GetParam().expectedError, result.LastLine()) << result.output;
    EXPECT_TRUE(OldDataFolderIsUntouched());
}

// Names each case after its table entry instead of its index, so a failure reads as "NoKernel" and
// keeps its name when rows are added or moved.
INSTANTIATE_TEST_SUITE_P(ComputeAssets, ComputeAssetErrorTest, testing::ValuesIn(kComputeErrorCases),
                         [](const testing::TestParamInfo<ComputeAssetErrorCase>& info) { return std::string(info.param.name); });
}
