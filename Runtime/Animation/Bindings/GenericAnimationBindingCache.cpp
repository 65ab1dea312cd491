/*
 * Resolves animation curves to the places in live objects that they read and write.
 * CreateGenericBinding hashes path and attribute names and picks a registered custom binding that
 * accepts the curve; BindGenericFloat and BindGenericPPtr match the result against a game object
 * and fill an AnimationBoundValue, from which the getters and setters work. Fields without a
 * custom binding are found in sorted tables of hashed field paths, built from an object's type
 * tree on first use and reused by later binds. Script tables are dropped when assemblies reload,
 * while built-in tables live as long as the cache.
 */
#include "Runtime/Animation/Bindings/GenericAnimationBindingCache.h"
#include "Runtime/Animation/Bindings/AnimationClassIDs.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/kinetra/ValueNames.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// Null before creation and after destruction, which is why the reload callback tests it.
GenericAnimationBindingCache* gCache = nullptr;

const int kGameObjectClassID = 1;
const int kMonoBehaviourClassID = 114;
const int kMonoScriptClassID = 115;
// A node with this bit gets no table entry of its own, but its children are still visited.
const uint32_t kRefusedMetaFlag = 0x800000u;
// Marks a type tree offset as counted from the managed script instance instead of the native
// object. It is stripped before the offset is stored in a table.
const uint32_t kScriptOffsetBit = 0x80000000u;
const int kManagedClassTypeKind = 0x12;

// Script tables are keyed by managed class pointers and hold managed field offsets, neither of
// which outlives a reload. Built-in tables hold native offsets and stay.
void ClearScriptTablesAfterReload()
{
    if (gCache != nullptr)
        gCache->ClearScriptTables();
}

uint32_t CRCOf(const TolvaStr& text)
{
    return ComputeStringCRC32(text.c_str());
}

// The value kind of a float, bool or boolean-byte node; 0 for any other.
int NodeValueKind(const TypeTreeIterator& node)
{
    const char* type = node.Type();
    if (std::strcmp(type, "float") == 0)
        return kBoundValueFloat;
    // A plain UInt8 is a number and cannot be bound; the flag is what tells a boolean stored as a
    // byte from it.
    if (std::strcmp(type, "bool") == 0 || (std::strcmp(type, "UInt8") == 0 && (node.GetNode().m_MetaFlag & kIntegerAsBoolFlag) != 0))
        return kBoundValueBool;
    return kBoundValueUnbound;
}

// The engine class an object-reference field of a script refers to: the declared class of the
// managed field of that name, when it is a class type mirroring an engine class other than
// the base object and script components; -1 otherwise.
int ReferencedEngineClass(ScriptingClassPtr scriptClass, const char* fieldName, uint32_t& outOffset)
{
    ScriptingFieldPtr field = scripting_class_get_field_from_name(scriptClass, fieldName);
    if (field == nullptr)
        return -1;
    ScriptingTypePtr type = scripting_field_get_type(field);
    if (type == nullptr || scripting_type_get_type(type) != kManagedClassTypeKind)
        return -1;
    const int classID = Scripting::GetClassIDFromScriptingClass(scripting_class_from_type(type));
    // The class ID is tested before outOffset is written, so the caller's offset changes only on
    // success.
    if (classID == 0 || classID == kMonoBehaviourClassID || classID < 0)
        return -1;
    outOffset = scripting_field_get_offset(field);
    return classID;
}

