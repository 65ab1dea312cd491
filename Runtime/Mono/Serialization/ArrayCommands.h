#pragma once

// Array and list fields of script objects: the array command of every kind, which resolves the
// field into a ManagedArrayRef, runs the field's element handler and stores the result back, and
// the element handlers, one per element type and transfer kind. Engine-typed, string and
// reference elements go through a temporary native vector transferred as the native vector
// transfer transfers it, so the stored form equals that of a native vector member; arrays of
// serializable classes and structs run the element class's commands over each element. Stored
// element counts are checked against the bytes left before anything is allocated.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/Serialization/EngineValueFields.h"
#include "Runtime/Mono/Serialization/WrapperValueCommands.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/StoredArrayCount.h"

#include <cstring>
#include <vector>

// A scalar element: its native value and serialized type name.
template<class V>
struct ScalarField
{
    typedef V Native;
    static const char* Name() { return SerializeTraits<V>::GetTypeString(); }
    static constexpr int kVersion = 0;
};

// Elements stored inline in the managed array with their native layout.
template<class Field>
struct PlainElement
{
    typedef typename Field::Native Native;
    static constexpr bool kSmall = sizeof(Native) < 4;
    static const char* Name(ScriptingClassPtr) { return Field::Name(); }
    static void ToNative(ScriptingArrayPtr array, size_t i, Native& value)
    {
        std::memcpy(&value, scripting_array_element_ptr(array, i, sizeof(Native)), sizeof(Native));
    }
    static void FromNative(ScriptingArrayPtr array, size_t i, const Native& value, ScriptingClassPtr, uint32_t)
    {
        std::memcpy(scripting_array_element_ptr(array, i, sizeof(Native)), &value, sizeof(Native));
    }
    template<class T>
    static void Declare(T& transfer)
    {
        Native declared = Native();
        if constexpr (std::is_arithmetic_v<Native>)
            transfer.TransferBasicData(declared);
        else
        {
            if constexpr (Field::kVersion != 0)
                transfer.SetVersion(Field::kVersion);
            declared.Transfer(transfer);
        }
    }
};

// Managed strings, engine strings (UTF-8) in the vector.
struct StringElement
{
    typedef TolvaStr Native;
    static constexpr bool kSmall = false;
    static const char* Name(ScriptingClassPtr) { return "string"; }
    static void ToNative(ScriptingArrayPtr array, size_t i, Native& value)
    {
        value = scripting_cpp_string_for(reinterpret_cast<ScriptingStringPtr>(Scripting::GetScriptingArrayElement(array, i)));
    }
    static void FromNative(ScriptingArrayPtr array, size_t i, const Native& value, ScriptingClassPtr, uint32_t)
    {
        Scripting::SetScriptingArrayElement(array, i, reinterpret_cast<ScriptingObjectPtr>(scripting_string_new(value.c_str(), unsigned(value.size()))));
    }
    template<class T>
    static void Declare(T& transfer)
    {
        TolvaStr declared;
        SerializeTraits<TolvaStr>::Transfer(declared, transfer);
    }
};

// References to engine objects, instance IDs in the vector.
struct ReferenceElement
{
    typedef PPtr<Object> Native;
    static constexpr bool kSmall = false;
    static const char* Name(ScriptingClassPtr) { return nullptr; }
    static void ToNative(ScriptingArrayPtr array, size_t i, Native& value)
    {
        value.SetInstanceID(Scripting::GetInstanceIDFromScriptingWrapper(Scripting::GetScriptingArrayElement(array, i)));
    }
    static void FromNative(ScriptingArrayPtr array, size_t i, const Native& value, ScriptingClassPtr, uint32_t flags)
    {
        Scripting::SetScriptingArrayElement(array, i, Scripting::GetScriptingWrapperForTransfer(value.GetInstanceID(), flags));
    }
    template<class T>
    static void Declare(T& transfer)
    {
        int32_t declared = 0;
        transfer.TransferPPtr(declared);
    }
};

// Elements that are wrapper objects of engine values: the vector holds copies of their values; a
// null element reads as the default value and is replaced by a new object when written to.
template<class Field>
struct WrapperElement
{
    typedef typename Field::Native Native;
    static constexpr bool kSmall = false;
    static const char* Name(ScriptingClassPtr) { return Field::Name(); }
    static void ToNative(ScriptingArrayPtr array, size_t i, Native& value)
    {
        if (const Native* native = GetWrappedNativeValue<Native>(Scripting::GetScriptingArrayElement(array, i)))
            value = *native;
    }
    static void FromNative(ScriptingArrayPtr array, size_t i, const Native& value, ScriptingClassPtr elementClass, uint32_t)
    {
        ScriptingObjectPtr element = Scripting::GetScriptingArrayElement(array, i);
        if (element == nullptr)
        {
            element = CreateDefaultConstructedObject(elementClass);
            Scripting::SetScriptingArrayElement(array, i, element);
        }
        if (Native* native = GetWrappedNativeValue<Native>(element))
            *native = value;
    }
    template<class T>
    static void Declare(T& transfer)
    {
        Native declared;
        declared.Transfer(transfer);
    }
};

