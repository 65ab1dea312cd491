// Text assets and scripts without a runtime: registration, stored forms, old scripts, and the
// scripting manager's runtime-script set and script-cache registry.

#include "Runtime/Scripting/MonoScript.h"

#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Serialize/Hash128Transfer.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/TestFixtures/TestScriptingManager.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>

namespace
{
class TextAssetTest : public ObjectTests::ObjectTest
{
protected:
    template<class T>
    static T* Make()
    {
        return Produce<T>();
    }

    // Builds the expected bytes of a stored string by hand: a 4-byte length, the characters
    // without their NUL, then zeros up to a multiple of 4. "Notes" has 5 characters, so it takes 4
    // + 8 = 12 bytes.
    static void AppendString(dynamic_array<uint8_t>& bytes, const char* text)
    {
        const int32_t length = static_cast<int32_t>(std::strlen(text));
        const size_t start = bytes.size();
        // The added bytes are zeroed so that the padding can be compared too. The data pointer is
        // fetched again after this call, since growing the array may move it.
        bytes.resize_initialized(start + 4 + ((static_cast<size_t>(length) + 3) & ~size_t(3)), 0);
        std::memcpy(bytes.data() + start, &length, 4);
        std::memcpy(bytes.data() + start + 4, text, static_cast<size_t>(length));
    }
};

// The stored layout of a script from before the assembly name was stored by itself.
struct OldMonoScript
{
    // These values come back in the old-scripts test: the order 5 and the class name must survive
    // the reading, while the namespace survives only where the identifier does not replace it.
    TolvaStr name = "Old";
    int32_t executionOrder = 5;
    Hash128 propertiesHash;
    TolvaStr className = "Player";
    TolvaStr nameSpace = "Game";
    // Must not reach the loaded script, whose assembly comes from the identifier below.
    TolvaStr assemblyName = "Ignored.dll";
    bool isEditorScript = false;
    TolvaStr assemblyIdentifier;

    // The type tree's root takes the real class's name, so the old data passes for a stored
    // MonoScript.
    static const char* GetTypeString() { return "MonoScript"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The present class stores version 4, as a later test checks; the lower number marks this
        // data as old.
        transfer.SetVersion(1);
        // The order of these calls is the order of the stored bytes and of the type tree's fields,
        // so moving one changes the layout under test.
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(executionOrder, "m_ExecutionOrder");
        transfer.Transfer(propertiesHash, "m_PropertiesHash");
        transfer.Transfer(className, "m_ClassName");
        transfer.Transfer(nameSpace, "m_Namespace");
        transfer.Transfer(assemblyName, "m_AssemblyName");
        transfer.Transfer(isEditorScript, "m_IsEditorScript");
        transfer.Transfer(assemblyIdentifier, "m_AssemblyIdentifier");
    }
};
}

TEST_F(TextAssetTest, BothClassesAreRegisteredUnderTheirIDsAndNames)
{
    // The numbers are the stored class IDs. The chain runs from 115 to its base 49, and from there
    // to 130.
    EXPECT_EQ(49, Object::StringToClassID("TextAsset"));
    EXPECT_EQ(130, Object::GetSuperClassID(49));
    EXPECT_EQ(115, Object::StringToClassID("MonoScript"));
    EXPECT_EQ(49, Object::GetSuperClassID(115));
    EXPECT_FALSE(Object::ClassIDToRTTI(115)->isAbstract);
    EXPECT_FALSE(Object::IsClassIDSealed(115));
}

