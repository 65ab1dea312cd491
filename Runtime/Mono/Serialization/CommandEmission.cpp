#include "Runtime/Mono/Serialization/CommandEmission.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/Serialization/EngineValueFields.h"
#include "Runtime/Mono/Serialization/FieldCommands.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include <cstring>
#include <vector>

namespace
{
// The command of a scalar: streamed kinds move bytes, so rows of one width share the command of
// Streamed; the safe reader and the type-tree builder name the value, so each row has its own.
template<class T, class Named, class Streamed>
SerializationCommandFunction ScalarFor()
{
    if constexpr (kIsRemap<T>)
        return &DoNothingCommand;
    else if constexpr (kIsStreamed<T>)
        return &ScalarCommand<T, Streamed>;
    else
        return &ScalarCommand<T, Named>;
}

template<class T>
SerializationCommandFunction ChooseScalarCommand(int typeCode, uint32_t& metaFlags)
{
    // The swapped reader reads a float like any 4-byte value.
    typedef std::conditional_t<kIsSwappedRead<T>, uint32_t, float> StreamedFloat;
    switch (typeCode)
    {
        case kScriptingTypeBoolean: metaFlags |= kScriptBoolMetaFlag; return ScalarFor<T, uint8_t, uint8_t>();
        case kScriptingTypeUInt8: return ScalarFor<T, uint8_t, uint8_t>();
        case kScriptingTypeInt8: return ScalarFor<T, int8_t, int8_t>();
        case kScriptingTypeChar: metaFlags |= kScriptCharMetaFlag; return ScalarFor<T, uint16_t, uint16_t>();
        case kScriptingTypeUInt16: return ScalarFor<T, uint16_t, uint16_t>();
        case kScriptingTypeInt16: return ScalarFor<T, int16_t, int16_t>();
        case kScriptingTypeInt32: return ScalarFor<T, int32_t, uint32_t>();
        case kScriptingTypeUInt32: return ScalarFor<T, uint32_t, uint32_t>();
        case kScriptingTypeInt64: return ScalarFor<T, int64_t, uint64_t>();
        case kScriptingTypeUInt64: return ScalarFor<T, uint64_t, uint64_t>();
        case kScriptingTypeFloat: return ScalarFor<T, float, StreamedFloat>();
        case kScriptingTypeDouble: return ScalarFor<T, double, double>();
        case kScriptingTypeString:
            if constexpr (kIsRemap<T>)
                return &DoNothingCommand;
            else
                return &StringCommand<T>;
        default: return nullptr;
    }
}

// An engine value type stored inline: under the streamed kinds the four 16-byte records share one
// command and the layer mask is the 4-byte integer command.
template<class T, class Field>
SerializationCommandFunction InlineValueFor()
{
    if constexpr (kIsRemap<T>)
        return &DoNothingCommand;
    else if constexpr (kIsStreamed<T> && sizeof(typename Field::Native) == 16 && !std::is_same_v<Field, Matrix4x4Field>)
        return &InlineValueCommand<T, Vector4Field>;
    else if constexpr (kIsStreamed<T> && std::is_same_v<Field, LayerMaskField>)
        return &ScalarCommand<T, uint32_t>;
    else
        return &InlineValueCommand<T, Field>;
}

template<class T>
SerializationCommandFunction ChooseInlineValueCommand(ScriptingClassPtr klass, const CoreScriptingClasses& core)
{
    if (klass == nullptr)
        return nullptr;
    if (klass == core.vector3) return InlineValueFor<T, Vector3Field>();
    if (klass == core.vector2) return InlineValueFor<T, Vector2Field>();
    if (klass == core.vector4) return InlineValueFor<T, Vector4Field>();
    if (klass == core.rect) return InlineValueFor<T, RectField>();
    if (klass == core.quaternion) return InlineValueFor<T, QuaternionField>();
    if (klass == core.matrix4x4) return InlineValueFor<T, Matrix4x4Field>();
    if (klass == core.bounds) return InlineValueFor<T, BoundsField>();
    if (klass == core.color) return InlineValueFor<T, ColorField>();
    if (klass == core.color32) return InlineValueFor<T, Color32Field>();
    if (klass == core.layerMask) return InlineValueFor<T, LayerMaskField>();
    return nullptr;
}

// The choice for a single value; field names the field for the unsupported-enum message.
template<class T>
SerializationCommandFunction ChooseFieldCommand(ScriptingClassPtr klass, int typeCode, ScriptingFieldPtr field,
                                                const CoreScriptingClasses& core, SerializationCommandArgs& args,
                                                bool& needsObjectReference)
{
    needsObjectReference = false;
    if (SerializationCommandFunction scalar = ChooseScalarCommand<T>(typeCode, args.metaFlags))
        return scalar;
    if (SerializationCommandFunction inlineValue = ChooseInlineValueCommand<T>(klass, core))
        return inlineValue;
    if (klass != nullptr && scripting_class_is_enum(klass))
    {
        const int baseType = scripting_type_get_type(scripting_class_enum_basetype(klass));
        if (baseType == kScriptingTypeUInt8)
            return ScalarFor<T, uint8_t, uint8_t>();
        if (baseType == kScriptingTypeInt32)
            return ScalarFor<T, int32_t, uint32_t>();
        ErrorString(FormatUnsupportedEnumTypeError(field).c_str());
        return nullptr;
    }
    if (typeCode == kScriptingTypeClass && core.object != nullptr && scripting_class_is_subclass_of(klass, core.object))
    {
        needsObjectReference = true;
        return &ObjectReferenceCommand<T>;
    }
    return nullptr;
}

template<class T>
void EmitClass(const CommandBuildContext& context, SerializationCommandList& list, bool isBaseClass);

template<class T>
void EmitSerializationCallbackCommand(ScriptingClassPtr klass, ScriptingClassPtr interfaceClass, ScriptingMethodMono method,
                                      SerializationCommandList& list, uint8_t skipWhenReading, uint8_t skipWhenWriting)
{
    if (interfaceClass == nullptr || scripting_method_is_empty(method) || !scripting_class_is_subclass_of(klass, interfaceClass))
        return;
    ScriptingObjectPtr probe = scripting_object_new(klass);
    if (probe == nullptr)
        return;
    const ScriptingMethodMono implementation = scripting_object_get_virtual_method(probe, method);
    if (scripting_method_is_empty(implementation))
        return;
    SerializationCommand command;
    std::memset(&command, 0, sizeof(command));
    command.function = &SerializationCallbackCommand<T>;
    command.args.method = implementation;
    command.args.skipWhenReading = skipWhenReading;
    command.args.skipWhenWriting = skipWhenWriting;
    list.Append(command);
}

template<class T>
void EmitNestedClassCommands(const SerializedFieldInfo& info, SerializationCommandList& list)
{
    if (!IsSerializableUserClass(info.fieldClass))
        return;
    SerializationCommandList nested;
    nested.depthWarningGiven = list.depthWarningGiven;
    const CommandBuildContext context{info.fieldClass, info.fieldClass, &GetCoreScriptingClasses(), info.depth + 1, info.key};
    EmitClass<T>(context, nested, false);
    if (info.key.referencesOnly && nested.commands.empty())
        return;
    SerializationCommand command{&NestedClassCommand<T>, MakeFieldCommandArgs(info)};
    command.args.nestedCount = int32_t(nested.commands.size());
    list.Append(command);
    AppendCommands(list, nested);
    list.depthWarningGiven = list.depthWarningGiven || nested.depthWarningGiven;
}

template<class T>
void EmitField(const SerializedFieldInfo& info, SerializationCommandList& list)
{
    if (IsArrayOrListClass(info.fieldClass))
        return;
    SerializationCommandArgs args = MakeFieldCommandArgs(info);
    bool needsObjectReference = false;
    SerializationCommandFunction function =
        ChooseFieldCommand<T>(info.fieldClass, info.typeCode, info.field, *info.coreClasses, args, needsObjectReference);
    if (function != nullptr)
    {
        if (info.key.referencesOnly && !needsObjectReference)
            return;
        list.Append(SerializationCommand{function, args});
    }
    else if (info.typeCode == kScriptingTypeValueType || info.typeCode == kScriptingTypeClass)
        EmitNestedClassCommands<T>(info, list);
}

template<class T>
void EmitClass(const CommandBuildContext& context, SerializationCommandList& list, bool isBaseClass)
{
    const CoreScriptingClasses& core = *context.coreClasses;
    if (!isBaseClass)
        EmitSerializationCallbackCommand<T>(context.klass, core.iSerializationCallbackReceiver, core.onBeforeSerialize, list, 1, 0);

    ScriptingClassPtr parent = scripting_class_get_parent(context.klass);
    if (parent != nullptr && parent != core.monoBehaviour && parent != core.scriptableObject && parent != core.object)
    {
        CommandBuildContext baseContext = context;
        baseContext.klass = parent;
        EmitClass<T>(baseContext, list, true);
    }

    std::vector<ScriptingFieldPtr> fields;
    scripting_class_get_fields(context.klass, fields);
    for (ScriptingFieldPtr field : fields)
    {
        SerializedFieldInfo info;
        if (InitSerializedFieldInfo(info, field, context.klass, context, list))
            EmitField<T>(info, list);
    }

    if (!isBaseClass)
        EmitSerializationCallbackCommand<T>(context.klass, core.iSerializationCallbackReceiver, core.onAfterDeserialize, list, 0, 1);
}
}

