/*
 * Turns the fields of a script class into a flat list of command functions with their arguments,
 * for one transfer kind. The run-time kind code selects a transfer type T once, and the emitters
 * below that point are templates on T. EmitClass walks the base classes and then the fields;
 * EmitField sends arrays and lists to EmitArrayField and otherwise asks the choosers for a
 * command. A null choice for a class or struct leads to the nested emitters, which call EmitClass
 * again and place the result behind their own command. Under a references-only key, fields that
 * cannot hold references are left out.
 */
#include "Runtime/Mono/Serialization/CommandEmission.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/Serialization/ArrayCommands.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include <cstring>
#include <vector>

namespace
{
// Makers of the commands of single fields and of array elements, per kind. Streamed kinds move
// bytes, so rows of one width share the command of Streamed; the safe reader and the type-tree
// builder name the value, so each row has its own (Named). The remapper does nothing for fields
// that cannot hold references.
template<class T, class Named, class Streamed>
struct FieldScalar
{
    // DoNothingCommand is a real, non-null choice: it tells the emitters that the field is
    // handled, whereas null could send them on to the nested-class path. As an example, the
    // int32_t row gives ScalarCommand over uint32_t for streamed kinds, but over int32_t for the
    // safe reader, the type tree and JSON.
    static SerializationCommandFunction Get()
    {
        if constexpr (kIsRemap<T>)
            return &DoNothingCommand;
        else if constexpr (kIsStreamed<T>)
            return &ScalarCommand<T, Streamed>;
        else
            return &ScalarCommand<T, Named>;
    }
};

template<class T, class Field>
struct FieldInline
{
    static SerializationCommandFunction Get()
    {
        // Under the streamed kinds the four 16-byte records share one command and the layer mask
        // is the 4-byte integer command.
        if constexpr (kIsRemap<T>)
            return &DoNothingCommand;
        else if constexpr (kIsStreamed<T> && sizeof(typename Field::Native) == 16 && !std::is_same_v<Field, Matrix4x4Field>)
            return &InlineValueCommand<T, Vector4Field>;
        else if constexpr (kIsStreamed<T> && std::is_same_v<Field, LayerMaskField>)
            return &ScalarCommand<T, uint32_t>;
        else
            return &InlineValueCommand<T, Field>;
    }
};

template<class T, class Element>
SerializationCommandFunction ElementFor()
{
    if constexpr (kIsRemap<T> && !std::is_same_v<Element, ReferenceElement> && !std::is_same_v<Element, GUIStyleElement>)
        return &DoNothingCommand;
    else
        return &ArrayElementCommand<T, Element>;
}

template<class T, class Named, class Streamed>
struct ElementScalar
{
    static SerializationCommandFunction Get()
    {
        if constexpr (kIsStreamed<T>)
            return ElementFor<T, PlainElement<ScalarField<Streamed>>>();
        else
            return ElementFor<T, PlainElement<ScalarField<Named>>>();
    }
};

template<class T, class Field>
struct ElementInline
{
    static SerializationCommandFunction Get() { return ElementFor<T, PlainElement<Field>>(); }
};

template<class T, class Field>
struct FieldWrapper
{
    static SerializationCommandFunction Get()
    {
        if constexpr (kIsRemap<T> && !std::is_same_v<Field, GUIStyleField>)
            return &DoNothingCommand;
        else
            return &WrapperValueCommand<T, Field>;
    }
};

template<class T, class Field>
struct ElementWrapper
{
    static SerializationCommandFunction Get() { return ElementFor<T, WrapperElement<Field>>(); }
};

// Single fields and array elements choose by the same tests in the same order; Scalar, Inline and
// Wrapper make the command of the chosen row, string and reference those of strings and references.
// Bool is a byte everywhere but in a single JSON field, which is true or false.
template<class T, template<class, class, class> class Scalar, template<class, class> class Inline, template<class, class> class Wrapper,
         class Bool>
struct CommandChoice
{
    // A null result means that the type is neither a scalar nor a string, and Choose goes on to
    // its class tests. The boolean and char rows also add to metaFlags, so the arguments must be
    // filled in before the choice and appended after it.
    static SerializationCommandFunction ByTypeCode(int typeCode, uint32_t& metaFlags, SerializationCommandFunction string)
    {
        // The swapped reader reads a float like any 4-byte value.
        typedef std::conditional_t<kIsSwappedRead<T>, uint32_t, float> StreamedFloat;
        switch (typeCode)
        {
            case kScriptingTypeBoolean: metaFlags |= kScriptBoolMetaFlag; return Scalar<T, Bool, uint8_t>::Get();
            case kScriptingTypeUInt8: return Scalar<T, uint8_t, uint8_t>::Get();
            case kScriptingTypeInt8: return Scalar<T, int8_t, int8_t>::Get();
            case kScriptingTypeChar: metaFlags |= kScriptCharMetaFlag; return Scalar<T, uint16_t, uint16_t>::Get();
            case kScriptingTypeUInt16: return Scalar<T, uint16_t, uint16_t>::Get();
            case kScriptingTypeInt16: return Scalar<T, int16_t, int16_t>::Get();
            case kScriptingTypeInt32: return Scalar<T, int32_t, uint32_t>::Get();
            case kScriptingTypeUInt32: return Scalar<T, uint32_t, uint32_t>::Get();
            case kScriptingTypeInt64: return Scalar<T, int64_t, uint64_t>::Get();
            case kScriptingTypeUInt64: return Scalar<T, uint64_t, uint64_t>::Get();
            case kScriptingTypeFloat: return Scalar<T, float, StreamedFloat>::Get();
            case kScriptingTypeDouble: return Scalar<T, double, double>::Get();
            case kScriptingTypeString: return string;
            default: return nullptr;
        }
    }

