/*
 * Turns a script RPC's managed arguments into bits and arriving bits back into a managed call.
 * Both directions go through ForEachDeclaringScript, which walks the game object's scripts, asks
 * FindRPCMethod whether one declares the call and hands the match to a step that packs or invokes.
 * FixedKindOf is the shared table of supported types: the sender uses it to refuse an argument,
 * the receiver to choose how many bytes to read. On arrival the receiving method's own declaration
 * decides how the bits are read, so both ends need matching declarations. Failures are logged
 * against the context object and end the walk.
 */
#include "Runtime/NetworkLegacy/RPCPacking.h"

#include "External/RakNet/BitStream.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/NetworkLegacy/BitstreamPacker.h"
#include "Runtime/NetworkLegacy/NetworkManager.h"
#include "Runtime/NetworkLegacy/NetworkViewID.h"
#include "Runtime/NetworkLegacy/RPCArgumentCoding.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The runtime's type codes of the parameter kinds.
enum TypeCode
{
    // These are compared directly with what scripting_type_get_type returns, so the numbers have
    // to stay equal to the runtime's.
    kTypeBoolean = 2,
    kTypeByte = 5,
    kTypeInt = 8,
    kTypeFloat = 12,
    kTypeString = 14,
    kTypeValueType = 17,
    kTypeArray = 29,
};

// Sizes the pointer array of an arriving call; a method that declares more is refused before a bit
// is read.
const int kMaxRPCParameters = 64;

// The format attribute has the compiler check the arguments against the format string. It sits on
// a separate declaration because it cannot trail a definition.
void RPCError(const Object* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
void RPCError(const Object* context, const char* format, ...)
{
    char text[2048];
    va_list args;
    va_start(args, format);
    // Text beyond 2047 characters is cut here, and the result is still terminated.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    DebugStringToFile(text, 0, __FILE__, __LINE__, kLogModeError, context != nullptr ? context->GetInstanceID() : 0);
}

ScriptingClassPtr EngineStruct(const char* name)
{
    // Looked up by name on each call; callers compare the result by identity with the class they
    // hold.
    return GetOptionalScriptingClass("TolvaEngine.dll", "TolvaEngine", name);
}

// The kind of a value of the class, or kRPCValueKindCount when it has no wire form of fixed size.
RPCValueKind FixedKindOf(ScriptingClassPtr klass)
{
    // A null class ends here, so it cannot reach the struct comparisons below and equal a lookup
    // that found nothing.
    if (klass == nullptr)
        return kRPCValueKindCount;
    switch (scripting_type_get_type(scripting_class_get_type(klass)))
    {
    case kTypeBoolean: return kRPCValueBool;
    case kTypeByte: return kRPCValueByte;
    case kTypeInt: return kRPCValueInt;
    case kTypeFloat: return kRPCValueFloat;
    case kTypeValueType:
        // All structs share one type code, so the supported ones are told apart by class identity.
        // Any other struct, NetworkMessageInfo included, falls through to kRPCValueKindCount.
        if (klass == EngineStruct("NetworkPlayer"))
            return kRPCValueNetworkPlayer;
        if (klass == EngineStruct("NetworkViewID"))
            return kRPCValueNetworkViewID;
        if (klass == EngineStruct("Vector3"))
            return kRPCValueVector3;
        if (klass == EngineStruct("Quaternion"))
            return kRPCValueQuaternion;
        return kRPCValueKindCount;
    default:
        return kRPCValueKindCount;
    }
}

// The type code is tested first, so the class lookup is made for structs only.
bool IsMessageInfo(ScriptingTypePtr type)
{
    return scripting_type_get_type(type) == kTypeValueType && scripting_class_from_type(type) == EngineStruct("NetworkMessageInfo");
}

// A boxed value starts with the object header; its data begins at the offset the runtime reports.
void* Unboxed(ScriptingObjectPtr boxed)
{
    return reinterpret_cast<char*>(boxed) + scripting_layout().boxedValueOffset;
}

// One arriving argument's storage: the largest fixed value is the message info of 24 bytes.
struct ArgumentSlot
{
    // Aligned to 8 for the double that opens the message info, since the invoked method is given
    // this address as the struct itself.
    alignas(8) uint8_t bytes[sizeof(ScriptNetworkMessageInfo)];
};
// 8 bytes of timestamp, 4 of sender and 3 * 4 of view ID make 24 without padding. The struct is
// copied raw into the argument, so a changed field would shift what scripts read.
static_assert(sizeof(ScriptNetworkMessageInfo) == 24, "the managed NetworkMessageInfo's 24 bytes");

// Runs step (script, method) for each script of the game object declaring the call, in component
// order (a step may change the list: each is looked up again by its index). False when a lookup
// or a step fails, or when no script declares the call (reported with missingFormat).
template<class Step>
bool ForEachDeclaringScript(Tolva::GameObject& gameObject, const char* name, const Object* context, const char* missingFormat,
                            Step step)
{
    bool declared = false;
    // The count is asked for again on each turn, so a step that removes components cannot push the
    // index past the end.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // Components other than scripts are passed over here; FindRPCMethod would treat one as an
        // error and end the walk.
        if (gameObject.GetComponentClassIDAtIndex(i) != MonoBehaviour::GetClassIDStatic())
            continue;
        ScriptingMethodMono method;
        const int found = FindRPCMethod(gameObject.GetComponentAtIndex(i), name, method);
        // FindRPCMethod has already logged the reason, so the walk ends without a second message.
        if (found < 0)
            return false;
        if (found == 0)
            continue;
        // Set before the step runs: a failing step has its own error and must not be reported as a
        // missing function as well.
        declared = true;
        if (!step(static_cast<MonoBehaviour&>(gameObject.GetComponentAtIndex(i)), method))
            return false;
    }
    // missingFormat has to take two strings, the call's name and then the game object's name.
    if (!declared)
        DebugStringToFile(Format(missingFormat, name, gameObject.GetName()).c_str(), 0, __FILE__, __LINE__, kLogModeError,
                          context != nullptr ? context->GetInstanceID() : 0);
    return declared;
}
}

