// Array and list fields and engine values held by wrapper classes in script objects: their
// stored forms, how readers size and replace arrays, lists seen through their item arrays, arrays
// of serializable classes, safe reads of absent fields and stored counts that cannot fit.

#include "Runtime/Mono/Serialization/WrapperValueCommands.h"
#include "Runtime/Mono/TestFixtures/ScriptSerializationFixture.h"

namespace
{
// Helpers that build managed arrays and lists element by element and put them in fields by name,
// so that a test controls lengths, capacities and null elements exactly.
class ScriptSerializationArrayTest : public ScriptSerializationTest
{
protected:
    static MonoClass* ElementClassOf(const char* className, const char* fieldName)
    {
        MonoClassField* field = scripting_class_get_field_from_name(TestClass(className), fieldName);
        return GetArrayOrListElementClass(scripting_class_from_type(scripting_field_get_type(field)));
    }
    // The element size comes from the class: the value's own size for a value type, the size of a
    // pointer for a reference type. New elements are zero or null.
    static MonoArray* NewArray(MonoClass* elementClass, size_t count)
    {
        return scripting_array_new(elementClass, size_t(scripting_class_array_element_size(elementClass)), count);
    }
    static void SetArray(MonoObject* object, const char* name, MonoArray* array)
    {
        StoreManagedReference(&Field<MonoObject*>(object, name), reinterpret_cast<MonoObject*>(array));
    }
    // The cast is not checked, so the field named must be an array. A list field holds a list
    // object, whose array has to be taken from its _items.
    static MonoArray* GetArray(MonoObject* object, const char* name)
    {
        return reinterpret_cast<MonoArray*>(Field<MonoObject*>(object, name));
    }
    // V must have the size of the managed element, for example uint8_t for a byte array or
    // Vector3f for Vector3, because sizeof(V) sets the step between elements. References are
    // stored with SetScriptingArrayElement instead.
    template<class V>
    static V& Element(MonoArray* array, size_t index)
    {
        return *static_cast<V*>(scripting_array_element_ptr(array, index, sizeof(V)));
    }
    // A list with the given items and a larger capacity.
    static MonoObject* NewIntList(const char* className, const char* fieldName, std::initializer_list<int32_t> items, size_t capacity)
    {
        // The list's class is taken from the field's declared type, which saves naming the generic
        // instance.
        MonoClassField* field = scripting_class_get_field_from_name(TestClass(className), fieldName);
        MonoObject* list = NewObjectOf(scripting_class_from_type(scripting_field_get_type(field)));
        // The capacity must be at least the number of items, since the loop below stores them by
        // index. The slots beyond them stay 0.
        MonoArray* array = NewArray(mono_get_int32_class(), capacity);
        size_t i = 0;
        for (int32_t item : items)
            Element<int32_t>(array, i++) = item;
        // The list's own fields are set directly. _size is the number of items in use, and it may
        // be smaller than the length of _items.
        StoreManagedReference(&Field<MonoObject*>(list, "_items"), reinterpret_cast<MonoObject*>(array));
        Field<int32_t>(list, "_size") = int32_t(items.size());
        return list;
    }
    // Allocates and then runs the default constructor, for classes that are not script components.
    static MonoObject* NewObjectOf(MonoClass* klass)
    {
        MonoObject* object = scripting_object_new(klass);
        Scripting::RunDefaultConstructorLogged(object);
        return object;
    }
};
}

