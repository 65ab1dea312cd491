/*
 * Exercises the binding cache on a test component with class ID 250, which a fixture places on a
 * child below a root. The usual path turns a path and an attribute into a GenericBinding, binds
 * that on a transform to get an AnimationBoundValue, then writes through the value and reads the
 * component's own field to see the write arrive. A recording custom binding stands in for the ones
 * other modules register. The cache is a member of the fixture, so tables and registrations start
 * empty in each test.
 */
#include "Runtime/Animation/Bindings/GenericAnimationBindingCache.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/kinetra/ValueNames.h"

namespace BindingCacheTests
{
namespace
{
// Nested in the probe to show that a struct's field is addressed by its full path: "m_Tuning.gain"
// binds, the bare "gain" does not.
struct Tuning
{
    float gain = 0.0f;
    static const char* GetTypeString() { return "Tuning"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.Transfer(gain, "gain"); }
};

// A component with the kinds of fields curves bind to, and one that is refused.
class AnimatedProbe : public Tolva::Component
{
    // The tests write 250 as a plain number in their bindings, so the two must change together. It
    // has to stay below kBuiltinClassTableCount (327) to have a slot among the built-in tables.
    TOLVA_DECLARE_OBJECT_CLASS(AnimatedProbe, Tolva::Component, 250, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()
    AnimatedProbe(MemLabelId label, ObjectCreationMode mode) : Tolva::Component(label, mode) {}

    // The cache builds its table from the type tree, so curve attributes match the names passed
    // here, not the C++ member names.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(speed, "m_Speed");
        transfer.Transfer(on, "m_On");
        // The flag is all that separates this byte from m_PlainByte below: with it the field binds
        // as a bool, without it the byte stays unbound.
        transfer.Transfer(flag, "m_Flag", kIntegerAsBoolFlag);
        transfer.Transfer(plainByte, "m_PlainByte");
        // A float like m_Speed, yet expected to stay unbound because of its meta flag.
        transfer.Transfer(hidden, "m_Hidden", TransferMetaFlags(0x800000));
        transfer.Transfer(tuning, "m_Tuning");
    }

    float speed = 0.0f;
    bool on = false;
    uint8_t flag = 0;
    uint8_t plainByte = 0;
    float hidden = 0.0f;
    Tuning tuning;

protected:
    // Protected, so a probe cannot live on the stack or be deleted by a test; it goes with its
    // game object in TearDown.
    ~AnimatedProbe() override {}
};

} // namespace
} // namespace BindingCacheTests
TOLVA_IMPLEMENT_OBJECT_SERIALIZE(BindingCacheTests::AnimatedProbe)

