#include "Runtime/Shaders/Material.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Tools/PlayerDataFolder/Writer/StoredObjects.h"

#include <gtest/gtest.h>

namespace
{
using Tolva::Material;

class MaterialTest : public LogCapture
{
protected:
    static void SetUpTestSuite()
    {
        InitializeMemory();
        ExecuteInitializations();
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
    }
    void TearDown() override
    {
        dynamic_array<int> left(kMemTempAlloc);
        Object::FindInstanceIDsOfType(Object::GetClassIDStatic(), left);
        for (int instanceID : left)
        {
            if (Object* object = Object::IDToPointer(instanceID))
                DestroySingleObject(object);
        }
        LogCapture::TearDown();
    }
    static Material& NewMaterial()
    {
        return *static_cast<Material*>(Object::Produce(Material::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    }
    static dynamic_array<uint8_t> Bytes(const PlayerDataFolder::ObjectData& data)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        for (uint8_t byte : data.Bytes())
            bytes.push_back(byte);
        return bytes;
    }
};

TEST_F(MaterialTest, TheStoredLayoutIsReadAndWrittenFieldByField)
{
    // References in an in-memory transfer are the raw instance ID and a zero identifier.
    const PlayerDataFolder::ObjectData stored = PlayerDataFolder::ObjectData()
                                                     .String("Stone")
                                                     .Ref({1234, 0})
                                                     .String("_EMISSION _NORMALMAP")
                                                     .UInt32(2)
                                                     .Int32(3000)
                                                     .Int32(1).String("RenderType").String("Opaque")
                                                     .Int32(2)
                                                     .String("_BumpMap").Ref({0, 0}).Float(1).Float(1).Float(0).Float(0)
                                                     .String("_MainTex").Ref({5678, 0}).Float(2).Float(3).Float(0.5f).Float(0.25f)
                                                     .Int32(1).String("_Glossiness").Float(0.75f)
                                                     .Int32(1).String("_Color").Float(1).Float(0.5f).Float(0).Float(1);
    const dynamic_array<uint8_t> bytes = Bytes(stored);
    Material& material = NewMaterial();
    ReadObjectFromBytes(material, bytes, kNoTransferInstructionFlags);
    EXPECT_TRUE(s_Console.empty());

    EXPECT_STREQ("Stone", material.GetName());
    EXPECT_EQ(1234, material.GetShaderReference().GetInstanceID());
    EXPECT_EQ(5678, material.GetTexture("_MainTex").GetInstanceID());
    EXPECT_EQ(0, material.GetTexture("_BumpMap").GetInstanceID());
    EXPECT_EQ(0, material.GetTexture("_NoSuchTexture").GetInstanceID());
    const Material::SavedProperties& saved = material.GetSavedProperties();
    const Material::TexEnv& mainTex = saved.texEnvs.at(Material::PropertyName{"_MainTex"});
    EXPECT_FLOAT_EQ(2.0f, mainTex.scale.x);
    EXPECT_FLOAT_EQ(3.0f, mainTex.scale.y);
    EXPECT_FLOAT_EQ(0.5f, mainTex.offset.x);
    EXPECT_FLOAT_EQ(0.25f, mainTex.offset.y);
    EXPECT_FLOAT_EQ(0.75f, saved.floats.at(Material::PropertyName{"_Glossiness"}));
    EXPECT_FLOAT_EQ(0.5f, saved.colors.at(Material::PropertyName{"_Color"}).g);

    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBytes(material, written, kNoTransferInstructionFlags);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), written.begin(), written.end())) << "the same bytes, in the same order";
}

TEST_F(MaterialTest, ANewMaterialHasNoShaderNoPropertiesAndTheDefaultsOfItsStoredFields)
{
    Material& material = NewMaterial();
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBytes(material, written, kNoTransferInstructionFlags);
    const dynamic_array<uint8_t> expected = Bytes(PlayerDataFolder::ObjectData()
                                                      .String("")
                                                      .Ref({0, 0})
                                                      .String("")
                                                      .UInt32(5)
                                                      .Int32(-1)
                                                      .Int32(0)
                                                      .Int32(0).Int32(0).Int32(0));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), written.begin(), written.end()));
}

TEST_F(MaterialTest, TheDefaultMaterialIsMadeOnceAndKeptUntilDestroyed)
{
    Material* first = Material::GetDefaultDiffuseMaterial();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, Material::GetDefaultDiffuseMaterial());
    EXPECT_EQ(61, first->GetHideFlags()) << "hidden, never saved, never unloaded as unused";
    const int firstID = first->GetInstanceID();
    DestroySingleObject(first);
    Material* second = Material::GetDefaultDiffuseMaterial();
    ASSERT_NE(nullptr, second);
    EXPECT_NE(firstID, second->GetInstanceID()) << "a destroyed default material is made again";
}
}
