/*
 * Turns a managed class into a shared, reference-counted record that says whether the class can
 * serve as a script and which of its methods answer engine callbacks. A request hashes the class
 * key and asks the scripting manager for a registered record; failing that, a new one is
 * classified and, for a usable class, its method table is filled by name lookup and signature
 * checks. Retain registers the record, so lookup and retain belong under one lock. The callback
 * table and the RPC callback are process-wide and have to be set before the records that depend on
 * them are built.
 */
#include "Runtime/Scripting/MonoScriptCache.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <map>
#include <vector>

namespace
{
const uint32_t kScriptClassKeySeed = 0xd00dd00du;
// Errors of script classes: an error entry with the script as context.
const int kScriptErrorLogMode = 0x804;

// While this is null, building a record reports no RPC methods, and setting it later does not make
// up for records already built.
RPCRegistrationCallback gRPCRegistration = nullptr;

void LogScriptError(const TolvaStr& message, const Object* script)
{
    DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kScriptErrorLogMode,
                      script != nullptr ? script->GetInstanceID() : 0);
}

ScriptingClassPtr ParameterClass(ScriptingMethodMono method, int index)
{
    ScriptingTypePtr type = scripting_method_get_nth_argumenttype(method, index);
    return type != nullptr ? scripting_class_from_type(type) : nullptr;
}

const CommonScriptingClasses* CommonClasses()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

ScriptingMethodMono Accepted(bool accepted, ScriptingMethodMono method)
{
    return accepted ? method : ScriptingMethodMono{nullptr};
}

ScriptingMethodMono ValidateRenderImage(ScriptingMethodMono method, ScriptingClassPtr klass, const Object* script)
{
    ScriptingClassPtr renderTexture = GetCoreScriptingClasses().renderTexture;
    return Accepted(CheckMethodParameters(method, klass, script, {renderTexture, renderTexture}), method);
}

ScriptingMethodMono ValidateSerializeNetworkView(ScriptingMethodMono method, ScriptingClassPtr klass, const Object* script)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // The second parameter is optional. Any count other than one goes to the two-parameter check,
    // so a method with none or three is reported as needing exactly 2.
    if (scripting_method_get_argument_count(method) == 1)
        return Accepted(CheckMethodParameters(method, klass, script, {core.bitStream}), method);
    return Accepted(CheckMethodParameters(method, klass, script, {core.bitStream, core.networkMessageInfo}), method);
}

ScriptingMethodMono ValidateNetworkInstantiate(ScriptingMethodMono method, ScriptingClassPtr klass, const Object* script)
{
    return Accepted(CheckMethodParameters(method, klass, script, {GetCoreScriptingClasses().networkMessageInfo}), method);
}

ScriptingMethodMono ValidateAudioFilterRead(ScriptingMethodMono method, ScriptingClassPtr klass, const Object* script)
{
    const CommonScriptingClasses* common = CommonClasses();
    // Without the common classes there is nothing to compare the parameters with, so the entry
    // stays empty and no error is logged.
    if (common == nullptr)
        return ScriptingMethodMono{nullptr};
    return Accepted(CheckMethodParameters(method, klass, script, {common->floatSingleArray, common->int32}), method);
}

struct ScriptCallbackEntry
{
    const char*             name;
    ScriptCallbackValidator validator;
};

