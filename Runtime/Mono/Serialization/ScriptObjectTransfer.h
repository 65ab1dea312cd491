#pragma once

// The entry point of script-object serialization: transfers the serialized fields of one managed
// instance of a script class with a transfer, in place in managed memory, through the class's
// command list for the transfer's kind (taken from the script cache, or built for this one
// transfer when the cache has none for the kind). Instantiated for StreamedBinaryRead<0>,
// StreamedBinaryRead<1>, StreamedBinaryWrite<0>, SafeBinaryRead, ProxyTransfer,
// RemapPPtrTransfer, JSONWrite and JSONRead. Runs on the transfer's thread; callbacks (ISerializationCallbackReceiver)
// run there too.

#include "Runtime/Scripting/ScriptingApi.h"

struct MonoScriptCache;

template<class TransferFunction>
void TransferScriptObjectByCommands(TransferFunction& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                                    MonoScriptCache* cache);