// Walks the subtree below node depth first, with the running CRC register of the dotted path.
void CollectEntries(const TypeTreeIterator& parent, uint32_t parentRegister, bool topLevel, ScriptingClassPtr scriptClass,
                    std::vector<GenericAnimationBindingCache::TableEntry>& entries)
{
    for (TypeTreeIterator node = parent.Children(); !node.IsNull(); node = node.Next())
    {
        const char* name = node.Name();
        // The register is carried on instead of hashing each full path again. For a field "a" with
        // a child "b", the child continues from the register of "a" with "." and "b", which gives
        // the hash of "a.b". This has to equal what CreateGenericBinding computes from the
        // attribute text, or the lookup finds nothing. CRC32Finish(0) serves as the start
        // register, so a top-level name gets no leading dot.
        uint32_t reg = topLevel ? CRC32Finish(0) : CRC32Update(parentRegister, ".", 1);
        reg = CRC32Update(reg, name, std::strlen(name));
        const uint32_t hash = CRC32Finish(reg);
        if ((node.GetNode().m_MetaFlag & kRefusedMetaFlag) == 0)
        {
            const int32_t offset = node.GetByteOffset();
            // An offset of -1 means the node has no address. It has all its bits set, the script
            // bit included, so it must be ruled out before that bit is read.
            const bool scriptRelative = offset != -1 && (uint32_t(offset) & kScriptOffsetBit) != 0;
            const int kind = NodeValueKind(node);
            // Without a script class the table serves a native component, so entries with offsets
            // into a managed instance are left out. With one, the reverse holds: the native fields
            // of the script component are skipped.
            if (scriptClass == nullptr)
            {
                if (kind != kBoundValueUnbound && offset != -1 && !scriptRelative)
                    entries.push_back({ hash, offset, kind, -1 });
            }
            else if (kind != kBoundValueUnbound && scriptRelative)
                entries.push_back({ hash, int32_t(uint32_t(offset) & ~kScriptOffsetBit), kind, -1 });
            else if (kind == kBoundValueUnbound && !node.Children().IsNull() && node.Children().Children().IsNull())
            {
                // The node has children and the first of them is a leaf. An object reference looks
                // like this, but so does a small struct of numbers, so the declared class of the
                // managed field decides. The offset also comes from the managed field, not from
                // the tree.
                uint32_t fieldOffset = 0;
                const int referenced = ReferencedEngineClass(scriptClass, name, fieldOffset);
                if (referenced > 0)
                    entries.push_back({ hash, int32_t(fieldOffset), kBoundValueScriptReference, referenced });
            }
        }
        // The recursion runs for refused and unbindable nodes too, since a struct has no value
        // kind itself but may hold floats that do.
        CollectEntries(node, reg, false, scriptClass, entries);
    }
}

// Lays out the fields of one live object as a lookup table. The caller stores the result in one of
// the cache's table lists, which then owns it. The object only supplies the layout: no address or
// value of it is kept, so the table fits other objects of the same class.
GenericAnimationBindingCache::ClassBindingTable* BuildTable(Object& object, int classID, ScriptingClassPtr scriptClass,
                                                            ScriptingObjectPtr instance)
{
    TypeTree tree;
    const Object::RTTI* rtti = Object::ClassIDToRTTI(object.GetClassID());
    const size_t size = rtti != nullptr ? static_cast<size_t>(rtti->size) : 0;
    // A script's fields lie in its managed instance, so the instance and its size are passed along
    // with the native size.
    if (instance != nullptr)
        BuildTypeTreeForObject(object, tree, kNoTransferInstructionFlags, size, instance, scripting_object_get_size(instance));
    else
        BuildTypeTreeForObject(object, tree, kNoTransferInstructionFlags, size);
    GenericAnimationBindingCache::ClassBindingTable* table = TOLVA_NEW(GenericAnimationBindingCache::ClassBindingTable, kMemAnimation)();
    table->scriptClass = scriptClass;
    table->classID = classID;
    // An object without a type tree yields an empty table. It is cached like the others, and
    // lookups in it end unbound.
    if (!tree.Root().IsNull())
        CollectEntries(tree.Root(), CRC32Finish(0), true, scriptClass, table->entries);
    // LookUp does a binary search by attribute hash and depends on this order.
    std::sort(table->entries.begin(), table->entries.end(),
              [](const GenericAnimationBindingCache::TableEntry& a, const GenericAnimationBindingCache::TableEntry& b) {
                  return a.attribute < b.attribute;
              });
    return table;
}