// Compares the stream byte for byte with a hand-made one and then reads it back, so that writer
// and reader cannot agree on a wrong layout unnoticed.
TEST_F(ScriptSerializationArrayTest, SmallElementArraysArePaddedAndOthersAreNot)
{
    MonoObject* object = NewScript("ByteArrayScript");
    MonoArray* bytes = NewArray(mono_get_byte_class(), 5);
    for (int i = 0; i < 5; ++i)
        Element<uint8_t>(bytes, i) = uint8_t(i + 1);
    SetArray(object, "bytes", bytes);
    MonoArray* shorts = NewArray(mono_get_int16_class(), 3);
    // Only the first short is set. It shows as FF FF in the stream, and the other two as zeros.
    Element<int16_t>(shorts, 0) = -1;
    SetArray(object, "shorts", shorts);
    MonoArray* ints = NewArray(mono_get_int32_class(), 1);
    Element<int32_t>(ints, 0) = 77;
    SetArray(object, "ints", ints);
    // This field follows the arrays, so a missing or extra padding byte before it would show up as
    // a wrong value here.
    Field<int32_t>(object, "after") = 9;

    const dynamic_array<uint8_t> stream = Write(object);
    // Each array is a four-byte count and its elements, padded to a multiple of four: 4 + 5 + 3 =
    // 12 bytes, then 4 + 6 + 2 = 12. The ints need no padding and take 4 + 4 = 8. With the last
    // field that makes 36.
    const uint8_t expected[] = {5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0,
                                3, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0,
                                1, 0, 0, 0, 77, 0, 0, 0,
                                9, 0, 0, 0};
    // The sizes must match before the bytes are compared, or memcmp could run past the end of the
    // stream.
    ASSERT_EQ(sizeof(expected), stream.size());
    EXPECT_EQ(0, std::memcmp(expected, stream.data(), sizeof(expected)));

    MonoObject* read = NewScript("ByteArrayScript");
    // Read returns how far it got in the stream, so equality means that it used up exactly what
    // was written.
    EXPECT_EQ(stream.size(), Read(stream, read));
    ASSERT_EQ(5u, scripting_array_length_safe(GetArray(read, "bytes")));
    EXPECT_EQ(5, Element<uint8_t>(GetArray(read, "bytes"), 4));
    EXPECT_EQ(-1, Element<int16_t>(GetArray(read, "shorts"), 0));
    EXPECT_EQ(77, Element<int32_t>(GetArray(read, "ints"), 0));
    EXPECT_EQ(9, Field<int32_t>(read, "after"));
}

TEST_F(ScriptSerializationArrayTest, NullArraysWriteNoElementsAndStayNull)
{
    MonoObject* object = NewScript("ByteArrayScript");
    const dynamic_array<uint8_t> stream = Write(object);
    // Three counts of 0 and the int after them: 3 * 4 + 4 = 16 bytes. A null array is therefore
    // stored just like an empty one.
    ASSERT_EQ(16u, stream.size());
    EXPECT_EQ(nullptr, GetArray(object, "bytes"));
    EXPECT_EQ(nullptr, GetArray(object, "ints"));
}

TEST_F(ScriptSerializationArrayTest, ReadersKeepAnArrayOfTheStoredLengthAndReplaceOthers)
{
    MonoObject* source = NewScript("ArrayFieldsScript");
    // The values 10 to 14, so that each checked element tells which index it came from: 14 is
    // index 4 and 12 is index 2.
    MonoArray* five = NewArray(mono_get_int32_class(), 5);
    for (int i = 0; i < 5; ++i)
        Element<int32_t>(five, i) = 10 + i;
    SetArray(source, "ints", five);
    const dynamic_array<uint8_t> stream = Write(source);

    MonoObject* same = NewScript("ArrayFieldsScript");
    // The length equals the stored count of 5, so the reader fills this array and the field keeps
    // pointing to it. Other holders of the array would see the new values.
    MonoArray* existing = NewArray(mono_get_int32_class(), 5);
    SetArray(same, "ints", existing);
    Read(stream, same);
    EXPECT_EQ(existing, GetArray(same, "ints"));
    EXPECT_EQ(14, Element<int32_t>(existing, 4));

    MonoObject* other = NewScript("ArrayFieldsScript");
    // Four elements against a stored count of 5: the reader puts a new array in the field.
    MonoArray* four = NewArray(mono_get_int32_class(), 4);
    SetArray(other, "ints", four);
    Read(stream, other);
    ASSERT_NE(four, GetArray(other, "ints"));
    ASSERT_EQ(5u, scripting_array_length(GetArray(other, "ints")));
    EXPECT_EQ(12, Element<int32_t>(GetArray(other, "ints"), 2));
}

