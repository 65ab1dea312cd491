#pragma once

// Engine value types that script fields hold through managed wrapper classes: the field refers to
// a managed object whose first instance field points at the native value it owns. The commands
// copy into and out of that value through a temporary, never replacing it; a null field is filled
// with a new default-constructed object by the readers (and only used for its defaults by the
// writer).

#include "Runtime/Mono/Serialization/FieldCommands.h"
#include "Runtime/Mono/Serialization/GUIStyle.h"
#include "Runtime/Mono/Serialization/GUIStyleScriptingClass.h"
#include "Runtime/Mono/Serialization/RectOffset.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"

// The native value a wrapper object points at (null for a null object or one without its value).
template<class Native>
Native* GetWrappedNativeValue(ScriptingObjectPtr object)
{
    return object != nullptr ? *reinterpret_cast<Native**>(reinterpret_cast<uint8_t*>(object) + GetManagedObjectHeaderSize()) : nullptr;
}

#define TOLVA_WRAPPER_VALUE_FIELD(FieldName, NativeType, SerializedName) \
    struct FieldName                                                    \
    {                                                                   \
        typedef NativeType Native;                                      \
        static const char* Name() { return SerializedName; }            \
    };

TOLVA_WRAPPER_VALUE_FIELD(AnimationCurveField, AnimationCurve, "AnimationCurve")
TOLVA_WRAPPER_VALUE_FIELD(GradientField, Gradient, "GradientNEW")
TOLVA_WRAPPER_VALUE_FIELD(RectOffsetField, RectOffset, "RectOffset")
TOLVA_WRAPPER_VALUE_FIELD(GUIStyleField, GUIStyle, "GUIStyle")

#undef TOLVA_WRAPPER_VALUE_FIELD

// The field's object, or a new default-constructed one of the field's class when it is null.
ScriptingObjectPtr GetOrCreateWrapperObject(const SerializationCommandArgs& args, const CommandContext& context);

template<class T, class Field>
void WrapperValueCommand(const SerializationCommandArgs& args, CommandContext& context)
{
    typedef typename Field::Native Native;
    T& transfer = TransferOf<T>(context);
    uint8_t* address = FieldAddressOrNull(args, context);
    Native value;
    auto storeValue = [&]() {
        if (address == nullptr)
            return;
        ScriptingObjectPtr object = GetOrCreateWrapperObject(args, context);
        if (Native* native = GetWrappedNativeValue<Native>(object))
            *native = value;
        StoreManagedReference(address, object);
        if constexpr (std::is_same_v<Field, GUIStyleField>)
            InvokeGUIStyleAfterDeserialize(object);
    };
    if constexpr (kIsWriter<T>)
    {
        if (const Native* native = GetWrappedNativeValue<Native>(GetOrCreateWrapperObject(args, context)))
            value = *native;
        if constexpr (kIsJSON<T>)
            transfer.Transfer(value, args.name, TransferMetaFlags(args.metaFlags));
        else
            value.Transfer(transfer);
    }
    else if constexpr (kIsJSONRead<T>)
    {
        transfer.Transfer(value, args.name, TransferMetaFlags(args.metaFlags));
        if (!transfer.DidReadLastProperty())
            return;
        if constexpr (std::is_same_v<Field, GUIStyleField>)
            KeepOnlyLoadedStyleReferences(value);
        storeValue();
    }
    else if constexpr (kIsStreamedRead<T>)
    {
        value.Transfer(transfer);
        storeValue();
    }
    else if constexpr (kIsSafeRead<T>)
    {
        ConversionFunction converter = nullptr;
        const int found = transfer.BeginTransfer(args.name, Field::Name(), &converter, true);
        if (found == SafeBinaryRead::kNotFound)
            return;
        if (found > 0)
            value.Transfer(transfer);
        else if (converter != nullptr)
            converter(&value, transfer);
        transfer.EndTransfer();
        if (transfer.DidReadLastProperty())
            storeValue();
    }
    else if constexpr (kIsRemap<T>)
    {
        // Only styles hold references: the backgrounds and the font pass through the remapper,
        // which replaces them when it writes references back.
        if (address == nullptr)
            return;
        ScriptingObjectPtr object = GetOrCreateWrapperObject(args, context);
        StoreManagedReference(address, object);
        if (const Native* native = GetWrappedNativeValue<Native>(object))
            value = *native;
        if (args.metaFlags != 0)
            transfer.PushMetaFlag(TransferMetaFlags(args.metaFlags));
        value.Transfer(transfer);
        if (args.metaFlags != 0)
            transfer.PopMetaFlag();
        storeValue();
    }
    else if constexpr (kIsTypeTree<T>)
    {
        transfer.BeginTransfer(args.name, Field::Name(), &value, TransferMetaFlags(args.metaFlags));
        value.Transfer(transfer);
        transfer.EndTransfer();
    }
}
