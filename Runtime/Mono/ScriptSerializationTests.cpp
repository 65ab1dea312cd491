// Script objects serialized through their command lists over the test runtime: which fields are
// serialized, round trips of every field kind through the streamed and safe transfers, type
// trees, serialization callbacks, references, and the per-class cached lists.

#include "Runtime/Mono/TestFixtures/ScriptSerializationFixture.h"

TEST_F(ScriptSerializationTest, OnlyFieldsThatTheRuleAcceptsGetCommandsInDeclarationOrder)
{
    // A field of a serialized class is followed at once by that class's own fields: point by x and
    // label, pair by first and second. The order matters because the streamed form carries no
    // names, so readers depend on it.
    const std::vector<std::string> expected = {
        "flag", "small", "signedSmall", "letter", "shortValue", "unsignedShort", "number", "unsignedNumber", "big",
        "unsignedBig", "real", "precise", "text", "position", "tint", "tint32", "mask", "byteEnum", "intEnum",
        "point", "x", "label", "pair", "first", "second", "texture", "shown", "self"};
    EXPECT_EQ(expected, CommandNames("AllFieldsScript", CommandListKey{kCommandKindStreamedWrite, 0}));
    // The 16-bit enum is refused with a message naming it, the field and its class.
    bool reported = false;
    for (const Callback& entry : Logged(LogType_Error))
        reported |= entry.message.find("Unsupported enum type 'TolvaTests.ShortEnum' used for field 'shortEnum' in class 'AllFieldsScript'") != std::string::npos;
    EXPECT_TRUE(reported);

    EXPECT_EQ((std::vector<std::string>{"baseValue", "derivedValue"}),
              CommandNames("DerivedFieldsScript", CommandListKey{kCommandKindStreamedWrite, 0}));
    EXPECT_EQ((std::vector<std::string>{"secret", "open"}),
              CommandNames("PrivateFieldsScript", CommandListKey{kCommandKindStreamedWrite, 0}));
    // The remap list keeps only what can hold references.
    EXPECT_EQ((std::vector<std::string>{"texture", "self"}), CommandNames("AllFieldsScript", CommandListKey{kCommandKindRemap, 1}));
}

TEST_F(ScriptSerializationTest, BoolAndCharFieldsCarryTheirMetaFlags)
{
    SerializationCommandList list;
    MonoClass* klass = TestClass("AllFieldsScript");
    // The commands are emitted directly because the test needs their arguments as well as their
    // names. In declaration order index 0 is flag, 1 is small and 3 is letter, hence at least four
    // commands.
    EmitSerializationCommandsForClass(CommandBuildContext{klass, klass, &GetCoreScriptingClasses(), 0, {kCommandKindTypeTree, 0}}, list, false);
    ASSERT_GE(list.commands.size(), 4u);
    // Bool has one bit more than the plain byte below it, 0x100 on top of 0x800; char has
    // 0x2000000 on top of the same 0x800.
    EXPECT_EQ(0x900u, list.commands[0].args.metaFlags);
    EXPECT_EQ(0x800u, list.commands[1].args.metaFlags);
    EXPECT_EQ(0x2000800u, list.commands[3].args.metaFlags);
}

TEST_F(ScriptSerializationTest, ACompositionCycleStopsAtTheDepthLimitWithOneMessage)
{
    const std::vector<std::string> names = CommandNames("DeepChainScript", CommandListKey{kCommandKindStreamedWrite, 0});
    // start (1), then next/link pairs below it; each class level adds "value" where it has one.
    EXPECT_FALSE(names.empty());
    // A bound and not an exact count: the classes lead back to each other through their links, so
    // without the limit the list would not end.
    EXPECT_LT(names.size(), 30u);
    int messages = 0;
    // The first pattern has no closing quote, so it matches ChainLinkNext as well. Joining the two
    // with || counts a message once even when both match.
    for (const Callback& entry : Logged(LogType_Error))
        messages += entry.message.find("Serialization depth limit exceeded at 'TolvaTests::ChainLink") != std::string::npos ||
            entry.message.find("Serialization depth limit exceeded at 'TolvaTests::ChainLinkNext") != std::string::npos;
    EXPECT_EQ(1, messages);
}