TEST_F(ScriptSerializationArrayTest, ListsTransferTheirSizeNotTheirCapacity)
{
    MonoObject* source = NewScript("ArrayFieldsScript");
    // Three items in a capacity of 8. The five spare slots must not reach the stream.
    StoreManagedReference(&Field<MonoObject*>(source, "intList"), NewIntList("ArrayFieldsScript", "intList", {4, 5, 6}, 8));
    const dynamic_array<uint8_t> stream = Write(source);

    MonoObject* read = NewScript("ArrayFieldsScript");
    // The field has to start as null, so that the list found after the read is one the reader
    // made.
    ASSERT_EQ(nullptr, Field<MonoObject*>(read, "intList"));
    Read(stream, read);
    MonoObject* list = Field<MonoObject*>(read, "intList");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(3, Field<int32_t>(list, "_size"));
    MonoArray* items = reinterpret_cast<MonoArray*>(Field<MonoObject*>(list, "_items"));
    // The new list's item array is exactly as long as the stored count, 3, with no spare capacity.
    ASSERT_EQ(3u, scripting_array_length(items));
    EXPECT_EQ(6, Element<int32_t>(items, 2));
}

TEST_F(ScriptSerializationArrayTest, StringsValuesAndClassesRoundTripInArraysAndLists)
{
    MonoObject* source = NewScript("ArrayFieldsScript");
    // The second name stays null. It is written as an empty string and reads back as "", so null
    // and empty strings are the same after a round trip.
    MonoArray* names = NewArray(mono_get_string_class(), 2);
    Scripting::SetScriptingArrayElement(names, 0, reinterpret_cast<MonoObject*>(scripting_string_new("one")));
    SetArray(source, "names", names);
    MonoArray* points = NewArray(EngineClass("Vector3"), 2);
    // Value types lie in the array itself and are set through their address, while strings and
    // class objects are stored as references.
    Element<Vector3f>(points, 1) = Vector3f(4, 5, 6);
    SetArray(source, "points", points);
    MonoArray* colors = NewArray(EngineClass("Color32"), 1);
    Element<ColorRGBA32>(colors, 0) = ColorRGBA32(9, 8, 7, 6);
    SetArray(source, "colors", colors);
    // Index 0 is left null on purpose: writing changes the source array there, not just the
    // stream.
    MonoArray* records = NewArray(TestClass("SerializedPoint"), 2);
    MonoObject* record = NewObjectOf(TestClass("SerializedPoint"));
    Field<int32_t>(record, "x") = 31;
    Scripting::SetScriptingArrayElement(records, 1, record);
    SetArray(source, "records", records);
    MonoArray* pairs = NewArray(TestClass("SerializedPair"), 1);
    SetArray(source, "pairs", pairs);

    const dynamic_array<uint8_t> stream = Write(source);
    // The writer replaced the null record by a default-constructed one.
    EXPECT_NE(nullptr, Scripting::GetScriptingArrayElement(records, 0));

    MonoObject* read = NewScript("ArrayFieldsScript");
    EXPECT_EQ(stream.size(), Read(stream, read));
    MonoArray* readNames = GetArray(read, "names");
    ASSERT_EQ(2u, scripting_array_length_safe(readNames));
    EXPECT_EQ("one", scripting_cpp_string_for(reinterpret_cast<MonoString*>(Scripting::GetScriptingArrayElement(readNames, 0))));
    EXPECT_EQ("", scripting_cpp_string_for(reinterpret_cast<MonoString*>(Scripting::GetScriptingArrayElement(readNames, 1))));
    EXPECT_EQ(Vector3f(4, 5, 6), Element<Vector3f>(GetArray(read, "points"), 1));
    EXPECT_EQ(ColorRGBA32(9, 8, 7, 6), Element<ColorRGBA32>(GetArray(read, "colors"), 0));
    MonoArray* readRecords = GetArray(read, "records");
    ASSERT_EQ(2u, scripting_array_length_safe(readRecords));
    EXPECT_EQ(31, Field<int32_t>(Scripting::GetScriptingArrayElement(readRecords, 1), "x"));
    EXPECT_EQ(1u, scripting_array_length_safe(GetArray(read, "pairs")));

    // The same through the type tree and the safe reader.
    const TypeTree tree = Declare(source);
    // A fresh object, so that its values can come only from the safe read and not from the direct
    // read above.
    MonoObject* safe = NewScript("ArrayFieldsScript");
    SafeRead(tree, stream, safe);
    EXPECT_EQ(Vector3f(4, 5, 6), Element<Vector3f>(GetArray(safe, "points"), 1));
    EXPECT_EQ(31, Field<int32_t>(Scripting::GetScriptingArrayElement(GetArray(safe, "records"), 1), "x"));
    EXPECT_EQ("one", scripting_cpp_string_for(reinterpret_cast<MonoString*>(Scripting::GetScriptingArrayElement(GetArray(safe, "names"), 0))));
}

