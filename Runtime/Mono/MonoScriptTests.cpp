// Scripts over the running runtime: their classes resolved into shared caches, the callback table
// validated once, the registry changed from several threads, and the text check of text assets.

#include "Runtime/Scripting/MonoScript.h"

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Mono/TestFixtures/MonoTestManager.h"
#include "Runtime/Scripting/MonoScriptCache.h"

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Global because the registration callback gets only a name and no context pointer. It outlives a
// single test, so the test that uses it clears it first.
std::vector<std::string> gRPCNames;

void RecordRPCName(const char* name)
{
    gRPCNames.push_back(name);
}

// Fixture that owns the scripts a test makes. Tests may end early on a failed ASSERT, so the
// scripts are destroyed in TearDown and not at the end of each test.
class MonoScriptTest : public MonoManagerSuite
{
protected:
    void TearDown() override
    {
        // The scripts go before the base suite tears down, while everything the base set up is
        // still there for them to let go of.
        for (MonoScript* script : m_Scripts)
            DestroySingleObject(script);
        m_Scripts.clear();
        MonoManagerSuite::TearDown();
    }

    // Makes a new script on each call, even for a class that already has one; the sharing test
    // relies on this to get two scripts on one cache.
    MonoScript* ScriptOf(const char* className)
    {
        MonoScript* script = CreateMonoScriptFromScriptingClass(TestClass(className));
        m_Scripts.push_back(script);
        return script;
    }

    // An absent method reads as an empty string and not as null, so tests can check filled and
    // empty entries alike with EXPECT_STREQ.
    static const char* MethodName(const MonoScriptCache& cache, int index)
    {
        const ScriptingMethodMono method = cache.GetMethod(index);
        return scripting_method_is_empty(method) ? "" : scripting_method_get_name(method);
    }

    // The method-table entry of a message.
    static int MessageEntry(const char* name)
    {
        // Message entries follow the fixed callbacks in the order of the sorted message list, so
        // the third message sits at kScriptMethodMessageBase + 2. A name not in the list gives -1,
        // which is no valid index.
        int index = kScriptMethodMessageBase;
        for (const auto& entry : MessageIdentifier::GetSortedMessages(false))
        {
            if (std::strcmp(entry.first, name) == 0)
                return index;
            ++index;
        }
        return -1;
    }

    // Only the messages logged as errors, in the order they were logged; the tests compare whole
    // lists, so an extra, missing or reordered error fails them.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const Callback& entry : Logged(LogType_Error))
            errors.push_back(entry.message.c_str());
        return errors;
    }

    // Owned raw pointers. A script made without ScriptOf has to be added here by hand to be
    // destroyed.
    std::vector<MonoScript*> m_Scripts;
};
}