// The position of each row is its ScriptMethodIndex, so rows cannot be reordered. Start and Main
// occur twice: entries 4 and 5 refuse coroutines, 10 and 11 take them. A row with a validator
// leaves the whole signature check to it; a null validator means no parameters and, outside
// entries 10 and 11, no IEnumerator result.
ScriptCallbackEntry gCallbacks[kScriptMethodMessageBase] = {
    {"Update", nullptr},
    {"LateUpdate", nullptr},
    {"FixedUpdate", nullptr},
    {"Awake", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderObject", nullptr},
    {"OnEnable", nullptr},
    {"OnDisable", nullptr},
    {"OnDisableINTERNAL", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderImage", ValidateRenderImage},
    {"OnDrawGizmos", nullptr},
    {"OnGUI", nullptr},
    {"OnValidate", nullptr},
    {"OnSerializeNetworkView", ValidateSerializeNetworkView},
    {"OnNetworkInstantiate", ValidateNetworkInstantiate},
    {"OnDestroy", nullptr},
    {"OnAudioFilterRead", ValidateAudioFilterRead},
    {"OnDidApplyAnimationProperties", nullptr},
    // Filled by the animation module when it registers its classes.
    {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr},
    {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr},
};

// The methods of the class and its bases up to and including the engine's managed Object,
// most derived class first.
void CollectMethodsUpToEngineObject(ScriptingClassPtr klass, std::vector<ScriptingMethodMono>& methods)
{
    ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    for (ScriptingClassPtr current = klass; current != nullptr; current = scripting_class_get_parent(current))
    {
        scripting_class_get_methods(current, methods);
        // The test follows the collection so that the engine Object's own methods are included
        // while those of its bases are left out. A class that does not derive from it is walked to
        // the root.
        if (current == engineObject)
            break;
    }
}

typedef std::map<TolvaStr, ScriptingMethodMono> MethodsByName;

// Instance methods by name: the most derived definition, and of two in one class the first listed.
MethodsByName InstanceMethodsByName(ScriptingClassPtr klass)
{
    std::vector<ScriptingMethodMono> methods;
    CollectMethodsUpToEngineObject(klass, methods);
    MethodsByName byName;
    // Walking backwards makes the more derived method overwrite the base's. With B derived from A
    // and both defining Update, the list is B.Update, A.Update; A's is stored first and B's
    // replaces it. The key is the name alone, so overloads compete for one place.
    for (auto it = methods.rbegin(); it != methods.rend(); ++it)
    {
        if (scripting_method_is_instance(*it))
            byName[scripting_method_get_name(*it)] = *it;
    }
    return byName;
}

bool ReturnsEnumerator(ScriptingMethodMono method)
{
    const CommonScriptingClasses* common = CommonClasses();
    // The match is exact: a method declared to return a class that implements the interface is not
    // taken for a coroutine.
    ScriptingTypePtr returnType = scripting_method_get_returntype(method);
    return common != nullptr && returnType != nullptr && common->iEnumerator != nullptr &&
           scripting_class_from_type(returnType) == common->iEnumerator;
}

ScriptingMethodMono ValidateFixedCallback(int index, ScriptingMethodMono method, ScriptingClassPtr klass, const Object* script)
{
    const ScriptCallbackEntry& entry = gCallbacks[index];
    if (entry.validator != nullptr)
        return entry.validator(method, klass, script);
    if (scripting_method_get_argument_count(method) != 0)
    {
        LogScriptError(Format("Script error (%s): %s() can not take parameters.", scripting_class_get_name(klass), entry.name),
                       script);
        return ScriptingMethodMono{nullptr};
    }
    // A plain method passes for whichever entry asks, so void Start() fills both kStart and
    // kCoroutineStart.
    if (!ReturnsEnumerator(method))
        return method;
    // A coroutine is left out here without an error, because entries 10 and 11 look up the same
    // names and keep it. IEnumerator Start() therefore leaves entry 4 empty and fills entry 10.
    if (index == kStart || index == kMain)
        return ScriptingMethodMono{nullptr};
    if (index == kCoroutineStart || index == kCoroutineMain)
        return method;
    LogScriptError(Format("Script error (%s): %s() can not be a coroutine.", scripting_class_get_name(klass), entry.name),
                   script);
    return ScriptingMethodMono{nullptr};
}

bool CheckMessageMethod(ScriptingMethodMono method, const MessageIdentifier& message, const Object* script)
{
    const TolvaStr prefix = TolvaStr("Script error: ") + message.messageName + "\n";
    const char suffix[] = "The message will be ignored.";
    const int count = scripting_method_get_argument_count(method);
    if (count >= 2)
    {
        LogScriptError(prefix + "The message must have 0 or 1 parameters.\n" + suffix, script);
        return false;
    }
    if (count == 0)
        return true;
    if (message.parameterType == kNoParameter)
    {
        LogScriptError(prefix + "The message may not have any parameters.\n" + suffix, script);
        return false;
    }

    ScriptingClassPtr parameter = ParameterClass(method, 0);
    const CommonScriptingClasses* common = CommonClasses();
    ScriptingManager* manager = GetScriptingManagerPtr();
    // A parameter type given by name is looked up in the engine image and has to be that very
    // class; a mismatch falls through to the more general tests.
    if (message.scriptParameterName != nullptr && common != nullptr && common->engineImage != nullptr &&
        scripting_class_from_name(common->engineImage, "TolvaEngine", message.scriptParameterName) == parameter)
        return true;
    if (common != nullptr && parameter == common->systemObject)
        return true;
    if (message.parameterType == kScriptParameter)
        return true;
    // Values from kIntParameter up must equal the class ID the manager gives for the parameter.
    // Lower ones are engine class IDs and also accept a base class: a message carrying a derived
    // type may go to a method that takes its parent, but not the reverse.
    if (message.parameterType >= kIntParameter)
    {
        if (manager != nullptr && manager->ClassIDForScriptingClass(parameter) == message.parameterType)
            return true;
    }
    else if (Object::IsValidClassID(message.parameterType))
    {
        const int parameterClassID = Scripting::GetClassIDFromScriptingClass(parameter);
        if (Object::IsValidClassID(parameterClassID) && Object::IsDerivedFromClassID(message.parameterType, parameterClassID))
            return true;
    }

    const char* expected = message.scriptParameterName;
    if (expected == nullptr)
        expected = Object::IsValidClassID(message.parameterType) ? Object::ClassIDToString(message.parameterType) : "";
    LogScriptError(prefix + "This message parameter has to be of type: " + expected + "\n" + suffix, script);
    return false;
}

void BuildScriptMethodTable(MonoScriptCache& cache, ScriptingClassPtr klass, const Object* script)
{
    const MessageIdentifier::SortedMessages messages = MessageIdentifier::GetSortedMessages(false);
    // Entries start empty, and absent or rejected methods leave them so. The table has 28 fixed
    // entries plus one per message, including those not sent to scripts.
    cache.methods.resize_initialized(kScriptMethodMessageBase + messages.size(), ScriptingMethodMono{nullptr});

    const MethodsByName byName = InstanceMethodsByName(klass);
    for (int index = 0; index < kScriptMethodMessageBase; ++index)
    {
        if (gCallbacks[index].name == nullptr)
            continue;
        const auto found = byName.find(gCallbacks[index].name);
        if (found != byName.end())
            cache.methods[index] = ValidateFixedCallback(index, found->second, klass, script);
    }

    size_t messageIndex = kScriptMethodMessageBase;
    for (const auto& entry : messages)
    {
        const MessageIdentifier& message = entry.second;
        // The slot advances before the filter, so message i keeps entry 28 + i even when earlier
        // messages are skipped. If the first message is not for scripts, the second still lands in
        // entry 29.
        const size_t slot = messageIndex++;
        if ((message.options & kMessageToScripts) == 0)
            continue;
        const auto found = byName.find(message.messageName);
        if (found != byName.end() && CheckMessageMethod(found->second, message, script))
            cache.methods[slot] = found->second;
    }
}

void RegisterRPCMethods(ScriptingClassPtr klass)
{
    ScriptingClassPtr rpc = GetCoreScriptingClasses().rpc;
    if (gRPCRegistration == nullptr || rpc == nullptr)
        return;
    std::vector<ScriptingMethodMono> methods;
    CollectMethodsUpToEngineObject(klass, methods);
    // This goes over the full list and not the by-name map, so a base method hidden by an override
    // is reported too, and the callback can receive one name more than once.
    for (ScriptingMethodMono method : methods)
    {
        if (scripting_method_is_instance(method) && scripting_method_has_attribute(method, rpc))
            gRPCRegistration(scripting_method_get_name(method));
    }
}

int ClassifyScriptClass(ScriptingClassPtr klass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // The order decides which reason is reported: an abstract generic class counts as abstract.
    // Null comes first because the later tests query the class, and it gives
    // kScriptTypeScriptMissing, not kScriptTypeClassNotFound.
    if (klass == nullptr)
        return kScriptTypeScriptMissing;
    if (scripting_class_is_abstract(klass))
        return kScriptTypeClassIsAbstract;
    if (scripting_class_is_generic(klass) || scripting_class_is_inflated(klass))
        return kScriptTypeClassIsGeneric;
    if (core.monoBehaviour != nullptr && scripting_class_has_parent(klass, core.monoBehaviour))
        return kScriptTypeMonoBehaviour;
    if (core.scriptableObject != nullptr && scripting_class_has_parent(klass, core.scriptableObject))
        return kScriptTypeScriptableObject;
    return kScriptTypeClassNotDerived;
}
}

TolvaStr FormatScriptTypeError(int scriptType, const TolvaStr& fullClassName)
{
    const char* format = nullptr;
    switch (scriptType)
    {
    case kScriptTypeNotInitialized: format = "The class named '%s' is not yet initialized!"; break;
    case kScriptTypeClassNotDerived: format = "The class named '%s' is not derived from MonoBehaviour or ScriptableObject!"; break;
    case kScriptTypeClassNotFound: format = "The class named '%s' does not exist!"; break;
    case kScriptTypeClassIsAbstract: format = "The class named '%s' is abstract. The script class can't be abstract!"; break;
    case kScriptTypeClassIsInterface: format = "The class named '%s' is an interface. The script can't be an interface!"; break;
    case kScriptTypeClassIsGeneric: format = "The class named '%s' is generic. Generic MonoBehaviours are not supported!"; break;
    case kScriptTypeScriptMissing: return "The referenced script on this Behaviour is missing!";
    default: return TolvaStr();
    }
    return Format(format, fullClassName.empty() ? "Unknown" : fullClassName.c_str());
}

// The count starts at 1 for the creator; on registration the scripting manager takes over that
// reference, so a registered record with one user stands at 2.
MonoScriptCache::MonoScriptCache()
    : klass(nullptr)
    , methods(kMemDynamicArray)
    , scriptType(kScriptTypeNotInitialized)
    , hash(0)
    , isStateMachineBehaviour(false)
    , sharedBetweenAnimators(false)
    , cachedSerializationData(nullptr)
    , updateThunks()
    , m_ReferenceCount(1)
{
}

void MonoScriptCache::Retain()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_acq_rel);
    if (ScriptingManager* manager = GetScriptingManagerPtr())
        manager->RegisterScriptCache(this);
}