// References read from or written to JSON: instance IDs in file-reference form, resolved only to
// objects already in memory of the element class.
struct JSONReferenceElement
{
    typedef JSONFileReference Native;
    static constexpr bool kSmall = false;
    static const char* Name(ScriptingClassPtr) { return nullptr; }
    static void ToNative(ScriptingArrayPtr array, size_t i, Native& value)
    {
        value.instanceID = Scripting::GetInstanceIDFromScriptingWrapper(Scripting::GetScriptingArrayElement(array, i));
    }
    static void FromNative(ScriptingArrayPtr array, size_t i, const Native& value, ScriptingClassPtr elementClass, uint32_t)
    {
        Scripting::SetScriptingArrayElement(array, i, Scripting::GetScriptingWrapperForJSONReference(value.instanceID, elementClass));
    }
};

typedef WrapperElement<GUIStyleField> GUIStyleElement;

// Once a reader or the remapper stored an array of styles, every element, in index order, hears
// that its native style was replaced. Other element types need nothing.
template<class Element>
void AfterElementsStored(const ManagedArrayRef& ref)
{
    if constexpr (std::is_same_v<Element, GUIStyleElement>)
    {
        for (int32_t i = 0; ref.array != nullptr && i < ref.count; ++i)
            InvokeGUIStyleAfterDeserialize(Scripting::GetScriptingArrayElement(ref.array, size_t(i)));
    }
}

template<class Element>
void ManagedArrayToVector(const ManagedArrayRef& ref, std::vector<typename Element::Native>& vector)
{
    vector.clear();
    vector.resize(ref.count > 0 ? size_t(ref.count) : 0);
    for (size_t i = 0; i < vector.size(); ++i)
        Element::ToNative(ref.array, i, vector[i]);
}

// A new managed array of the class with count elements.
ScriptingArrayPtr NewManagedArray(ScriptingClassPtr elementClass, size_t count);

template<class Element>
void VectorToManagedArray(const std::vector<typename Element::Native>& vector, ManagedArrayRef& ref, ScriptingClassPtr elementClass,
                          uint32_t flags)
{
    if (ref.array == nullptr || int64_t(vector.size()) != int64_t(ref.count))
        ref = ManagedArrayRef{NewManagedArray(elementClass, vector.size()), int32_t(vector.size())};
    if (ref.array == nullptr)
        return;
    for (size_t i = 0; i < vector.size(); ++i)
        Element::FromNative(ref.array, i, vector[i], elementClass, flags);
}