TEST_F(ScriptSerializationTest, EveryFieldKindRoundTripsThroughTheStreamedTransfers)
{
    MonoObject* written = NewScript("AllFieldsScript");
    FillAllFields(written);
    const dynamic_array<uint8_t> bytes = Write(written);

    MonoObject* read = NewScript("AllFieldsScript");
    EXPECT_EQ(bytes.size(), Read(bytes, read));
    EXPECT_EQ(1, Field<uint8_t>(read, "flag"));
    EXPECT_EQ(200, Field<uint8_t>(read, "small"));
    EXPECT_EQ(-5, Field<int8_t>(read, "signedSmall"));
    EXPECT_EQ(u'Z', Field<uint16_t>(read, "letter"));
    EXPECT_EQ(-1234, Field<int16_t>(read, "shortValue"));
    // 54321 and 3000000000 are above the largest signed 16-bit and 32-bit values, so treating
    // these fields as signed would show. The two 64-bit values have unequal halves, which exposes
    // a lost or swapped half.
    EXPECT_EQ(54321, Field<uint16_t>(read, "unsignedShort"));
    EXPECT_EQ(-123456, Field<int32_t>(read, "number"));
    EXPECT_EQ(3000000000u, Field<uint32_t>(read, "unsignedNumber"));
    EXPECT_EQ(-0x0102030405060708, Field<int64_t>(read, "big"));
    EXPECT_EQ(0xF102030405060708ull, Field<uint64_t>(read, "unsignedBig"));
    EXPECT_EQ(1.5f, Field<float>(read, "real"));
    EXPECT_EQ(-2.25, Field<double>(read, "precise"));
    // The accented letter takes two bytes in UTF-8 and one UTF-16 unit in the managed string, so
    // its length differs between the two forms and a wrong length would cut or extend the text.
    EXPECT_EQ("h\xC3\xA9llo", GetString(read, "text"));
    EXPECT_EQ(Vector3f(1, 2, 3), Field<Vector3f>(read, "position"));
    EXPECT_EQ(ColorRGBAf(0.25f, 0.5f, 0.75f, 1), Field<ColorRGBAf>(read, "tint"));
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), Field<ColorRGBA32>(read, "tint32"));
    EXPECT_EQ(0x55, Field<int32_t>(read, "mask"));
    EXPECT_EQ(7, Field<uint8_t>(read, "byteEnum"));
    EXPECT_EQ(100000, Field<int32_t>(read, "intEnum"));
    EXPECT_EQ(42, Field<int32_t>(read, "shown"));
    MonoObject* point = Field<MonoObject*>(read, "point");
    ASSERT_NE(nullptr, point);
    EXPECT_EQ(9, Field<int32_t>(point, "x"));
    EXPECT_EQ("nine", GetString(point, "label"));
    EXPECT_EQ(nullptr, Field<MonoObject*>(read, "texture"));
}

TEST_F(ScriptSerializationTest, ByteSizedFieldsArePaddedToFourBytesInTheStream)
{
    MonoObject* object = NewScript("AllFieldsScript");
    FillAllFields(object);
    const dynamic_array<uint8_t> bytes = Write(object);
    // Padding follows each field and is not shared: three one-byte fields take 12 bytes, not 4.
    // The signed -5 is stored as 0xFB, and the letter puts its low byte first.
    ASSERT_GT(bytes.size(), 28u);
    // flag, small, signedSmall: one byte each then padding; letter: two bytes then padding.
    const uint8_t expected[] = {1, 0, 0, 0, 200, 0, 0, 0, 0xFB, 0, 0, 0, 'Z', 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(expected, bytes.data(), sizeof(expected)));
}

TEST_F(ScriptSerializationTest, TheSafeReaderReadsByNameAndKeepsWhatTheDataLacks)
{
    MonoObject* written = NewScript("AllFieldsScript");
    FillAllFields(written);
    const TypeTree tree = Declare(written);
    const dynamic_array<uint8_t> bytes = Write(written);

    MonoObject* read = NewScript("AllFieldsScript");
    SafeRead(tree, bytes, read);
    EXPECT_EQ(-123456, Field<int32_t>(read, "number"));
    EXPECT_EQ("h\xC3\xA9llo", GetString(read, "text"));
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), Field<ColorRGBA32>(read, "tint32"));
    EXPECT_EQ(9, Field<int32_t>(Field<MonoObject*>(read, "point"), "x"));

    // Data of another class that has none of these fields leaves them as they are.
    MonoObject* other = NewScript("BaseFieldsScript");
    const TypeTree otherTree = Declare(other);
    const dynamic_array<uint8_t> otherBytes = Write(other);
    MonoObject* kept = NewScript("AllFieldsScript");
    FillAllFields(kept);
    // No name in this data matches a field of the filled script, so a read that reset unmatched
    // fields would show as zeros or a null here. The nested point is kept with its label as well.
    SafeRead(otherTree, otherBytes, kept);
    EXPECT_EQ(-123456, Field<int32_t>(kept, "number"));
    EXPECT_EQ("h\xC3\xA9llo", GetString(kept, "text"));
    EXPECT_EQ("nine", GetString(Field<MonoObject*>(kept, "point"), "label"));
}

