#pragma once

// The command functions of single fields, one template instance per transfer kind and native
// type: scalars, strings, object references, engine value types stored inline, nested
// serializable classes and structs, and the serialization callbacks. Each computes its field's
// address by the one rule of GetFieldAddress and moves the bytes there in place.

#include "Runtime/JSONSerialize/JSONFileReference.h"
#include "Runtime/Mono/Serialization/SerializableFields.h"
#include "Runtime/Mono/Serialization/TransferKinds.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"

// "PPtr<$" + the class's name + ">" in buffer (a name of more than 121 characters is cut);
// "PPtr<$>" without a buffer or class.
const char* MakePPtrTypeName(char (*buffer)[128], ScriptingClassPtr klass);

// A command that does nothing: the remapper's command for fields that hold no references.
void DoNothingCommand(const SerializationCommandArgs& args, CommandContext& context);

// Scalars: V is the native value the field holds; its serialized type name is V's.
template<class T, class V>
void ScalarCommand(const SerializationCommandArgs& args, CommandContext& context)
{
    T& transfer = TransferOf<T>(context);
    V* value = reinterpret_cast<V*>(FieldAddressOrNull(args, context));
    if constexpr (kIsStreamed<T>)
    {
        transfer.TransferBasicData(*value);
        if constexpr (sizeof(V) < 4)
            transfer.Align();
    }
    else if constexpr (kIsSafeRead<T>)
    {
        ConversionFunction converter = nullptr;
        const int found = transfer.BeginTransfer(args.name, SerializeTraits<V>::GetTypeString(), &converter, false);
        if (found == SafeBinaryRead::kNotFound)
            return;
        if (found > 0)
            transfer.TransferBasicData(*value);
        else if (converter != nullptr)
            converter(value, transfer);
        transfer.EndTransfer();
    }
    else if constexpr (kIsJSON<T>)
        transfer.Transfer(*value, args.name, TransferMetaFlags(args.metaFlags));
    else if constexpr (kIsTypeTree<T>)
    {
        V declared = V();
        transfer.BeginTransfer(args.name, SerializeTraits<V>::GetTypeString(), value, TransferMetaFlags(args.metaFlags));
        transfer.TransferBasicData(declared);
        transfer.EndTransfer();
        if constexpr (sizeof(V) < 4)
            transfer.Align();
    }
}

// Strings: UTF-16 in managed memory, a UTF-8 engine string in the stream.
template<class T>
void StringCommand(const SerializationCommandArgs& args, CommandContext& context)
{
    T& transfer = TransferOf<T>(context);
    uint8_t* address = FieldAddressOrNull(args, context);
    TolvaStr text;
    if constexpr (kIsWriter<T>)
    {
        if (address != nullptr)
            text = scripting_cpp_string_for(reinterpret_cast<ScriptingStringPtr>(LoadManagedReference(address)));
        transfer.Transfer(text, args.name, TransferMetaFlags(args.metaFlags));
        transfer.Align();
    }
    else if constexpr (kIsJSONRead<T>)
    {
        transfer.Transfer(text, args.name, TransferMetaFlags(args.metaFlags));
        if (transfer.DidReadLastProperty() && address != nullptr)
            StoreManagedReference(address, reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(text.c_str(), unsigned(text.size()))));
    }
    else if constexpr (kIsStreamedRead<T>)
    {
        transfer.Transfer(text, args.name);
        transfer.Align();
        if (address != nullptr)
            StoreManagedReference(address, reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(text.c_str(), unsigned(text.size()))));
    }
    else if constexpr (kIsSafeRead<T>)
    {
        ConversionFunction converter = nullptr;
        const int found = transfer.BeginTransfer(args.name, "string", &converter, false);
        if (found == SafeBinaryRead::kNotFound)
            return;
        if (found > 0)
            SerializeTraits<TolvaStr>::Transfer(text, transfer);
        else if (converter != nullptr)
            converter(&text, transfer);
        transfer.EndTransfer();
        if (transfer.DidReadLastProperty() && address != nullptr)
            StoreManagedReference(address, reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(text.c_str(), unsigned(text.size()))));
    }
    else if constexpr (kIsTypeTree<T>)
    {
        transfer.BeginTransfer(args.name, "string", address, TransferMetaFlags(args.metaFlags));
        SerializeTraits<TolvaStr>::Transfer(text, transfer);
        transfer.EndTransfer();
    }
}