// The handler of one element type under one transfer kind.
template<class T, class Element>
void ArrayElementCommand(const SerializationCommandArgs& args, CommandContext& context)
{
    typedef typename Element::Native Native;
    T& transfer = TransferOf<T>(context);
    ManagedArrayRef& ref = *context.array;
    std::vector<Native> vector;
    if constexpr (kIsStreamedWrite<T>)
    {
        ManagedArrayToVector<Element>(ref, vector);
        transfer.TransferSTLStyleArray(vector);
        if constexpr (Element::kSmall)
            transfer.Align();
    }
    else if constexpr (kIsJSONWrite<T>)
    {
        ManagedArrayToVector<Element>(ref, vector);
        transfer.Transfer(vector, args.name, TransferMetaFlags(args.metaFlags));
    }
    else if constexpr (kIsJSONRead<T>)
    {
        transfer.Transfer(vector, args.name, TransferMetaFlags(args.metaFlags));
        if (!transfer.DidReadLastProperty())
            return;
        if constexpr (std::is_same_v<Element, GUIStyleElement>)
        {
            for (GUIStyle& style : vector)
                KeepOnlyLoadedStyleReferences(style);
        }
        VectorToManagedArray<Element>(vector, ref, args.elementClass, transfer.GetFlags());
        AfterElementsStored<Element>(ref);
    }
    else if constexpr (kIsStreamedRead<T>)
    {
        transfer.TransferSTLStyleArray(vector);
        if constexpr (Element::kSmall)
            transfer.Align();
        VectorToManagedArray<Element>(vector, ref, args.elementClass, transfer.GetFlags());
        AfterElementsStored<Element>(ref);
    }
    else if constexpr (kIsSafeRead<T>)
    {
        ConversionFunction converter = nullptr;
        const int found = transfer.BeginTransfer(args.name, "vector", &converter, true);
        if (found == SafeBinaryRead::kNotFound)
            return;
        if (found > 0)
            transfer.TransferSTLStyleArray(vector);
        else if (converter != nullptr)
            converter(&vector, transfer);
        transfer.EndTransfer();
        if (!transfer.DidReadLastProperty())
            return;
        VectorToManagedArray<Element>(vector, ref, args.elementClass, transfer.GetFlags());
        AfterElementsStored<Element>(ref);
    }
    else if constexpr (kIsTypeTree<T>)
    {
        char buffer[128];
        const char* elementName = Element::Name(args.elementClass);
        if (elementName == nullptr)
            elementName = MakePPtrTypeName(&buffer, args.elementClass);
        int32_t size = 0;
        transfer.BeginTransfer(args.name, "vector", &vector, TransferMetaFlags(args.metaFlags));
        transfer.BeginArrayTransfer("Array", "Array", size, kNoTransferFlags);
        transfer.BeginTransfer("data", elementName, nullptr, kNoTransferFlags);
        Element::Declare(transfer);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
        if constexpr (Element::kSmall)
            transfer.Align();
    }
    else if constexpr (kIsRemap<T> && (std::is_same_v<Element, ReferenceElement> || std::is_same_v<Element, GUIStyleElement>))
    {
        // References pass through the remapper one by one; styles pass their backgrounds and
        // font. Null style elements come back as default styles.
        ManagedArrayToVector<Element>(ref, vector);
        if (args.metaFlags != 0)
            transfer.PushMetaFlag(TransferMetaFlags(args.metaFlags));
        for (Native& element : vector)
            element.Transfer(transfer);
        if (args.metaFlags != 0)
            transfer.PopMetaFlag();
        VectorToManagedArray<Element>(vector, ref, args.elementClass, transfer.GetFlags());
        AfterElementsStored<Element>(ref);
    }
}

// Reads a stored count of elements of at least minimumSize bytes each; -1 (and the rest of the
// data refused) when it cannot fit in what is left.
template<class T>
int32_t ReadBoundedCount(T& transfer, size_t minimumSize)
{
    int32_t count = 0;
    transfer.TransferBasicData(count);
    if (!CheckStoredArrayCount(count, minimumSize, transfer.GetCachedReader().GetBytesLeft()))
    {
        transfer.GetCachedReader().RefuseRemainingData();
        return -1;
    }
    return count;
}

// The target of element index of an array of a serializable class or struct: the struct inline
// in the array, or the element object (a new default-constructed one stored for a null element).
TransferTarget GetArrayElementTarget(ScriptingArrayPtr array, size_t index, ScriptingClassPtr elementClass);

// The elements of an array of a serializable class as the JSON reader fills a container: sizing
// it to the JSON array's length makes a new managed array unless the length is the current one,
// and every element is then a run of the element class's commands over that element.
class ManagedElementRange
{
public:
    typedef NestedCommandRun value_type;

    ManagedElementRange(ManagedArrayRef& ref, ScriptingClassPtr elementClass, const CommandCursor& elements)
        : m_Ref(ref), m_ElementClass(elementClass), m_Elements(elements) {}

    void resize(size_t count);
    void clear()                                    { resize(0); }
    size_t size() const                             { return m_Runs.size(); }
    NestedCommandRun& operator[](size_t index)      { return m_Runs[index]; }
    std::vector<NestedCommandRun>::iterator begin() { return m_Runs.begin(); }
    std::vector<NestedCommandRun>::iterator end()   { return m_Runs.end(); }

private:
    ManagedArrayRef&              m_Ref;
    ScriptingClassPtr             m_ElementClass;
    CommandCursor                 m_Elements;
    std::vector<NestedCommandRun> m_Runs;
};

template<>
struct SerializeTraits<ManagedElementRange> : SerializeContainerTraits<ManagedElementRange, NestedCommandRun>
{
    static const char* GetTypeString() { return "vector"; }
    static constexpr bool kContiguous = true;
};