namespace BindingCacheTests
{
namespace
{
void AddProbeRegistrations(void*)
{
    AddCoreClassRegistration(&AnimatedProbe::RegisterClassCallbacks);
}

// Constructed during static initialisation, before a test runs, so the probe's class can be
// registered by the time SetUp asks for an "AnimatedProbe" by name.
InitCleanupRegistration gProbeRegistration(AddProbeRegistrations, nullptr);

// Takes any attribute of its own class; remembers what it was handed.
class RecordingBinding : public IAnimationBinding
{
public:
    // Returns the attribute word it was handed, which lets a test see what the cache stored at
    // bind time.
    float GetFloatValue(const BoundCurve& bind) const override { return float(bind.customBindingAttribute); }
    void SetFloatValue(const BoundCurve&, float value) const override { lastValue = value; }
    void SetPPtrValue(const BoundCurve&, int) const override {}
    int GetPPtrValue(const BoundCurve&) const override { return 0; }
    // Fills in the attribute only. The custom type that the test finds in the result (23)
    // therefore comes from the cache's registration.
    bool GenerateBinding(const TolvaStr& attribute, bool, GenericBinding& out) const override
    {
        if (attribute != "custom")
            return false;
        out.attribute = 77;
        return true;
    }
    int BindValue(Object&, const GenericBinding& binding, uint32_t& attribute) const override
    {
        // Changed by one so that the word from binding time (78) can be told from the generated
        // one (77).
        attribute = binding.attribute + 1;
        return kBindFloat;
    }
    TolvaStr SerializedPropertyPathToCurveAttribute(Object&, const char*) const override { return TolvaStr(); }
    TolvaStr CurveAttributeToSerializedPath(const BoundCurve&) const override { return TolvaStr(); }
    // Mutable because the interface's setters are const; starts at a value that no test writes.
    mutable float lastValue = -1.0f;
};

class GenericAnimationBindingCacheTest : public ObjectTests::ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        // The null of type const char* ends the list of component names.
        root = &CreateGameObject("Root", "Transform", static_cast<const char*>(nullptr));
        child = &CreateGameObject("Child", "Transform", "AnimatedProbe", static_cast<const char*>(nullptr));
        // The active flag binds only on an object with a parent, and TearDown destroys the child
        // through the root.
        child->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>());
        probe = child->QueryComponent<AnimatedProbe>();
    }
    void TearDown() override
    {
        DestroyGameObjectHierarchy(*root);
        ObjectTest::TearDown();
    }
    // Makes a float curve's binding with script ID 0. Custom bindings are chosen here, so a test
    // must register them before it calls this.
    GenericBinding Binding(const char* path, int classID, const char* attribute) const
    {
        GenericBinding binding;
        cache.CreateGenericBinding(path, classID, 0, attribute, false, binding);
        return binding;
    }
    Transform& ChildTransform() const { return *child->QueryComponent<Transform>(); }

    GenericAnimationBindingCache cache;
    Tolva::GameObject* root = nullptr;
    Tolva::GameObject* child = nullptr;
    AnimatedProbe* probe = nullptr;
};
} // namespace

TEST_F(GenericAnimationBindingCacheTest, BindingsHashTheirPathAndAttribute)
{
    const GenericBinding binding = Binding("Root/Child", 250, "m_Speed");
    // python3: zlib.crc32(b"Root/Child"), zlib.crc32(b"m_Speed")
    EXPECT_EQ(ComputeStringCRC32("Root/Child"), binding.path);
    // Pins the hash to a fixed number; the path check above compares the function with itself and
    // would pass for another hash too.
    EXPECT_EQ(0x7C5A22F6u, ComputeStringCRC32("m_IsActive"));
    EXPECT_EQ(0u, Binding("", 1, "m_IsActive").path);
    EXPECT_EQ(250, binding.classID);
    EXPECT_EQ(0, binding.customType);
}

TEST_F(GenericAnimationBindingCacheTest, AnAnimatorsHumanoidCurvesAreNumberedMuscles)
{
    // A humanoid value's attribute is its index, so name 42 gives 42 with custom type 8. The same
    // name on an object-reference curve, or a name that is no humanoid value, keeps its CRC and
    // type 0.
    struct Case { const char* attribute; bool pptr; uint8_t customType; uint32_t attributeOut; };
    const Case cases[] = {
        { kinetra::GetAnimatorValueName(0), false, 8, 0 },
        { kinetra::GetAnimatorValueName(42), false, 8, 42 },
        { kinetra::GetAnimatorValueName(154), false, 8, 154 },
        { kinetra::GetAnimatorValueName(42), true, 0, ComputeStringCRC32(kinetra::GetAnimatorValueName(42)) },
        { "Speed", false, 0, ComputeStringCRC32("Speed") },
    };
    for (const Case& c : cases)
    {
        GenericBinding binding;
        cache.CreateGenericBinding("", 95, 0, c.attribute, c.pptr, binding);
        EXPECT_EQ(c.customType, binding.customType) << c.attribute;
        EXPECT_EQ(c.attributeOut, binding.attribute) << c.attribute;
        EXPECT_EQ(c.customType == 8, GenericAnimationBindingCache::IsMuscleBinding(binding)) << c.attribute;
    }
    GenericBinding other;
    cache.CreateGenericBinding("", 250, 0, kinetra::GetAnimatorValueName(42), false, other);
    EXPECT_EQ(0, other.customType) << "only the animator's curves";
}

