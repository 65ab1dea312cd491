#pragma once

// Binding of legacy clip curves to what they animate. A curve is named by a path below the
// animated game object, a class ID and an attribute; binding turns the name into a record of the
// object written and how. Curves of several clips that name the same thing share one record.
// Main thread only.

#include "Runtime/Animation/Bindings/GenericAnimationBindingCache.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class Object;
class Transform;

enum BindingKind : uint32_t
{
    kBindingUnbound = 0,
    kBindingLocalPosition = 1,
    kBindingLocalRotation = 2,
    kBindingLocalScale = 3,
    kBindingLocalEuler = 4,            // Euler angles in degrees into the local rotation
    kBindingFloatField = 5,
    kBindingBoolField = 6,
    kBindingBlendShapeWeight = 7,
    kBindingGameObjectActive = 8,
    kBindingCustomBinding = 9,
    kBindingMaterialReference = 10,
    kBindingSpriteReference = 11,
    kBindingMaterialFloat = 12,        // the kind word packs the property (<< 4) and the component (<< 28)
    kBindingMaterialVectorComponent = 13,
    kBindingMaterialTextureTransform = 14,
};

// The identity of one curve. Path and attribute point into the clip; they are not owned.
struct CurveBindingKey
{
    const char*         path = "";
    int32_t             classID = -1;
    const char*         attribute = "";
    int32_t             scriptInstanceID = 0;   // the script of a script curve
    uint32_t            hash = 0;
    int32_t             index = 0;

    bool operator==(const CurveBindingKey& other) const;
};

// Which object a curve writes and how.
struct BoundCurveRecord
{
    int32_t     targetInstanceID = 0;
    intptr_t    valueAddress = 0;       // the material index for material kinds
    uint32_t    kindWord = kBindingUnbound;
    uint32_t    activeStateMask = 0;    // the sampler's: which cached states animate the curve
    Object*     target = nullptr;
    AnimationBoundValue generic;        // a custom binding: component and script fields, custom properties

    BindingKind GetKind() const         { return static_cast<BindingKind>(kindWord & 0xF); }
};

struct CurveKeyHasher
{
    size_t operator()(const CurveBindingKey& key) const { return key.hash; }
};

// The curves of every clip of one owner, each once, numbered in order of insertion.
class CurveKeyLookup
{
public:
    CurveKeyLookup();
    // The key's number: a new one for a new key, else that of the equal key already present.
    int32_t InsertCurveKey(const CurveBindingKey& key);
    int32_t Find(const CurveBindingKey& key) const;     // -1 when absent
    size_t  Size() const                                { return m_Keys.size(); }
    const std::vector<CurveBindingKey>& GetKeys() const { return m_Keys; }

private:
    std::unordered_map<CurveBindingKey, int32_t, CurveKeyHasher> m_Index;
    std::vector<CurveBindingKey> m_Keys;
};

// The PJW string hash of the path xor that of the attribute xor 4; 0 and 1 become 2.
uint32_t ComputeCurveKeyHash(const char* path, const char* attribute);

// Resolves an attribute of a target of the class; on entry kindWord holds a kind known already.
// On failure both outputs are 0.
bool ResolveAttribute(int classID, Object& target, const char* attribute, intptr_t& valueAddress, uint32_t& kindWord);
// The material form of an attribute ("[index]." prefix, property, component letter); false when
// it does not parse.
bool ParseMaterialAttribute(const char* attribute, int& materialIndex, uint32_t& kindWord);

// Binds one key below root; false leaves the record unbound.
bool BindCurve(const CurveBindingKey& key, BoundCurveRecord& record, Transform& root);
// Binds every key of the lookup, one record per key at its index; gathers the top-most animated
// transforms and the channel mask of the transform curves (1 position, 2 rotation, 8 scale).
void BindCurves(const CurveKeyLookup& lookup, Transform& root, std::vector<BoundCurveRecord>& records,
                std::vector<Transform*>& affectedRoots, int& channelMask);