TEST_F(MonoScriptTest, AScriptMadeFromAClassResolvesItAndRegistersItself)
{
    MonoScript* script = ScriptOf("StartCoroutineScript");
    EXPECT_EQ("StartCoroutineScript", script->GetScriptClassName());
    EXPECT_EQ("TolvaTests.StartCoroutineScript", script->GetScriptFullClassName());
    EXPECT_EQ("TolvaTests.dll", script->GetAssemblyName());
    EXPECT_EQ(TestClass("StartCoroutineScript"), script->GetClass());
    EXPECT_EQ(kScriptTypeMonoBehaviour, script->GetScriptType());
    // Both lookups have to lead back to this same script: one goes by class, the other by the bare
    // class name without its namespace.
    EXPECT_EQ(script, s_Manager->GetMonoScriptManager().FindRuntimeScript(TestClass("StartCoroutineScript")));
    EXPECT_EQ(script, s_Manager->GetMonoScriptManager().FindRuntimeScriptByName("StartCoroutineScript"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(MonoScriptTest, ACoroutineStartFillsOnlyTheCoroutineEntry)
{
    const MonoScriptCache& cache = *ScriptOf("StartCoroutineScript")->GetScriptCache();
    // The table has its full size however few methods the class declares: the fixed callbacks,
    // then one entry for each message. Absent methods are empty entries.
    EXPECT_EQ(size_t(kScriptMethodMessageBase + MessageIdentifier::GetSortedMessages(false).size()), cache.methods.size());
    // The method is called Start in either case; the entry it lands in tells a coroutine start
    // from a plain one, so exactly one of the two may be filled.
    EXPECT_STREQ("", MethodName(cache, kStart));
    EXPECT_STREQ("Start", MethodName(cache, kCoroutineStart));
    EXPECT_STREQ("Update", MethodName(cache, kUpdate));
    EXPECT_STREQ("Awake", MethodName(cache, kAwake));
    EXPECT_STREQ("", MethodName(cache, kLateUpdate));
}

TEST_F(MonoScriptTest, CallbacksWithWrongSignaturesAreReportedOnceAndLeftOut)
{
    // An empty method name means the entry must have been left out of the table. The error texts
    // are matched to the letter, including the missing space in "Script error(" of the parameter
    // type message.
    struct Case
    {
        const char* className;
        int index;
        const char* method;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"UpdateWithParameter", kUpdate, "", {"Script error (UpdateWithParameter): Update() can not take parameters."}},
        {"CoroutineUpdate", kUpdate, "", {"Script error (CoroutineUpdate): Update() can not be a coroutine."}},
        {"RenderImageOne", kRenderImageFilter, "",
         {"Script error (RenderImageOne): OnRenderImage.\nThe function must have exactly 2 parameters.\nThe function will be ignored."}},
        {"RenderImageWrongType", kRenderImageFilter, "",
         {"Script error(RenderImageWrongType): OnRenderImage.\nThe function parameters have to be of type: RenderTexture and "
          "RenderTexture.\nThe function will be ignored."}},
        {"RenderImageBaseType", kRenderImageFilter, "OnRenderImage", {}},
    };
    for (const Case& c : cases)
    {
        // Each case must see only its own errors; without this the second case would also find the
        // first one's message.
        s_Callbacks.clear();
        const MonoScriptCache& cache = *ScriptOf(c.className)->GetScriptCache();
        EXPECT_STREQ(c.method, MethodName(cache, c.index)) << c.className;
        EXPECT_EQ(c.errors, Errors()) << c.className;
    }
}

TEST_F(MonoScriptTest, TheMostDerivedInstanceMethodWinsAndStaticMethodsAreIgnored)
{
    const MonoScriptCache& cache = *ScriptOf("DerivedUpdateScript")->GetScriptCache();
    const ScriptingMethodMono update = cache.GetMethod(kUpdate);
    ASSERT_FALSE(scripting_method_is_empty(update));
    // Base and derived methods share the name Update, so only the declaring class shows which of
    // them was taken.
    EXPECT_EQ(TestClass("DerivedUpdateScript"), scripting_method_get_class(update));
    EXPECT_STREQ("LateUpdate", MethodName(cache, kLateUpdate));
    EXPECT_STREQ("", MethodName(cache, kFixedUpdate));
}

TEST_F(MonoScriptTest, MessageMethodsAreCheckedAgainstTheirMessagesParameter)
{
    const MonoScriptCache& cache = *ScriptOf("MessageScript")->GetScriptCache();
    EXPECT_STREQ("OnJointBreak", MethodName(cache, MessageEntry(kJointBreak.messageName)));
    EXPECT_STREQ("OnParticleCollision", MethodName(cache, MessageEntry("OnParticleCollision")));
    EXPECT_STREQ("", MethodName(cache, MessageEntry("OnTransformParentChanged")));
    EXPECT_STREQ("", MethodName(cache, MessageEntry("OnTriggerEnter")));
    // A refused message leaves its entry empty and logs one error. The order of these two texts
    // counts, as the lists are compared element by element.
    const std::vector<std::string> expected = {
        "Script error: OnTransformParentChanged\nThe message may not have any parameters.\nThe message will be ignored.",
        "Script error: OnTriggerEnter\nThis message parameter has to be of type: \nThe message will be ignored.",
    };
    EXPECT_EQ(expected, Errors());
}

TEST_F(MonoScriptTest, ClassesThatCannotBeScriptsGetCachesThatSaySo)
{
    struct Case
    {
        MonoClass* klass;
        int type;
    };
    // The runtime's metadata names a generic class with a backtick and its number of type
    // parameters, here one.
    MonoClass* generic = TestClass("GenericScript`1");
    ASSERT_NE(nullptr, generic);
    const Case cases[] = {
        {TestClass("AbstractScript"), kScriptTypeClassIsAbstract},
        {generic, kScriptTypeClassIsGeneric},
        {TestClass("NotAScript"), kScriptTypeClassNotDerived},
        {TestClass("ScriptableScript"), kScriptTypeScriptableObject},
        {nullptr, kScriptTypeScriptMissing},
    };
    for (const Case& c : cases)
    {
        // Even a null class gets a cache object, one whose type says that the script is missing,
        // so it can be read without a null check.
        MonoScriptCache* cache = GetAndRetainMonoScriptCache(c.klass, false, nullptr);
        EXPECT_EQ(c.type, cache->scriptType);
        // The sign of the script type splits the kinds: zero and above have a method table,
        // negative ones have an empty one.
        EXPECT_EQ(c.type >= 0, !cache->methods.empty());
        // No script holds this cache, so the reference taken above has to be given back here.
        cache->Release();
    }
    MonoScript* missing = static_cast<MonoScript*>(
        Object::AllocateAndAssignInstanceID(MonoScript::PRODUCE(kMemBaseObject, kObjectCreateDefault)));
    m_Scripts.push_back(missing);
    // Init only records the names. The class is looked up during the awake, and a name that
    // resolves to nothing leaves a script without a class instead of failing.
    missing->Init("", "Absent", "TolvaTests", "TolvaTests.dll", false);
    missing->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ(nullptr, missing->GetClass());
    EXPECT_EQ(kScriptTypeScriptMissing, missing->GetScriptType());
}

TEST_F(MonoScriptTest, ScriptsOfOneClassShareOneCacheThatTheLastReleaseFrees)
{
    MonoScript* first = ScriptOf("BaseUpdateScript");
    MonoScript* second = ScriptOf("BaseUpdateScript");
    ASSERT_EQ(first->GetScriptCache(), second->GetScriptCache());
    const TolvaStr key = GetScriptClassKey(TestClass("BaseUpdateScript"));
    EXPECT_EQ("TolvaTests:TolvaTests:BaseUpdateScript", key);
    EXPECT_EQ(first->GetScriptCache(), s_Manager->GetMonoScriptCache(key.c_str()));
    // Two scripts and one further reference make three. That further one does not keep the cache
    // registered, as the last lookup in this test shows.
    EXPECT_EQ(3, first->GetScriptCache()->GetReferenceCount());

    // Gives up this script's share only: its own pointer becomes null while the other script keeps
    // the cache and its class. Cleaned scripts stay in m_Scripts and are still destroyed in
    // TearDown.
    first->MainThreadCleanup();
    EXPECT_EQ(nullptr, first->GetScriptCache());
    EXPECT_EQ(second->GetScriptCache(), s_Manager->GetMonoScriptCache(key.c_str()));
    EXPECT_EQ(TestClass("BaseUpdateScript"), second->GetClass());
    second->MainThreadCleanup();
    EXPECT_EQ(nullptr, s_Manager->GetMonoScriptCache(key.c_str()));
}

TEST_F(MonoScriptTest, AThreadedLoadBuildsTheCacheOnceAndTheAwakeSkipsIt)
{
    MonoScript* script = static_cast<MonoScript*>(
        Object::AllocateAndAssignInstanceID(MonoScript::PRODUCE(kMemBaseObject, kObjectCreateDefault)));
    m_Scripts.push_back(script);
    script->Init("", "StartCoroutineScript", "TolvaTests", "TolvaTests.dll", false);
    script->AwakeFromLoad(AwakeFromLoadMode(2));
    // With this mode alone the awake builds nothing and leaves the cache to the threaded step.
    EXPECT_EQ(nullptr, script->GetScriptCache());
    script->AwakeFromLoadThreaded();
    const MonoScriptCache* built = script->GetScriptCache();
    ASSERT_NE(nullptr, built);
    // The later awake must keep the cache that the threaded step built, so the pointer is compared
    // and not just tested for null.
    script->AwakeFromLoad(AwakeFromLoadMode(2 | kPersistentManagerAwakeFromLoad));
    EXPECT_EQ(built, script->GetScriptCache());
}

TEST_F(MonoScriptTest, LoadingThreadsBuildAndShareCachesUnderTheRegistryLock)
{
    // With 4 threads of 8 scripts there are 32 scripts, 8 for each class. Classes alternate by
    // index, so each thread loads every class twice and all threads compete for the same four
    // caches.
    const char* classes[] = {"BaseUpdateScript", "DerivedUpdateScript", "RpcScript", "StartCoroutineScript"};
    const size_t kPerThread = 8;
    const size_t kThreads = 4;
    std::vector<MonoScript*> scripts;
    // Scripts are created and named on the test's own thread; the workers run only the threaded
    // awake.
    for (size_t i = 0; i < kThreads * kPerThread; ++i)
    {
        MonoScript* script = static_cast<MonoScript*>(
            Object::AllocateAndAssignInstanceID(MonoScript::PRODUCE(kMemBaseObject, kObjectCreateDefault)));
        script->Init("", classes[i % 4], "TolvaTests", "TolvaTests.dll", false);
        scripts.push_back(script);
        m_Scripts.push_back(script);
    }
    MonoDomain* domain = mono_domain_get();
    std::atomic<int> ready(0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t)
    {
        // The thread number is captured by value because the loop changes it. The rest is captured
        // by reference, which holds because the threads are joined before those locals go away.
        threads.emplace_back([&, t] {
            // A thread must be attached to the domain before it calls into Mono, and detaches
            // itself before it ends.
            MonoThread* attached = mono_thread_attach(domain);
            ready.fetch_add(1);
            // Start line: no worker goes on until all four are attached, so that their loads
            // overlap.
            while (ready.load() < static_cast<int>(kThreads))
                std::this_thread::yield();
            // Thread t takes its own run of eight, for example 8 to 15 for t = 1, so no script is
            // touched by two threads; only the registry is shared.
            for (size_t i = 0; i < kPerThread; ++i)
                scripts[t * kPerThread + i]->AwakeFromLoadThreaded();
            mono_thread_detach(attached);
        });
    }
    // Joined before the first ASSERT, which may return from the test; destroying a joinable
    // std::thread would end the process.
    for (std::thread& thread : threads)
        thread.join();

    for (size_t i = 0; i < scripts.size(); ++i)
    {
        ASSERT_NE(nullptr, scripts[i]->GetScriptCache()) << i;
        // The first four scripts stand for the four classes: script 6, for example, must share the
        // cache of script 2.
        EXPECT_EQ(scripts[i % 4]->GetScriptCache(), scripts[i]->GetScriptCache()) << i;
        EXPECT_EQ(TestClass(classes[i % 4]), scripts[i]->GetClass());
    }
    dynamic_array<MonoScriptCache*> registered;
    s_Manager->GetAllMonoScriptCaches(registered);
    // Counts the whole registry, so a duplicate built by two racing threads would show here, as
    // would a cache left by anything else.
    EXPECT_EQ(4u, registered.size());
    // 32 / 4 + 1 = 9: eight scripts and the one further reference.
    for (MonoScriptCache* cache : registered)
        EXPECT_EQ(static_cast<int>(kThreads * kPerThread / 4) + 1, cache->GetReferenceCount());
}

TEST_F(MonoScriptTest, RPCMethodsAreHandedToTheNetworkingsRegistration)
{
    gRPCNames.clear();
    // Set before the script is made, because the methods are reported while its class is being
    // resolved, and reset afterwards so that later scripts do not report here.
    SetRPCRegistrationCallback(RecordRPCName);
    ScriptOf("RpcScript");
    SetRPCRegistrationCallback(nullptr);
    EXPECT_EQ(std::vector<std::string>{"Ping"}, gRPCNames);
}

TEST_F(MonoScriptTest, NestedClassesAreKeyedByTheirEnclosingClasses)
{
    // The lookup separates nested classes with a slash, while the key joins them with a plus sign.
    MonoClass* inner = TestClass("Outer/InnerScript");
    ASSERT_NE(nullptr, inner);
    const TolvaStr key = GetScriptClassKey(inner);
    EXPECT_EQ(0u, key.find("TolvaTests:")) << key;
    // The last match must start exactly 17 characters before the end, the length of the nested
    // name, so the key ends with it.
    EXPECT_EQ(key.size() - std::strlen("Outer+InnerScript"), key.rfind("Outer+InnerScript"));
    EXPECT_EQ("ClassNotFound", GetScriptClassKey(nullptr));
}

TEST_F(MonoScriptTest, TextTheRuntimeRefusesKeepsOnlyItsSevenBitBytes)
{
    // Not in m_Scripts, so it is destroyed at the end; all checks here are EXPECTs and none can
    // skip that.
    TextAsset* asset = static_cast<TextAsset*>(Object::Produce(TextAsset::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // 0xc3 opens a two-byte UTF-8 sequence that "b" cannot complete, so the text is refused and
    // filtered, yet the call returns true. The literal is split because "b" would otherwise be
    // read as part of the hex escape.
    EXPECT_TRUE(asset->SetScript(TolvaStr("a\xc3" "b")));
    EXPECT_EQ("ab", asset->GetScript());
    // 0xff never occurs in UTF-8. Once a text is refused, 0x7f is dropped as well.
    asset->SetScript(TolvaStr("ok\x7f" "\xff"));
    EXPECT_EQ("ok", asset->GetScript());
    // Well-formed UTF-8 is kept whole, and here 0x7f stays.
    asset->SetScript(TolvaStr("caf\xc3\xa9\x7f"));
    EXPECT_EQ("caf\xc3\xa9\x7f", asset->GetScript());
    // The length is given because the zero byte would end a C string. With the second argument
    // true the bytes are kept as they are.
    asset->SetScript(TolvaStr("\xff\x00\x01", 3), true);
    EXPECT_EQ(TolvaStr("\xff\x00\x01", 3), asset->GetScript());
    DestroySingleObject(asset);
}
