/*
 * Holds a material's friction, bounciness and combine modes and mirrors them into a kit material
 * that it creates and releases. Values that are loaded or copied straight into the fields reach
 * the kit when AwakeFromLoad runs; after that, each setter stores its field and then updates the
 * matching kit value if a kit material exists. For the physics manager's default material,
 * awakening and every setter also push all five values into the manager's default kit material.
 * Combine modes are translated at the script boundary, so the fields and the kit share one
 * encoding.
 */
#include "Runtime/Dynamics/PhysicMaterial.h"

#include "External/PhysX/PhysicsKit.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
void AddPhysicMaterialRegistration(void*)
{
    AddCoreClassRegistration(&PhysicMaterial::RegisterClassCallbacks);
}

// A static object, so the callback is handed over during static initialization; the null argument
// means there is no cleanup callback.
InitCleanupRegistration gPhysicMaterialRegistration(AddPhysicMaterialRegistration, nullptr);

// Script values in kit order: average, multiply, min, max become 0, 2, 1, 3.
const int kScriptToKit[] = {kKitCombineAverage, kKitCombineMultiply, kKitCombineMin, kKitCombineMax};
}

// Makes no kit call: the null m_KitMaterial is what tells AwakeFromLoad to create one. An m_Owner
// of 0 marks a material that is nobody's instance.
PhysicMaterial::PhysicMaterial(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_FrictionCombine(kKitCombineAverage)
    , m_BounceCombine(kKitCombineAverage)
    , m_DynamicFriction(0.6f)
    , m_StaticFriction(0.6f)
    , m_Bounciness(0.0f)
    , m_KitMaterial(nullptr)
    , m_Owner(0)
{
}

PhysicMaterial::~PhysicMaterial()
{
    // Covers an object destroyed without MainThreadCleanup; after that cleanup the pointer is null
    // and this does nothing.
    ReleaseKitMaterial();
}

void PhysicMaterial::InitializeClass()
{
    // Data that spells the field "bouncyness" can then fill the one that Transfer names
    // "bounciness".
    RegisterAllowNameConversion(GetClassStringStatic(), "bouncyness", "bounciness");
}

// Touches the fields only. The kit material keeps its old values until AwakeFromLoad or a setter
// runs, and m_Owner is left alone.
void PhysicMaterial::Reset()
{
    Super::Reset();
    m_FrictionCombine = kKitCombineAverage;
    m_BounceCombine = kKitCombineAverage;
    m_DynamicFriction = 0.6f;
    m_StaticFriction = 0.6f;
    m_Bounciness = 0.0f;
}

int PhysicMaterial::ScriptToKitCombine(int scriptMode)
{
    // Script 1 (multiply) gives kit 2 and script 2 (min) gives kit 1; 4 or -1 falls back to
    // average.
    return scriptMode >= 0 && scriptMode < 4 ? kScriptToKit[scriptMode] : kKitCombineAverage;
}

// Stored 2 reads back as script 1. The range check matters because Transfer fills the fields
// without validating them.
int PhysicMaterial::KitToScriptCombine(int kitMode)
{
    // The table is its own inverse.
    return kitMode >= 0 && kitMode < 4 ? kScriptToKit[kitMode] : 0;
}

int PhysicMaterial::GetFrictionCombine() const  { return KitToScriptCombine(m_FrictionCombine); }
int PhysicMaterial::GetBounceCombine() const    { return KitToScriptCombine(m_BounceCombine); }

bool PhysicMaterial::IsDefaultMaterial() const
{
    return GetPhysicsManager().GetDefaultMaterial() == this;
}

void PhysicMaterial::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Awakening can happen again on a live object; keeping the existing kit material keeps the
    // shapes that use it connected.
    if (m_KitMaterial == nullptr)
    {
        // Static friction goes first here. Bounciness is clamped because a loaded value has not
        // passed through SetBounciness: 1.5 reaches the kit as 1 while the field stays 1.5.
        m_KitMaterial = GetDynamicsSDK().CreateMaterial(m_StaticFriction, m_DynamicFriction, std::clamp(m_Bounciness, 0.0f, 1.0f));
        if (m_KitMaterial == nullptr)
            ErrorStringObject("Could not create Material. Maybe you have too many materials in your scene. Only 65535 are allowed.",
                              GetInstanceID());
    }
    // Creation takes only three values, so the combine modes arrive through this copy; on a
    // repeated awake it refreshes all five.
    if (m_KitMaterial != nullptr)
        CopyToKitMaterial(nullptr);
    // Writes to the manager's kit material, so it works even when this object's own creation was
    // refused.
    if (IsDefaultMaterial())
        CopyToDefaultKitMaterial();
}

void PhysicMaterial::MainThreadCleanup()
{
    ReleaseKitMaterial();
    Super::MainThreadCleanup();
}

