#pragma once

// The one place that knows how a curve's binding reaches a value in a live object: the custom
// bindings other modules register (blend shapes, renderer materials, sprites, lights, script
// properties), by custom-binding type (below 26); the tables of the float, bool and object-
// reference fields of component and script classes, built from their type trees on first use;
// the binding of a curve below a transform and the reads and writes of the bound value. What
// cannot be bound stays unbound (value type -1) without a message. Main thread only.

#include "Runtime/Graphics/AnimationBinding.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

class Object;
class Transform;
namespace Tolva { class GameObject; }

enum AnimationBoundValueKind
{
    kBoundValueUnbound = 0,
    kBoundValueFloat = 5,
    kBoundValueBool = 6,                // a bool field, or a byte that holds a boolean
    kBoundValueGameObjectActive = 7,
    kBoundValueScriptReference = 9,     // an object-reference field of a script
};

// A bound curve's target: a field at an address inside a native object, a field at an offset
// inside a script's managed instance (the collector does not move objects, so instance and
// offset stay valid while the instance lives), the game object's own active flag, or, for a
// custom-binding type (20 … 25), the binding and its attribute word.
struct AnimationBoundValue
{
    void*               valueAddress = nullptr;
    ScriptingObjectPtr  scriptInstance = nullptr;
    uint32_t            scriptOffset = 0;
    int                 valueKind = kBoundValueUnbound;
    IAnimationBinding*  binding = nullptr;
    Object*             targetObject = nullptr;
    uint32_t            customAttribute = 0;
};

class GenericAnimationBindingCache
{
public:
    enum { kCustomBindingTypeCount = 26, kBuiltinClassTableCount = 327, kMuscleCustomType = 8 };

    struct Registration
    {
        int classID;
        int customType;
    };

    GenericAnimationBindingCache();
    ~GenericAnimationBindingCache();
    GenericAnimationBindingCache(const GenericAnimationBindingCache&) = delete;
    GenericAnimationBindingCache& operator=(const GenericAnimationBindingCache&) = delete;

    // A type outside 0 … 25 or a null binding is refused with an error.
    void                RegisterIAnimationBinding(int classID, int customType, IAnimationBinding* binding);
    // The binding of the type; null when none is registered or the type is out of range.
    IAnimationBinding*  GetIAnimationBinding(int customType) const;
    const dynamic_array<Registration>& GetRegistrations() const { return m_Registrations; }

    // The binding of a curve: the hashes of its path and attribute; an animator's humanoid curve
    // gets its value index and the muscle type, any other the custom binding of the first
    // registered class that is the curve's class or a base of it and takes the attribute.
    void    CreateGenericBinding(const TolvaStr& path, int classID, int scriptInstanceID, const TolvaStr& attribute,
                                 bool isPPtrCurve, GenericBinding& outBinding) const;
    // The value type (kBindFloat, kBindBool, a class ID for object references) of the curve's
    // value on the transform's game object, -1 when it does not bind; out starts cleared.
    int     BindGenericFloat(const GenericBinding& binding, Transform& transform, AnimationBoundValue& out);
    int     BindGenericPPtr(const GenericBinding& binding, Transform& transform, AnimationBoundValue& out);

    static float GetBoundFloat(const AnimationBoundValue& bound);
    // Whether the stored value changed (custom bindings and the active flag report no change).
    static bool  SetBoundFloat(const AnimationBoundValue& bound, float value);
    static int   GetBoundPPtr(const AnimationBoundValue& bound);
    static bool  SetBoundPPtr(const AnimationBoundValue& bound, int instanceID);

    static bool  IsMuscleBinding(const GenericBinding& binding);
    static bool  IsTransformClass(int classID)          { return classID == 4 || classID == 224; }

    // Forgets the script classes' tables; the next binds build them again (after a reload).
    void    ClearScriptTables();
    int     GetScriptTableCount() const                 { return static_cast<int>(m_ScriptTables.size()); }

    struct TableEntry
    {
        uint32_t    attribute;
        int32_t     offset;
        int32_t     kind;
        int32_t     referencedClassID;
    };
    struct ClassBindingTable
    {
        ScriptingClassPtr           scriptClass;    // null for a built-in class
        int                         classID;
        std::vector<TableEntry>     entries;        // by attribute hash
    };

private:
    int     BindCustom(const GenericBinding& binding, Tolva::GameObject& gameObject, AnimationBoundValue& out) const;
    int     BindScriptField(const GenericBinding& binding, Transform& transform, bool pptrCurve, AnimationBoundValue& out);
    static int LookUp(const ClassBindingTable& table, const GenericBinding& binding, bool pptrCurve, AnimationBoundValue& out);

    dynamic_array<Registration> m_Registrations{ kMemAnimation };
    IAnimationBinding*  m_Bindings[kCustomBindingTypeCount] = {};
    ClassBindingTable*  m_BuiltinTables[kBuiltinClassTableCount] = {};
    std::vector<ClassBindingTable*> m_ScriptTables;
    uint32_t            m_IsActiveHash;
};

// The process's cache: made by the animation module's set-up, destroyed by its cleanup (null
// outside them).
GenericAnimationBindingCache* GetGenericAnimationBindingCache();
void CreateGenericAnimationBindingCache();
void DestroyGenericAnimationBindingCache();
