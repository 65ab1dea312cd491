// The script side of the player's preferences: the class TolvaEngine.PlayerPrefs. Every binding
// runs on the main thread only; managed strings reach the store as UTF-8.

#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Settings/PlayerPrefs.h"

namespace
{
// Returns whether the registry write succeeded, so the script side can react to a failure; nothing
// is raised here.
bool PlayerPrefs_TrySetInt(ICallString key, int value)
{
    // The check stands before the key is converted and the registry is touched. Its second
    // argument is the value returned when the check fails; bindings without a result pass none.
    SCRIPTINGAPI_THREAD_CHECK("TrySetInt", false);
    return PlayerPrefs::SetInt(key.ToUTF8(), value);
}

bool PlayerPrefs_TrySetFloat(ICallString key, float value)
{
    SCRIPTINGAPI_THREAD_CHECK("TrySetFloat", false);
    return PlayerPrefs::SetFloat(key.ToUTF8(), value);
}

// The doubled "Set" is part of the registered name, so the function, the check and the name table
// all have to keep this spelling.
bool PlayerPrefs_TrySetSetString(ICallString key, ICallString value)
{
    SCRIPTINGAPI_THREAD_CHECK("TrySetSetString", false);
    return PlayerPrefs::SetString(key.ToUTF8(), value.ToUTF8());
}

int PlayerPrefs_GetInt(ICallString key, int defaultValue)
{
    // On a failed check the result is 0, not the caller's default.
    SCRIPTINGAPI_THREAD_CHECK("GetInt", 0);
    return PlayerPrefs::GetInt(key.ToUTF8(), defaultValue);
}

float PlayerPrefs_GetFloat(ICallString key, float defaultValue)
{
    SCRIPTINGAPI_THREAD_CHECK("GetFloat", 0.0f);
    return PlayerPrefs::GetFloat(key.ToUTF8(), defaultValue);
}

ScriptingStringPtr PlayerPrefs_GetString(ICallString key, ICallString defaultValue)
{
    SCRIPTINGAPI_THREAD_CHECK("GetString", nullptr);
    const TolvaStr value = PlayerPrefs::GetString(key.ToUTF8(), defaultValue.ToUTF8());
    // The length is passed explicitly and counts UTF-8 bytes, not characters, so "é" counts as 2.
    return scripting_string_new(value.c_str(), static_cast<unsigned>(value.size()));
}

bool PlayerPrefs_HasKey(ICallString key)
{
    SCRIPTINGAPI_THREAD_CHECK("HasKey", false);
    return PlayerPrefs::HasKey(key.ToUTF8());
}

void PlayerPrefs_DeleteKey(ICallString key)
{
    SCRIPTINGAPI_THREAD_CHECK("DeleteKey");
    PlayerPrefs::DeleteKey(key.ToUTF8());
}

void PlayerPrefs_DeleteAll()
{
    SCRIPTINGAPI_THREAD_CHECK("DeleteAll");
    PlayerPrefs::DeleteAll();
}

// Every write is in the store when its call returns: nothing is left to save.
void PlayerPrefs_Save()
{
    // Only the thread rule is enforced, so that a call from another thread is treated like one to
    // the other bindings.
    SCRIPTINGAPI_THREAD_CHECK("Save");
}

// Names and functions are matched by position: entry 0 here belongs to entry 0 of the function
// table. A new binding must go to the same place in both, before the closing null.
const char* const kPlayerPrefsNames[] = {
    "TolvaEngine.PlayerPrefs::TrySetInt",
    "TolvaEngine.PlayerPrefs::TrySetFloat",
    "TolvaEngine.PlayerPrefs::TrySetSetString",
    "TolvaEngine.PlayerPrefs::GetInt",
    "TolvaEngine.PlayerPrefs::GetFloat",
    "TolvaEngine.PlayerPrefs::GetString",
    "TolvaEngine.PlayerPrefs::HasKey",
    "TolvaEngine.PlayerPrefs::DeleteKey",
    "TolvaEngine.PlayerPrefs::DeleteAll",
    "TolvaEngine.PlayerPrefs::Save",
    nullptr};
// Has the same ten entries in the same order but no closing null. Swapping two lines would make a
// script call run the wrong function, with mismatched arguments.
const void* const kPlayerPrefsFunctions[] = {
    SCRIPTING_ICALL(PlayerPrefs_TrySetInt),
    SCRIPTING_ICALL(PlayerPrefs_TrySetFloat),
    SCRIPTING_ICALL(PlayerPrefs_TrySetSetString),
    SCRIPTING_ICALL(PlayerPrefs_GetInt),
    SCRIPTING_ICALL(PlayerPrefs_GetFloat),
    SCRIPTING_ICALL(PlayerPrefs_GetString),
    SCRIPTING_ICALL(PlayerPrefs_HasKey),
    SCRIPTING_ICALL(PlayerPrefs_DeleteKey),
    SCRIPTING_ICALL(PlayerPrefs_DeleteAll),
    SCRIPTING_ICALL(PlayerPrefs_Save),
};
SCRIPTING_BINDINGS_TABLE(kPlayerPrefsBindings, RegisterPlayerPrefsBindings, kPlayerPrefsNames, kPlayerPrefsFunctions);
}