TEST_F(ScriptSerializationArrayTest, TypeTreesDeclareArraysAsVectorsAndClassArraysByElementName)
{
    MonoObject* object = NewScript("ArrayFieldsScript");
    const TypeTree tree = Declare(object);
    bool sawInts = false, sawRecords = false, sawJagged = false;
    // Walks the top-level fields. The checks inside run only for fields that are found, which is
    // why found fields are also recorded in flags and tested after the loop.
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
    {
        if (std::strcmp(child.Name(), "ints") == 0)
        {
            sawInts = true;
            EXPECT_STREQ("vector", child.Type());
            // The field's node has an Array node as its first child. The element is the second
            // child of that node, so Next() steps over the first.
            const TypeTreeIterator array = child.Children();
            EXPECT_STREQ("Array", array.Name());
            EXPECT_STREQ("int", array.Children().Next().Type());
        }
        // For an array of classes the names are turned round: the field's node carries the
        // element's class name, and the element's node has the general type "Generic Mono".
        if (std::strcmp(child.Name(), "records") == 0)
        {
            sawRecords = true;
            EXPECT_STREQ("SerializedPoint", child.Type());
            EXPECT_STREQ("Generic Mono", child.Children().Children().Next().Type());
        }
        // An array of object references declares its element as a PPtr type that contains the
        // class name.
        if (std::strcmp(child.Name(), "targets") == 0)
        {
            EXPECT_STREQ("PPtr<$Object>", child.Children().Children().Next().Type());
        }
        // Arrays of arrays and lists of lists are not serialized, so neither field may appear in
        // the tree. The flag collects over all children.
        sawJagged |= std::strcmp(child.Name(), "jagged") == 0 || std::strcmp(child.Name(), "nestedLists") == 0;
    }
    EXPECT_TRUE(sawInts);
    EXPECT_TRUE(sawRecords);
    EXPECT_FALSE(sawJagged);
}

TEST_F(ScriptSerializationArrayTest, ASafeReadWithoutTheFieldKeepsNullArraysButGivesNullListsAnEmptyList)
{
    // This class supplies a tree and a stream without the array fields, so the safe reader finds
    // nothing to match them.
    MonoObject* other = NewScript("BaseFieldsScript");
    const TypeTree tree = Declare(other);
    const dynamic_array<uint8_t> stream = Write(other);

    MonoObject* read = NewScript("ArrayFieldsScript");
    SafeRead(tree, stream, read);
    EXPECT_EQ(nullptr, GetArray(read, "ints"));
    // An absent field is not simply skipped for a list: the null list is replaced by a new one
    // with size 0, whereas the null array above stays null.
    MonoObject* list = Field<MonoObject*>(read, "intList");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(0, Field<int32_t>(list, "_size"));
}

