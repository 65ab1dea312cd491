/*
 * Fills and empties the table of managed core library classes, and drives the other tables that
 * hang on it. Other caches hand in a pair of callbacks, kept in two arrays that outlive every
 * load. Fill runs the fill callbacks before its own lookups, because the engine image is taken
 * from a class in the core table that one of them builds. Clear runs the clear callbacks first and
 * wipes its own entries last.
 */
#include "Runtime/Scripting/CommonScriptingClasses.h"

#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

#include <cstring>

namespace
{
// A function-local static is built on first use, so a registration made from another file's static
// constructor finds the array ready whatever the initialisation order.
CallbackArray& FillCallbacks()
{
    static CallbackArray callbacks;
    return callbacks;
}

CallbackArray& ClearCallbacks()
{
    static CallbackArray callbacks;
    return callbacks;
}

const char kCorlib[] = "mscorlib.dll";
}

void CommonScriptingClasses::RegisterCallbacks(Callback fill, Callback clear)
{
    FillCallbacks().Register(fill);
    ClearCallbacks().Register(clear);
}

void CommonScriptingClasses::Fill()
{
    FillCallbacks().Invoke();

    ScriptingClassPtr engineObject = GetCoreScriptingClasses().object;
    // The image comes from whichever assembly holds the engine's Object class; with that class
    // missing the image is null too.
    engineImage = engineObject != nullptr ? scripting_class_get_image(engineObject) : nullptr;

    iEnumerator = GetRequiredScriptingClass(kCorlib, "System.Collections", "IEnumerator");
    systemObject = GetRequiredScriptingClass(kCorlib, "System", "Object");
    stringClass = GetRequiredScriptingClass(kCorlib, "System", "String");
    int32 = GetRequiredScriptingClass(kCorlib, "System", "Int32");
    floatSingle = GetRequiredScriptingClass(kCorlib, "System", "Single");
    doubleClass = GetRequiredScriptingClass(kCorlib, "System", "Double");
    byteClass = GetRequiredScriptingClass(kCorlib, "System", "Byte");
    charClass = GetRequiredScriptingClass(kCorlib, "System", "Char");
    intPtr = GetRequiredScriptingClass(kCorlib, "System", "IntPtr");
    uInt16 = GetRequiredScriptingClass(kCorlib, "System", "UInt16");
    uInt32 = GetRequiredScriptingClass(kCorlib, "System", "UInt32");
    int16 = GetRequiredScriptingClass(kCorlib, "System", "Int16");
    int64 = GetRequiredScriptingClass(kCorlib, "System", "Int64");
    boolean = GetRequiredScriptingClass(kCorlib, "System", "Boolean");
    multicastDelegate = GetRequiredScriptingClass(kCorlib, "System", "MulticastDelegate");
    hashtable = GetRequiredScriptingClass(kCorlib, "System.Collections", "Hashtable");
    arrayList = GetRequiredScriptingClass(kCorlib, "System.Collections", "ArrayList");
    iList = GetRequiredScriptingClass(kCorlib, "System.Collections", "IList");
    iDictionary = GetRequiredScriptingClass(kCorlib, "System.Collections", "IDictionary");
    dateTime = GetRequiredScriptingClass(kCorlib, "System", "DateTime");

    iEnumeratorMoveNext = GetRequiredScriptingMethod(kCorlib, "System.Collections", "IEnumerator", "MoveNext");
    iEnumeratorGetCurrent = GetRequiredScriptingMethod(kCorlib, "System.Collections", "IEnumerator", "get_Current");
    iDisposableDispose = GetRequiredScriptingMethod(kCorlib, "System", "IDisposable", "Dispose");

    // Mono hands out the enum class directly, so this entry takes no lookup by name.
    systemEnum = mono_get_enum_class();
    // The array class of rank 1, float[], is derived from the element class, so this must follow
    // the lookup of Single.
    floatSingleArray = floatSingle != nullptr ? scripting_class_get_array_class(floatSingle, 1) : nullptr;
}

void CommonScriptingClasses::Clear()
{
    // Runs before the wipe, so clear callbacks can still read the common entries.
    ClearCallbacks().Invoke();
    // Zeroing the bytes suits a struct of plain handles; a member that owns memory would be lost
    // here without its destructor running.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}