int FindRPCMethod(Tolva::Component& component, const char* name, ScriptingMethodMono& method)
{
    // Cleared first, so a component that is no script leaves it empty. It can still be set after a
    // return of -1, when the method exists without the attribute; callers go by the return value.
    method = ScriptingMethodMono{nullptr};
    MonoBehaviour* script = dynamic_cast<MonoBehaviour*>(&component);
    if (script == nullptr)
    {
        RPCError(&component, "RPC call failed because the observed object is not a script.");
        return -1;
    }
    method = script->FindMethod(name);
    if (!scripting_method_is_empty(method))
    {
        // The attribute is what opens a method to remote calls. A method of the right name without
        // it is an error, not a script to skip, and so stops the whole call.
        if (scripting_method_has_attribute(method, GetCoreScriptingClasses().rpc))
            return 1;
        RPCError(script, "RPC call failed because the function '%s' in '%s' does not have the RPC attribute. You need to add the RPC attribute in front of the function declaration",
                 name, script->GetScriptClassName().c_str());
        return -1;
    }
    // With no method found, a live instance means that the script simply lacks it and the walk
    // goes on. Without an instance the script did not load, so nothing can be said about its
    // methods.
    if (script->GetInstance() != nullptr)
        return 0;
    RPCError(script, "RPC call failed because the script couldn't be loaded. The function was '%s'.", name);
    return -1;
}

// Runs the parameter check once per declaring script but lets the first alone write. With two
// scripts declaring the call, the second is checked with write false, so the message holds one set
// of arguments that fits both declarations.
bool PackRPC(Tolva::GameObject& gameObject, const char* name, RakNet::BitStream& stream, ScriptingArrayPtr arguments,
             const Object* context)
{
    bool written = false;
    return ForEachDeclaringScript(gameObject, name, context,
                                  "RPC call failed because the function '%s' does not exist in the any script attached to'%s'",
                                  [&](MonoBehaviour& script, ScriptingMethodMono method) {
                                      const bool packed = PackRPCParameters(script, method, stream, arguments, context, !written);
                                      written = true;
                                      return packed;
                                  });
}

