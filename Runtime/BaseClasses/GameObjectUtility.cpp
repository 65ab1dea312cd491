/*
 * Adds components to game objects, checks and carries out their removal, and builds game objects
 * from lists of component names. An add normally plans first, walking the class and its
 * requirements without touching the game object, and then creates what was planned, so a refusal
 * while planning leaves the object as it was. One list records classes as they are met, to stop
 * repeats and cycles; the other holds creation order, requirements first. Name and scripting entry
 * points resolve their argument to a class ID and optional script class and join this path.
 * Refusals travel back as text in an optional error string.
 */
#include "Runtime/BaseClasses/GameObjectUtility.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/ComponentScriptingInterface.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringCompare.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstdarg>

using Tolva::Component;
using Tolva::GameObject;

namespace
{
enum
{
    kComponentClass = 2,
    kTransformClass = 4,
    kMonoBehaviourClass = 114,
    kRectTransformClass = 224,
    // A single bit, tested with & against the hide flags, so other bits beside it do not matter:
    // flags of 9 match (9 & 8 is 8), flags of 5 do not (5 & 8 is 0).
    kGeneratedPrefabHideFlag = 8,
    kScriptingErrorMode = 4,         // the mode bits the script entry points log their refusals with
};

// One class to add: an engine class, or MonoBehaviour with its script class.
struct ClassRequest
{
    // For a script this is kMonoBehaviourClass, so two requests with the same ID can still mean
    // different classes; scriptClass tells them apart.
    int classID;
    // Null for an engine class. IsPlannedOrPresent then looks up the managed class from classID
    // instead.
    MonoClass* scriptClass;
};
typedef dynamic_array<ClassRequest> ClassRequests;

// A request list that starts in its own few slots, so that the usual AddComponent, which plans a
// handful of classes, allocates nothing for its plan.
class LocalClassRequests
{
public:
    // The list borrows m_Slots as its storage. The clear leaves it empty, so that the
    // uninitialised slots are not read as requests.
    LocalClassRequests() : m_List(kMemTempAlloc)
    {
        m_List.assign_external(m_Slots, m_Slots + kSlots);
        m_List.clear();
    }
    // Copying is ruled out because m_List points into the m_Slots of its own object: a copied
    // pointer would refer to the slots of the source, which may be gone.
    LocalClassRequests(const LocalClassRequests&) = delete;
    LocalClassRequests& operator=(const LocalClassRequests&) = delete;
    ClassRequests& List() { return m_List; }

private:
    enum { kSlots = 8 };
    ClassRequest m_Slots[kSlots];
    ClassRequests m_List;
};

// The result is false in every case, so a check can refuse and leave in one statement. Functions
// that return a pointer call it for the text alone and then return null themselves. A null error
// drops the message; otherwise the message replaces whatever text was there.
bool Refuse(TolvaStr* error, const TolvaStr& message)
{
    if (error != nullptr)
        *error = message;
    return false;
}

// An ID without a type record counts as not abstract, so a caller that must reject unknown classes
// needs a test of its own.
bool IsAbstractClass(int classID)
{
    const Object::RTTI* record = Object::ClassIDToRTTI(classID);
    return record != nullptr && record->isAbstract;
}

const char* ClassName(int classID) { return Object::ClassIDToString(classID); }

const char kEngineNamespacePrefix[] = "TolvaEngine.";
// sizeof counts the terminating zero, hence the minus one: the prefix is 12 characters, 11 for the
// word and one for the dot.
const size_t kEngineNamespacePrefixLength = sizeof(kEngineNamespacePrefix) - 1;

// Whether the name begins with the engine's namespace and its dot; most names part from it at
// their first or second character.
bool HasEngineNamespacePrefix(const char* name)
{
    // A name shorter than the prefix is not read past its end: its terminating zero differs from
    // the prefix character at that place and ends the loop. The name itself must not be null.
    for (size_t i = 0; i < kEngineNamespacePrefixLength; ++i)
    {
        if (name[i] != kEngineNamespacePrefix[i])
            return false;
    }
    return true;
}

// The managed class a component stands for: its script class, else its engine class's.
MonoClass* ManagedClassOf(ComponentScriptingInterface& scripting, Component& component)
{
    MonoClass* scriptClass = scripting.GetScriptClassOfComponent(component);
    return scriptClass != nullptr ? scriptClass : scripting.ClassIDToScriptingClass(component.GetClassID());
}

// A null class satisfies nothing. Callers lean on this when a component has no managed class, or
// when CanRemoveComponent has no replacement.
bool Satisfies(ComponentScriptingInterface& scripting, MonoClass* klass, MonoClass* required)
{
    return klass != nullptr && scripting.IsSubclassOf(klass, required);
}

// "Adding component failed..." naming every concrete class derived from the abstract one.
TolvaStr AbstractRequirementMessage(int requiredClassID, const GameObject& gameObject)
{
    // The derived classes become the user's choices. With two of them, A and B, the list reads 'A'
    // or 'B'; the separator goes before each entry but the first.
    dynamic_array<int> choices(kMemTempAlloc);
    Object::FindAllDerivedClasses(requiredClassID, choices, true);
    TolvaStr list;
    for (size_t i = 0; i < choices.size(); ++i)
    {
        if (i != 0)
            list += " or ";
        list += Format("'%s'", ClassName(choices[i]));
    }
    return Format("Adding component failed. Add required component of type %s to the game object '%s' first.", list.c_str(),
                  gameObject.GetName());
}

// Declared ahead because the two collectors call each other: a script's requirements are planned
// by CollectComponentsToAdd, which comes back to CollectScriptRequirements when such a requirement
// is itself a script.
bool CollectComponentsToAdd(GameObject& gameObject, int classID, MonoClass* scriptClass, ClassRequests& creation,
                            ClassRequests& planned, TolvaStr* error);

// Turns the script's type code into a refusal text. Zero passes at once; any non-zero code ends in
// a refusal, and codes without a text of their own fall to the last message.
bool CanAddScript(ComponentScriptingInterface& scripting, Object& script, TolvaStr* error)
{
    const int type = scripting.GetScriptType(script);
    if (type == 0)
        return true;
    const TolvaStr name = scripting.GetScriptName(script);
    const char* n = name.c_str();
    if (type == -3)
        return Refuse(error, Format("Can't add script behaviour %s. The scripts file name does not match the name of the class defined in the script!", n));
    // Asked after the file name mismatch but before the remaining codes, so an editor script that
    // is also abstract (-4) is reported as an editor script.
    if (scripting.IsEditorScript(script))
        return Refuse(error, Format("Can't add script behaviour %s because it is an editor script. To attach a script it needs to be outside the 'Editor' folder.", n));
    if (type == -1)
        return Refuse(error, Format("Script %s has not finished compilation yet. Please wait until compilation of the script has finished and try again.", n));
    if (type == -4)
        return Refuse(error, Format("Can't add script behaviour %s. The script class can't be abstract!", n));
    if (type == -5)
        return Refuse(error, Format("Can't add script behaviour %s. The script can't be an interface!", n));
    if (type == -6)
        return Refuse(error, Format("Can't add script behaviour %s. Generic MonoBehaviours are not supported!", n));
    return Refuse(error, Format("Can't add script behaviour %s. The script needs to derive from MonoBehaviour!", n));
}

// Looks for the required class among the planned classes and then among the components present, by
// managed class, so a derived class meets a requirement for its base. Because a class enters the
// plan before its requirements are walked, two scripts that require each other do not recurse for
// ever: the second finds the first already planned.
bool IsPlannedOrPresent(ComponentScriptingInterface& scripting, GameObject& gameObject, const ClassRequests& planned, MonoClass* required)
{
    for (const ClassRequest& request : planned)
    {
        MonoClass* klass = request.scriptClass != nullptr ? request.scriptClass : scripting.ClassIDToScriptingClass(request.classID);
        if (Satisfies(scripting, klass, required))
            return true;
    }
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // A slot can yield a null component, which is passed over.
        if (Component* component = gameObject.GetComponentPtrAtIndex(i))
        {
            if (Satisfies(scripting, ManagedClassOf(scripting, *component), required))
                return true;
        }
    }
    return false;
}

