/*
 * Turns curve keys (path, class ID, attribute) into bound records that name a target object and a
 * packed kind word. CurveKeyLookup first gives each distinct key a dense index, and BindCurves
 * then sizes its records by that lookup and fills one slot per key. For each key, BindCurve finds
 * the transform, picks the target object and resolves the attribute, falling back to the generic
 * binding cache when there is no target or the attribute is not recognised. Transform curves also
 * feed the channel mask and the list of topmost animated transforms. The lookup must therefore be
 * complete before BindCurves runs.
 */
#include "Runtime/Animation/Legacy/AnimationBinder.h"

#include "Runtime/Animation/Bindings/AnimationClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Mesh/BlendShapeOperations.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace
{
const int kBinderGameObjectClassID = 1;
const int kBinderMaterialClassID = 21;
const int kBinderRendererClassID = 25;
const int kBinderSkinnedMeshRendererClassID = 137;
const char kBlendShapePrefix[] = "blendShape.";
// 24 bits: what a kind word has left between the kind in its low 4 bits and the component in its
// top 4.
const uint32_t kMaterialPropertyMask = 0xFFFFFF;

// Shifts in 4 bits per character and folds the top nibble back, so the result stays below 2^28.
// "ab" gives 0x61, then 0x610 + 0x62 = 0x672; an empty string gives 0.
uint32_t PJWHash(const char* text)
{
    uint32_t h = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != 0; ++c)
    {
        h = (h << 4) + *c;
        const uint32_t g = h & 0xF0000000u;
        if (g != 0)
        {
            h ^= g >> 24;
            h &= ~g;
        }
    }
    return h;
}

// Packs kind, property index and component into one word. Index 5 with component 1 adds 0x50 and
// 0x10000000 to the kind.
uint32_t MaterialKindWord(BindingKind kind, const std::string& property, uint32_t component)
{
    const Tintforge::FastPropertyName name(property.c_str());
    return kind | ((static_cast<uint32_t>(name.index) & kMaterialPropertyMask) << 4) | (component << 28);
}

bool ResolveTransformAttribute(const char* attribute, uint32_t& kindWord)
{
    static const struct { const char* name; BindingKind kind; } kAttributes[] = {
        {"m_LocalPosition", kBindingLocalPosition},
        {"m_LocalScale", kBindingLocalScale},
        {"m_LocalRotation", kBindingLocalRotation},
        {"m_LocalEuler", kBindingLocalEuler},
    };
    for (const auto& entry : kAttributes)
        if (std::strcmp(attribute, entry.name) == 0)
        {
            kindWord = entry.kind;
            return true;
        }
    return false;
}

// The bit a transform curve adds to the channel mask. Quaternion and Euler rotation share bit 2,
// and other kinds add nothing.
int ChannelOf(BindingKind kind)
{
    switch (kind)
    {
        case kBindingLocalPosition: return 1;
        case kBindingLocalRotation:
        case kBindingLocalEuler: return 2;
        case kBindingLocalScale: return 8;
        default: return 0;
    }
}

// Fields of components and scripts, and the properties custom bindings serve, through the
// generic binding cache, which keeps script values by instance and offset.
bool BindGenericCurve(const CurveBindingKey& key, Transform& transform, BoundCurveRecord& record)
{
    // Transform keys are refused here, so an unknown transform attribute stays unbound. The record
    // is written only after the cache has bound the value.
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    if (cache == nullptr || key.classID == kTransformClassID)
        return false;
    GenericBinding binding;
    cache->CreateGenericBinding(TolvaStr(key.path), key.classID, key.scriptInstanceID, TolvaStr(key.attribute), false, binding);
    AnimationBoundValue bound;
    if (cache->BindGenericFloat(binding, transform, bound) == -1)
        return false;
    Object* target = bound.targetObject != nullptr ? bound.targetObject : &transform;
    record.targetInstanceID = target->GetInstanceID();
    record.kindWord = kBindingCustomBinding;
    record.target = target;
    record.generic = bound;
    return true;
}