// Walks the declared parameters in order and compares each with the boxed argument at the same
// index. Checking and writing share one pass, so a mismatch at parameter 2 returns false with
// parameters 0 and 1 already in the stream.
bool PackRPCParameters(MonoBehaviour&, ScriptingMethodMono method, RakNet::BitStream& stream, ScriptingArrayPtr arguments,
                       const Object* context, bool write)
{
    const char* name = scripting_method_get_name(method);
    const int declared = scripting_method_get_argument_count(method);
    const size_t supplied = scripting_array_length_safe(arguments);
    // One argument fewer than declared is let through for a trailing NetworkMessageInfo. With 3
    // declared, 2 or 3 supplied pass this test and 1 or 4 fail.
    if (size_t(declared) != supplied && size_t(declared) != supplied + 1)
    {
        RPCError(context, "Sending RPC '%s' failed because the number of supplied parameters doesn't match the rpc declaration. Expected %d but got %zd parameters.",
                 name, declared, supplied);
        return false;
    }
    BitstreamPacker packer(stream, false);
    for (int i = 0; i < declared; ++i)
    {
        ScriptingTypePtr type = scripting_method_get_nth_argumenttype(method, i);
        // Reached only when one argument is missing, at the last declared parameter: with 3
        // declared and 2 supplied, at i = 2. It must be tested before the element is fetched,
        // which would lie past the array's end.
        if (size_t(i) == supplied)
        {
            if (IsMessageInfo(type))
                return true;
            RPCError(context, "Sending RPC '%s' failed because the number of supplied parameters doesn't match the RPC declaration. Expected %d but got %zd parameters.",
                     name, declared, supplied);
            return false;
        }
        // The arguments come as an array of object references, so an element is one pointer wide
        // whatever its type.
        ScriptingObjectPtr argument = *static_cast<ScriptingObjectPtr*>(scripting_array_element_ptr(arguments, size_t(i), sizeof(void*)));
        if (argument == nullptr)
        {
            RPCError(context, "Sending RPC failed because '%s' parameter %d was null", name, i);
            return false;
        }
        ScriptingClassPtr argumentClass = scripting_object_get_class(argument);
        ScriptingTypePtr argumentType = scripting_class_get_type(argumentClass);
        const int code = scripting_type_get_type(type);
        // The code alone settles bool, int, float and string. Structs and arrays share a code
        // among many classes, so there the class must be identical too: a Vector3 does not pass
        // for a Quaternion, nor an int array for a float array.
        if (code != scripting_type_get_type(argumentType) ||
            ((code == kTypeValueType || code == kTypeArray) && scripting_class_from_type(type) != argumentClass))
        {
            RPCError(context, "Sending RPC failed because '%s' parameter %d didn't match the RPC declaration. Expected '%s' but got '%s'",
                     name, i, scripting_type_get_name(type).c_str(), scripting_type_get_name(argumentType).c_str());
            return false;
        }
        if (code == kTypeString)
        {
            if (write)
                WriteRPCString(stream, scripting_cpp_string_for(reinterpret_cast<ScriptingStringPtr>(argument)).c_str());
            continue;
        }
        if (code == kTypeArray)
        {
            // Arrays travel as one block of count * size bytes, so the element needs a fixed size.
            // An array of strings is refused for that reason.
            ScriptingClassPtr element = mono_class_get_element_class(argumentClass);
            if (!IsSupportedRPCArrayElement(element))
            {
                RPCError(context, "Sending RPC failed because '%s' parameter %d (%s) is not supported.", name, i,
                         scripting_type_get_name(argumentType).c_str());
                return false;
            }
            if (write)
            {
                ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(argument);
                const size_t size = RPCValueSize(FixedKindOf(element));
                const size_t count = scripting_array_length(array);
                // An empty array has no element 0 to take the address of, so null goes with a
                // count of 0.
                WriteRPCArray(stream, count != 0 ? mono_array_addr_with_size(array, int(size), 0) : nullptr, int32_t(count), size);
            }
            continue;
        }
        const RPCValueKind kind = FixedKindOf(argumentClass);
        // A byte is known to FixedKindOf for the sake of byte arrays, but is refused as a
        // parameter of its own. The receiving side makes the same exception.
        if (kind == kRPCValueKindCount || kind == kRPCValueByte)
        {
            RPCError(context, "Sending RPC failed because '%s' parameter %d (%s) is not supported.", name, i,
                     scripting_type_get_name(argumentType).c_str());
            return false;
        }
        if (write)
        {
            ArgumentSlot value;
            // The value is packed from a copy: PackRPCValue also serves for reading and takes a
            // writable buffer, and the boxed object stays out of its reach.
            std::memcpy(value.bytes, Unboxed(argument), RPCValueSize(kind));
            PackRPCValue(packer, kind, value.bytes);
        }
    }
    return true;
}

bool UnpackAndInvokeRPC(Tolva::GameObject& gameObject, const char* name, RakNet::BitStream& stream,
                        const RakNet::SystemAddress& sender, uint64_t remoteTimestamp, const NetworkViewID& viewID,
                        const Object* context)
{
    // The arguments need not start at the beginning of the stream, so the present offset is kept
    // as the point each script reads from.
    const size_t start = stream.GetReadOffset();
    return ForEachDeclaringScript(gameObject, name, context,
                                  "RPC call failed because the function '%s' does not exist in any script attached to'%s'",
                                  [&](MonoBehaviour& script, ScriptingMethodMono method) {
                                      // The previous script's read has moved the offset. Without
                                      // the rewind a second script would start reading behind the
                                      // arguments.
                                      stream.SetReadOffset(start);
                                      return UnpackAndInvokeRPCMethod(script, method, stream, sender, remoteTimestamp, viewID, context);
                                  });
}