// Plans what a script class asks for through its managed requirements. The first refusal abandons
// the whole plan; a type that is null, already met or without a script is passed over without an
// error.
bool CollectScriptRequirements(ComponentScriptingInterface& scripting, MonoClass* scriptClass, GameObject& gameObject,
                               ClassRequests& creation, ClassRequests& planned, TolvaStr* error)
{
    dynamic_array<MonoClass*> required(kMemTempAlloc);
    scripting.GetRequiredComponents(scriptClass, required);
    for (MonoClass* type : required)
    {
        if (type == nullptr || IsPlannedOrPresent(scripting, gameObject, planned, type))
            continue;
        // Stays -1 until the type is recognised as an engine component; -1 afterwards means it has
        // to be treated as a script.
        int classID = -1;
        MonoClass* addClass = nullptr;
        // The namespace alone does not decide: the name must also map to a class derived from
        // Component. A type in this namespace that fails either test goes on to the script look-up
        // below. The comparison ignores case.
        if (StrICmp(scripting.GetClassNamespace(type).c_str(), "TolvaEngine") == 0)
        {
            const int engineClass = Object::StringToClassID(scripting.GetClassName(type));
            if (engineClass != -1 && Object::IsDerivedFromClassID(engineClass, kComponentClass))
                classID = engineClass;
        }
        if (classID == -1)
        {
            // Without a script object for the class the requirement is dropped, and the script
            // that asked for it can still be added.
            if (scripting.FindScriptForClass(type) == nullptr)
                continue;
            classID = kMonoBehaviourClass;
            addClass = type;
        }
        if (IsAbstractClass(classID))
            return Refuse(error, AbstractRequirementMessage(classID, gameObject));
        if (!CollectComponentsToAdd(gameObject, classID, addClass, creation, planned, error))
            return false;
    }
    return true;
}

