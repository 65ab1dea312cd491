/*
 * Checks name lookup, precedence among equal names, and the stored form of the script mapper. The
 * fixture makes a mapper and real shaders whose text declares a chosen name, and destroys them
 * after each test. The last test feeds hand-built bytes through a read and compares what the
 * collector's walk writes.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/TestFixtures/ShaderObjectTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ScriptMapperTest : public ShaderObjectTest
{
protected:
    void SetUp() override
    {
        ShaderObjectTest::SetUp();
        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    }
    void TearDown() override
    {
        // The shaders go before the mapper, and the base fixture is torn down last because it was
        // set up first.
        for (Object* object : m_Made)
            DestroySingleObject(object);
        DestroySingleObject(m_Mapper);
        ShaderObjectTest::TearDown();
    }
    // A shader whose text declares the name (it need not be usable).
    Shader& NewShader(const std::string& name)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        // Setting the text parses it at once, so the declared name is ready when AddShader asks
        // for it.
        shader->SetScriptText(TolvaStr(("Shader \"" + name + "\" { SubShader { Pass { } } }").c_str()));
        m_Made.push_back(shader);
        return *shader;
    }

    ScriptMapper* m_Mapper = nullptr;
    std::vector<Object*> m_Made;
};

TEST_F(ScriptMapperTest, SupersededBuiltinNamesFindTheShaderOfTheirCurrentName)
{
    Shader& diffuse = NewShader("Legacy Shaders/Diffuse");
    Shader& skybox = NewShader("Skybox/6 Sided");
    m_Mapper->AddShader(diffuse);
    m_Mapper->AddShader(skybox);
    // Null is expected for three reasons: "diffuse" differs in case, "RenderFX/Skybox Cubed"
    // translates to "Skybox/Cubemap", which is not registered, and the empty name has no row.
    const struct { const char* name; const Shader* found; } cases[] = {
        {"Legacy Shaders/Diffuse", &diffuse}, {"Diffuse", &diffuse}, {" Diffuse", &diffuse}, {"diffuse", nullptr},
        {"RenderFX/Skybox", &skybox}, {"Skybox/Cubemap", nullptr}, {"RenderFX/Skybox Cubed", nullptr},
        {"Bumped Diffuse", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, m_Mapper->FindShader(TolvaStr(c.name))) << "'" << c.name << "'";

    // These go straight to the table, so no shader of that name needs to exist. Both forms are
    // covered: rows that get the prefix and rows that spell out their current name.
    const struct { const char* oldName; const char* current; } names[] = {
        {"VertexLit", "Legacy Shaders/VertexLit"}, {" VertexLit", "Legacy Shaders/VertexLit"},
        {" Glossy", "Legacy Shaders/Specular"}, {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
        {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
        {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
    };
    for (const auto& n : names)
        EXPECT_STREQ(n.current, GetCurrentBuiltinShaderName(n.oldName)) << n.oldName;
    // Only " Glossy" with its leading space is a superseded name.
    EXPECT_EQ(nullptr, GetCurrentBuiltinShaderName("Glossy"));
}

TEST_F(ScriptMapperTest, TheLaterShaderOfANameWinsUnlessItIsHiddenAndNeverSaved)
{
    Shader& first = NewShader("Same");
    Shader& second = NewShader("Same");
    m_Mapper->AddShader(first);
    m_Mapper->AddShader(second);
    EXPECT_EQ(&second, m_Mapper->FindShader(TolvaStr("Same")));
    // The later shader now gives way to the earlier visible one, without being registered again:
    // the flags are read at each lookup.
    second.SetHideFlags(61);
    EXPECT_EQ(&first, m_Mapper->FindShader(TolvaStr("Same")));
    // Hide flags of 1 alone do not make a shader give way.
    second.SetHideFlags(1);
    EXPECT_EQ(&second, m_Mapper->FindShader(TolvaStr("Same")));

    // Moves the second shader from "Same" to "Other", which leaves the first as the only one
    // called "Same".
    m_Mapper->AddBuiltinShader(TolvaStr("Other"), PPtr<Shader>(&second));
    EXPECT_EQ(&first, m_Mapper->FindShader(TolvaStr("Same"))) << "a second name replaces the first";
    EXPECT_EQ(&second, m_Mapper->FindShader(TolvaStr("Other")));
}

TEST_F(ScriptMapperTest, ReadingFillsTheMapAndTheCollectorsWalkSkipsItUnlessShadersArePreloaded)
{
    Shader& a = NewShader("A");
    Shader& b = NewShader("B");
    // References in an in-memory transfer are the raw instance ID and a zero identifier; the
    // pairs are stored in the order of the instance IDs.
    Shader* low = a.GetInstanceID() < b.GetInstanceID() ? &a : &b;
    Shader* high = low == &a ? &b : &a;
    // The stored form is the number of pairs, then each reference with its name, then the preload
    // flag. The names differ from the declared "A" and "B" to show which of them the mapper uses.
    const auto stored = [&](bool preload) {
        return PlayerDataFolder::ObjectData()
            .Int32(2)
            .Ref({low->GetInstanceID(), 0}).String(low == &a ? "Name A" : "Name B")
            .Ref({high->GetInstanceID(), 0}).String(high == &a ? "Name A" : "Name B")
            .Bool(preload);
    };
    ReadObjectFromBytes(*m_Mapper, Bytes(stored(false)), kNoTransferInstructionFlags);
    EXPECT_EQ(&a, m_Mapper->FindShader(TolvaStr("Name A")));
    EXPECT_EQ(&b, m_Mapper->FindShader(TolvaStr("Name B")));
    // Reading takes the stored names and does not ask the shaders for their declared ones.
    EXPECT_EQ(nullptr, m_Mapper->FindShader(TolvaStr("A")));

    // Without preloading, the walk writes just the flag, so it reaches no shader through the
    // mapper; with it, the walk writes the same bytes that were read.
    for (bool preload : {false, true})
    {
        // The same mapper is read again each time, so a read must replace the pairs it already
        // holds.
        ReadObjectFromBytes(*m_Mapper, Bytes(stored(preload)), kNoTransferInstructionFlags);
        dynamic_array<uint8_t> walked(kMemTempAlloc);
        WriteObjectToBytes(*m_Mapper, walked, kPerformUnloadDependencyTracking);
        const dynamic_array<uint8_t> expected =
            Bytes(preload ? stored(true) : PlayerDataFolder::ObjectData().Bool(false));
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), walked.begin(), walked.end())) << preload;
    }
}
}