// Follows the declaration, filling one pointer per parameter from the stream, and calls the method
// once the whole list has been read. A parameter of an unsupported type or a packer that ran into
// an error ends it before any script code runs.
bool UnpackAndInvokeRPCMethod(MonoBehaviour& script, ScriptingMethodMono method, RakNet::BitStream& stream,
                              const RakNet::SystemAddress& sender, uint64_t remoteTimestamp, const NetworkViewID& viewID,
                              const Object* context)
{
    const int declared = scripting_method_get_argument_count(method);
    if (declared > kMaxRPCParameters)
    {
        RPCError(context, "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '%s' of '%s'.",
                 scripting_method_get_name(method), script.GetScriptClassName().c_str());
        return false;
    }
    // The managed strings and arrays made here are held from the stack only, where the collector
    // finds (and keeps) them until the call has run.
    void* pointers[kMaxRPCParameters] = {};
    // Sized once before the loop, because pointers[] keeps addresses into it and a later growth
    // would move them.
    std::vector<ArgumentSlot> slots(size_t(declared > 0 ? declared : 0));
    BitstreamPacker packer(stream, true);
    bool supported = true;
    for (int i = 0; i < declared && supported; ++i)
    {
        ScriptingTypePtr type = scripting_method_get_nth_argumenttype(method, i);
        const int code = scripting_type_get_type(type);
        void* slot = slots[size_t(i)].bytes;
        // The invoke takes a struct or number by the address of its data. For strings and arrays
        // this entry is replaced below by the object itself.
        pointers[size_t(i)] = slot;
        if (code == kTypeString)
        {
            std::string text;
            pointers[size_t(i)] = ReadRPCString(stream, text) ? scripting_string_new(text.c_str(), unsigned(text.size())) : nullptr;
            continue;
        }
        if (code == kTypeArray)
        {
            ScriptingClassPtr element = mono_class_get_element_class(scripting_class_from_type(type));
            int32_t count = 0;
            // The element type is tested first, so a count is read, and a size asked for, only for
            // a supported kind.
            if (!IsSupportedRPCArrayElement(element) || !ReadRPCArrayCount(stream, RPCValueSize(FixedKindOf(element)), count))
            {
                supported = false;
                continue;
            }
            const size_t size = RPCValueSize(FixedKindOf(element));
            // The managed array is allocated at its full length first, and the bits are then read
            // straight into its storage.
            ScriptingArrayPtr array = scripting_array_new(element, size, size_t(count));
            if (count > 0)
                stream.Read(mono_array_addr_with_size(array, int(size), 0), size_t(count) * size);
            pointers[size_t(i)] = array;
            continue;
        }
        // Filled from what is known about the message and takes no bits, so the following read
        // position is unchanged. This matches the sender, which stops at this parameter without
        // writing.
        if (IsMessageInfo(type))
        {
            ScriptNetworkMessageInfo info;
            info.timestamp = NetworkManager::TimestampToSeconds(remoteTimestamp);
            const NetworkManager* manager = GetNetworkManagerPtr();
            // Without a network manager the sender cannot be looked up and is given as -1.
            info.sender = manager != nullptr ? manager->GetPlayerIndexFromAddress(sender) : -1;
            info.viewID[0] = viewID.m_LevelPrefix;
            info.viewID[1] = viewID.m_ID;
            info.viewID[2] = viewID.m_Type;
            std::memcpy(slot, &info, sizeof(info));
            continue;
        }
        const RPCValueKind kind = FixedKindOf(scripting_class_from_type(type));
        if (kind == kRPCValueKindCount || kind == kRPCValueByte)
            supported = false;
        else
            PackRPCValue(packer, kind, slot);
    }
    // The packer's reads are judged here together, not one by one, so a message that ends early is
    // refused before the invoke.
    if (!packer.IsOk() || !supported)
    {
        RPCError(context, "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '%s' of '%s'.",
                 scripting_method_get_name(method), script.GetScriptClassName().c_str());
        return false;
    }
    if (scripting_thread_current() == nullptr)
    {
        ErrorString("Thread is not attached to scripting runtime");
        return true;
    }
    ScriptingObjectPtr instance = script.GetInstance();
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = scripting_method_invoke(method, instance, pointers, &exception);
    if (exception != nullptr)
    {
        Scripting::LogException(exception, script.GetInstanceID(), "");
        // Returning false also ends the walk in ForEachDeclaringScript, so an exception in one
        // script keeps the later ones from running.
        return false;
    }
    // A result can be an iterator to run as a coroutine. The method may have destroyed its own
    // script, so the instance is checked before the script is used to start one.
    if (result != nullptr && MonoBehaviour::IsInstanceAlive(instance))
        TryStartCoroutine(script, method, result);
    return true;
}

bool IsSupportedRPCArrayElement(ScriptingClassPtr elementClass)
{
    // Accepts byte, which is refused as a single parameter. Strings and nested arrays have no
    // fixed size and fail.
    return FixedKindOf(elementClass) != kRPCValueKindCount;
}