// References to engine objects: the wrapper's instance ID, stored as a PPtr.
template<class T>
void ObjectReferenceCommand(const SerializationCommandArgs& args, CommandContext& context)
{
    T& transfer = TransferOf<T>(context);
    uint8_t* address = FieldAddressOrNull(args, context);
    int32_t instanceID = address != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(LoadManagedReference(address)) : 0;
    if constexpr (kIsStreamedWrite<T>)
        transfer.TransferPPtr(instanceID);
    else if constexpr (kIsJSONWrite<T>)
    {
        JSONFileReference reference;
        reference.instanceID = instanceID;
        transfer.Transfer(reference, args.name, TransferMetaFlags(args.metaFlags));
    }
    else if constexpr (kIsJSONRead<T>)
    {
        char buffer[128];
        JSONFileReference reference;
        transfer.TransferWithTypeString(reference, args.name, MakePPtrTypeName(&buffer, args.elementClass), TransferMetaFlags(args.metaFlags));
        if (transfer.DidReadLastProperty() && address != nullptr)
            StoreManagedReference(address, Scripting::GetScriptingWrapperForJSONReference(reference.instanceID, args.elementClass));
    }
    else if constexpr (kIsStreamedRead<T>)
    {
        instanceID = 0;
        transfer.TransferPPtr(instanceID);
        if (address != nullptr)
            StoreManagedReference(address, Scripting::GetScriptingWrapperForTransfer(instanceID, transfer.GetFlags()));
    }
    else if constexpr (kIsSafeRead<T>)
    {
        ConversionFunction converter = nullptr;
        const int found = transfer.BeginTransfer(args.name, MakePPtrTypeName(nullptr, nullptr), &converter, true);
        if (found == SafeBinaryRead::kNotFound)
            return;
        instanceID = 0;
        if (found > 0)
            transfer.TransferPPtr(instanceID);
        else if (converter != nullptr)
            converter(&instanceID, transfer);
        transfer.EndTransfer();
        if (transfer.DidReadLastProperty() && address != nullptr)
            StoreManagedReference(address, Scripting::GetScriptingWrapperForTransfer(instanceID, transfer.GetFlags()));
    }
    else if constexpr (kIsRemap<T>)
    {
        if (args.metaFlags != 0)
            transfer.PushMetaFlag(TransferMetaFlags(args.metaFlags));
        transfer.TransferPPtr(instanceID);
        if (args.metaFlags != 0)
            transfer.PopMetaFlag();
        if (address != nullptr)
            StoreManagedReference(address, Scripting::GetScriptingWrapperForTransfer(instanceID, transfer.GetFlags()));
    }
    else if constexpr (kIsTypeTree<T>)
    {
        char buffer[128];
        transfer.BeginTransfer(args.name, MakePPtrTypeName(&buffer, args.elementClass), address, TransferMetaFlags(args.metaFlags));
        transfer.TransferPPtr(instanceID);
        transfer.EndTransfer();
    }
}

// Engine value types stored inline in managed memory with their native layout: Field names the
// native type (Field::Native) and its serialized type name (Field::Name()).
template<class T, class Field>
void InlineValueCommand(const SerializationCommandArgs& args, CommandContext& context)
{
    typedef typename Field::Native Native;
    T& transfer = TransferOf<T>(context);
    Native* value = reinterpret_cast<Native*>(FieldAddressOrNull(args, context));
    if constexpr (kIsStreamed<T>)
        value->Transfer(transfer);
    else if constexpr (kIsJSON<T>)
        transfer.Transfer(*value, args.name, TransferMetaFlags(args.metaFlags));
    else if constexpr (kIsSafeRead<T>)
    {
        ConversionFunction converter = nullptr;
        const int found = transfer.BeginTransfer(args.name, Field::Name(), &converter, true);
        if (found == SafeBinaryRead::kNotFound)
            return;
        if (found > 0)
            value->Transfer(transfer);
        else if (converter != nullptr)
            converter(value, transfer);
        transfer.EndTransfer();
    }
    else if constexpr (kIsTypeTree<T>)
    {
        Native declared = Native();
        transfer.BeginTransfer(args.name, Field::Name(), value, TransferMetaFlags(args.metaFlags));
        if constexpr (Field::kVersion != 0)
            transfer.SetVersion(Field::kVersion);
        declared.Transfer(transfer);
        transfer.EndTransfer();
    }
}