namespace
{
std::atomic<CachedSerializationDataDeleter> gCachedSerializationDataDeleter{nullptr};
}

void SetCachedSerializationDataDeleter(CachedSerializationDataDeleter deleter)
{
    gCachedSerializationDataDeleter.store(deleter, std::memory_order_release);
}

MonoScriptCache::~MonoScriptCache()
{
    CachedSerializationData* data = cachedSerializationData.load(std::memory_order_acquire);
    CachedSerializationDataDeleter deleter = gCachedSerializationDataDeleter.load(std::memory_order_acquire);
    if (data != nullptr && deleter != nullptr)
        deleter(data);
}

void MonoScriptCache::Release()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    // With a manager the drop goes through it, so that the registry can let go of its own
    // reference when no user is left; without one the count is lowered directly.
    const int remaining = manager != nullptr ? manager->ReleaseScriptCacheReference(this) : DropReference();
    if (remaining == 0)
        TOLVA_DELETE(this, kMemScriptManager);
}

TolvaStr GetScriptClassKey(ScriptingClassPtr klass)
{
    // All unresolved classes share this key and hence one registered record, whose type says the
    // script is missing.
    if (klass == nullptr)
        return "ClassNotFound";
    TolvaStr name = scripting_class_get_name(klass);
    // Each enclosing class is put in front, so C inside B inside A becomes A+B+C. Without this,
    // nested classes of equal name in different outer classes could get the same key and share a
    // record.
    for (ScriptingClassPtr outer = scripting_class_get_nesting_type(klass); outer != nullptr;
         outer = scripting_class_get_nesting_type(outer))
        name = TolvaStr(scripting_class_get_name(outer)) + "+" + name;
    return Format("%s:%s:%s", scripting_class_get_image_name(klass), scripting_class_get_namespace(klass), name.c_str());
}