// A script field is addressed as instance plus offset at each access, while a component field has
// its full address worked out when it was bound. A set scriptInstance selects the first form.
uint8_t* FieldAddress(const AnimationBoundValue& bound)
{
    if (bound.scriptInstance != nullptr)
        return reinterpret_cast<uint8_t*>(bound.scriptInstance) + bound.scriptOffset;
    return static_cast<uint8_t*>(bound.valueAddress);
}

// Curves are interpolated, so values close to zero count as false: 0.0005 is false, 0.5 and -1 are
// true. NaN fails both comparisons and is false.
bool IsTrue(float value)
{
    return value > 0.001f || value < -0.001f;
}

BoundCurve CurveOf(const AnimationBoundValue& bound)
{
    BoundCurve curve;
    curve.targetObject = bound.targetObject;
    curve.customBindingAttribute = bound.customAttribute;
    return curve;
}

// The script component of the binding's script on the game object: the first whose managed
// class is the script's class or derives from it.
MonoBehaviour* FindScriptComponent(const GenericBinding& binding, Tolva::GameObject& gameObject)
{
    Object* script = binding.script;
    if (script == nullptr || !script->IsDerivedFrom(kMonoScriptClassID))
        return nullptr;
    ScriptingClassPtr scriptClass = static_cast<MonoScript*>(script)->GetClass();
    if (scriptClass == nullptr)
        return nullptr;
    // Component order decides when several components match, so a component of a derived class
    // placed earlier wins over an exact match further down.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Tolva::Component& component = gameObject.GetComponentAtIndex(i);
        if (!component.IsDerivedFrom(kMonoBehaviourClassID))
            continue;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
        // A component with no managed instance is passed over. BindScriptField relies on this when
        // it asks for the class of the returned component's instance without a null test.
        ScriptingObjectPtr instance = behaviour.GetInstance();
        if (instance != nullptr && scripting_class_has_parent(scripting_object_get_class(instance), scriptClass))
            return &behaviour;
    }
    return nullptr;
}
} // namespace

GenericAnimationBindingCache::GenericAnimationBindingCache()
    : m_IsActiveHash(ComputeStringCRC32("m_IsActive"))
{
    GlobalCallbacks::Get().assembliesReloaded.Register(&ClearScriptTablesAfterReload);
}

GenericAnimationBindingCache::~GenericAnimationBindingCache()
{
    // The callback is removed before the tables go, so a reload cannot reach a cache that is being
    // taken down.
    GlobalCallbacks::Get().assembliesReloaded.Unregister(&ClearScriptTablesAfterReload);
    ClearScriptTables();
    for (ClassBindingTable*& table : m_BuiltinTables)
    {
        TOLVA_DELETE(table, kMemAnimation);
        table = nullptr;
    }
}

// Registration order matters, because CreateGenericBinding asks the bindings in that order and the
// first to accept wins. Registering a custom type again replaces its binding for the earlier
// registrations of that type as well. The cache keeps the pointer and does not delete the binding.
void GenericAnimationBindingCache::RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding)
{
    if (customType < 0 || customType >= kCustomBindingTypeCount || binding == nullptr)
    {
        ErrorString(Format("Custom animation binding type %d of class %d cannot be registered", customType, classID).c_str());
        return;
    }
    m_Registrations.push_back({ classID, customType });
    m_Bindings[customType] = binding;
}

IAnimationBinding* GenericAnimationBindingCache::GetIAnimationBinding(int customType) const
{
    return customType >= 0 && customType < kCustomBindingTypeCount ? m_Bindings[customType] : nullptr;
}

