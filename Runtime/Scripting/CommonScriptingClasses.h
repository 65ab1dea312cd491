#pragma once

// The managed classes and methods native code needs of the core library and the engine's
// assembly, looked up once per load of the assemblies and cleared before the next. Other cached
// tables of managed classes (the core table, the modules' caches) register fill and clear
// callbacks here so that all are rebuilt and dropped together. Main thread only.

#include "Runtime/Scripting/ScriptingApi.h"

struct CommonScriptingClasses
{
    MonoImage*          engineImage;
    ScriptingClassPtr   systemEnum;
    ScriptingClassPtr   iEnumerator;
    ScriptingClassPtr   systemObject;
    ScriptingClassPtr   intPtr;
    ScriptingClassPtr   uInt16;
    ScriptingClassPtr   uInt32;
    ScriptingClassPtr   int16;
    ScriptingClassPtr   int64;
    ScriptingClassPtr   boolean;
    ScriptingClassPtr   multicastDelegate;
    ScriptingClassPtr   hashtable;
    ScriptingClassPtr   arrayList;
    ScriptingClassPtr   dateTime;
    ScriptingClassPtr   iDictionary;
    ScriptingClassPtr   iList;
    ScriptingClassPtr   byteClass;
    ScriptingClassPtr   charClass;
    ScriptingClassPtr   int32;
    ScriptingClassPtr   stringClass;
    ScriptingClassPtr   floatSingle;
    ScriptingClassPtr   floatSingleArray;
    ScriptingClassPtr   doubleClass;
    ScriptingMethodMono iEnumeratorMoveNext;
    ScriptingMethodMono iEnumeratorGetCurrent;
    ScriptingMethodMono iDisposableDispose;

    typedef void (*Callback)();
    // Adds a fill and a clear callback (at most 64 each; a full array refuses with an error).
    static void RegisterCallbacks(Callback fill, Callback clear);

    // Runs the fill callbacks in registration order, then looks every entry up; a missing one is
    // logged and stays null.
    void Fill();
    // Runs the clear callbacks in registration order, then sets every entry to null.
    void Clear();
};