TEST_F(ScriptSerializationArrayTest, AStoredCountThatCannotFitIsRefusedWithoutAllocating)
{
    // records: a count of a billion elements in a few bytes.
    MonoObject* object = NewScript("ByteArrayScript");
    dynamic_array<uint8_t> stream;
    // Little-endian, the first four bytes are 0x3B9ACA00, which is 1,000,000,000. Only four bytes
    // of elements follow.
    for (uint8_t b : {0x00, 0xCA, 0x9A, 0x3B, 1, 2, 3, 4})
        stream.push_back(b);
    Read(stream, object);
    EXPECT_EQ(0u, scripting_array_length_safe(GetArray(object, "bytes")));
    // The refusal must also be logged as an error. Only a part of the message is searched for, so
    // the rest of its wording may change.
    bool reported = false;
    for (const Callback& entry : Logged(LogType_Error))
        reported |= entry.message.find("does not fit") != std::string::npos;
    EXPECT_TRUE(reported);

    MonoObject* classes = NewScript("ArrayFieldsScript");
    dynamic_array<uint8_t> classStream;
    // Eight counts of 0 at four bytes each bring the reader to the count of records, at offset 32.
    for (int i = 0; i < 8 * 4; ++i)
        classStream.push_back(0);
    // ints, intList, names, nameList, points, colors, masks, matrices: empty; records: huge.
    for (uint8_t b : {0xFF, 0xFF, 0xFF, 0x7F})
        classStream.push_back(b);
    // The count is 0x7FFFFFFF, the largest positive int32, with nothing after it. This repeats the
    // check for an array of classes, whose elements are objects and not plain bytes.
    Read(classStream, classes);
    EXPECT_EQ(0u, scripting_array_length_safe(GetArray(classes, "records")));
}

TEST_F(ScriptSerializationArrayTest, WrapperValuesAreCopiedThroughTheirObjects)
{
    MonoObject* object = NewScript("WrapperFieldsScript");
    Field<int32_t>(object, "after") = 5;
    // Null wrapper fields write their defaults and stay null.
    const dynamic_array<uint8_t> defaults = Write(object);
    EXPECT_EQ(nullptr, Field<MonoObject*>(object, "offset"));
    EXPECT_EQ(nullptr, Field<MonoObject*>(object, "curve"));

    MonoObject* offset = NewObjectOf(EngineClass("RectOffset"));
    // The native value behind the managed wrapper. Changes made through this pointer are what the
    // writer sees, as the comparison with the stream below shows.
    RectOffset* native = GetWrappedNativeValue<RectOffset>(offset);
    ASSERT_NE(nullptr, native);
    native->left = 1;
    native->bottom = -4;
    StoreManagedReference(&Field<MonoObject*>(object, "offset"), offset);
    // The first element stays null, and the second is the same wrapper that the offset field
    // holds.
    MonoArray* offsets = NewArray(EngineClass("RectOffset"), 2);
    Scripting::SetScriptingArrayElement(offsets, 1, offset);
    SetArray(object, "offsets", offsets);
    const dynamic_array<uint8_t> stream = Write(object);
    ASSERT_GE(stream.size(), 16u);
    // The offset is the first field in the stream and takes four ints, with left first and bottom
    // last; the two between them were not set.
    const int32_t firstOffset[4] = {1, 0, 0, -4};
    EXPECT_EQ(0, std::memcmp(firstOffset, stream.data(), 16));

    MonoObject* read = NewScript("WrapperFieldsScript");
    EXPECT_EQ(stream.size(), Read(stream, read));
    MonoObject* readOffset = Field<MonoObject*>(read, "offset");
    ASSERT_NE(nullptr, readOffset);
    // The value is copied into a wrapper of its own, so the two scripts do not share one object.
    EXPECT_NE(offset, readOffset);
    EXPECT_EQ(*native, *GetWrappedNativeValue<RectOffset>(readOffset));
    // The curve and the gradient were null in the source, but their defaults were in the stream,
    // so the reader makes wrappers for them. Null does not survive the round trip.
    EXPECT_NE(nullptr, Field<MonoObject*>(read, "curve"));
    EXPECT_NE(nullptr, Field<MonoObject*>(read, "gradient"));
    MonoArray* readOffsets = GetArray(read, "offsets");
    ASSERT_EQ(2u, scripting_array_length_safe(readOffsets));
    // The null element was written as a default value and comes back as a wrapper around that, not
    // as null.
    EXPECT_EQ(RectOffset(), *GetWrappedNativeValue<RectOffset>(Scripting::GetScriptingArrayElement(readOffsets, 0)));
    EXPECT_EQ(*native, *GetWrappedNativeValue<RectOffset>(Scripting::GetScriptingArrayElement(readOffsets, 1)));
    // The right value here shows that the wrappers before it were read with exactly the length
    // they were written with.
    EXPECT_EQ(5, Field<int32_t>(read, "after"));

    // The safe reader reads them by name.
    const TypeTree tree = Declare(object);
    MonoObject* safe = NewScript("WrapperFieldsScript");
    SafeRead(tree, stream, safe);
    ASSERT_NE(nullptr, Field<MonoObject*>(safe, "offset"));
    EXPECT_EQ(*native, *GetWrappedNativeValue<RectOffset>(Field<MonoObject*>(safe, "offset")));
    EXPECT_EQ(5, Field<int32_t>(safe, "after"));
}