void GenericAnimationBindingCache::CreateGenericBinding(const TolvaStr& path, int classID, int scriptInstanceID,
                                                        const TolvaStr& attribute, bool isPPtrCurve, GenericBinding& out) const
{
    out = GenericBinding();
    out.path = CRCOf(path);
    out.attribute = CRCOf(attribute);
    out.classID = static_cast<uint16_t>(classID);
    out.script = PPtr<Object>();
    out.script.SetInstanceID(scriptInstanceID);
    out.isPPtrCurve = isPPtrCurve;
    if (classID == kAnimatorClassID && !isPPtrCurve)
    {
        // The animator's humanoid curves are numbered by their place among its value names.
        const int32_t muscle = kinetra::FindAnimatorValueIndex(out.attribute);
        if (muscle >= 0)
        {
            // The index replaces the attribute hash: a curve found at place 7 gets attribute 7.
            // The custom type is what tells such an index from a hash, so both must be set
            // together. Returning here keeps registered bindings from claiming the curve.
            out.attribute = static_cast<uint32_t>(muscle);
            out.customType = kMuscleCustomType;
            return;
        }
    }
    for (const Registration& registration : m_Registrations)
    {
        // A binding registered for a base class also serves the classes derived from it.
        if (!Object::IsDerivedFromClassID(classID, registration.classID))
            continue;
        IAnimationBinding* binding = m_Bindings[registration.customType];
        // The binding receives the already hashed attribute in out and may replace it with its own
        // encoding. If no binding accepts, the custom type keeps its default and the curve is
        // later looked up by field hash.
        if (binding != nullptr && binding->GenerateBinding(attribute, isPPtrCurve, out))
        {
            out.customType = static_cast<uint8_t>(registration.customType);
            return;
        }
    }
}

bool GenericAnimationBindingCache::IsMuscleBinding(const GenericBinding& binding)
{
    return binding.classID == kAnimatorClassID && binding.customType == kMuscleCustomType;
}

// The target is the script component of the binding's script for script curves, else the first
// component of the binding's class.
int GenericAnimationBindingCache::BindCustom(const GenericBinding& binding, Tolva::GameObject& gameObject, AnimationBoundValue& out) const
{
    Tolva::Component* target = binding.classID == kMonoBehaviourClassID ? FindScriptComponent(binding, gameObject)
                                                                        : gameObject.QueryComponentImplementation(binding.classID);
    IAnimationBinding* custom = GetIAnimationBinding(binding.customType);
    if (custom == nullptr || target == nullptr)
        return kBindUnbound;
    uint32_t attribute = 0;
    const int valueType = custom->BindValue(*target, binding, attribute);
    if (valueType == kBindUnbound)
        return kBindUnbound;
    // The custom type doubles as the value kind, so its numbers must stay apart from the kinds
    // that GetBoundFloat and SetBoundFloat handle in cases of their own; the rest reach the custom
    // binding through the default branch.
    out.valueKind = binding.customType;
    out.binding = custom;
    out.targetObject = target;
    out.customAttribute = attribute;
    return valueType;
}

int GenericAnimationBindingCache::LookUp(const ClassBindingTable& table, const GenericBinding& binding, bool pptrCurve,
                                         AnimationBoundValue& out)
{
    std::vector<TableEntry>::const_iterator found = std::lower_bound(table.entries.begin(), table.entries.end(), binding.attribute,
        [](const TableEntry& entry, uint32_t attribute) { return entry.attribute < attribute; });
    if (found == table.entries.end() || found->attribute != binding.attribute)
        return kBindUnbound;
    // The curve type must fit the field: a float curve on a reference field, or a reference curve
    // on a float field, stays unbound.
    if (!pptrCurve && found->kind == kBoundValueBool)
        out.valueKind = kBoundValueBool;
    else if (!pptrCurve && found->kind == kBoundValueFloat)
        out.valueKind = kBoundValueFloat;
    else if (pptrCurve && found->kind == kBoundValueScriptReference)
        out.valueKind = kBoundValueScriptReference;
    else
        return kBindUnbound;
    // The offset is relative to whatever the table describes, a managed instance or a native
    // component. BindGenericFloat turns the second into an address.
    out.scriptOffset = static_cast<uint32_t>(found->offset);
    // For references the result is the class ID of the object the field accepts, not one of the
    // kBind codes.
    return out.valueKind == kBoundValueBool ? kBindBool : out.valueKind == kBoundValueFloat ? kBindFloat : found->referencedClassID;
}