// The single-instance attribute: a script class whose ancestry allows one per game object.
bool CheckSingleInstance(ComponentScriptingInterface& scripting, GameObject& gameObject, MonoClass* scriptClass, Object* script,
                         TolvaStr* error)
{
    // The class returned is the ancestor that carries the restriction, which may be the script
    // class itself or a base of it. Null means that any number may be attached.
    MonoClass* single = scripting.GetParentTypeDisallowingMultipleInclusion(scriptClass);
    if (single == nullptr)
        return true;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        MonoClass* existing = component != nullptr ? scripting.GetScriptClassOfComponent(*component) : nullptr;
        // Compares against the restricting ancestor, not the class being added. If Base is
        // restricted and D1 is on the object, adding D2 is refused when both derive from Base,
        // though D1 and D2 are unrelated otherwise.
        if (existing == nullptr || !scripting.IsSubclassOf(existing, single))
            continue;
        // The name comes from the script object when there is one, else from the managed class,
        // since a class can reach this check without a script.
        const TolvaStr adding = script != nullptr ? scripting.GetScriptClassName(*script) : scripting.GetClassName(scriptClass);
        const TolvaStr existingName = scripting.GetClassName(existing);
        // When the component present is the restricted class itself, naming it is enough. When it
        // is a derived class, the longer text also names the ancestor, or the user could not see
        // why the two exclude each other.
        if (existing == single)
            return Refuse(error, Format("Can't add '%s' to %s because a '%s' is already added to the game object!", adding.c_str(),
                                        gameObject.GetName(), existingName.c_str()));
        return Refuse(error, Format("Can't add '%s' to %s because a '%s' is already added to the game object!\nA GameObject can only contain one '%s' component.",
                                    adding.c_str(), gameObject.GetName(), existingName.c_str(), scripting.GetClassName(single).c_str()));
    }
    return true;
}

// The checks of one class against the game object and the classes planned before it; the
// requirements are not looked at.
bool CheckClassJoining(GameObject& gameObject, int classID, const ClassRequests* planned, TolvaStr* error)
{
    // The checks run in a fixed order and the first failure supplies the text, so an object being
    // destroyed gives that reason whatever the class is.
    if (gameObject.IsDestroying())
        return Refuse(error, "Can't add component to object that is being destroyed.");
    if (!Object::IsDerivedFromClassID(classID, kComponentClass))
        return Refuse(error, Format("Can't add component because '%s' is not derived from Component.", ClassName(classID)));
    if (Component* conflict = gameObject.FindConflictingComponentPtr(classID))
        return Refuse(error, Format("Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!", ClassName(classID),
                                    gameObject.GetName(), conflict->GetClassNameA()));
    // Conflicts with classes that are planned but not yet created, which the search of the game
    // object above cannot find. If the object is empty, A is planned and B lists A as a conflict,
    // B is refused here.
    if (planned != nullptr && !planned->empty())
    {
        const ComponentClassList& conflicts = GetComponentConflicts(classID);
        for (const ClassRequest& request : *planned)
        {
            for (int conflicting : conflicts)
            {
                // Tests derivation, so a planned class derived from a conflicting one counts as
                // well; the message names the conflicting base, not the planned class.
                if (Object::IsDerivedFromClassID(request.classID, conflicting))
                    return Refuse(error, Format("Can't add component '%s' to %s because it conflicts with the '%s' derived component!", ClassName(classID),
                                                gameObject.GetName(), ClassName(conflicting)));
            }
        }
    }
    // CanComponentBeAdded, less the conflict search done above.
    if (gameObject.QueryComponentImplementation(classID) != nullptr && !AllowsMultipleComponents(classID))
        return Refuse(error, Format("Can't add component '%s' to %s because such a component is already added to the game object!", ClassName(classID),
                                    gameObject.GetName()));
    // Both conditions must hold: a persistent object without the bit, or an object with the bit
    // that is not persistent, still takes components.
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kGeneratedPrefabHideFlag) != 0)
        return Refuse(error, Format("Can't add component '%s' to %s because the game object is a generated prefab and can only be modified through an AssetPostprocessor.",
                                    ClassName(classID), gameObject.GetName()));
    if (IsAbstractClass(classID))
        return Refuse(error, Format("Cannot add component of type '%s' because it is abstract. Add component of type that is derived from '%s' instead.",
                                    ClassName(classID), ClassName(classID)));
    return true;
}