// A "blendShape." attribute naming a channel of the renderer's mesh, by its exact name.
bool ResolveBlendShapeAttribute(Object& target, const char* attribute, intptr_t& valueAddress, uint32_t& kindWord)
{
    const size_t prefix = sizeof(kBlendShapePrefix) - 1;
    if (std::strncmp(attribute, kBlendShapePrefix, prefix) != 0)
        return false;
    // The cast relies on ResolveAttribute coming here only for the skinned mesh renderer's class
    // ID. A renderer without a mesh counts as having no such channel.
    const Mesh* mesh = static_cast<SkinnedMeshRenderer&>(target).GetMesh();
    const int channel = mesh != nullptr ? GetBlendShapeChannelIndex(mesh->GetBlendShapeData(), attribute + prefix) : -1;
    if (channel < 0)
        return false;
    valueAddress = reinterpret_cast<intptr_t>(&target);
    // The channel sits above the 4 kind bits: channel 3 adds 0x30.
    kindWord = kBindingBlendShapeWeight | (static_cast<uint32_t>(channel) << 4);
    return true;
}

// Descends only until it meets an animated transform, so no collected root lies below another.
// With A, A/B and C animated, it yields A and C. The starting transform itself is not tested;
// BindCurves does that first.
void CollectTopMost(Transform& transform, const std::set<Transform*>& animated, std::vector<Transform*>& roots)
{
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        if (animated.count(&child) != 0)
            roots.push_back(&child);
        else
            CollectTopMost(child, animated, roots);
    }
}
} // namespace

// Comparing the hashes first spares most string compares. The index is left out, since
// InsertCurveKey must find an equal key whatever number it carries.
bool CurveBindingKey::operator==(const CurveBindingKey& other) const
{
    return hash == other.hash && classID == other.classID && scriptInstanceID == other.scriptInstanceID && std::strcmp(path, other.path) == 0 &&
           std::strcmp(attribute, other.attribute) == 0;
}

CurveKeyLookup::CurveKeyLookup()
{
    m_Index.reserve(1024);
    m_Keys.reserve(1024);
}

int32_t CurveKeyLookup::InsertCurveKey(const CurveBindingKey& key)
{
    // The number is the key's position in m_Keys. A duplicate is not appended and gets the index
    // of the first one, so indices stay dense and match the records in BindCurves.
    CurveBindingKey numbered = key;
    numbered.index = static_cast<int32_t>(m_Keys.size());
    const auto inserted = m_Index.emplace(numbered, numbered.index);
    if (inserted.second)
        m_Keys.push_back(numbered);
    return inserted.first->second;
}

int32_t CurveKeyLookup::Find(const CurveBindingKey& key) const
{
    const auto found = m_Index.find(key);
    return found != m_Index.end() ? found->second : -1;
}

uint32_t ComputeCurveKeyHash(const char* path, const char* attribute)
{
    // XOR gives the same hash when path and attribute swap places, which the string compares in
    // operator== tell apart. Results 0 and 1 become 2: hashes 6 and 2 give 6 ^ 2 ^ 4 = 0, hence 2.
    const uint32_t hash = PJWHash(path) ^ PJWHash(attribute) ^ 4u;
    return hash <= 1 ? 2 : hash;
}

// Splits an optional "[index]." prefix, the property and a suffix. "[2]._Color.g" gives material
// 2, property _Color, component 1; "_Cutoff" has no dot and binds as a float of material 0.
bool ParseMaterialAttribute(const char* attribute, int& materialIndex, uint32_t& kindWord)
{
    materialIndex = 0;
    kindWord = kBindingUnbound;
    std::string rest = attribute;
    if (!rest.empty() && rest[0] == '[')
    {
        const size_t dot = rest.find('.');
        if (dot == std::string::npos)
            return false;
        materialIndex = std::atoi(rest.c_str() + 1);
        rest = rest.substr(dot + 1);
    }
    const size_t dot = rest.find('.');
    if (dot == std::string::npos)
    {
        kindWord = MaterialKindWord(kBindingMaterialFloat, rest, 0);
        return true;
    }
    const std::string property = rest.substr(0, dot);
    // A trailing dot leaves no letter, which falls to the default case and fails.
    const char letter = dot + 1 < rest.size() ? rest[dot + 1] : '\0';
    const bool letterIsLast = dot + 2 == rest.size();
    const char last = rest.back();
    switch (letter)
    {
        case 'a': case 'w': kindWord = MaterialKindWord(kBindingMaterialVectorComponent, property, 3); return true;
        case 'b': case 'z': kindWord = MaterialKindWord(kBindingMaterialVectorComponent, property, 2); return true;
        case 'g': case 'y': kindWord = MaterialKindWord(kBindingMaterialVectorComponent, property, 1); return true;
        case 'x': kindWord = MaterialKindWord(kBindingMaterialVectorComponent, property, 0); return true;
        // "_Color.r" binds, but a longer suffix such as "_Color.rgb" is rejected.
        case 'r':
            if (!letterIsLast)
                return false;
            kindWord = MaterialKindWord(kBindingMaterialVectorComponent, property, 0);
            return true;
        // The suffix's first letter picks offset or scale and the string's last one the axis:
        // "_MainTex.offset.x" is component 2, "_MainTex.scale.y" component 1.
        case 'o': kindWord = MaterialKindWord(kBindingMaterialTextureTransform, property, last == 'x' ? 2 : 3); return true;
        case 's': kindWord = MaterialKindWord(kBindingMaterialTextureTransform, property, last == 'x' ? 0 : 1); return true;
        default: return false;
    }
}

