#include "Runtime/Mono/Serialization/ScriptObjectTransfer.h"

#include "Runtime/Mono/Serialization/CachedSerializationData.h"
#include "Runtime/Mono/Serialization/CommandEmission.h"
#include "Runtime/Mono/Serialization/TransferKinds.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

template<class TransferFunction>
void TransferScriptObjectByCommands(TransferFunction& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                                    MonoScriptCache* cache)
{
    const CommandListKey key = TransferKindTraits<TransferFunction>::kKey;
    const SerializationCommandList* list = GetCachedSerializationCommands(cache, key, 0);
    SerializationCommandList temporary;
    if (list == nullptr)
    {
        const CommandBuildContext context{klass, klass, &GetCoreScriptingClasses(), 0, key};
        EmitSerializationCommandsForClass(context, temporary, false);
        list = &temporary;
    }
    CommandCursor cursor = MakeCommandCursor(list->commands.data(), list->commands.size());
    RunSerializationCommands(cursor, &transfer, TransferTarget{1, instance, klass});
}

template void TransferScriptObjectByCommands(StreamedBinaryRead<0>&, ScriptingObjectPtr, ScriptingClassPtr, MonoScriptCache*);
template void TransferScriptObjectByCommands(StreamedBinaryRead<1>&, ScriptingObjectPtr, ScriptingClassPtr, MonoScriptCache*);
template void TransferScriptObjectByCommands(StreamedBinaryWrite<0>&, ScriptingObjectPtr, ScriptingClassPtr, MonoScriptCache*);
template void TransferScriptObjectByCommands(SafeBinaryRead&, ScriptingObjectPtr, ScriptingClassPtr, MonoScriptCache*);
template void TransferScriptObjectByCommands(ProxyTransfer&, ScriptingObjectPtr, ScriptingClassPtr, MonoScriptCache*);
template void TransferScriptObjectByCommands(RemapPPtrTransfer&, ScriptingObjectPtr, ScriptingClassPtr, MonoScriptCache*);
template void TransferScriptObjectByCommands(JSONWrite&, ScriptingObjectPtr, ScriptingClassPtr, MonoScriptCache*);
template void TransferScriptObjectByCommands(JSONRead&, ScriptingObjectPtr, ScriptingClassPtr, MonoScriptCache*);