void DoNothingCommand(const SerializationCommandArgs&, CommandContext&)
{
}

const char* MakePPtrTypeName(char (*buffer)[128], ScriptingClassPtr klass)
{
    if (buffer == nullptr || klass == nullptr)
        return "PPtr<$>";
    std::snprintf(*buffer, sizeof(*buffer), "PPtr<$%.120s>", scripting_class_get_name(klass));
    return *buffer;
}

SerializationCommandArgs MakeFieldCommandArgs(const SerializedFieldInfo& info)
{
    SerializationCommandArgs args;
    std::memset(&args, 0, sizeof(args));
    args.field = info.field;
    args.name = scripting_field_get_name(info.field);
    args.fieldClass = scripting_class_from_type(scripting_field_get_type(info.field));
    args.typeName = args.fieldClass != nullptr ? scripting_class_get_name(args.fieldClass) : "";
    args.typeCode = scripting_type_get_type(scripting_field_get_type(info.field));
    args.offset = int32_t(scripting_field_get_offset(info.field));
    args.metaFlags = info.metaFlags;
    args.elementClass = info.fieldClass;
    args.elementTypeCode = info.typeCode;
    return args;
}

SerializationCommandArgs MakeElementCommandArgs(const SerializedFieldInfo& elementInfo)
{
    SerializationCommandArgs args = MakeFieldCommandArgs(elementInfo);
    args.elementClass = elementInfo.elementClass;
    args.elementTypeCode = elementInfo.elementTypeCode;
    return args;
}

void EmitSerializationCommandsForClass(const CommandBuildContext& context, SerializationCommandList& list, bool isBaseClass)
{
    switch (context.key.kindCode)
    {
        case kCommandKindStreamedRead: EmitClass<StreamedBinaryRead<0>>(context, list, isBaseClass); break;
        case kCommandKindStreamedReadSwapped: EmitClass<StreamedBinaryRead<1>>(context, list, isBaseClass); break;
        case kCommandKindStreamedWrite: EmitClass<StreamedBinaryWrite<0>>(context, list, isBaseClass); break;
        case kCommandKindSafeRead: EmitClass<SafeBinaryRead>(context, list, isBaseClass); break;
        case kCommandKindTypeTree: EmitClass<ProxyTransfer>(context, list, isBaseClass); break;
        case kCommandKindRemap: EmitClass<RemapPPtrTransfer>(context, list, isBaseClass); break;
        default: break;
    }
}