bool ResolveAttribute(int classID, Object& target, const char* attribute, intptr_t& valueAddress, uint32_t& kindWord)
{
    // kindWord is read before it is written, so callers must initialise it. A custom binding
    // passes through with its address untouched.
    if ((kindWord & 0xF) == kBindingCustomBinding)
        return true;
    valueAddress = 0;
    kindWord = kBindingUnbound;
    if (classID == kTransformClassID)
        return ResolveTransformAttribute(attribute, kindWord);
    if (classID == kBinderMaterialClassID)
    {
        int materialIndex = 0;
        if (!ParseMaterialAttribute(attribute, materialIndex, kindWord))
        {
            kindWord = kBindingUnbound;
            return false;
        }
        // For materials the address holds the material's index, not a pointer.
        valueAddress = materialIndex;
        return true;
    }
    if (classID == kBinderGameObjectClassID && std::strcmp(attribute, "m_IsActive") == 0)
    {
        kindWord = kBindingGameObjectActive;
        return true;
    }
    if (classID == kBinderSkinnedMeshRendererClassID)
        return ResolveBlendShapeAttribute(target, attribute, valueAddress, kindWord);
    return false;
}

// An empty path means the root itself. On failure the record is left as it was.
bool BindCurve(const CurveBindingKey& key, BoundCurveRecord& record, Transform& root)
{
    Transform* transform = key.path[0] == '\0' ? &root : FindTransformWithPath(&root, key.path, false);
    if (transform == nullptr)
        return false;
    Tolva::GameObject* gameObject = transform->GetGameObjectPtr();
    if (gameObject == nullptr)
        return false;
    Object* target = nullptr;
    // Material curves target the renderer, as the material itself is not a component that could be
    // queried.
    if (key.classID == kBinderGameObjectClassID)
        target = gameObject;
    else if (key.classID == kBinderMaterialClassID)
        target = gameObject->QueryComponentImplementation(kBinderRendererClassID);
    else if (key.classID == kTransformClassID)
        target = transform;
    else
        target = gameObject->QueryComponentImplementation(key.classID);
    if (target == nullptr)
        return BindGenericCurve(key, *transform, record);
    // Resolved into locals, so that a failed attempt leaves nothing half-written in the record
    // before the generic fallback.
    intptr_t address = 0;
    uint32_t kindWord = kBindingUnbound;
    if (!ResolveAttribute(key.classID, *target, key.attribute, address, kindWord))
        return BindGenericCurve(key, *transform, record);
    record.targetInstanceID = target->GetInstanceID();
    record.valueAddress = address;
    record.kindWord = kindWord;
    record.target = target;
    return true;
}

void BindCurves(const CurveKeyLookup& lookup, Transform& root, std::vector<BoundCurveRecord>& records,
                std::vector<Transform*>& affectedRoots, int& channelMask)
{
    // Each slot starts as a default record, which is what a key that fails to bind keeps.
    records.assign(lookup.Size(), BoundCurveRecord());
    affectedRoots.clear();
    channelMask = 0;
    std::set<Transform*> animated;
    for (const CurveBindingKey& key : lookup.GetKeys())
    {
        BoundCurveRecord& record = records[static_cast<size_t>(key.index)];
        if (!BindCurve(key, record, root) || key.classID != kTransformClassID)
            continue;
        // The cast holds because BindGenericCurve refuses transform keys, so a bound one has the
        // transform itself as its target.
        animated.insert(static_cast<Transform*>(record.target));
        channelMask |= ChannelOf(record.GetKind());
    }
    // An animated root covers the whole hierarchy, so no descendant needs listing.
    if (animated.count(&root) != 0)
        affectedRoots.push_back(&root);
    else
        CollectTopMost(root, animated, affectedRoots);
}
