// The scripting manager as a global game manager: its class, its slot, its stored form, and the
// managed stack traces it adds to messages logged from managed code.

#include "Runtime/Mono/MonoManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/TestFixtures/MonoTestManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <set>
#include <string>

namespace
{
// Registered below as the body of the managed LogProbe.NativeLog, so the error is raised from
// native code that has a managed caller on the stack. The ErrorString call sits in this file,
// which is why the tests expect this file's name in the console line as well.
void NativeLog(MonoString* text)
{
    ErrorString(scripting_cpp_string_for(text).c_str());
}

class MonoManagerObjectTest : public MonoManagerSuite
{
protected:
    static void SetUpTestSuite()
    {
        MonoManagerSuite::SetUpTestSuite();
        // The flag is static, so the internal call is added once per process even if the suite's
        // setup runs again.
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            scripting_add_internal_call("TolvaTests.LogProbe::NativeLog", reinterpret_cast<const void*>(&NativeLog));
        }
    }

    static void LogFromManagedCode(const char* text)
    {
        ScriptingInvocation log(TestMethod("LogProbe", "Log"));
        log.arguments.AddString(text);
        log.InvokeChecked();
    }

    // Returns the first console line that begins with the given text; a match further along the
    // line does not count. The pointer leads into s_Console, so it must not be used after that
    // list is cleared or grows.
    const Line* ConsoleLine(const char* start) const
    {
        for (const Line& line : s_Console)
        {
            if (line.text.find(start) == 0)
                return &line;
        }
        return nullptr;
    }
};

// The stored layout of a manager from before the script assemblies were listed with the others.
struct OldMonoManager
{
    std::set<PPtr<MonoScript>> scripts;
    // Three names fill indexes 0 to 2. "Game.dll" appears here and in customDlls on purpose, so
    // the conversion has a duplicate to drop as well as a new name to append.
    std::vector<TolvaStr> assemblyNames = {"OldEngine.dll", "OldEditor.dll", "Game.dll"};
    std::set<TolvaStr> customDlls = {"Game.dll", "Plugins.dll"};

    // The same type name as the current manager, so the stored tree describes an older form of
    // that class and not some other type.
    static const char* GetTypeString() { return "MonoManager"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The current layout is version 2, so a 1 here marks the data as the older form. The field
        // names and their order below make up the stored layout that the type tree records.
        transfer.SetVersion(1);
        transfer.Transfer(scripts, "m_Scripts");
        transfer.Transfer(assemblyNames, "m_AssemblyNames");
        transfer.Transfer(customDlls, "m_CustomDlls");
    }
};
}

TEST_F(MonoManagerObjectTest, TheManagerIsClass116InTheScriptingSlot)
{
    EXPECT_EQ(116, Object::StringToClassID("MonoManager"));
    EXPECT_EQ(6, Object::GetSuperClassID(116));
    // The context slot and both accessor functions have to give the one manager that the suite
    // made.
    EXPECT_EQ(s_Manager, GetManagerFromContext(ManagerContext::kMonoManager));
    EXPECT_EQ(s_Manager, GetMonoManagerPtr());
    EXPECT_EQ(s_Manager, GetScriptingManagerPtr());
    EXPECT_EQ(116, s_Manager->GetClassID());
}

TEST_F(MonoManagerObjectTest, ScriptsAndAssemblyNamesSurviveTheStreamedForm)
{
    MonoManagerHandle source = MakeMonoManager();
    // The empty name must survive as an entry of its own: were it dropped, "Game.dll" would move
    // from index 2 to index 1, which is a system slot.
    source->GetAssemblies().GetAssemblyNames() = {"TolvaEngine.dll", "", "Game.dll"};
    source->GetMonoScriptManager().GetRuntimeScripts() = {-20, 14};
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*source, bytes, kNoTransferInstructionFlags);

    MonoManagerHandle copy = MakeMonoManager();
    // The copy starts as a separate manager, so the names and scripts compared below can only have
    // come from the bytes.
    ReadObjectFromBytes(*copy, bytes, kNoTransferInstructionFlags);
    EXPECT_EQ(source->GetAssemblies().GetAssemblyNames(), copy->GetAssemblies().GetAssemblyNames());
    EXPECT_EQ((std::set<int>{-20, 14}), copy->GetMonoScriptManager().GetRuntimeScripts());

    TypeTree tree;
    BuildTypeTreeForObject(*source, tree, kNoTransferInstructionFlags, sizeof(MonoManager));
    EXPECT_STREQ("MonoManager", tree.Root().Type());
    // This number separates the current form from the version 1 layout of OldMonoManager.
    EXPECT_EQ(2, tree.Root().GetNode().m_Version);
    // Children() gives the first field and Next() the one after it, so these two checks fix the
    // order of the fields as well as their names.
    EXPECT_STREQ("m_Scripts", tree.Root().Children().Name());
    EXPECT_STREQ("m_AssemblyNames", tree.Root().Children().Next().Name());
    // The last manager made holds the slot until it goes.
    copy.reset();
    source.reset();
    // Both managers made here are gone by now, so the suite's own manager is put back for the
    // tests that reach it through the slot.
    SetManagerPtrInContext(ManagerContext::kMonoManager, s_Manager);
}