TEST_F(GenericAnimationBindingCacheTest, FieldsOfAComponentBindByKind)
{
    struct Case { const char* attribute; int valueType; int kind; };
    const Case cases[] = {
        { "m_Speed", kBindFloat, kBoundValueFloat },
        { "m_On", kBindBool, kBoundValueBool },
        { "m_Flag", kBindBool, kBoundValueBool },
        { "m_PlainByte", kBindUnbound, kBoundValueUnbound },
        { "m_Hidden", kBindUnbound, kBoundValueUnbound },
        { "m_Tuning.gain", kBindFloat, kBoundValueFloat },
        { "gain", kBindUnbound, kBoundValueUnbound },
        { "m_Missing", kBindUnbound, kBoundValueUnbound },
    };
    for (const Case& c : cases)
    {
        // New for each case, so a kind left by the case before cannot satisfy the check.
        AnimationBoundValue bound;
        EXPECT_EQ(c.valueType, cache.BindGenericFloat(Binding("Child", 250, c.attribute), ChildTransform(), bound)) << c.attribute;
        EXPECT_EQ(c.kind, bound.valueKind) << c.attribute;
    }
    AnimationBoundValue speed, gain;
    cache.BindGenericFloat(Binding("Child", 250, "m_Speed"), ChildTransform(), speed);
    cache.BindGenericFloat(Binding("Child", 250, "m_Tuning.gain"), ChildTransform(), gain);
    // The field starts at 0, so the first write changes it and returns true; the second finds 2.5
    // already there and returns false.
    EXPECT_TRUE(GenericAnimationBindingCache::SetBoundFloat(speed, 2.5f));
    EXPECT_FALSE(GenericAnimationBindingCache::SetBoundFloat(speed, 2.5f));
    EXPECT_EQ(2.5f, probe->speed);
    GenericAnimationBindingCache::SetBoundFloat(gain, -4.0f);
    EXPECT_EQ(-4.0f, probe->tuning.gain);
    EXPECT_EQ(-4.0f, GenericAnimationBindingCache::GetBoundFloat(gain));
}

TEST_F(GenericAnimationBindingCacheTest, BoolFieldsAreTrueBeyondAThousandthEitherWay)
{
    AnimationBoundValue on;
    ASSERT_EQ(kBindBool, cache.BindGenericFloat(Binding("Child", 250, "m_On"), ChildTransform(), on));
    struct Case { float value; bool expected; bool changed; };
    // The cases run in order on one field that starts false, and "changed" depends on the case
    // before: 0.0011 turns it on, 0.5 leaves it on, 0.001 turns it off because the limit itself
    // counts as false. The negative pair repeats this below zero.
    const Case cases[] = {
        { 0.0011f, true, true }, { 0.5f, true, false }, { 0.001f, false, true }, { -0.0011f, true, true }, { -0.001f, false, true },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.changed, GenericAnimationBindingCache::SetBoundFloat(on, c.value)) << c.value;
        EXPECT_EQ(c.expected, probe->on) << c.value;
        // A bool reads back as 1 or 0, not as the number written: after 0.5 the result is 1.
        EXPECT_EQ(c.expected ? 1.0f : 0.0f, GenericAnimationBindingCache::GetBoundFloat(on));
    }
}