TEST_F(ScriptSerializationTest, TypeTreesNameScriptFieldsWithTheirStoredTypes)
{
    MonoObject* object = NewScript("AllFieldsScript");
    const TypeTree tree = Declare(object);
    struct Expected
    {
        const char* name;
        const char* type;
    };
    // Names are paired with stored types, which can differ from the type in memory: both colours
    // are stored as ColorRGBA, and mask, an int in the object, as BitField.
    const Expected expected[] = {{"flag", "UInt8"}, {"letter", "UInt16"}, {"number", "int"}, {"text", "string"},
                                 {"position", "Vector3f"}, {"tint", "ColorRGBA"}, {"tint32", "ColorRGBA"},
                                 {"mask", "BitField"}, {"byteEnum", "UInt8"}, {"intEnum", "int"},
                                 {"point", "SerializedPoint"}, {"pair", "SerializedPair"}, {"texture", "PPtr<$Texture2D>"},
                                 {"self", "PPtr<$AllFieldsScript>"}};
    for (const Expected& e : expected)
    {
        bool found = false;
        for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        {
            if (std::strcmp(child.Name(), e.name) == 0)
            {
                found = true;
                EXPECT_STREQ(e.type, child.Type()) << e.name;
            }
        }
        EXPECT_TRUE(found) << e.name;
    }
}

TEST_F(ScriptSerializationTest, CallbacksRunBeforeWritingAndAfterReadingNestedFirst)
{
    // The methods are invoked without an object, so the log is shared by all instances of the
    // script class. Each step clears it first, or text from the step before would be compared too.
    auto log = []() {
        MonoObject* value = scripting_method_invoke(TestMethod("CallbackScript", "GetLog", 0), nullptr, nullptr, nullptr);
        return scripting_cpp_string_for(reinterpret_cast<MonoString*>(value));
    };
    auto clearLog = []() { scripting_method_invoke(TestMethod("CallbackScript", "ResetLog", 0), nullptr, nullptr, nullptr); };

    MonoObject* object = NewScript("CallbackScript");
    Field<int32_t>(object, "value") = 5;
    clearLog();
    const dynamic_array<uint8_t> bytes = Write(object);
    // On writing, the outer object's callback runs first and can still change the nested one; on
    // reading the order is turned round, so the outer callback finds its nested object complete.
    EXPECT_EQ("before;nested-before;", log());
    // The writer filled the null nested field with a new record.
    EXPECT_NE(nullptr, Field<MonoObject*>(object, "record"));

    MonoObject* read = NewScript("CallbackScript");
    clearLog();
    Read(bytes, read);
    EXPECT_EQ("nested-after;after:5;", log());

    clearLog();
    Declare(read);
    EXPECT_EQ("", log());
}