// Arrays and lists of serializable classes and structs: the element class's commands follow the
// array command and run over each element.
template<class T>
void NestedClassArrayCommand(const SerializationCommandArgs& args, CommandContext& context)
{
    T& transfer = TransferOf<T>(context);
    ManagedArrayRef& ref = *context.array;
    const CommandCursor elements = TakeNestedCommands(args, context);
    ScriptingClassPtr klass = args.elementClass;

    auto runElement = [&](int32_t index) {
        CommandCursor cursor = elements;
        RunSerializationCommands(cursor, &transfer, GetArrayElementTarget(ref.array, size_t(index), klass));
    };
    auto resize = [&](int32_t count) {
        if (count != ref.count || ref.array == nullptr)
            ref = ManagedArrayRef{NewManagedArray(klass, size_t(count)), count};
    };

    if constexpr (kIsJSONWrite<T>)
    {
        std::vector<NestedCommandRun> runs;
        for (int32_t i = 0; i < ref.count; ++i)
            runs.push_back(NestedCommandRun{elements, GetArrayElementTarget(ref.array, size_t(i), klass)});
        transfer.Transfer(runs, args.name, TransferMetaFlags(args.metaFlags));
    }
    else if constexpr (kIsJSONRead<T>)
    {
        ManagedElementRange range(ref, klass, elements);
        transfer.Transfer(range, args.name, TransferMetaFlags(args.metaFlags));
    }
    else if constexpr (kIsStreamedWrite<T>)
    {
        const int32_t count = ref.count > 0 ? ref.count : 0;
        transfer.TransferBasicData(count);
        for (int32_t i = 0; i < count; ++i)
            runElement(i);
    }
    else if constexpr (kIsStreamedRead<T>)
    {
        const int32_t count = ReadBoundedCount(transfer, 1);
        if (count < 0)
            return;
        resize(count);
        for (int32_t i = 0; i < count && ref.array != nullptr; ++i)
            runElement(i);
    }
    else if constexpr (kIsRemap<T>)
    {
        if (args.metaFlags != 0)
            transfer.PushMetaFlag(TransferMetaFlags(args.metaFlags));
        for (int32_t i = 0; i < ref.count; ++i)
            runElement(i);
        if (args.metaFlags != 0)
            transfer.PopMetaFlag();
    }
    else if constexpr (kIsSafeRead<T>)
    {
        const char* elementName = klass != nullptr ? args.elementTypeName : "Generic Mono";
        if (transfer.BeginTransfer(args.name, elementName, nullptr, true) == SafeBinaryRead::kNotFound)
            return;
        int32_t count = 0;
        if (transfer.BeginArrayTransfer("Array", "Array", count))
        {
            if (CheckStoredArrayCount(count, 1, transfer.GetCachedReader().GetBytesLeft()))
            {
                resize(count);
                for (int32_t i = 0; i < count && ref.array != nullptr; ++i)
                {
                    ConversionFunction converter = nullptr;
                    const int found = transfer.BeginTransfer("data", elementName, &converter, true);
                    if (found == SafeBinaryRead::kNotFound)
                        continue;
                    if (found > 0)
                        runElement(i);
                    transfer.EndTransfer();
                }
            }
            else
                transfer.GetCachedReader().RefuseRemainingData();
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
    }
    else if constexpr (kIsTypeTree<T>)
    {
        int32_t size = 0;
        transfer.BeginTransfer(args.name, args.elementTypeName, &ref, TransferMetaFlags(args.metaFlags));
        transfer.BeginArrayTransfer("Array", "Array", size, kNoTransferFlags);
        transfer.BeginTransfer("data", "Generic Mono", nullptr, kNoTransferFlags);
        CommandCursor cursor = elements;
        RunSerializationCommands(cursor, &transfer, TransferTarget{1, nullptr, nullptr});
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
}

// The command of an array or list field: resolves the field, runs its element handler, stores the
// result back as the kind does.
template<class T>
void ArrayCommand(const SerializationCommandArgs& args, CommandContext& context)
{
    T& transfer = TransferOf<T>(context);
    ManagedArrayRef ref{nullptr, -1};
    const bool hasObject = context.target.base != nullptr;
    ScriptingArrayOrListField accessor(hasObject ? context.target : TransferTarget{1, nullptr, nullptr}, args.field);
    if (hasObject)
        ref = accessor.GetArrayAndCount();
    if constexpr (kIsWriter<T> || kIsRemap<T>)
    {
        if (ref.array == nullptr)
            ref = ManagedArrayRef{NewManagedArray(args.elementClass, 0), 0};
    }
    ManagedArrayRef* previous = context.array;
    context.array = &ref;
    args.elementHandler(args, context);
    context.array = previous;

    bool store = false;
    if constexpr (kIsReader<T>)
        store = ref.count != -1;
    else if constexpr (kIsRemap<T>)
        store = transfer.IsReadingPPtr() && ref.count != -1;
    (void)transfer;
    if (store && hasObject)
        accessor.SetArrayAndCount(ref);
}
