#pragma once

// Script objects in JSON text: the JSON serialization module's three calls (the managed
// ZizeRadidad class) and its registration. Objects are written and filled through the script
// serializer's JSON command lists, built anew for every call.

#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Utilities/TolvaString.h"

struct CachedSerializationData;

// The JSON text of a script object's serialized fields; compact, or indented when prettyPrint.
TolvaStr ScriptObjectToJSON(ScriptingObjectPtr object, bool prettyPrint);

// Why a JSON text cannot fill an object: "" when it parses to an object; else "JSON parse error:
// <message>" or "JSON must represent an object type.".
TolvaStr CheckScriptObjectJSON(const TolvaStr& text);
// Fills the object's serialized fields from JSON text that CheckScriptObjectJSON accepts; false
// (nothing touched) for text it refuses.
bool ScriptObjectFromJSON(const TolvaStr& text, ScriptingObjectPtr object);

// The module's registration with the module manager: the builders of the JSON command lists
// (kinds 8 and 9) join every script class's cached lists from setup to cleanup. Its internal calls
// ("TolvaEngine.ZizeRadidad::ToJson", "::FromJson", "::FromJsonOverwrite") are registered with
// the runtime's other internal calls.
extern "C" void RegisterModule_JSONSerialize();
// The builders of a class's JSON read and write lists that the module's setup registers.
void BuildJSONReadCommands(ScriptingClassPtr klass, CachedSerializationData& data, uint8_t& flag);
void BuildJSONWriteCommands(ScriptingClassPtr klass, CachedSerializationData& data, uint8_t& flag);
// The module manager's setup and cleanup steps of the module.
void SetupJSONSerializeModule();
void CleanupJSONSerializeModule();