uint32_t HashScriptClassKey(const char* key)
{
    return MurmurHash2A(key, std::strlen(key), kScriptClassKeySeed);
}

MonoScriptCache* CreateMonoScriptCache(const TolvaStr& classKey, ScriptingClassPtr klass, const Object* script)
{
    MonoScriptCache* cache = TOLVA_NEW(MonoScriptCache, kMemScriptManager)();
    cache->klass = klass;
    cache->hash = HashScriptClassKey(classKey.c_str());
    cache->scriptType = ClassifyScriptClass(klass);
    // An unusable class keeps an empty method table, for which GetMethod returns an empty method
    // at each index, and its two animator flags stay false.
    if (cache->scriptType != kScriptTypeMonoBehaviour && cache->scriptType != kScriptTypeScriptableObject)
        return cache;

    BuildScriptMethodTable(*cache, klass, script);
    RegisterRPCMethods(klass);
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    cache->isStateMachineBehaviour = core.stateMachineBehaviour != nullptr && scripting_class_has_parent(klass, core.stateMachineBehaviour);
    cache->sharedBetweenAnimators = core.sharedBetweenAnimatorsAttribute != nullptr &&
                                    scripting_class_has_attribute(klass, core.sharedBetweenAnimatorsAttribute);
    return cache;
}