// A nested serializable class or struct: its commands follow this one (nestedCount of them) and
// run over the nested target.
// A run of nested commands over one target, transferred as one value: the JSON kinds visit it
// as a nested object.
struct NestedCommandRun
{
    CommandCursor  cursor;
    TransferTarget target;

    static const char* GetTypeString() { return "Generic Mono"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        CommandCursor running = cursor;
        running.current = running.begin;
        RunSerializationCommands(running, &transfer, target);
    }
};

template<class T>
void NestedClassCommand(const SerializationCommandArgs& args, CommandContext& context)
{
    T& transfer = TransferOf<T>(context);
    const TransferTarget nested = GetNestedFieldTarget(args, context);
    CommandCursor cursor = TakeNestedCommands(args, context);
    if constexpr (kIsStreamed<T>)
        RunSerializationCommands(cursor, &transfer, nested);
    else if constexpr (kIsJSONWrite<T>)
    {
        NestedCommandRun run{cursor, nested};
        transfer.Transfer(run, args.name, TransferMetaFlags(args.metaFlags));
    }
    else if constexpr (kIsJSONRead<T>)
    {
        NestedCommandRun run{cursor, nested};
        const char* typeName = args.fieldClass != nullptr ? args.typeName : "Generic Mono";
        transfer.TransferWithTypeString(run, args.name, typeName, TransferMetaFlags(args.metaFlags));
    }
    else if constexpr (kIsSafeRead<T>)
    {
        ConversionFunction converter = nullptr;
        const int found = transfer.BeginTransfer(args.name, args.typeName, &converter, true);
        if (found == SafeBinaryRead::kNotFound)
            return;
        if (found > 0)
            RunSerializationCommands(cursor, &transfer, nested);
        else if (converter != nullptr)
            converter(&cursor, transfer);
        transfer.EndTransfer();
    }
    else if constexpr (kIsTypeTree<T>)
    {
        transfer.BeginTransfer(args.name, args.typeName, &cursor, TransferMetaFlags(args.metaFlags));
        RunSerializationCommands(cursor, &transfer, nested);
        transfer.EndTransfer();
    }
    else if constexpr (kIsRemap<T>)
    {
        if (args.metaFlags != 0)
            transfer.PushMetaFlag(TransferMetaFlags(args.metaFlags));
        RunSerializationCommands(cursor, &transfer, nested);
        if (args.metaFlags != 0)
            transfer.PopMetaFlag();
    }
}

// Calls the class's serialization callback on the target object unless the kind skips it:
// writers skip the call made after deserializing, readers the one made before serializing, the
// remapper the former unless it writes references back, the type-tree builder both.
template<class T>
void SerializationCallbackCommand(const SerializationCommandArgs& args, CommandContext& context)
{
    T& transfer = TransferOf<T>(context);
    bool skip;
    if constexpr (kIsWriter<T>)
        skip = args.skipWhenWriting != 0;
    else if constexpr (kIsReader<T>)
        skip = args.skipWhenReading != 0;
    else if constexpr (kIsRemap<T>)
        skip = args.skipWhenWriting != 0 && !transfer.IsReadingPPtr();
    else
        skip = args.skipWhenReading != 0 || args.skipWhenWriting != 0;
    (void)transfer;
    if (skip || context.target.base == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(args.method);
    invocation.object = static_cast<ScriptingObjectPtr>(context.target.base);
    invocation.profileWithObject = context.target.isManagedObject != 0;
    invocation.Invoke();
}