// Whether a game object without components takes a first component of the class, planned alone:
// it has nothing the class could conflict with or repeat, so only its own state and the class
// itself decide.
inline bool TakesFirstComponent(const GameObject& gameObject, int classID)
{
    // A transform is a concrete component: only the other classes are looked up.
    const bool concreteComponent = classID == kTransformClass ||
        (Object::IsDerivedFromClassID(classID, kComponentClass) && !IsAbstractClass(classID));
    // These state tests repeat those of CheckClassJoining and must stay in step with them: a new
    // ground for refusal added there and not here would be skipped for a game object's first
    // component. False is not yet a refusal; it sends the caller to the full checks, which write
    // the message.
    return concreteComponent && !gameObject.IsDestroying() &&
        !(gameObject.IsPersistent() && (gameObject.GetHideFlags() & kGeneratedPrefabHideFlag) != 0);
}

// A game object's first component, planned alone, is tested in place; any other case, and a
// refusal, take the whole checks.
inline bool CanClassJoin(GameObject& gameObject, int classID, const ClassRequests* planned, TolvaStr* error)
{
    // Only a yes is settled here. The shortcut writes no error text, so a no must fall through to
    // CheckClassJoining.
    if (gameObject.GetComponentCount() == 0 && (planned == nullptr || planned->empty()) && TakesFirstComponent(gameObject, classID))
        return true;
    return CheckClassJoining(gameObject, classID, planned, error);
}

// Whether the game object already has every class the class requires: then the class plans
// nothing but itself.
bool HasEveryRequirement(const GameObject& gameObject, int classID)
{
    // A class without requirements gives true. This covers the engine's own requirement table;
    // managed requirements are read in CollectScriptRequirements.
    for (int required : GetComponentRequirements(classID))
    {
        if (gameObject.QueryComponentImplementation(required) == nullptr)
            return false;
    }
    return true;
}

// Checks one class, then walks its requirements depth first. The class joins planned on the way in
// and creation on the way out. If A requires B and B requires C, planned becomes A, B, C while
// creation becomes C, B, A, so each component finds its requirements on the object when it is
// created. After a refusal the lists may be partly filled and must be thrown away.
bool CollectComponentsToAdd(GameObject& gameObject, int classID, MonoClass* scriptClass, ClassRequests& creation,
                            ClassRequests& planned, TolvaStr* error)
{
    if (!CanClassJoin(gameObject, classID, &planned, error))
        return false;
    // Must come before the requirements are walked: a requirement that leads back to this class
    // then finds it planned and stops, instead of recursing without end.
    planned.push_back(ClassRequest{classID, scriptClass});

    for (int required : GetComponentRequirements(classID))
    {
        if (gameObject.QueryComponentImplementation(required) != nullptr)
            continue;
        // A planned class derived from the required one is good enough. The scan is complete
        // before the recursion below, which can append to planned and so move its storage.
        bool isPlanned = false;
        for (const ClassRequest& request : planned)
            isPlanned = isPlanned || Object::IsDerivedFromClassID(request.classID, required);
        if (isPlanned)
            continue;
        // An abstract requirement cannot be created and the choice among its derived classes is
        // the user's, so the add stops with a message that lists them.
        if (IsAbstractClass(required))
            return Refuse(error, AbstractRequirementMessage(required, gameObject));
        if (!CollectComponentsToAdd(gameObject, required, nullptr, creation, planned, error))
            return false;
    }

    // Script checks follow the engine requirements. Without a scripting interface or a script
    // class they are left out, and the request is planned as a bare MonoBehaviour.
    if (classID == kMonoBehaviourClass)
    {
        ComponentScriptingInterface* scripting = GetComponentScriptingInterface();
        if (scripting != nullptr && scriptClass != nullptr)
        {
            Object* script = scripting->FindScriptForClass(scriptClass);
            if (script != nullptr && !CanAddScript(*scripting, *script, error))
                return false;
            if (!CheckSingleInstance(*scripting, gameObject, scriptClass, script, error))
                return false;
            if (!CollectScriptRequirements(*scripting, scriptClass, gameObject, creation, planned, error))
                return false;
        }
    }
    // Appended last, after every requirement has been appended by the recursion. AddComponent
    // relies on this: the final entry is the class the caller asked for.
    creation.push_back(ClassRequest{classID, scriptClass});
    return true;
}

// What Object::Produce makes of a class known here, from the class's own producer without the
// registry's look-up: the object with the next run-time instance ID, or null.
template<class T>
Object* ProduceObjectOf()
{
    Object* made = T::PRODUCE(kMemBaseObject, kObjectCreateDefault);
    // A null product is passed on without being given an instance ID.
    return made != nullptr ? Object::AllocateAndAssignInstanceID(made) : nullptr;
}

// Null for an engine class, when there is no scripting interface, or when the class has no script.
// Callers hand the result straight to CreateAndAddComponent.
Object* FindScript(MonoClass* scriptClass)
{
    if (scriptClass == nullptr)
        return nullptr;
    ComponentScriptingInterface* scripting = GetComponentScriptingInterface();
    return scripting != nullptr ? scripting->FindScriptForClass(scriptClass) : nullptr;
}