TEST_F(TextAssetTest, TheStoredTextIsTheNameTheTextAndThePathEachAligned)
{
    TextAsset* asset = Make<TextAsset>();
    asset->SetName("Notes");
    // The text is malformed on purpose: 0xC3 opens a two-byte sequence, but 'b' is no continuation
    // byte. With the check it would shrink to "ab". The literal is split because "\xc3b" would be
    // read as one longer hex escape.
    EXPECT_TRUE(asset->SetScript(TolvaStr("a\xc3" "b\x7f", 4), false));   // no check without a scripting manager
    asset->SetPathName("Assets/Notes.txt");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*asset, bytes, kNoTransferInstructionFlags);

    dynamic_array<uint8_t> expected(kMemTempAlloc);
    AppendString(expected, "Notes");
    AppendString(expected, "a\xc3" "b\x7f");
    AppendString(expected, "Assets/Notes.txt");
    // The sizes must agree before memcmp reads both buffers: 12 bytes for the name, 4 + 4 for the
    // text and 4 + 16 for the path make 40.
    ASSERT_EQ(expected.size(), bytes.size());
    EXPECT_EQ(0, std::memcmp(expected.data(), bytes.data(), bytes.size()));

    TextAsset* copy = Make<TextAsset>();
    ReadObjectFromBytes(*copy, bytes, kNoTransferInstructionFlags);
    EXPECT_EQ(TolvaStr("a\xc3" "b\x7f", 4), copy->GetScript());
    EXPECT_EQ("Assets/Notes.txt", copy->GetPathName());
    EXPECT_EQ("", copy->GetScriptClassName());

    TypeTree tree;
    BuildTypeTreeForObject(*asset, tree, kNoTransferInstructionFlags, sizeof(TextAsset));
    EXPECT_STREQ("TextAsset", tree.Root().Type());
    // The first child is the name, so the text is the one after it.
    const TypeTreeIterator script = tree.Root().Children().Next();
    EXPECT_STREQ("m_Script", script.Name());
    // Masking both sides leaves other flag bits free to differ.
    EXPECT_EQ(0x4000001u, script.GetNode().m_MetaFlag & 0x4000001u);
    EXPECT_STREQ("m_PathName", script.Next().Name());
    EXPECT_TRUE(Errors().empty());
    DestroySingleObject(copy);
    DestroySingleObject(asset);
}

TEST_F(TextAssetTest, AScriptStoresItsClassNamesButNotItsText)
{
    MonoScript* script = Make<MonoScript>();
    script->SetName("Player");
    script->Init("class Player {}", "Player", "Game", "Assembly-CSharp.dll", false);
    script->SetExecutionOrder(-3);
    Hash128 hash;
    // Only the first and last bytes are set, so a hash that is shifted, cut short or reversed
    // shows up in the comparison.
    hash.bytes[0] = 0xab;
    hash.bytes[15] = 0x01;
    script->SetPropertiesHash(hash);
    EXPECT_EQ("Game.Player", script->GetScriptFullClassName());
    EXPECT_EQ("Player", script->GetScriptClassName());
    // With no runtime the class cannot be looked up, so Init leaves the script without a class and
    // its type undecided.
    EXPECT_EQ(nullptr, script->GetClass());
    EXPECT_EQ(kScriptTypeNotInitialized, script->GetScriptType());

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*script, bytes, kNoTransferInstructionFlags);
    dynamic_array<uint8_t> expected(kMemTempAlloc);
    AppendString(expected, "Player");
    const int32_t order = -3;
    // Makes room for two unprefixed values at once: the order goes 20 bytes from the end, and the
    // hash fills the last 16.
    expected.resize_initialized(expected.size() + 4 + 16, 0);
    std::memcpy(expected.data() + expected.size() - 20, &order, 4);
    std::memcpy(expected.data() + expected.size() - 16, hash.bytes, 16);
    AppendString(expected, "Player");
    AppendString(expected, "Game");
    AppendString(expected, "Assembly-CSharp.dll");
    // The editor flag is a single byte with no padding after it. The whole comes to 12 + 4 + 16 +
    // 12 + 8 + 24 + 1 = 77 bytes.
    expected.push_back(0);
    ASSERT_EQ(expected.size(), bytes.size());
    EXPECT_EQ(0, std::memcmp(expected.data(), bytes.data(), bytes.size()));

    MonoScript* copy = Make<MonoScript>();
    ReadObjectFromBytes(*copy, bytes, kNoTransferInstructionFlags);
    EXPECT_EQ("Game.Player", copy->GetScriptFullClassName());
    EXPECT_EQ("Assembly-CSharp.dll", copy->GetAssemblyName());
    EXPECT_EQ(-3, copy->GetExecutionOrder());
    EXPECT_EQ(hash, copy->GetPropertiesHash());
    // The source text given to Init is not among the stored fields, so a loaded script has none.
    EXPECT_EQ("", copy->GetScript());

    TypeTree tree;
    BuildTypeTreeForObject(*script, tree, kNoTransferInstructionFlags, sizeof(MonoScript));
    EXPECT_STREQ("MonoScript", tree.Root().Type());
    EXPECT_EQ(4, tree.Root().GetNode().m_Version);
    const char* names[] = {"m_Name", "m_ExecutionOrder", "m_PropertiesHash", "m_ClassName", "m_Namespace", "m_AssemblyName",
                           "m_IsEditorScript"};
    TypeTreeIterator field = tree.Root().Children();
    for (size_t i = 0; i < 7; ++i, field = field.Next())
    {
        ASSERT_FALSE(field.IsNull()) << i;
        EXPECT_STREQ(names[i], field.Name());
        // Fields 1 to 5, from the execution order to the assembly name, must carry the 0x10 bit.
        // The name and the editor flag are left unchecked.
        if (i >= 1 && i <= 5)
        {
            EXPECT_EQ(0x10u, field.GetNode().m_MetaFlag & 0x10u) << names[i];
        }
    }
    // Nothing may follow the seventh field; a new stored field has to be added to the names above.
    EXPECT_TRUE(field.IsNull());
    EXPECT_STREQ("Hash128", tree.Root().Children().Next().Next().Type());
    EXPECT_TRUE(Errors().empty());
    DestroySingleObject(copy);
    DestroySingleObject(script);
}