int GenericAnimationBindingCache::BindScriptField(const GenericBinding& binding, Transform& transform, bool pptrCurve,
                                                  AnimationBoundValue& out)
{
    MonoBehaviour* behaviour = FindScriptComponent(binding, transform.GetGameObject());
    if (behaviour == nullptr)
        return kBindUnbound;
    ScriptingObjectPtr instance = behaviour->GetInstance();
    // The table is keyed by the class of the instance found, not by the class of the binding's
    // script. A binding made for a base script that lands on a derived component uses the derived
    // class's table, which matches the layout of that instance.
    ScriptingClassPtr klass = scripting_object_get_class(instance);
    ClassBindingTable* table = nullptr;
    for (ClassBindingTable* candidate : m_ScriptTables)
        if (candidate->scriptClass == klass)
            table = candidate;
    if (table == nullptr)
    {
        table = BuildTable(*behaviour, kMonoBehaviourClassID, klass, instance);
        m_ScriptTables.push_back(table);
    }
    // The lookup fills a local value, so a failed bind leaves out as the caller reset it.
    AnimationBoundValue bound;
    const int valueType = LookUp(*table, binding, pptrCurve, bound);
    if (valueType == kBindUnbound)
        return kBindUnbound;
    out = bound;
    out.scriptInstance = instance;
    out.targetObject = behaviour;
    return valueType;
}

int GenericAnimationBindingCache::BindGenericFloat(const GenericBinding& binding, Transform& transform, AnimationBoundValue& out)
{
    out = AnimationBoundValue();
    Tolva::GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return kBindUnbound;
    if (binding.customType != 0)
        return BindCustom(binding, *gameObject, out);
    if (binding.classID == kGameObjectClassID)
    {
        // The root's own active flag is never animated.
        if (binding.attribute != m_IsActiveHash || binding.path == 0)
            return kBindUnbound;
        out.valueKind = kBoundValueGameObjectActive;
        out.targetObject = gameObject;
        return kBindBool;
    }
    // The bind reports a float, but out holds no target or address, only its reset state.
    if (binding.classID == kAnimatorClassID)
        return kBindFloat;
    if (binding.classID == kMonoBehaviourClassID)
        return BindScriptField(binding, transform, false, out);
    // Class IDs beyond the table have no slot: such curves stay unbound.
    if (binding.classID >= kBuiltinClassTableCount)
        return kBindUnbound;
    Tolva::Component* component = gameObject->QueryComponentImplementation(binding.classID);
    if (component == nullptr)
        return kBindUnbound;
    // Taken by reference so that the new table lands in the slot. The first component bound for a
    // class ID pays for the build, and later ones reuse its offsets.
    ClassBindingTable*& table = m_BuiltinTables[binding.classID];
    if (table == nullptr)
        table = BuildTable(*component, binding.classID, nullptr, nullptr);
    AnimationBoundValue bound;
    const int valueType = LookUp(*table, binding, false, bound);
    if (valueType == kBindUnbound)
        return kBindUnbound;
    out.valueKind = bound.valueKind;
    // The offset is made absolute for this one component, and scriptInstance stays unset so that
    // FieldAddress returns this address.
    out.valueAddress = reinterpret_cast<uint8_t*>(component) + bound.scriptOffset;
    out.targetObject = component;
    return valueType;
}

int GenericAnimationBindingCache::BindGenericPPtr(const GenericBinding& binding, Transform& transform, AnimationBoundValue& out)
{
    out = AnimationBoundValue();
    Tolva::GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return kBindUnbound;
    if (binding.customType != 0)
        return BindCustom(binding, *gameObject, out);
    if (binding.classID == kMonoBehaviourClassID)
        return BindScriptField(binding, transform, true, out);
    // Reference fields of built-in components have no table route, so without a custom binding
    // they stay unbound.
    return kBindUnbound;
}

float GenericAnimationBindingCache::GetBoundFloat(const AnimationBoundValue& bound)
{
    switch (bound.valueKind)
    {
        case kBoundValueUnbound:
            return 0.0f;
        case kBoundValueFloat:
        {
            float value;
            std::memcpy(&value, FieldAddress(bound), sizeof(value));
            return value;
        }
        case kBoundValueBool:
            return *FieldAddress(bound) != 0 ? 1.0f : 0.0f;
        case kBoundValueGameObjectActive:
            return static_cast<Tolva::GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
        default:
            return bound.binding != nullptr ? bound.binding->GetFloatValue(CurveOf(bound)) : 0.0f;
    }
}