// The first component of a game object without components by name, when its class is an engine
// component that plans nothing but itself (a transform, nearly always): AddComponentByName's name
// and planning layers are skipped, the checks are TakesFirstComponent's and the creation is the
// usual one. False, with nothing done, when the name or the game object needs the whole way.
bool TryAddFirstComponentByName(GameObject& gameObject, const char* name)
{
    // The name is looked up as given, without stripping the engine namespace. A name that finds no
    // class here makes the function return false, and AddComponentByName then strips the prefix
    // and tries again.
    const int classID = Object::StringToClassID(name);
    if (classID == -1 || classID == kMonoBehaviourClass || !TakesFirstComponent(gameObject, classID) ||
        !GetComponentRequirements(classID).empty())
        return false;
    TolvaStr error;
    // A failed creation is logged here and still reported as handled; returning false would make
    // AddComponentsV try the same component a second time.
    if (CreateAndAddComponent(classID, gameObject, nullptr, nullptr, &error) == nullptr)
        ErrorString(error.c_str());
    return true;
}

// Takes names until a null pointer, so the argument list must end with one, or va_arg reads beyond
// the arguments. A name that fails is logged and the names after it are still tried.
void AddComponentsV(GameObject& gameObject, const char* first, va_list names)
{
    for (const char* name = first; name != nullptr; name = va_arg(names, const char*))
    {
        // The component count is read again for each name: the shortcut serves while the object is
        // empty, and once a component is attached later names take the full path.
        if (gameObject.GetComponentCount() == 0 && TryAddFirstComponentByName(gameObject, name))
            continue;
        TolvaStr error;
        if (AddComponentByName(gameObject, name, &error) == nullptr)
            ErrorString(error.c_str());
    }
}

// Names the object, wakes it and activates it if asked, all before the first component is added,
// so components join an object that is already in its final state. The va_list is used up here;
// the caller may do nothing more with it than va_end.
GameObject& CreateGameObjectV(const char* name, bool active, int hideFlags, bool setHideFlags, const char* first, va_list names)
{
    // A game object is never of a derived class: its own steps are called as such.
    GameObject& gameObject = *static_cast<GameObject*>(ProduceObjectOf<GameObject>());
    // Left alone when setHideFlags is false, so the hideFlags argument has no effect then.
    // CreateGameObject uses this and passes 0 as a filler.
    if (setHideFlags)
        gameObject.GameObject::SetHideFlags(hideFlags);
    gameObject.GameObject::Reset();
    gameObject.GameObject::SetName(name);
    gameObject.GameObject::AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (active)
        gameObject.Activate();
    AddComponentsV(gameObject, first, names);
    return gameObject;
}
}

// A quick yes or no on repetition and conflict. It does not look at whether the object is being
// destroyed, whether the class is abstract or what it requires; AddComponent covers those.
bool CanComponentBeAdded(GameObject& gameObject, int classID)
{
    if (gameObject.QueryComponentImplementation(classID) != nullptr && !AllowsMultipleComponents(classID))
        return false;
    return gameObject.FindConflictingComponentPtr(classID) == nullptr;
}

// Makes one component, attaches it and wakes it, without planning requirements or testing
// conflicts. The steps depend on their order: attach, script setup, reset, transform clean-up,
// message, awake. Returns null when the class cannot be produced, when a second transform is asked
// for, or when the component does not survive its script setup; that last case leaves no error
// text.
Component* CreateAndAddComponent(int classID, GameObject& gameObject, MonoClass* scriptClass, Object* script, TolvaStr* error)
{
    // The count is tested first to spare an empty object the look-up.
    if (classID == kTransformClass && gameObject.GetComponentCount() != 0 &&
        gameObject.QueryComponentExactTypeImplementation(kTransformClass) != nullptr)
    {
        Refuse(error, Format("Can't add a %s component because one is already added.", ClassName(classID)));
        return nullptr;
    }
    // A transform, the commonest component, from its own producer.
    Object* produced =
        classID == kTransformClass ? ProduceObjectOf<Transform>() : Object::Produce(classID, 0, kMemBaseObject, kObjectCreateDefault);
    if (produced == nullptr)
    {
        Refuse(error, Format("Can't add component because the component '%s' can't be produced.", ClassName(classID)));
        return nullptr;
    }
    // The cast is unchecked, so classID must name a class derived from Component. AddComponent has
    // verified that by now; AddComponentUnchecked leaves it to its caller.
    Component* component = static_cast<Component*>(produced);
    component->Reset();
    gameObject.AddComponentInternal(component);
    if (component->IsDerivedFrom(kMonoBehaviourClass))
    {
        // The ID is taken before the script is set up, because that step can end with the
        // component destroyed. Comparing what the ID now maps to with the old address tells
        // whether it is still there without reading through the pointer.
        const int instanceID = component->GetInstanceID();
        if (ComponentScriptingInterface* scripting = GetComponentScriptingInterface())
            scripting->SetupScriptComponent(*component, script, scriptClass);
        if (Object::IDToPointer(instanceID) != component)
            return nullptr;
    }
    // The second reset, this time with the component attached and, for a script, set up; the first
    // one ran on a component without a game object.
    component->Reset();
    component->SmartReset();
    // A transform that is the game object's only component is unique already.
    if ((classID == kTransformClass || classID == kRectTransformClass) &&
        !(gameObject.GetComponentCount() == 1 && gameObject.GetComponentPtrAtIndex(0) == component))
        gameObject.EnsureUniqueTransform(classID == kTransformClass, true);
    // The game object is told of the new component before that component is woken by
    // AwakeFromLoad.
    MessageData data;
    data.SetPointer(component, kComponentClass);
    gameObject.SendMessageAny(kDidAddComponent, data);
    component->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return component;
}