TEST_F(ScriptSerializationTest, ReferencesToEngineObjectsStoreTheirWrappers)
{
    TextAsset* asset = static_cast<TextAsset*>(Object::Produce(TextAsset::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    MonoObject* object = NewScript("ReferenceScript");
    StoreManagedReference(&Field<MonoObject*>(object, "target"), Scripting::ScriptingWrapperFor(asset));
    Field<int32_t>(object, "value") = 3;
    const dynamic_array<uint8_t> bytes = Write(object);
    ASSERT_EQ(16u, bytes.size());
    int32_t storedID = 0;
    std::memcpy(&storedID, bytes.data(), 4);
    EXPECT_EQ(asset->GetInstanceID(), storedID);

    MonoObject* read = NewScript("ReferenceScript");
    Read(bytes, read);
    // The pointer comparison needs the wrapper lookup to give the same managed object for a loaded
    // asset each time, so the read yields the object that was stored and not a second wrapper.
    EXPECT_EQ(Scripting::ScriptingWrapperFor(asset), Field<MonoObject*>(read, "target"));

    // A null reference writes 0 and reads back as null.
    StoreManagedReference(&Field<MonoObject*>(object, "target"), nullptr);
    const dynamic_array<uint8_t> nullBytes = Write(object);
    // The script still has its target from the read above, so a reader that skipped null
    // references would leave the old wrapper in place.
    Read(nullBytes, read);
    EXPECT_EQ(nullptr, Field<MonoObject*>(read, "target"));
    DestroySingleObject(asset);
}

TEST_F(ScriptSerializationTest, ACacheBuildsTheFiveCoreListsOnceAndSharesThemBetweenThreads)
{
    MonoClass* klass = TestClass("AllFieldsScript");
    MonoScriptCache* cache = CreateMonoScriptCache(GetScriptClassKey(klass), klass, nullptr);
    ASSERT_NE(nullptr, cache);

    std::atomic<const SerializationCommandList*> fromThread{nullptr};
    MonoDomain* domain = scripting_domain_get();
    std::thread other([&]() {
        MonoThread* attached = scripting_thread_attach(domain);
        fromThread = GetCachedSerializationCommands(cache, CommandListKey{kCommandKindStreamedWrite, 0}, 0);
        scripting_thread_detach(attached);
    });
    // Both threads may ask at the same moment, so either can be the one that builds the lists.
    // Equal pointers show that the two got one shared list.
    const SerializationCommandList* here = GetCachedSerializationCommands(cache, CommandListKey{kCommandKindStreamedWrite, 0}, 0);
    other.join();
    EXPECT_NE(nullptr, here);
    EXPECT_EQ(here, fromThread.load());

    const CachedSerializationData* data = cache->cachedSerializationData.load();
    ASSERT_NE(nullptr, data);
    ASSERT_EQ(5, data->count);
    // Each key packs referencesOnly into bit 8 above the kind code: 263 is kind code 7 with
    // referencesOnly 1, as 7 + 256, and the other four have it 0. The loop checks their order too.
    const uint16_t keys[] = {1, 3, 6, 263, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(keys[i], data->entries[i].key.kindCode | data->entries[i].key.referencesOnly << 8) << i;
    // A kind outside the five, or a null cache, gives null; the transfer functions then have to
    // work from a list of their own.
    EXPECT_EQ(nullptr, GetCachedSerializationCommands(cache, CommandListKey{kCommandKindStreamedReadSwapped, 0}, 0));
    EXPECT_EQ(nullptr, GetCachedSerializationCommands(nullptr, CommandListKey{kCommandKindStreamedWrite, 0}, 0));

    // Transfers through the cache give the same bytes as those that build their own list.
    MonoObject* object = NewScript("AllFieldsScript");
    FillAllFields(object);
    const dynamic_array<uint8_t> cached = Write(object, cache);
    const dynamic_array<uint8_t> uncached = Write(object);
    EXPECT_EQ(std::vector<uint8_t>(uncached.begin(), uncached.end()), std::vector<uint8_t>(cached.begin(), cached.end()));
    cache->Release();
}

TEST_F(ScriptSerializationTest, TheByteSwappedReaderSwapsEveryValueThroughATemporaryList)
{
    MonoClass* klass = TestClass("DerivedFieldsScript");
    MonoScriptCache* cache = CreateMonoScriptCache(GetScriptClassKey(klass), klass, nullptr);
    dynamic_array<uint8_t> bytes;
    // Two big-endian ints: 0, 0, 0, 5 is 5 and 0, 0, 1, 0 is 256. Read without swapping on a
    // little-endian machine they would be 83886080 and 65536.
    for (uint8_t b : {0, 0, 0, 5, 0, 0, 1, 0})
        bytes.push_back(b);
    MonoObject* object = NewScript("DerivedFieldsScript");
    ByteArrayCacheReader source(bytes);
    StreamedBinaryRead<1> reader;
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    // A cache is passed, but it has no list for the swapped reader, so this goes down the path
    // that builds a temporary one.
    TransferScriptObjectByCommands(reader, object, klass, cache);
    EXPECT_EQ(8u, reader.GetCachedReader().End());
    EXPECT_EQ(5, Field<int32_t>(object, "baseValue"));
    EXPECT_EQ(256, Field<int32_t>(object, "derivedValue"));
    cache->Release();
}