TEST_F(GenericAnimationBindingCacheTest, TheActiveFlagBindsOnAChildOnly)
{
    AnimationBoundValue rootActive, childActive;
    // The root has no parent, so its own active flag is refused and the output stays cleared.
    EXPECT_EQ(kBindUnbound, cache.BindGenericFloat(Binding("", 1, "m_IsActive"), *root->QueryComponent<Transform>(), rootActive));
    EXPECT_EQ(kBoundValueUnbound, rootActive.valueKind);
    ASSERT_EQ(kBindBool, cache.BindGenericFloat(Binding("Child", 1, "m_IsActive"), ChildTransform(), childActive));
    EXPECT_EQ(kBoundValueGameObjectActive, childActive.valueKind);
    // False although the object does go inactive: the active flag reports no change. 0.0005 lies
    // within the thousandth that counts as off.
    EXPECT_FALSE(GenericAnimationBindingCache::SetBoundFloat(childActive, 0.0005f));
    EXPECT_FALSE(child->IsSelfActive());
    EXPECT_EQ(0.0f, GenericAnimationBindingCache::GetBoundFloat(childActive));
    GenericAnimationBindingCache::SetBoundFloat(childActive, 1.0f);
    EXPECT_TRUE(child->IsSelfActive());
    AnimationBoundValue other;
    EXPECT_EQ(kBindUnbound, cache.BindGenericFloat(Binding("Child", 1, "m_Layer"), ChildTransform(), other));
}

// A binding from data whose class ID is beyond the built-in table stays unbound instead of
// reaching past it.
TEST_F(GenericAnimationBindingCacheTest, ClassIDsBeyondTheTableStayUnbound)
{
    AnimationBoundValue bound;
    // The table has slots 0 to 326, so both 400 and 65535 lie outside it.
    EXPECT_EQ(kBindUnbound, cache.BindGenericFloat(Binding("Child", 400, "m_Speed"), ChildTransform(), bound));
    EXPECT_EQ(kBoundValueUnbound, bound.valueKind);
    EXPECT_EQ(kBindUnbound, cache.BindGenericFloat(Binding("Child", 65535, "m_Speed"), ChildTransform(), bound));
    // The child has only a Transform and the probe, so a parameter curve of class 95 binds without
    // such a component present. Class 33 below is within the table too, but needs its component.
    EXPECT_EQ(kBindFloat, cache.BindGenericFloat(Binding("Child", 95, "Speed"), ChildTransform(), bound)) << "an animator parameter";
    EXPECT_EQ(kBindUnbound, cache.BindGenericFloat(Binding("Child", 33, "m_Speed"), ChildTransform(), bound)) << "no such component";
}

TEST_F(GenericAnimationBindingCacheTest, CustomBindingsTakeTheirAttributesAndTheirValues)
{
    // Lives on the test's stack, so the cache must not take ownership of the pointer it is given.
    RecordingBinding custom;
    cache.RegisterIAnimationBinding(250, 23, &custom);
    // Valid types end at 25, so 26 is the first one refused: one error is logged and the
    // registration count stays at 1.
    cache.RegisterIAnimationBinding(250, 26, &custom);
    EXPECT_EQ(1u, cache.GetRegistrations().size());
    ASSERT_EQ(1u, s_Callbacks.size());
    EXPECT_EQ("Custom animation binding type 26 of class 250 cannot be registered", s_Callbacks[0].message);

    const GenericBinding binding = Binding("Child", 250, "custom");
    EXPECT_EQ(23, binding.customType);
    EXPECT_EQ(77u, binding.attribute);
    EXPECT_EQ(0, Binding("Child", 4, "custom").customType) << "not registered for Transform";
    AnimationBoundValue bound;
    ASSERT_EQ(kBindFloat, cache.BindGenericFloat(binding, ChildTransform(), bound));
    // For a custom binding the value kind is the custom type itself, which is how reads and writes
    // find their way to the binding object.
    EXPECT_EQ(23, bound.valueKind);
    EXPECT_EQ(probe, bound.targetObject);
    EXPECT_EQ(78.0f, GenericAnimationBindingCache::GetBoundFloat(bound));
    // The value does reach the binding, as lastValue shows; custom bindings just report no change.
    EXPECT_FALSE(GenericAnimationBindingCache::SetBoundFloat(bound, 3.0f));
    EXPECT_EQ(3.0f, custom.lastValue);

    GenericBinding unregistered = binding;
    // Type 21 is in range but its slot is empty, so the curve stays unbound even though its class
    // and attribute are good.
    unregistered.customType = 21;
    EXPECT_EQ(kBindUnbound, cache.BindGenericFloat(unregistered, ChildTransform(), bound));
}

} // namespace BindingCacheTests