TEST_F(ScriptSerializationArrayTest, TheRemapperReplacesReferencesOnlyWhenItWritesThemBack)
{
    TextAsset* first = static_cast<TextAsset*>(Object::Produce(TextAsset::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    TextAsset* second = static_cast<TextAsset*>(Object::Produce(TextAsset::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // Maps the first asset's ID to the second's and returns any other ID unchanged. It also
    // records each ID it is asked for, in order.
    struct Functor : GenerateIDFunctor
    {
        int32_t from = 0, to = 0;
        std::vector<int32_t> seen;
        int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags) override
        {
            seen.push_back(oldInstanceID);
            return oldInstanceID == from ? to : oldInstanceID;
        }
    } functor;
    functor.from = first->GetInstanceID();
    functor.to = second->GetInstanceID();

    MonoObject* object = NewScript("ArrayFieldsScript");
    MonoArray* targets = NewArray(EngineClass("Object"), 2);
    // The second element stays null; the remapper still visits it, with ID 0.
    Scripting::SetScriptingArrayElement(targets, 0, Scripting::ScriptingWrapperFor(first));
    SetArray(object, "targets", targets);
    // Records hold no references, so they must add nothing to the visited IDs.
    MonoArray* records = NewArray(TestClass("SerializedPoint"), 1);
    SetArray(object, "records", records);

    // The same script is remapped twice, first without writing back and then with it. Both passes
    // must ask for the same IDs, and only the second may change the element from the first asset
    // to the second.
    for (int writeBack = 0; writeBack < 2; ++writeBack)
    {
        // The record of the last pass is dropped, or the second comparison would see four IDs
        // instead of two.
        functor.seen.clear();
        RemapPPtrTransfer remap(kNoTransferInstructionFlags, writeBack != 0);
        remap.SetGenerateIDFunctor(&functor);
        TransferScriptObjectByCommands(remap, object, scripting_object_get_class(object), nullptr);
        // Only the references are visited: the two elements of the reference array.
        EXPECT_EQ((std::vector<int32_t>{first->GetInstanceID(), 0}), functor.seen) << writeBack;
        // The array is fetched from the field again, because a pass that writes back may have put
        // another one there.
        MonoObject* element = Scripting::GetScriptingArrayElement(GetArray(object, "targets"), 0);
        EXPECT_EQ(Scripting::ScriptingWrapperFor(writeBack ? second : first), element) << writeBack;
        if (!writeBack)
        {
            EXPECT_EQ(targets, GetArray(object, "targets"));
        }
        // Puts the original array back in the field, so that each pass starts from it.
        StoreManagedReference(&Field<MonoObject*>(object, "targets"), reinterpret_cast<MonoObject*>(targets));
    }
    // The assets are destroyed only after both passes, since the wrappers compared in the loop
    // belong to them.
    DestroySingleObject(first);
    DestroySingleObject(second);
}