    static SerializationCommandFunction ByEngineClass(ScriptingClassPtr klass, const CoreScriptingClasses& core)
    {
        // Must come before the comparisons: a null klass would equal a core class that is itself
        // null and pick that row.
        if (klass == nullptr)
            return nullptr;
        if (klass == core.vector3) return Inline<T, Vector3Field>::Get();
        if (klass == core.vector2) return Inline<T, Vector2Field>::Get();
        if (klass == core.vector4) return Inline<T, Vector4Field>::Get();
        if (klass == core.rect) return Inline<T, RectField>::Get();
        if (klass == core.quaternion) return Inline<T, QuaternionField>::Get();
        if (klass == core.matrix4x4) return Inline<T, Matrix4x4Field>::Get();
        if (klass == core.bounds) return Inline<T, BoundsField>::Get();
        if (klass == core.color) return Inline<T, ColorField>::Get();
        if (klass == core.color32) return Inline<T, Color32Field>::Get();
        if (klass == core.layerMask) return Inline<T, LayerMaskField>::Get();
        return nullptr;
    }

    // field names the field for the unsupported-enum message.
    static SerializationCommandFunction Choose(ScriptingClassPtr klass, int typeCode, ScriptingFieldPtr field,
                                               const CoreScriptingClasses& core, SerializationCommandArgs& args,
                                               SerializationCommandFunction string, SerializationCommandFunction reference,
                                               bool& needsObjectReference)
    {
        // Cleared first because just the reference branch at the end sets it; callers use it to
        // drop commands under a references-only key.
        needsObjectReference = false;
        if (SerializationCommandFunction scalar = ByTypeCode(typeCode, args.metaFlags, string))
            return scalar;
        if (SerializationCommandFunction engine = ByEngineClass(klass, core))
            return engine;
        if (klass != nullptr && scripting_class_is_enum(klass))
        {
            // Enums are stored as their base type, and byte and int are supported. An enum over
            // short, for instance, logs the error and returns null; the callers then test for an
            // enum again so that it is not taken for a nested struct, and the field gets no
            // command.
            const int baseType = scripting_type_get_type(scripting_class_enum_basetype(klass));
            if (baseType == kScriptingTypeUInt8)
                return Scalar<T, uint8_t, uint8_t>::Get();
            if (baseType == kScriptingTypeInt32)
                return Scalar<T, int32_t, uint32_t>::Get();
            ErrorString(FormatUnsupportedEnumTypeError(field).c_str());
            return nullptr;
        }
        if (klass != nullptr && klass == core.animationCurve)
            return Wrapper<T, AnimationCurveField>::Get();
        if (klass != nullptr && klass == core.gradient)
            return Wrapper<T, GradientField>::Get();
        if (klass != nullptr && klass == core.rectOffset)
            return Wrapper<T, RectOffsetField>::Get();
        if (typeCode == kScriptingTypeClass && core.object != nullptr && scripting_class_is_subclass_of(klass, core.object))
        {
            needsObjectReference = true;
            return reference;
        }
        return nullptr;
    }
};

// Whether the class is the GUI module's style class (never without the module).
bool IsGUIStyleClass(ScriptingClassPtr klass)
{
    // Without the null test, a null klass would match when the GUI module has no style class to
    // offer.
    const ScriptingClassPtr guiStyle = GetGUIStyleScriptingClass();
    return guiStyle != nullptr && klass == guiStyle;
}

template<class T>
SerializationCommandFunction ChooseFieldCommand(const SerializedFieldInfo& info, SerializationCommandArgs& args, bool& needsObjectReference)
{
    SerializationCommandFunction string = nullptr;
    if constexpr (kIsRemap<T>)
        string = &DoNothingCommand;
    else
        string = &StringCommand<T>;
    // A field of the GUI module's style class is stored as a native style, which holds references.
    if (IsGUIStyleClass(info.fieldClass))
    {
        needsObjectReference = true;
        return FieldWrapper<T, GUIStyleField>::Get();
    }
    typedef std::conditional_t<kIsJSON<T>, bool, uint8_t> Bool;
    return CommandChoice<T, FieldScalar, FieldInline, FieldWrapper, Bool>::Choose(info.fieldClass, info.typeCode, info.field, *info.coreClasses, args,
                                                              string, &ObjectReferenceCommand<T>, needsObjectReference);
}

template<class T>
SerializationCommandFunction ChooseArrayElementCommand(const SerializedFieldInfo& element, SerializationCommandArgs& args,
                                                       bool& needsObjectReference)
{
    typedef std::conditional_t<kIsJSON<T>, JSONReferenceElement, ReferenceElement> Reference;
    if (IsGUIStyleClass(element.elementClass))
    {
        needsObjectReference = true;
        return ElementFor<T, GUIStyleElement>();
    }
    return CommandChoice<T, ElementScalar, ElementInline, ElementWrapper, uint8_t>::Choose(
        element.elementClass, element.elementTypeCode, element.field, *element.coreClasses, args, ElementFor<T, StringElement>(),
        ElementFor<T, Reference>(), needsObjectReference);
}

// Declared ahead because the emitters are mutually recursive: EmitClass calls EmitField, which can
// reach the nested emitters, and these call EmitClass for the field's or element's class.
template<class T>
void EmitClass(const CommandBuildContext& context, SerializationCommandList& list, bool isBaseClass);

// Emits a call to the class's own implementation of an interface method. The implementation is
// looked up on a temporary instance, as the virtual lookup takes an object; a class without the
// interface or without an implementation gets no command. The command goes into the list whatever
// the transfer kind, and the skip values decide at run time whether the call is made.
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

// The nested list is built first, because its length goes into the command that precedes it.
// Deeper levels are already flattened by then and are counted too: without callbacks, a struct
// holding an int and an inner struct of two ints yields 1 + 1 + 2 = 4 nested commands, so
// nestedCount is 4 and the whole field takes five places in the list.
template<class T>
void EmitNestedClassCommands(const SerializedFieldInfo& info, SerializationCommandList& list)
{
    if (!IsSerializableUserClass(info.fieldClass))
        return;
    SerializationCommandList nested;
    nested.depthWarningGiven = list.depthWarningGiven;
    const CommandBuildContext context{info.fieldClass, info.fieldClass, &GetCoreScriptingClasses(), info.depth + 1, info.key};
    EmitClass<T>(context, nested, false);
    // An empty class is dropped for a references-only key but keeps its command, with a
    // nestedCount of 0, for the others. Serialization callbacks count as content: a class of plain
    // ints that implements the callback interface stays in the list even for the remapper.
    if (info.key.referencesOnly && nested.commands.empty())
        return;
    SerializationCommand command{&NestedClassCommand<T>, MakeFieldCommandArgs(info)};
    command.args.nestedCount = int32_t(nested.commands.size());
    list.Append(command);
    AppendCommands(list, nested);
    list.depthWarningGiven = list.depthWarningGiven || nested.depthWarningGiven;
}

// Completes the command that EmitArrayField prepared and appends it ahead of the element's
// commands. nestedCount is the length of one element's list, whatever the size of the array at run
// time.
template<class T>
void EmitNestedClassArrayCommands(const SerializedFieldInfo& element, SerializationCommand& arrayCommand, SerializationCommandList& list)
{
    if (!IsSerializableUserClass(element.elementClass))
        return;
    SerializationCommandList nested;
    // Depth is passed on as it is, since EmitArrayField has already added one: a struct belonging
    // to a field at depth 0 is emitted at depth 1 either way, alone or as an element.
    const CommandBuildContext context{element.elementClass, element.elementClass, &GetCoreScriptingClasses(), element.depth, element.key};
    EmitClass<T>(context, nested, false);
    if (element.key.referencesOnly && nested.commands.empty())
        return;
    arrayCommand.args.elementHandler = &NestedClassArrayCommand<T>;
    arrayCommand.args.nestedCount = int32_t(nested.commands.size());
    arrayCommand.args.elementTypeName = scripting_class_get_name(element.elementClass);
    list.Append(arrayCommand);
    AppendCommands(list, nested);
}

template<class T>
void EmitArrayField(const SerializedFieldInfo& info, SerializationCommandList& list)
{
    SerializedFieldInfo element = info;
    element.depth = info.depth + 1;
    element.elementClass = GetArrayOrListElementClass(info.fieldClass);
    if (element.elementClass == nullptr)
        return;
    element.elementTypeCode = scripting_type_get_type(scripting_class_get_type(element.elementClass));
    SerializationCommand command{&ArrayCommand<T>, MakeElementCommandArgs(element)};
    bool needsObjectReference = false;
    SerializationCommandFunction handler = ChooseArrayElementCommand<T>(element, command.args, needsObjectReference);
    if (handler != nullptr)
    {
        // A string array under a references-only key ends here: its handler is not null, so it
        // does not reach the nested path either.
        if (info.key.referencesOnly && !needsObjectReference)
            return;
        command.args.elementHandler = handler;
        list.Append(command);
    }
    else if ((element.elementTypeCode == kScriptingTypeValueType || element.elementTypeCode == kScriptingTypeClass) &&
             !scripting_class_is_enum(element.elementClass))
        EmitNestedClassArrayCommands<T>(element, command, list);
}

template<class T>
void EmitField(const SerializedFieldInfo& info, SerializationCommandList& list)
{
    if (IsArrayOrListClass(info.fieldClass))
    {
        EmitArrayField<T>(info, list);
        return;
    }
    SerializationCommandArgs args = MakeFieldCommandArgs(info);
    bool needsObjectReference = false;
    SerializationCommandFunction function = ChooseFieldCommand<T>(info, args, needsObjectReference);
    if (function != nullptr)
    {
        // With a references-only key an int field gets DoNothingCommand and no object reference,
        // so nothing is appended; a field of an engine object class passes.
        if (info.key.referencesOnly && !needsObjectReference)
            return;
        list.Append(SerializationCommand{function, args});
    }
    else if ((info.typeCode == kScriptingTypeValueType || info.typeCode == kScriptingTypeClass) && !scripting_class_is_enum(info.fieldClass))
        EmitNestedClassCommands<T>(info, list);
}

// Emits one class level, parents first. For B derived from A derived from MonoBehaviour, the list
// is B's before-serialize call, A's fields, B's fields and B's after-deserialize call. Streamed
// scalars are transferred without names, so this order is also the layout of the data, and readers
// and writers must emit the same one.
template<class T>
void EmitClass(const CommandBuildContext& context, SerializationCommandList& list, bool isBaseClass)
{
    const CoreScriptingClasses& core = *context.coreClasses;
    // The callbacks belong to the whole object, so base levels leave them out; otherwise a class
    // with one script base could be called twice. The values 1, 0 make readers skip this call, and
    // 0, 1 below make writers skip the other.
    if (!isBaseClass)
        EmitSerializationCallbackCommand<T>(context.klass, core.iSerializationCallbackReceiver, core.onBeforeSerialize, list, 1, 0);

    ScriptingClassPtr parent = scripting_class_get_parent(context.klass);
    // The walk up ends below the three engine base classes or at a class without a parent. Just
    // klass changes on the way; depth and key stay those of the derived class, since inheritance
    // is not nesting.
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
    // The longest result is 6 characters of prefix, 120 of the name and the closing bracket, 127
    // in all, which with the terminator fills the 128 bytes. The text lives in the caller's buffer
    // and lasts as long as that does.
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

// For an int array, fieldClass, typeName and offset still describe the array field, while the two
// element values describe int.
SerializationCommandArgs MakeElementCommandArgs(const SerializedFieldInfo& elementInfo)
{
    SerializationCommandArgs args = MakeFieldCommandArgs(elementInfo);
    args.elementClass = elementInfo.elementClass;
    args.elementTypeCode = elementInfo.elementTypeCode;
    return args;
}

void EmitSerializationCommandsForClass(const CommandBuildContext& context, SerializationCommandList& list, bool isBaseClass)
{
    // Binds the run-time kind to a transfer type; both byte orders of the streamed read use one
    // template with a different argument. A kind without a case leaves the list as it was.
    switch (context.key.kindCode)
    {
        case kCommandKindStreamedRead: EmitClass<StreamedBinaryRead<0>>(context, list, isBaseClass); break;
        case kCommandKindStreamedReadSwapped: EmitClass<StreamedBinaryRead<1>>(context, list, isBaseClass); break;
        case kCommandKindStreamedWrite: EmitClass<StreamedBinaryWrite<0>>(context, list, isBaseClass); break;
        case kCommandKindSafeRead: EmitClass<SafeBinaryRead>(context, list, isBaseClass); break;
        case kCommandKindTypeTree: EmitClass<ProxyTransfer>(context, list, isBaseClass); break;
        case kCommandKindRemap: EmitClass<RemapPPtrTransfer>(context, list, isBaseClass); break;
        case kCommandKindJsonWrite: EmitClass<JSONWrite>(context, list, isBaseClass); break;
        case kCommandKindJsonRead: EmitClass<JSONRead>(context, list, isBaseClass); break;
        default: break;
    }
}