MonoScriptCache* GetOrCreateMonoScriptCache(ScriptingClassPtr klass, bool, const Object* script)
{
    const TolvaStr key = GetScriptClassKey(klass);
    if (ScriptingManager* manager = GetScriptingManagerPtr())
    {
        // No reference is added here, and a new record is not yet registered; until the caller
        // retains it, a second lookup would miss it and build another.
        if (MonoScriptCache* registered = manager->GetMonoScriptCache(HashScriptClassKey(key.c_str())))
            return registered;
    }
    return CreateMonoScriptCache(key, klass, script);
}

MonoScriptCache* GetAndRetainMonoScriptCache(ScriptingClassPtr klass, bool isEditorScript, const Object* script)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr)
    {
        MonoScriptCache* cache = GetOrCreateMonoScriptCache(klass, isEditorScript, script);
        cache->Retain();
        return cache;
    }
    // The lock covers both lookup and retain. Otherwise another thread could release the last
    // user's reference in between, or two threads could each build a record for the same class.
    Mutex::AutoLock lock(manager->GetScriptCacheMutex());
    MonoScriptCache* cache = GetOrCreateMonoScriptCache(klass, isEditorScript, script);
    cache->Retain();
    return cache;
}

void RegisterScriptCallback(int index, ScriptCallbackValidator validator, const char* name)
{
    if (index < 0 || index >= kScriptMethodMessageBase)
    {
        ErrorString(Format("Script callback index %d is out of range", index).c_str());
        return;
    }
    // The name pointer is stored as given, so the string has to outlive the table. Records built
    // earlier keep their methods, so entries have to be set before script classes are resolved.
    gCallbacks[index] = ScriptCallbackEntry{name, validator};
}

bool CheckMethodParameters(ScriptingMethodMono method, ScriptingClassPtr klass, const Object* script,
                           std::initializer_list<ScriptingClassPtr> expected)
{
    const char* className = scripting_class_get_name(klass);
    const char* methodName = scripting_method_get_name(method);
    const int count = static_cast<int>(expected.size());
    if (scripting_method_get_argument_count(method) != count)
    {
        const TolvaStr prefix = Format("Script error (%s): %s.\n", className, methodName);
        LogScriptError(Format("%sThe function must have exactly %i parameters.\n%s", prefix.c_str(), count,
                              "The function will be ignored."),
                       script);
        return false;
    }
    const CommonScriptingClasses* common = CommonClasses();
    int index = 0;
    bool accepted = true;
    for (ScriptingClassPtr expectedClass : expected)
    {
        ScriptingClassPtr parameter = ParameterClass(method, index++);
        // A System.Object parameter can take any argument, so the expected class does not matter;
        // index has already moved on to the next parameter.
        if (common != nullptr && parameter == common->systemObject)
            continue;
        // The expected class must be the parameter's class or derive from it, so a method declared
        // with a more derived type is refused. A null expected class rejects the method unless its
        // parameter is System.Object.
        if (expectedClass == nullptr || parameter == nullptr || !scripting_class_is_subclass_of(expectedClass, parameter))
            accepted = false;
    }
    if (accepted)
        return true;
    TolvaStr message = Format("Script error(%s): %s.\n", className, methodName) + "The function parameters have to be of type: ";
    index = 0;
    for (ScriptingClassPtr expectedClass : expected)
    {
        message += expectedClass != nullptr ? scripting_class_get_name(expectedClass) : "";
        // The count is raised before the comparison, so the last class ends the sentence: two
        // expected classes A and B give "A and B."
        message += ++index < count ? " and " : ".";
    }
    LogScriptError(message + "\n" + "The function will be ignored.", script);
    return false;
}

void SetRPCRegistrationCallback(RPCRegistrationCallback callback)
{
    gRPCRegistration = callback;
}