void PhysicMaterial::ReleaseKitMaterial()
{
    if (m_KitMaterial != nullptr)
        GetDynamicsSDK().ReleaseMaterial(*m_KitMaterial);
    // Clearing the pointer makes a second call harmless, which the cleanup followed by the
    // destructor relies on.
    m_KitMaterial = nullptr;
}

void PhysicMaterial::CopyToKitMaterial(KitMaterial* target) const
{
    KitMaterial* into = target != nullptr ? target : m_KitMaterial;
    if (into == nullptr)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    kit.SetDynamicFriction(*into, m_DynamicFriction);
    kit.SetStaticFriction(*into, m_StaticFriction);
    kit.SetRestitution(*into, std::clamp(m_Bounciness, 0.0f, 1.0f));
    kit.SetFrictionCombineMode(*into, m_FrictionCombine);
    kit.SetRestitutionCombineMode(*into, m_BounceCombine);
}

void PhysicMaterial::CopyToDefaultKitMaterial() const
{
    CopyToKitMaterial(&GetPhysicsManager().GetDefaultKitMaterial());
}

void PhysicMaterial::SetDynamicFriction(float value)
{
    if (value < 0.0f)
    {
        ErrorString(Format("Physics material %s cannot have dynamicFriction = %f", GetName(), value).c_str());
        value = 0.0f;
    }
    // The field must be stored before the default copy below, since that copy reads the fields.
    m_DynamicFriction = value;
    if (m_KitMaterial != nullptr)
        GetDynamicsSDK().SetDynamicFriction(*m_KitMaterial, value);
    // The default material's kit copy follows every setter alike.
    if (IsDefaultMaterial())
        CopyToDefaultKitMaterial();
}

void PhysicMaterial::SetStaticFriction(float value)
{
    if (value < 0.0f)
    {
        ErrorString(Format("Physics material %s cannot have staticFriction = %f", GetName(), value).c_str());
        value = 0.0f;
    }
    m_StaticFriction = value;
    if (m_KitMaterial != nullptr)
        GetDynamicsSDK().SetStaticFriction(*m_KitMaterial, value);
    if (IsDefaultMaterial())
        CopyToDefaultKitMaterial();
}

void PhysicMaterial::SetBounciness(float value)
{
    if (value < 0.0f || value > 1.0f)
    {
        ErrorString(Format("Physics material %s cannot have bounciness = %f", GetName(), value).c_str());
        // 1.5 becomes 1 and -0.25 becomes 0, so the field and the kit get the same number.
        value = std::clamp(value, 0.0f, 1.0f);
    }
    m_Bounciness = value;
    if (m_KitMaterial != nullptr)
        GetDynamicsSDK().SetRestitution(*m_KitMaterial, value);
    if (IsDefaultMaterial())
        CopyToDefaultKitMaterial();
}

void PhysicMaterial::SetFrictionCombine(int scriptMode)
{
    m_FrictionCombine = ScriptToKitCombine(scriptMode);
    if (m_KitMaterial != nullptr)
        GetDynamicsSDK().SetFrictionCombineMode(*m_KitMaterial, m_FrictionCombine);
    if (IsDefaultMaterial())
        CopyToDefaultKitMaterial();
}

void PhysicMaterial::SetBounceCombine(int scriptMode)
{
    m_BounceCombine = ScriptToKitCombine(scriptMode);
    if (m_KitMaterial != nullptr)
        GetDynamicsSDK().SetRestitutionCombineMode(*m_KitMaterial, m_BounceCombine);
    if (IsDefaultMaterial())
        CopyToDefaultKitMaterial();
}

PhysicMaterial* PhysicMaterial::GetInstantiatedMaterial(PhysicMaterial* material, const Object* owner)
{
    // Without an owner the ID is 0, which matches an unowned material, so that material itself is
    // returned. An instance held by a different owner is copied again, and its name gains a second
    // " (Instance)".
    const int ownerID = owner != nullptr ? owner->GetInstanceID() : 0;
    if (material != nullptr && material->m_Owner == ownerID)
        return material;
    PhysicMaterial* instance =
        static_cast<PhysicMaterial*>(Object::Produce(GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    instance->Reset();
    if (material != nullptr)
    {
        instance->SetName((std::string(material->GetName()) + " (Instance)").c_str());
        // Plain field copies suffice because the instance has no kit material yet; the modes are
        // already in kit encoding and need no translation.
        instance->m_FrictionCombine = material->m_FrictionCombine;
        instance->m_BounceCombine = material->m_BounceCombine;
        instance->m_DynamicFriction = material->m_DynamicFriction;
        instance->m_StaticFriction = material->m_StaticFriction;
        instance->m_Bounciness = material->m_Bounciness;
    }
    else
    {
        instance->SetName("Default (Instance)");
    }
    // Marks the copy, so passing it back with the same owner returns it instead of making another.
    instance->m_Owner = ownerID;
    // Must follow the field copies, since this creates the kit material from them.
    instance->AwakeFromLoad(kDefaultAwakeFromLoad);
    return instance;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)