TEST_F(TextAssetTest, OldScriptsTakeTheirAssemblyAndNamespaceFromTheIdentifier)
{
    struct Case
    {
        const char* identifier;
        const char* assembly;
        const char* nameSpace;
    };
    // The first two identifiers replace both the assembly and the stored namespace "Game". The
    // third sets only the assembly, spaces included, and leaves the namespace alone.
    const Case cases[] = {
        {"Tolva Engine Special", "TolvaEngine.dll", "TolvaEngine"},
        {"Tolva Editor Special", "TolvaEditor.dll", "TolvaEditor"},
        {"CSharp", "Assembly - CSharp.dll", "Game"},
    };
    for (const Case& c : cases)
    {
        OldMonoScript old;
        old.assemblyIdentifier = c.identifier;
        TypeTree tree;
        // The type tree and the bytes both come from the old struct's own Transfer, so they
        // describe the same layout. The reader needs that tree to find the old fields in the
        // bytes.
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        proxy.Transfer(old, "Base");
        const dynamic_array<uint8_t> bytes = WriteStreamed<0>(old);
        MonoScript* script = Make<MonoScript>();
        ByteArrayCacheReader source(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault).InitRead(source, 0, bytes.size());
        script->VirtualRedirectTransfer(reader);
        EXPECT_EQ(c.assembly, script->GetAssemblyName()) << c.identifier;
        EXPECT_EQ(c.nameSpace, script->GetNameSpace()) << c.identifier;
        EXPECT_EQ("Player", script->GetScriptClassName());
        EXPECT_EQ(5, script->GetExecutionOrder());
        DestroySingleObject(script);
    }
}

TEST_F(TextAssetTest, RuntimeScriptSearchesDropScriptsThatNoLongerExist)
{
    MonoScript* first = Make<MonoScript>();
    first->Init("", "First", "", "Game.dll", false);
    MonoScript* second = Make<MonoScript>();
    second->Init("", "Second", "", "Game.dll", false);
    // Takes the manager context's scripting slot until the end of the test, so the scripts are
    // destroyed while it still exists.
    TestScriptingManager manager;
    MonoScriptManager& scripts = manager.GetMonoScriptManager();
    scripts.RegisterRuntimeScript(first);
    scripts.RegisterRuntimeScript(second);
    // A null script is stored as an entry of its own, which is why the set holds 3.
    scripts.RegisterRuntimeScript(nullptr);
    EXPECT_EQ(3u, scripts.GetRuntimeScripts().size());

    EXPECT_EQ(second, scripts.FindRuntimeScriptByName("Second"));
    // The name must match in full; a prefix finds nothing.
    EXPECT_EQ(nullptr, scripts.FindRuntimeScriptByName("Secon"));
    EXPECT_EQ(2u, scripts.GetRuntimeScripts().size());   // the 0 entry is gone
    // Taken now, because the script cannot be asked for its ID once it is destroyed.
    const int firstID = first->GetInstanceID();
    DestroySingleObject(first);
    EXPECT_EQ(nullptr, scripts.FindRuntimeScriptByName("First"));
    // The failed search above also removed the dead script's ID from the set.
    EXPECT_EQ(0u, scripts.GetRuntimeScripts().count(firstID));
    DestroySingleObject(second);
}