// Returns the component of the requested class, or null. A refusal while planning creates nothing.
// Once creation has begun, the failure of one component does not stop the others, so error can
// hold text even though a component is returned.
Component* AddComponent(GameObject& gameObject, int classID, MonoClass* scriptClass, TolvaStr* error)
{
    // An engine class whose requirements the game object already meets plans itself alone: the
    // checks against the game object decide, and no request lists are built. Scripts bring
    // requirements of their own and take the whole walk.
    if (classID != kMonoBehaviourClass && HasEveryRequirement(gameObject, classID))
    {
        if (!CanClassJoin(gameObject, classID, nullptr, error))
            return nullptr;
        // The creation's message is appended to the caller's text: an empty text takes it as is.
        if (error == nullptr || error->empty())
            return CreateAndAddComponent(classID, gameObject, scriptClass, FindScript(scriptClass), error);
        TolvaStr local;
        Component* added = CreateAndAddComponent(classID, gameObject, scriptClass, FindScript(scriptClass), &local);
        *error += local;
        return added;
    }
    LocalClassRequests creationSlots;
    LocalClassRequests plannedSlots;
    ClassRequests& creation = creationSlots.List();
    // Nothing has been attached up to this point, so returning here leaves the game object
    // unchanged. The planned list serves the walk alone; creation follows the other one.
    if (!CollectComponentsToAdd(gameObject, classID, scriptClass, creation, plannedSlots.List(), error) || creation.empty())
        return nullptr;
    // Overwritten on each round. Requirements come first in the list, so the value left at the end
    // belongs to the requested class and not to one of its requirements.
    Component* last = nullptr;
    for (const ClassRequest& request : creation)
    {
        // Each component reports into a fresh string, because Refuse overwrites: with one shared
        // string, a second failure would wipe out the text of the first.
        TolvaStr local;
        last = CreateAndAddComponent(request.classID, gameObject, request.scriptClass, FindScript(request.scriptClass),
                                     error != nullptr ? &local : nullptr);
        if (error != nullptr && !local.empty())
            *error += local;
    }
    return last;
}

// Skips the whole plan: requirements are not added, and conflicts, abstract classes and objects
// being destroyed are not checked. The transform test inside CreateAndAddComponent still applies.
Component* AddComponentUnchecked(GameObject& gameObject, int classID, MonoClass* scriptClass, TolvaStr* error)
{
    return CreateAndAddComponent(classID, gameObject, scriptClass, FindScript(scriptClass), error);
}

Component* AddComponentByName(GameObject& gameObject, const char* className, TolvaStr* error)
{
    // Moves the pointer past the prefix within the same string: "TolvaEngine.Transform" becomes
    // "Transform", 12 characters on. The error texts below therefore show the name without its
    // namespace.
    if (HasEngineNamespacePrefix(className))
        className += kEngineNamespacePrefixLength;
    const int classID = Object::StringToClassID(className);
    // Engine components win over scripts of the same name. A name that belongs to an engine class
    // not derived from Component still gets its chance as a script below.
    if (classID != -1 && Object::IsDerivedFromClassID(classID, kComponentClass))
        return AddComponent(gameObject, classID, nullptr, error);
    ComponentScriptingInterface* scripting = GetComponentScriptingInterface();
    if (MonoClass* scriptClass = scripting != nullptr ? scripting->FindScriptClassByName(className) : nullptr)
        return AddComponent(gameObject, kMonoBehaviourClass, scriptClass, error);
    // Reached when neither look-up gave a component; the two messages separate an unknown name
    // from an engine class that is not a component.
    if (classID == -1)
        Refuse(error, Format("Can't add component because class '%s' doesn't exist!", className));
    else
        Refuse(error, Format("Can't add component because '%s' is not derived from Component.", className));
    return nullptr;
}

// The names must end with a null pointer. Failures are logged one by one and not returned to the
// caller.
void AddComponents(GameObject& gameObject, const char* firstName, ...)
{
    va_list names;
    va_start(names, firstName);
    AddComponentsV(gameObject, firstName, names);
    va_end(names);
}

// The -1 stands for no replacement, so each script requirement must be met by a component that
// stays.
bool CanRemoveComponent(Component* component, TolvaStr* error)
{
    return CanRemoveComponent(component, -1, error);
}

