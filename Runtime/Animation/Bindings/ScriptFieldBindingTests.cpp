// Curves bound to script fields: the field's place is the script's managed instance and an
// offset, object references are stored through the collector's write barrier, and the script's
// table is built again after an assembly reload.

#include "Runtime/Animation/Bindings/GenericAnimationBindingCache.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Mono/TestFixtures/MonoBehaviourTestSupport.h"

namespace
{
// The suite's set-up is shared by the tests, while each test gets its own cache and so builds its
// script tables anew.
class ScriptFieldBindingTest : public MonoBehaviourSuite
{
protected:
    static void SetUpTestSuite()
    {
        MonoBehaviourSuite::SetUpTestSuite();
        // Another suite in the same process may have made the managers already, so they are
        // created only when absent.
        if (!BehaviourManagersExist())
            CreateBehaviourManagers();
    }

    // Scripts share class ID 114; the script's instance ID tells the cache which script class the
    // attribute belongs to.
    GenericBinding Binding(MonoBehaviour& behaviour, const char* attribute, bool pptr) const
    {
        GenericBinding binding;
        cache.CreateGenericBinding("", 114, behaviour.GetScript().GetInstanceID(), attribute, pptr, binding);
        return binding;
    }
    // Reads the field straight from managed memory, without the cache, so a wrong offset in a
    // binding shows up. T must have the field's managed size: a bool is read as uint8_t.
    template<class T>
    static T FieldValue(MonoBehaviour& behaviour, const char* name)
    {
        ScriptingObjectPtr instance = behaviour.GetInstance();
        ScriptingFieldPtr field = scripting_class_get_field_from_name(scripting_object_get_class(instance), name);
        T value;
        std::memcpy(&value, reinterpret_cast<const char*>(instance) + scripting_field_get_offset(field), sizeof(T));
        return value;
    }

    GenericAnimationBindingCache cache;
};
} // namespace

TEST_F(ScriptFieldBindingTest, FloatAndBoolFieldsOfAScriptBindAtTheirOffsets)
{
    Tolva::GameObject& gameObject = NewGameObject("Scripted");
    MonoBehaviour* behaviour = AddScript(gameObject, "AnimatedFields");
    ASSERT_NE(nullptr, behaviour);
    Transform& transform = *gameObject.QueryComponent<Transform>();
    AnimationBoundValue speed, on;
    ASSERT_EQ(kBindFloat, cache.BindGenericFloat(Binding(*behaviour, "speed", false), transform, speed));
    ASSERT_EQ(kBindBool, cache.BindGenericFloat(Binding(*behaviour, "on", false), transform, on));
    EXPECT_TRUE(GenericAnimationBindingCache::SetBoundFloat(speed, 4.5f));
    EXPECT_EQ(4.5f, FieldValue<float>(*behaviour, "speed"));
    EXPECT_TRUE(GenericAnimationBindingCache::SetBoundFloat(on, 0.5f));
    // 0.5 is beyond the thousandth, so the byte stored is exactly 1.
    EXPECT_EQ(1, FieldValue<uint8_t>(*behaviour, "on"));
    EXPECT_EQ(behaviour, speed.targetObject);
    AnimationBoundValue missing;
    EXPECT_EQ(kBindUnbound, cache.BindGenericFloat(Binding(*behaviour, "absent", false), transform, missing));
}

// The reference survives a collection: the store went through the write barrier.
TEST_F(ScriptFieldBindingTest, ObjectReferenceFieldsTakeEngineObjectsButNotScripts)
{
    Tolva::GameObject& gameObject = NewGameObject("Scripted");
    Tolva::GameObject& other = NewGameObject("Other");
    MonoBehaviour* behaviour = AddScript(gameObject, "AnimatedFields");
    ASSERT_NE(nullptr, behaviour);
    Transform& transform = *gameObject.QueryComponent<Transform>();
    AnimationBoundValue target, script;
    // For an object reference the value type is the class ID of the field's type, here 4 for
    // Transform.
    ASSERT_EQ(4, cache.BindGenericPPtr(Binding(*behaviour, "target", true), transform, target));
    EXPECT_EQ(kBindUnbound, cache.BindGenericPPtr(Binding(*behaviour, "other", true), transform, script));
    // The field exists, but a float curve must not bind to a reference.
    EXPECT_EQ(kBindUnbound, cache.BindGenericFloat(Binding(*behaviour, "target", false), transform, script));

    const int otherTransform = other.QueryComponent<Transform>()->GetInstanceID();
    EXPECT_TRUE(GenericAnimationBindingCache::SetBoundPPtr(target, otherTransform));
    EXPECT_FALSE(GenericAnimationBindingCache::SetBoundPPtr(target, otherTransform));
    // A generational collector learns of references from old objects to young ones through the
    // write barrier. A store without it could leave the field pointing at an object already
    // collected.
    CollectManagedGarbage(scripting_gc_max_generation());
    EXPECT_EQ(otherTransform, GenericAnimationBindingCache::GetBoundPPtr(target));
    // Instance ID 0 clears the reference, and an empty field reads back as 0.
    EXPECT_TRUE(GenericAnimationBindingCache::SetBoundPPtr(target, 0));
    EXPECT_EQ(0, GenericAnimationBindingCache::GetBoundPPtr(target));
}

TEST_F(ScriptFieldBindingTest, ScriptTablesAreBuiltAgainAfterAReload)
{
    Tolva::GameObject& gameObject = NewGameObject("Scripted");
    MonoBehaviour* behaviour = AddScript(gameObject, "AnimatedFields");
    ASSERT_NE(nullptr, behaviour);
    Transform& transform = *gameObject.QueryComponent<Transform>();
    // The reload callback is checked on the process's cache, not the fixture's. The fixture's
    // cache still makes the bindings, which works because they hold only hashes and IDs.
    CreateGenericAnimationBindingCache();
    GenericAnimationBindingCache& shared = *GetGenericAnimationBindingCache();
    AnimationBoundValue speed;
    shared.BindGenericFloat(Binding(*behaviour, "speed", false), transform, speed);
    // A second field of the same script class uses the table already built, so the count stays at
    // 1.
    shared.BindGenericFloat(Binding(*behaviour, "on", false), transform, speed);
    EXPECT_EQ(1, shared.GetScriptTableCount());
    // Only the callback runs here; no assembly is reloaded, so the behaviour's instance stays
    // usable for the bind that follows.
    GlobalCallbacks::Get().assembliesReloaded.Invoke();
    EXPECT_EQ(0, shared.GetScriptTableCount());
    EXPECT_EQ(kBindFloat, shared.BindGenericFloat(Binding(*behaviour, "speed", false), transform, speed));
    EXPECT_EQ(1, shared.GetScriptTableCount());
    // The checks since the cache was made are EXPECTs, which do not leave the test, so this line
    // is reached even when one fails and no cache is left for later tests.
    DestroyGenericAnimationBindingCache();
}
