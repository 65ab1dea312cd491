// The scripting manager's class tables over the engine's assembly and a small class registry.

#include "Runtime/Scripting/ScriptingManager.h"

#include "Runtime/Mono/MonoScriptAssemblies.h"
#include "Runtime/Mono/TestFixtures/MonoTestClasses.h"
#include "Runtime/Mono/TestFixtures/MonoTestRuntime.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/TestFixtures/TestScriptingManager.h"

#include <gtest/gtest.h>

namespace
{
class ScriptingManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(StartMonoTestRuntime());
        RegisterMonoTestEngineClasses();
        s_Assemblies = new MonoScriptAssemblies(AppendPathComponent(GetMonoTestDataFolder(), "Managed"));
        s_Assemblies->GetAssemblyNames() = {"TolvaEngine.dll"};
        ASSERT_FALSE(s_Assemblies->LoadAssemblies(s_Assemblies->GetAvailableDllAssemblyMask()));
    }

    static void TearDownTestSuite()
    {
        delete s_Assemblies;
        s_Assemblies = nullptr;
    }

    void SetUp() override
    {
        m_Manager.GetCommonClasses().Fill();
        m_Manager.RebuildClassIDToScriptingClass();
    }

    void TearDown() override { m_Manager.GetCommonClasses().Clear(); }

    static ScriptingClassPtr Engine(const char* name, const char* nameSpace = "TolvaEngine")
    {
        return mono_class_from_name(s_Assemblies->GetEngineImage(), nameSpace, name);
    }

    inline static MonoScriptAssemblies* s_Assemblies = nullptr;
    TestScriptingManager m_Manager;
};
}

TEST_F(ScriptingManagerTest, EngineClassesMapToTheirManagedClassesAndBack)
{
    struct Case
    {
        int         classID;
        const char* managedName;
        const char* nameSpace;
    };
    const Case cases[] = {
        {0, "Object", "TolvaEngine"},     {1, "GameObject", "TolvaEngine"}, {2, "Component", "TolvaEngine"},
        {8, "Behaviour", "TolvaEngine"},  {114, "MonoBehaviour", "TolvaEngine"},
        {241, "AudioMixer", "TolvaEngine.Audio"}, {320, "DirectorPlayer", "TolvaEngine.Experimental.Director"},
    };
    for (const Case& c : cases)
    {
        ScriptingClassPtr managed = Engine(c.managedName, c.nameSpace);
        ASSERT_NE(nullptr, managed) << c.managedName;
        EXPECT_EQ(managed, m_Manager.ClassIDToScriptingClass(c.classID)) << c.classID;
        EXPECT_EQ(c.classID, m_Manager.ClassIDForScriptingClass(managed)) << c.managedName;
    }
}

TEST_F(ScriptingManagerTest, AClassWithoutAManagedClassMapsToItsNearestAncestorsOneWay)
{
    // NamedObject and EditorExtension have no managed class: Object stands in.
    EXPECT_EQ(Engine("Object"), m_Manager.ClassIDToScriptingClass(130));
    EXPECT_EQ(Engine("Object"), m_Manager.ClassIDToScriptingClass(18));
    EXPECT_EQ(0, m_Manager.ClassIDForScriptingClass(Engine("Object")));
}

TEST_F(ScriptingManagerTest, PseudoClassIDsNameTheMessageArgumentTypes)
{
    EXPECT_EQ(kScriptingPseudoClassInt32, m_Manager.ClassIDForScriptingClass(mono_get_int32_class()));
    EXPECT_EQ(kScriptingPseudoClassBoolean, m_Manager.ClassIDForScriptingClass(mono_get_boolean_class()));
    EXPECT_EQ(kScriptingPseudoClassFloat, m_Manager.ClassIDForScriptingClass(mono_get_single_class()));
    EXPECT_EQ(kScriptingPseudoClassCollision, m_Manager.ClassIDForScriptingClass(Engine("Collision")));
    EXPECT_EQ(kScriptingPseudoClassCollision2D, m_Manager.ClassIDForScriptingClass(Engine("Collision2D")));
    EXPECT_EQ(-1, m_Manager.ClassIDForScriptingClass(mono_get_string_class()));
}

TEST_F(ScriptingManagerTest, MirroredClassesCarryTheirClassIDWordWithTheSealedBit)
{
    bool exactOnly = false;
    exactOnly = true;
    EXPECT_EQ(1, scripting_class_get_class_id(Engine("GameObject"), &exactOnly));
    EXPECT_FALSE(exactOnly);   // the engine registers GameObject unsealed
    EXPECT_EQ(114, scripting_class_get_class_id(Engine("MonoBehaviour"), &exactOnly));
    EXPECT_TRUE(exactOnly);    // script components are one sealed engine class
}

TEST_F(ScriptingManagerTest, WrappersReceiveTheirNativeFieldsThroughTheObjectModelsTable)
{
    ObjectScriptingInterface* scripting = GetObjectScriptingInterface();
    ASSERT_NE(nullptr, scripting);
    MonoObject* wrapper = m_Manager.CreateInstance(Engine("Object"));
    ASSERT_NE(nullptr, wrapper);
    Object* native = reinterpret_cast<Object*>(static_cast<uintptr_t>(0x1230));
    scripting->SetCachedPtrOnScriptingWrapper(wrapper, native);
    scripting->SetInstanceIDOnScriptingWrapper(wrapper, -42);

    MonoClass* klass = Engine("Object");
    void* cachedPtr = nullptr;
    int32_t instanceID = 0;
    mono_field_get_value(wrapper, mono_class_get_field_from_name(klass, "m_CachedPtr"), &cachedPtr);
    mono_field_get_value(wrapper, mono_class_get_field_from_name(klass, "m_InstanceID"), &instanceID);
    EXPECT_EQ(static_cast<void*>(native), cachedPtr);
    EXPECT_EQ(-42, instanceID);

    const uint32_t handle = scripting->GCHandleWeakNew(wrapper);
    EXPECT_EQ(wrapper, scripting->GCHandleGetTarget(handle));
    scripting->GCHandleFree(handle);
    EXPECT_EQ(nullptr, m_Manager.CreateInstance(nullptr));
}