// Gathers the components that depend on the one to be removed and refuses if there are any, unless
// a second component of the same type remains. A replacement class says what will take its place,
// and script requirements which that class meets do not count. A null or unattached component
// gives false without a message.
bool CanRemoveComponent(Component* component, int replacementClassID, TolvaStr* error)
{
    GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr || gameObject->GetComponentIndex(component) == -1)
        return false;
    const int removedClassID = component->GetClassID();
    // Compares the exact class ID, and does so before the replacement is considered, so a plain
    // transform is refused in every case.
    if (removedClassID == kTransformClass)
        return Refuse(error, Format("Can't destroy Transform component of '%s'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                                    gameObject->GetName()));
    ComponentScriptingInterface* scripting = GetComponentScriptingInterface();
    MonoClass* removedScript = scripting != nullptr ? scripting->GetScriptClassOfComponent(*component) : nullptr;
    MonoClass* removedManaged = scripting != nullptr ? ManagedClassOf(*scripting, *component) : nullptr;
    MonoClass* replacement = scripting != nullptr && replacementClassID != -1 ? scripting->ClassIDToScriptingClass(replacementClassID) : nullptr;
    TolvaStr dependents;
    // The loop also visits the component being removed, which counts itself, so 1 means it is the
    // last of its type. With two A and one B that requires A, the dependents are not empty but the
    // count is 2, and removal is allowed; with a single A it is refused.
    int sameType = 0;
    const auto addDependent = [&dependents](const TolvaStr& entry) {
        if (!dependents.empty())
            dependents += ", ";
        dependents += entry;
    };
    for (int j = 0; j < gameObject->GetComponentCount(); ++j)
    {
        Component* other = gameObject->GetComponentPtrAtIndex(j);
        const int otherClassID = gameObject->GetComponentClassIDAtIndex(j);
        for (int required : GetComponentRequirements(otherClassID))
        {
            // One match is enough; the break keeps a component from being listed twice for its
            // engine requirements.
            if (required == removedClassID)
            {
                addDependent(ClassName(otherClassID));
                break;
            }
        }
        MonoClass* otherScript = scripting != nullptr && other != nullptr ? scripting->GetScriptClassOfComponent(*other) : nullptr;
        if (otherScript != nullptr)
        {
            dynamic_array<MonoClass*> required(kMemTempAlloc);
            scripting->GetRequiredComponents(otherScript, required);
            for (MonoClass* type : required)
            {
                // Three cases pose no problem: an empty entry, a type the removed component did
                // not satisfy anyway, and a type the replacement will satisfy.
                if (type == nullptr || !Satisfies(*scripting, removedManaged, type) || Satisfies(*scripting, replacement, type))
                    continue;
                // Looks for a third component that meets the requirement. Neither the one being
                // removed nor the dependent script itself may count as the stand-by.
                bool another = false;
                for (int k = 0; k < gameObject->GetComponentCount() && !another; ++k)
                {
                    Component* candidate = gameObject->GetComponentPtrAtIndex(k);
                    another = candidate != nullptr && candidate != component && candidate != other &&
                              Satisfies(*scripting, ManagedClassOf(*scripting, *candidate), type);
                }
                if (!another)
                    addDependent(scripting->GetClassName(otherScript) + " (Script)");
            }
        }
        // Scripts all share one class ID, so they are compared by script class; otherwise any two
        // scripts would pass as the same type.
        if (otherScript != nullptr ? otherScript == removedScript : otherClassID == removedClassID)
            ++sameType;
    }
    if (!dependents.empty() && sameType <= 1)
        return Refuse(error, Format("Can't remove %s because %s depends on it", GetComponentTypeName(component).c_str(), dependents.c_str()));
    // Success empties the caller's string, so text from an earlier refusal does not linger.
    if (error != nullptr)
        error->clear();
    return true;
}

// Deactivates, notifies, detaches and then destroys, in that order. The component must be attached
// to a game object. Returns true when this call destroyed it, and false when it vanished during
// one of the callbacks or is not in the game object's list.
bool DestroyAttachedComponent(Component& component)
{
    const int instanceID = component.GetInstanceID();
    GameObject& gameObject = component.GetGameObject();
    if (gameObject.IsActive())
    {
        component.Deactivate(Tolva::kWillDestroySingleComponentDeactivate);
        // Deactivation can end with the component already destroyed. The ID check compares
        // addresses without reading the component, and leaving here avoids destroying it twice.
        // The same test follows WillDestroyComponent for the same reason.
        if (Object::IDToPointer(instanceID) != &component)
            return false;
    }
    component.WillDestroyComponent();
    if (Object::IDToPointer(instanceID) != &component)
        return false;
    // Looked up after the callbacks, since an index taken earlier could be out of date if they
    // changed the component list.
    const int index = gameObject.GetComponentIndex(&component);
    if (index == -1)
    {
        ErrorString("Component Removing internal failure");
        return false;
    }
    // Detached before it is destroyed, so that the game object's list does not keep a pointer to a
    // dead component.
    gameObject.RemoveComponentAtIndex(index);
    DestroySingleObject(&component);
    return true;
}

// The name shown to users: a script with class Foo gives "Foo (Script)", any other object its
// engine class name, and null an empty string. A MonoBehaviour whose script class cannot be found
// falls back to the engine class name.
TolvaStr GetComponentTypeName(Object* object)
{
    ComponentScriptingInterface* scripting = GetComponentScriptingInterface();
    if (object != nullptr && scripting != nullptr && object->IsDerivedFrom(kMonoBehaviourClass))
    {
        if (MonoClass* scriptClass = scripting->GetScriptClassOfComponent(*static_cast<Component*>(object)))
            return scripting->GetClassName(scriptClass) + " (Script)";
    }
    return object != nullptr ? TolvaStr(object->GetClassNameA()) : TolvaStr();
}

// Makes an active object and leaves its hide flags untouched. The component names must end with a
// null pointer; one that cannot be added is logged, and the object is returned all the same.
GameObject& CreateGameObject(const char* name, const char* firstComponentName, ...)
{
    va_list names;
    va_start(names, firstComponentName);
    GameObject& gameObject = CreateGameObjectV(name, true, 0, false, firstComponentName, names);
    va_end(names);
    return gameObject;
}

// Differs from CreateGameObject in that it sets the hide flags, even when they are 0, and lets the
// caller leave the object inactive.
GameObject& CreateGameObjectWithHideFlags(const char* name, bool active, int hideFlags, const char* firstComponentName, ...)
{
    va_list names;
    va_start(names, firstComponentName);
    GameObject& gameObject = CreateGameObjectV(name, active, hideFlags, true, firstComponentName, names);
    va_end(names);
    return gameObject;
}

// Returns the managed wrapper of the new component. On failure the collected text is logged
// against the game object's instance ID and null is returned.
MonoObject* ScriptingAddComponentByName(GameObject* gameObject, const char* name)
{
    TolvaStr error;
    Component* component = gameObject != nullptr ? AddComponentByName(*gameObject, name, &error) : nullptr;
    if (component != nullptr)
    {
        ComponentScriptingInterface* scripting = GetComponentScriptingInterface();
        return scripting != nullptr ? scripting->ScriptingWrapperFor(component) : nullptr;
    }
    DebugStringToFile(error.c_str(), 0, __FILE__, __LINE__, kScriptingErrorMode, gameObject != nullptr ? gameObject->GetInstanceID() : 0);
    return nullptr;
}

MonoObject* ScriptingAddComponentByType(GameObject* gameObject, MonoObject* type)
{
    ComponentScriptingInterface* scripting = GetComponentScriptingInterface();
    MonoClass* klass = scripting != nullptr ? scripting->ClassFromTypeObject(type) : nullptr;
    if (klass == nullptr)
    {
        DebugStringToFile("AddComponent asking for invalid type", 0, __FILE__, __LINE__, kLogModeWarning);
        return nullptr;
    }
    int classID = kMonoBehaviourClass;
    MonoClass* scriptClass = nullptr;
    if (scripting->IsMonoBehaviourClass(klass))
    {
        // A script object is created on demand because planning looks scripts up by class:
        // CollectComponentsToAdd runs CanAddScript on what it finds, and FindScript hands it to
        // the creation step.
        if (scripting->FindScriptForClass(klass) == nullptr)
            scripting->CreateRuntimeScriptForClass(klass);
        scriptClass = klass;
    }
    else
    {
        // An engine type is matched by its bare class name, without the namespace. Whether it is a
        // component at all is left to the checks inside AddComponent.
        const TolvaStr name = scripting->GetClassName(klass);
        classID = Object::StringToClassID(name);
        if (classID == -1)
        {
            DebugStringToFile(Format("AddComponent asking for \"%s\" which is not a Tolva engine type.", name.c_str()).c_str(), 0, __FILE__,
                              __LINE__, kLogModeWarning);
            return nullptr;
        }
    }
    // Taken before the add, so that the log call below need not read the game object again after
    // script code may have run. The ID is passed on when IsInstanceIDAvailable accepts it, else 0.
    const int gameObjectID = gameObject != nullptr ? gameObject->GetInstanceID() : 0;
    TolvaStr error;
    Component* component = gameObject != nullptr ? AddComponent(*gameObject, classID, scriptClass, &error) : nullptr;
    if (component != nullptr)
        return scripting->ScriptingWrapperFor(component);
    DebugStringToFile(error.c_str(), 0, __FILE__, __LINE__, kScriptingErrorMode, IsInstanceIDAvailable(gameObjectID) ? gameObjectID : 0);
    return nullptr;
}

GameObject& ScriptingCreateGameObject(const char* name)
{
    // A null name gets the default, while an empty one is kept. The cast gives the end marker the
    // pointer type that va_arg reads; a plain 0 in a variadic call would be passed as an int.
    return CreateGameObject(name != nullptr ? name : "New Game Object", "Transform", static_cast<const char*>(nullptr));
}
