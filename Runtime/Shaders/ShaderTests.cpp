/*
 * Exercises shader objects from both of their sources: text given to SetScriptText, and stored
 * bytes read into the object and then brought to life by AwakeFromLoad. The fixture builds the
 * shaders, compresses sub-program data and lays out the stored fields, and destroys what it made
 * after each test. Console lines and callbacks captured by the base fixture show which problems
 * were reported. The tests also cover dependencies between shaders, tag and pass queries, the LOD
 * limits and deletion on another thread.
 */
#include "Runtime/Shaders/Shader.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/TestFixtures/ShaderObjectTest.h"
#include "Runtime/Utilities/Compression/Compression.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A vertex and a fragment program, the pair that PassWith puts into each pass; a pass without
// programs would leave its shader unsupported.
const char* const kShaderPrograms =
    "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } }";

// The state text goes before the programs, so it can hold a tag block such as the ShadowCaster
// one, or be empty.
std::string PassWith(const std::string& state)
{
    return "Pass { " + state + " " + kShaderPrograms + " }";
}

// Shaders made from code (no device: every program is kept) and read from stored bytes.
class ShaderAssetTest : public ShaderObjectTest
{
protected:
    void SetUp() override
    {
        ShaderObjectTest::SetUp();
        InitializeShaderTags();
    }
    // The global LOD limit is static and outlives a test, so it goes back to the largest int here;
    // otherwise later tests would start with the 200 set by the LOD test. The made shaders are
    // destroyed before that, so none of them is left to choose a sub-shader again.
    void TearDown() override
    {
        for (Shader* shader : m_Made)
            DestroySingleObject(shader);
        Shader::SetGlobalMaximumLOD(2147483647);
        ShaderObjectTest::TearDown();
    }
    // The shader is listed in m_Made and destroyed in TearDown, so a test must not destroy it
    // itself.
    Shader& NewShader()
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Made.push_back(shader);
        return *shader;
    }
    Shader& ShaderOf(const std::string& text)
    {
        Shader& shader = NewShader();
        EXPECT_TRUE(shader.SetScriptText(TolvaStr(text.c_str()))) << text;
        return shader;
    }
    static std::vector<uint8_t> Compressed(const std::vector<uint8_t>& plain)
    {
        std::unique_ptr<Compressor> compressor(CreateCompressor(kCompressionLz4, kMemTempAlloc));
        std::vector<uint8_t> out(compressor->GetMaxCompressedSize(static_cast<uint32_t>(plain.size())));
        // size goes in as the room in the buffer and comes back as the bytes written, to which the
        // buffer is then cut.
        uint32_t size = static_cast<uint32_t>(out.size());
        EXPECT_TRUE(compressor->Compress(plain.data(), static_cast<uint32_t>(plain.size()), out.data(), &size));
        out.resize(size);
        return out;
    }
    // The stored fields: name, text, path, the blob's sizes and bytes, no dependencies, not baked.
    static PlayerDataFolder::ObjectData Stored(const std::string& text, uint32_t decompressedSize,
                                               const std::vector<uint8_t>& compressed, const std::string& name = "")
    {
        PlayerDataFolder::ObjectData data;
        // The order of these calls is the stored order of the fields. The compressed size stands
        // directly before the bytes, so they follow without a further count.
        data.String(name).String(text).String("").UInt32(decompressedSize).Int32(static_cast<int32_t>(compressed.size()));
        for (uint8_t byte : compressed)
            data.UInt8(byte);
        return data.Align().Int32(0).Bool(false).Align();
    }

    std::vector<Shader*> m_Made;
};

// The destructor of a shader prepared for deletion may run on the deletion thread while the main
// thread looks up the built-in shaders: a shader stops being a built-in one at its main-thread
// cleanup and the destructor leaves the built-in shaders' records alone. Only the thread sanitizer
// sees the race.
TEST_F(ShaderAssetTest, TheDestructorOfAPreparedShaderLeavesTheBuiltinShadersToTheMainThread)
{
    // Produced directly and not through NewShader, because the test deletes this shader itself and
    // TearDown would delete it a second time.
    Shader* gone = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    AcquireObjectCreationLock();
    // The main-thread part of the deletion is finished, and the creation lock released, before the
    // other thread starts; only the freeing of the memory is left to it.
    PrepareObjectForDeletion(gone);
    ReleaseObjectCreationLock();
    std::thread deletion([gone] { DeleteObjectMemory(gone); });
    // Runs between the start of the thread and its join, so that it can overlap with the
    // destructor. There is nothing to assert on.
    Shader::UnloadErrorShader();
    deletion.join();
}

TEST_F(ShaderAssetTest, TextThatBuildsMakesAUsableShaderNamedAsItsTextSays)
{
    Shader& shader = ShaderOf("Shader \"Tests/Plain\" { SubShader { " + PassWith("") + " } }");
    EXPECT_TRUE(shader.IsSupported());
    EXPECT_STREQ("Tests/Plain", shader.GetName());
    EXPECT_EQ("Tests/Plain", std::string(shader.GetDeclaredName().c_str()));
    ASSERT_NE(nullptr, shader.GetShaderImpl());
    EXPECT_EQ(1, shader.GetShaderImpl()->GetSubShaderCount());
}

