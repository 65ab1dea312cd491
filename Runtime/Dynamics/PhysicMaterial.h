#pragma once

// The asset that gives colliders friction and bounciness. Each material owns one kit material
// that mirrors its five values; shapes built with it see every change through it. The combine
// modes are stored in the kit's encoding (0 average, 1 min, 2 multiply, 3 max); scripts use their
// own order (0 average, 1 multiply, 2 min, 3 max). A script that asks a collider for its material
// gets a private instance of it, made once per owner.

#include "Runtime/BaseClasses/NamedObject.h"

struct KitMaterial;

class PhysicMaterial : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(PhysicMaterial, NamedObject, 134, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    PhysicMaterial(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                              // 0.6, 0.6, bounciness 0, average, average
    void AwakeFromLoad(AwakeFromLoadMode mode) override; // makes the kit material when missing, then copies into it
    void MainThreadCleanup() override;                  // releases the kit material

    float GetDynamicFriction() const                { return m_DynamicFriction; }
    float GetStaticFriction() const                 { return m_StaticFriction; }
    float GetBounciness() const                     { return m_Bounciness; }
    int   GetFrictionCombine() const;               // the script value
    int   GetBounceCombine() const;                 // the script value
    int   GetStoredFrictionCombine() const          { return m_FrictionCombine; }   // the kit value
    int   GetStoredBounceCombine() const            { return m_BounceCombine; }     // the kit value
    // Negative friction logs an error and stores 0; bounciness is clamped to [0, 1] (logged).
    void  SetDynamicFriction(float value);
    void  SetStaticFriction(float value);
    void  SetBounciness(float value);
    void  SetFrictionCombine(int scriptMode);       // outside 0..3: average
    void  SetBounceCombine(int scriptMode);

    KitMaterial* GetKitMaterial() const             { return m_KitMaterial; }   // null without one
    void  ReleaseKitMaterial();
    // Sets the five values on target (null: the own kit material; nothing without one).
    void  CopyToKitMaterial(KitMaterial* target) const;
    void  CopyToDefaultKitMaterial() const;         // into the kit's first material
    int   GetOwner() const                          { return m_Owner; }

    // The owner's instance of material (none: a fresh "Default (Instance)"); material itself when it
    // already is that owner's instance.
    static PhysicMaterial* GetInstantiatedMaterial(PhysicMaterial* material, const Object* owner);

    static int ScriptToKitCombine(int scriptMode);
    static int KitToScriptCombine(int kitMode);
    static void InitializeClass();                  // the "bouncyness" name conversion

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~PhysicMaterial() override;

private:
    bool IsDefaultMaterial() const;

    int   m_FrictionCombine;
    int   m_BounceCombine;
    float m_DynamicFriction;
    float m_StaticFriction;
    float m_Bounciness;
    KitMaterial* m_KitMaterial;
    int   m_Owner;
};

template<class TransferFunction>
void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    const TransferMetaFlags kShown = TransferMetaFlags(0x800);
    transfer.Transfer(m_DynamicFriction, "dynamicFriction", kShown);
    transfer.Transfer(m_StaticFriction, "staticFriction", kShown);
    transfer.Transfer(m_Bounciness, "bounciness", kShown);
    transfer.Transfer(m_FrictionCombine, "frictionCombine");
    transfer.Transfer(m_BounceCombine, "bounceCombine");
}