TEST_F(MonoManagerObjectTest, AnOldManagerNamesTheEngineFirstAndAppendsItsCustomAssemblies)
{
    OldMonoManager old;
    TypeTree tree;
    // This pass writes no data: it records the fields of the old layout in the tree. The reader
    // further down needs that tree to know what the bytes hold, since they do not match the
    // current layout.
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    proxy.Transfer(old, "Base");
    const dynamic_array<uint8_t> bytes = WriteStreamed<0>(old);

    MonoManagerHandle manager = MakeMonoManager();
    ByteArrayCacheReader source(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault).InitRead(source, 0, bytes.size());
    manager->VirtualRedirectTransfer(reader);
    // Index 0 changes from "OldEngine.dll" to "TolvaEngine.dll" and index 1 from "OldEditor.dll"
    // to the empty name, while "Game.dll" stays at index 2. Of the custom names, "Game.dll" is
    // already listed and is not repeated, so only "Plugins.dll" is added, at index 3.
    EXPECT_EQ((std::vector<TolvaStr>{"TolvaEngine.dll", "", "Game.dll", "Plugins.dll"}), manager->GetAssemblies().GetAssemblyNames());
    manager.reset();
    SetManagerPtrInContext(ManagerContext::kMonoManager, s_Manager);
}

TEST_F(MonoManagerObjectTest, AMessageLoggedFromManagedCodeCarriesTheManagedStackAndItsPosition)
{
    SetLogPreprocessHook(ExtractManagedStackTraceForLog);
    LogFromManagedCode("from a script");
    const std::vector<Callback> errors = Logged(LogType_Error);
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ("from a script", errors[0].message);
    // The managed frame may stand anywhere in the trace here, unlike the Debug.Log test below,
    // which requires it at the very start.
    EXPECT_NE(TolvaStr::npos, errors[0].stacktrace.find("TolvaTests.LogProbe:Log ()")) << errors[0].stacktrace;
    const Line* line = ConsoleLine("from a script");
    ASSERT_NE(nullptr, line);
    // The expected line number is looked up in the managed source by the text of the call, so
    // edits that move the call do not break the test. The check against 0 stops the test when the
    // lookup gave no line.
    const int callLine = ManagedTestSourceLine("InvocationProbe.cs", "NativeLog(text);");
    ASSERT_NE(0, callLine);
    EXPECT_NE(TolvaStr::npos, line->text.find("InvocationProbe.cs Line: " + std::to_string(callLine) + ")")) << line->text;
    EXPECT_NE(TolvaStr::npos, line->text.find("MonoManagerObjectTests.cpp line ")) << line->text;

    // Emptying the lists leaves the earlier line pointer dangling; from here on only the new
    // message is looked at.
    s_Console.clear();
    s_Callbacks.clear();
    ErrorString("from native code");
    const Line* native = ConsoleLine("from native code");
    ASSERT_NE(nullptr, native);
    // With no managed caller, the message must still carry the native file it was logged from.
    EXPECT_NE(TolvaStr::npos, native->text.find("MonoManagerObjectTests.cpp")) << native->text;
}

TEST_F(MonoManagerObjectTest, AScriptsDebugLogIsAttributedToTheScriptAndNotToTheEngine)
{
    SetLogPreprocessHook(ExtractManagedStackTraceForLog);
    ScriptingInvocation log(TestMethod("LogProbe", "DebugLog"));
    log.arguments.AddString("logged by a script");
    log.InvokeChecked();

    const std::vector<Callback> messages = Logged(LogType_Log);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("logged by a script", messages[0].message);
    // Position 0 means that the script's own method is the topmost frame; the next check makes
    // sure that no TolvaEngine.Debug frame is left anywhere in the trace.
    EXPECT_EQ(0u, messages[0].stacktrace.find("TolvaTests.LogProbe:DebugLog ()")) << messages[0].stacktrace;
    EXPECT_EQ(TolvaStr::npos, messages[0].stacktrace.find("TolvaEngine.Debug:")) << messages[0].stacktrace;
    const Line* line = ConsoleLine("logged by a script");
    ASSERT_NE(nullptr, line);
    const int callLine = ManagedTestSourceLine("InvocationProbe.cs", "TolvaEngine.Debug.Log(text);");
    ASSERT_NE(0, callLine);
    EXPECT_NE(TolvaStr::npos, line->text.find("InvocationProbe.cs Line: " + std::to_string(callLine) + ")")) << line->text;
    // The call passes through the engine's Debug class, but the position shown must be that of the
    // script's call and not one inside Debug.cs.
    EXPECT_EQ(TolvaStr::npos, line->text.find("Debug.cs")) << line->text;
}

TEST_F(MonoManagerObjectTest, ADestroyedManagerStopsAddingManagedStacks)
{
    MonoManagerHandle second = MakeMonoManager();
    SetLogPreprocessHook(ExtractManagedStackTraceForLog);
    // The hook is already set when the second manager goes, and the suite's manager is put back in
    // the slot before logging. The empty stack expected below therefore comes from the destruction
    // itself and not from an empty slot.
    second.reset();
    SetManagerPtrInContext(ManagerContext::kMonoManager, s_Manager);
    LogFromManagedCode("after the manager");
    const std::vector<Callback> errors = Logged(LogType_Error);
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ("", errors[0].stacktrace);
}