TEST_F(ShaderAssetTest, AShaderWhoseDependencyNamesItselfParsesOnceAndIsItsOwnDependency)
{
    ScriptMapper* mapper =
        static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // Dependencies are looked up by name through the mapper in the manager context, so it has to
    // be in place before any text with a Dependency is parsed.
    SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
    Shader& tree = ShaderOf("Shader \"Tests/Tree\" { SubShader { " + PassWith("") + " } }");
    Shader& picture = ShaderOf("Shader \"Tests/Tree Picture\" { SubShader { " + PassWith("") + " } }");
    mapper->AddShader(tree);
    mapper->AddShader(picture);
    // The shader's own name, a longer name that begins with it, and a name that no shader has. The
    // second row shows that the whole name is matched.
    const struct { const char* billboard; const Shader* found; } cases[] = {
        {"Tests/Tree", &tree}, {"Tests/Tree Picture", &picture}, {"Tests/No Such Shader", nullptr},
    };
    for (const auto& c : cases)
    {
        s_Console.clear();
        const std::string text = "Shader \"Tests/Tree\" { SubShader { " + PassWith("") + " } Dependency \"BillboardShader\" = \"" +
                                 c.billboard + "\" }";
        // The same shader takes new text in each row. A missing dependency does not make the text
        // fail, and the last row also shows that the picture shader found before it does not
        // linger.
        EXPECT_TRUE(tree.SetScriptText(TolvaStr(text.c_str()))) << c.billboard;
        EXPECT_EQ(c.found, tree.GetDependency(TolvaStr("BillboardShader"))) << c.billboard;
        EXPECT_EQ(c.found == nullptr ? 1u : 0u, ConsoleLinesContaining("dependency 'BillboardShader' shader")) << c.billboard;
    }
    // The context gives up its pointer before the mapper is destroyed, so that it is not left
    // pointing at freed memory.
    SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
    DestroySingleObject(mapper);
}

TEST_F(ShaderAssetTest, TextThatCannotBeUsedIsReportedAndLeavesTheShaderUnsupported)
{
    // The first text breaks off inside a pass, the second is complete but has nothing to run. Both
    // get far enough for the shader to take its name from the text.
    const char* const cases[] = {
        "Shader \"Tests/Broken\" { SubShader { Pass { ",
        "Shader \"Tests/Broken\" { SubShader { Pass { } } }",   // a pass without programs cannot run
    };
    for (const char* text : cases)
    {
        s_Console.clear();
        Shader& shader = NewShader();
        EXPECT_FALSE(shader.SetScriptText(TolvaStr(text))) << text;
        EXPECT_FALSE(shader.IsSupported()) << text;
        EXPECT_STREQ("Tests/Broken", shader.GetName()) << text;
        EXPECT_EQ(1u, ConsoleLinesContaining("Unsupported: 'Tests/Broken' - Setting to default shader.")) << text;
    }
}

TEST_F(ShaderAssetTest, TheStoredSubProgramsAreDecompressedAndNeverWrittenBack)
{
    // The block is 17 bytes long: twelve bytes and then the five letters, which are all that index
    // 0 gives back.
    std::vector<uint8_t> block = {1, 0, 0, 0, 12, 0, 0, 0, 5, 0, 0, 0};
    for (char c : std::string("hello"))
        block.push_back(static_cast<uint8_t>(c));
    const std::string text = "Shader \"Tests/Stored\" { SubShader { " + PassWith("") + " } }";
    Shader& shader = NewShader();
    ReadObjectFromBytes(shader, Bytes(Stored(text, static_cast<uint32_t>(block.size()), Compressed(block))),
                        kNoTransferInstructionFlags);
    EXPECT_TRUE(Errors().empty());
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(shader.GetSubProgramData(0, data, size));
    EXPECT_EQ("hello", std::string(reinterpret_cast<const char*>(data), size));
    // data and size still hold the values of the successful call, so the next two checks prove
    // that a failed lookup clears them.
    EXPECT_FALSE(shader.GetSubProgramData(1, data, size)) << "the index equals the count";
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0u, size);

    dynamic_array<uint8_t> written(kMemTempAlloc);
    // Written before AwakeFromLoad, while the shader still holds the decompressed data. The
    // expected bytes have size 0 and no blob, with the text unchanged.
    WriteObjectToBytes(shader, written, kNoTransferInstructionFlags);
    const dynamic_array<uint8_t> expected = Bytes(Stored(text, 0, {}));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), written.begin(), written.end()));

    shader.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(shader.IsSupported());
    EXPECT_FALSE(shader.GetSubProgramData(0, data, size)) << "the parse used and freed the compiled sub-programs";
}