TEST_F(TextAssetTest, TheRegistryKeepsNoCacheAliveByItself)
{
    TestScriptingManager manager;
    // Without a runtime a missing class still gets a cache that says so.
    MonoScriptCache* cache = GetAndRetainMonoScriptCache(nullptr, false, nullptr);
    ASSERT_NE(nullptr, cache);
    EXPECT_EQ(kScriptTypeScriptMissing, cache->scriptType);
    EXPECT_EQ(HashScriptClassKey("ClassNotFound"), cache->hash);
    // One reference belongs to the registry and one to this caller.
    EXPECT_EQ(2, cache->GetReferenceCount());
    EXPECT_EQ(cache, manager.GetMonoScriptCache("ClassNotFound"));

    // The same missing class leads to the same record, so the count rises to 3 while the registry
    // still lists one cache.
    MonoScriptCache* shared = GetAndRetainMonoScriptCache(nullptr, false, nullptr);
    EXPECT_EQ(cache, shared);
    EXPECT_EQ(3, cache->GetReferenceCount());
    dynamic_array<MonoScriptCache*> all;
    manager.GetAllMonoScriptCaches(all);
    ASSERT_EQ(1u, all.size());

    // Goes from 3 to 2, leaving this caller's first reference and the registry's.
    shared->Release();
    EXPECT_EQ(cache, manager.GetMonoScriptCache("ClassNotFound"));
    cache->Release();   // only the registry's reference was left: it lets go and frees the record
    // Looked up by name, since neither pointer may be used after the record is freed.
    EXPECT_EQ(nullptr, manager.GetMonoScriptCache("ClassNotFound"));
}

TEST_F(TextAssetTest, ScriptTypeMessagesNameTheClassOrUnknown)
{
    EXPECT_EQ("The class named 'Game.Player' does not exist!", FormatScriptTypeError(kScriptTypeClassNotFound, "Game.Player"));
    EXPECT_EQ("The class named 'Unknown' is abstract. The script class can't be abstract!",
              FormatScriptTypeError(kScriptTypeClassIsAbstract, ""));
    // The types are given as plain numbers here, which ties each message to its value as well as
    // to its constant.
    EXPECT_EQ("The class named 'G' is generic. Generic MonoBehaviours are not supported!", FormatScriptTypeError(-6, "G"));
    EXPECT_EQ("The class named 'I' is an interface. The script can't be an interface!", FormatScriptTypeError(-5, "I"));
    EXPECT_EQ("The class named 'N' is not derived from MonoBehaviour or ScriptableObject!", FormatScriptTypeError(-2, "N"));
    EXPECT_EQ("The class named 'N' is not yet initialized!", FormatScriptTypeError(-1, "N"));
    // This message leaves out the class name it was given.
    EXPECT_EQ("The referenced script on this Behaviour is missing!", FormatScriptTypeError(-7, "N"));
    // A usable type has no error, and neither has a number outside the known ones, such as -8:
    // both give an empty text.
    EXPECT_EQ("", FormatScriptTypeError(kScriptTypeMonoBehaviour, "N"));
    EXPECT_EQ("", FormatScriptTypeError(-8, "N"));
    EXPECT_TRUE(IsValidScriptType(2));
    EXPECT_FALSE(IsValidScriptType(-1));
}
