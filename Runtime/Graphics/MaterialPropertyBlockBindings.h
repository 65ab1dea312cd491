#pragma once

// The engine side of a script's MaterialPropertyBlock: a native-record wrapper whose record is a
// counted property sheet the block owns one reference of.

#include "Runtime/Scripting/ScriptingApi.h"

class SharedPropertySheet;

// The block's sheet; null for a null block or one whose sheet is gone (freed by its finaliser).
SharedPropertySheet* GetScriptPropertyBlockSheet(ScriptingObjectPtr block);