TEST_F(ShaderAssetTest, AMissingCompiledSubProgramIsReportedWithTheStoredNameAndTheTextIsUsed)
{
    // The text asks for compiled program 3 while the stored blob is empty, so the program text "v"
    // beside the index has to serve. The stored name differs from the one in the text, which shows
    // which of the two the warning uses.
    const std::string text = "Shader \"Tests/Indexed\" { SubShader { Pass { Program \"vp\" { SubProgram { GpuProgramIndex 3 "
                             "\"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }";
    Shader& shader = NewShader();
    ReadObjectFromBytes(shader, Bytes(Stored(text, 0, {}, "stored-name")), kNoTransferInstructionFlags);
    shader.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(shader.IsSupported());
    size_t warnings = 0;
    // Counts exact matches, so a warning given twice fails the test as much as a missing one.
    for (const Callback& callback : s_Callbacks)
        warnings += callback.message == "Failed to find expected binary shader data in 'stored-name'.";
    EXPECT_EQ(1u, warnings);
}

TEST_F(ShaderAssetTest, DamagedStoredSubProgramsAreRefusedWithAnError)
{
    // 64 equal bytes; each row below then spoils either the stated size or the compressed data.
    const std::vector<uint8_t> block(64, 7);
    const std::vector<uint8_t> compressed = Compressed(block);
    const struct { uint32_t size; std::vector<uint8_t> bytes; } cases[] = {
        {63, compressed},                                   // not the size it decodes to
        {0x7FFFFFFF, compressed},                           // more than the bytes can hold
        {64, std::vector<uint8_t>(compressed.begin(), compressed.end() - 2)},   // truncated
    };
    for (const auto& c : cases)
    {
        // Cleared for each row, so an error left from the row before cannot pass for this one's.
        s_Callbacks.clear();
        Shader& shader = NewShader();
        // AwakeFromLoad is not called, so the error must come from reading the bytes.
        ReadObjectFromBytes(shader, Bytes(Stored("", c.size, c.bytes)), kNoTransferInstructionFlags);
        EXPECT_FALSE(Errors().empty()) << c.size;
        const uint8_t* data = nullptr;
        size_t size = 0;
        EXPECT_FALSE(shader.GetSubProgramData(0, data, size)) << c.size;
    }
}

TEST_F(ShaderAssetTest, QueriesAnswerFromTheRuntimeShader)
{
    Shader& shader = ShaderOf(
        "Shader \"Tests/Queries\" {\n"
        "SubShader { Tags { \"RenderType\" = \"Opaque\" \"DisableBatching\" = \"LodFading\" } " +
        PassWith("") + " " + PassWith("Tags { \"LightMode\" = \"ShadowCaster\" }") + " }\n" +
        "SubShader { Tags { \"RenderType\" = \"Transparent\" } " + PassWith("") + " } }");
    const int renderType = GetShaderTagID("RenderType");
    // Tag values are compared as ids, and ids ignore case, so "opaque" finds "Opaque". "Cutout"
    // gets a new id that neither sub-shader carries, hence -1.
    EXPECT_EQ(0, shader.GetSubShaderWithTagValue(renderType, GetShaderTagID("opaque")));
    EXPECT_EQ(1, shader.GetSubShaderWithTagValue(renderType, GetShaderTagID("Transparent")));
    EXPECT_EQ(-1, shader.GetSubShaderWithTagValue(renderType, GetShaderTagID("Cutout")));

    int index = -1;
    // The caster is the second pass of sub-shader 0, so index must change from -1 to 1 and the
    // pointer must be that very pass.
    const Tintforge::Pass* caster = shader.GetShadowCasterPass(0, index);
    ASSERT_NE(nullptr, caster);
    EXPECT_EQ(1, index);
    EXPECT_EQ(shader.GetShaderImpl()->GetSubShader(0).GetPass(1), caster);

    // With "LodFading" the answer depends on the value passed in: batching stays on at 0 and is
    // disabled at 0.5.
    EXPECT_FALSE(shader.IsBatchingDisabled(0.0f));
    EXPECT_TRUE(shader.IsBatchingDisabled(0.5f));
}

TEST_F(ShaderAssetTest, TheGlobalMaximumLODMakesShadersChooseAgainUnlessTheyHaveTheirOwn)
{
    const std::string text = "Shader \"Tests/LOD\" { SubShader { LOD 300 " + PassWith("") + " } SubShader { LOD 100 " +
                             PassWith("") + " } }";
    Shader& global = ShaderOf(text);
    Shader& own = ShaderOf(text);
    own.SetMaximumLOD(500);
    EXPECT_EQ(0, global.GetActiveSubShaderIndex());
    // With the limit at 200 the LOD 300 sub-shader is too high, so global falls to index 1 with
    // LOD 100. own keeps index 0, because its limit of 500 counts in place of the global one.
    Shader::SetGlobalMaximumLOD(200);
    EXPECT_EQ(200, Shader::GetGlobalMaximumLOD());
    EXPECT_EQ(1, global.GetActiveSubShaderIndex());
    EXPECT_EQ(0, own.GetActiveSubShaderIndex());
    EXPECT_EQ(500, own.GetMaximumLOD());
    // -1 means that the shader has no limit of its own; following the global one does not change
    // that.
    EXPECT_EQ(-1, global.GetMaximumLOD());
}
}