// Returns true when a field was written straight to memory and its value changed. The game object
// flag and custom bindings go through setters of their own, and for them the result is false even
// if the value changed.
bool GenericAnimationBindingCache::SetBoundFloat(const AnimationBoundValue& bound, float value)
{
    switch (bound.valueKind)
    {
        case kBoundValueUnbound:
            return false;
        case kBoundValueFloat:
        {
            float old;
            std::memcpy(&old, FieldAddress(bound), sizeof(old));
            std::memcpy(FieldAddress(bound), &value, sizeof(value));
            // The value is stored either way. NaN differs from itself, so writing NaN over NaN
            // counts as a change, while writing 0 over -0 does not.
            return old != value;
        }
        case kBoundValueBool:
        {
            // The byte is normalised to 0 or 1 before the comparison. A field holding 2 that
            // receives 1.0 is rewritten to 1 and reported as changed.
            const uint8_t stored = IsTrue(value) ? 1 : 0;
            const bool changed = *FieldAddress(bound) != stored;
            *FieldAddress(bound) = stored;
            return changed;
        }
        case kBoundValueGameObjectActive:
            static_cast<Tolva::GameObject*>(bound.targetObject)->SetSelfActive(IsTrue(value));
            return false;
        default:
            if (bound.binding != nullptr)
                bound.binding->SetFloatValue(CurveOf(bound), value);
            return false;
    }
}

int GenericAnimationBindingCache::GetBoundPPtr(const AnimationBoundValue& bound)
{
    if (bound.valueKind == kBoundValueScriptReference)
    {
        // The field holds a pointer to a managed wrapper, which is translated to an instance ID.
        ScriptingObjectPtr stored;
        std::memcpy(&stored, FieldAddress(bound), sizeof(stored));
        return Scripting::GetInstanceIDFromScriptingWrapper(stored);
    }
    return bound.binding != nullptr ? bound.binding->GetPPtrValue(CurveOf(bound)) : 0;
}

// The wrapper goes into the managed field through the collector's write barrier, so the
// collector sees the new reference from the (possibly older) script instance.
bool GenericAnimationBindingCache::SetBoundPPtr(const AnimationBoundValue& bound, int instanceID)
{
    if (bound.valueKind == kBoundValueScriptReference)
    {
        ScriptingObjectPtr wrapper = Scripting::GetScriptingWrapperOfInstanceID(instanceID);
        ScriptingObjectPtr stored;
        std::memcpy(&stored, FieldAddress(bound), sizeof(stored));
        // Wrappers are compared by identity, so setting the same object again skips the barrier
        // and reports no change.
        if (stored == wrapper)
            return false;
        mono_gc_wbarrier_generic_store(FieldAddress(bound), wrapper);
        return true;
    }
    if (bound.binding != nullptr)
        bound.binding->SetPPtrValue(CurveOf(bound), instanceID);
    return false;
}

// Emptying the list is enough to recover, because BindScriptField builds a missing table again on
// its next use.
void GenericAnimationBindingCache::ClearScriptTables()
{
    for (ClassBindingTable* table : m_ScriptTables)
        TOLVA_DELETE(table, kMemAnimation);
    m_ScriptTables.clear();
}

GenericAnimationBindingCache* GetGenericAnimationBindingCache()
{
    return gCache;
}

// A second call keeps the existing cache, along with its registrations and tables.
void CreateGenericAnimationBindingCache()
{
    if (gCache == nullptr)
        gCache = TOLVA_NEW(GenericAnimationBindingCache, kMemAnimation)();
}

void DestroyGenericAnimationBindingCache()
{
    TOLVA_DELETE(gCache, kMemAnimation);
    // Clearing the pointer makes the getter return null and lets a later create call build a fresh
    // cache.
    gCache = nullptr;
}
