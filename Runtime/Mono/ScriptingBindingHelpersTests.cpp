// What bindings use: raising managed exceptions by setting them pending, the main-thread check,
// string arguments, and filling managed arrays and lists with wrappers.

#include "Runtime/Scripting/ScriptingExceptionRaising.h"

#include "Runtime/Mono/TestFixtures/MonoTestManager.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Threads/Thread.h"

#include <string>

namespace
{
enum RaiseKind
{
    kRaiseNull, kRaiseArgument, kRaiseOutOfRange, kRaiseInvalidOperation, kRaiseSecurity, kRaiseTolva,
    kRaiseNullObject, kRaiseArgumentNull, kRaiseIfNullWithNull, kRaiseIfNullWithObject, kRaiseGeneric
};

// The internal call under test: raises what the kind says and returns; the managed caller sees
// the pending exception as soon as this returns.
int NativeRaise(int kind, MonoString* text)
{
    ICallString argument;
    argument.Set(text);
    const TolvaStr utf8 = argument.AsUTF8();
    switch (kind)
    {
    case kRaiseNull: Scripting::RaiseNullException("null %s", utf8.c_str()); return 0;
    case kRaiseArgument: Scripting::RaiseArgumentException("%s", utf8.c_str()); return 0;
    case kRaiseOutOfRange: Scripting::RaiseOutOfRangeException("index %d", argument.Length()); return 0;
    case kRaiseInvalidOperation: Scripting::RaiseInvalidOperationException("%s", utf8.c_str()); return 0;
    case kRaiseSecurity: Scripting::RaiseSecurityException("%s", utf8.c_str()); return 0;
    case kRaiseTolva: Scripting::RaiseTolvaException("%s", utf8.c_str()); return 0;
    case kRaiseNullObject: Scripting::RaiseNullExceptionObject(nullptr); return 0;
    case kRaiseArgumentNull: Scripting::RaiseArgumentNullException(utf8.c_str()); return 0;
    case kRaiseIfNullWithNull: return Scripting::RaiseIfNull(nullptr) ? 0 : 1;
    case kRaiseIfNullWithObject: return Scripting::RaiseIfNull(&kind) ? 0 : 1;
    case kRaiseGeneric: Scripting::RaiseManagedException("System", "FormatException", "%s!", utf8.c_str()); return 0;
    }
    return -1;
}

int NativeMainThreadOnly()
{
    SCRIPTINGAPI_THREAD_CHECK("NativeMainThreadOnly", 0);
    return 1;
}

class BindingHelpersTest : public MonoManagerSuite
{
protected:
    static void SetUpTestSuite()
    {
        MonoManagerSuite::SetUpTestSuite();
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            scripting_add_internal_call("TolvaTests.RaiseProbe::NativeRaise", reinterpret_cast<const void*>(&NativeRaise));
            scripting_add_internal_call("TolvaTests.RaiseProbe::NativeMainThreadOnly",
                                        reinterpret_cast<const void*>(&NativeMainThreadOnly));
        }
    }

    static std::string Raise(int kind, const std::string& text)
    {
        ScriptingInvocation invocation(TestMethod("RaiseProbe", "Raise"));
        invocation.arguments.AddInt(kind);
        invocation.arguments.AddString(TolvaStr(text.c_str(), text.size()));
        return scripting_cpp_string_for(reinterpret_cast<MonoString*>(invocation.InvokeChecked())).c_str();
    }
};
}

TEST_F(BindingHelpersTest, EachRaiserSetsItsExceptionPendingForTheManagedCaller)
{
    struct Case
    {
        int kind;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {kRaiseNull, "thing", "System.NullReferenceException|null thing"},
        {kRaiseArgument, "bad value", "System.ArgumentException|bad value"},
        {kRaiseOutOfRange, "abcd", "System.IndexOutOfRangeException|index 4"},
        {kRaiseInvalidOperation, "not now", "System.InvalidOperationException|not now"},
        {kRaiseSecurity, "refused", "System.Security.SecurityException|refused"},
        {kRaiseTolva, "engine says no", "TolvaEngine.TolvaException|engine says no"},
        {kRaiseArgumentNull, "target", "System.ArgumentNullException|target"},
        {kRaiseIfNullWithNull, "", "System.NullReferenceException|(null)"},
        {kRaiseIfNullWithObject, "", "returned 1"},
        {kRaiseGeneric, "odd", "System.FormatException|odd!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Raise(c.kind, c.text)) << c.kind;

    const std::string nullObject = Raise(kRaiseNullObject, "");
    EXPECT_EQ(0u, nullObject.find("System.NullReferenceException|")) << nullObject;
    EXPECT_TRUE(Logged(LogType_Exception).empty());
}

TEST_F(BindingHelpersTest, AMessageFillingTheBufferReachesTheScriptWholeAndALongerOneIsCut)
{
    const std::string fits(5119, 'x');
    EXPECT_EQ("System.ArgumentException|" + fits, Raise(kRaiseArgument, fits));
    const std::string tooLong(6000, 'y');
    EXPECT_EQ("System.ArgumentException|" + std::string(5119, 'y'), Raise(kRaiseArgument, tooLong));
}

TEST_F(BindingHelpersTest, OffTheMainThreadABindingLogsAndRaisesTheArgumentException)
{
    const std::string expected =
        "NativeMainThreadOnly can only be called from the main thread.\n"
        "Constructors and field initializers will be executed from the loading thread when loading a scene.\n"
        "Don't use this function in the constructor or field initializers, instead move initialization code to the Awake or "
        "Start function.";
    ScriptingInvocation onMain(TestMethod("RaiseProbe", "CallMainThreadOnly"));
    EXPECT_EQ("returned 1", scripting_cpp_string_for(reinterpret_cast<MonoString*>(onMain.InvokeChecked())));

    const ThreadId mainThread = Thread::mainThreadId;
    Thread::mainThreadId = ThreadId();
    ScriptingInvocation offMain(TestMethod("RaiseProbe", "CallMainThreadOnly"));
    const TolvaStr result = scripting_cpp_string_for(reinterpret_cast<MonoString*>(offMain.InvokeChecked()));
    Thread::mainThreadId = mainThread;
    EXPECT_EQ("System.ArgumentException|" + expected, result.c_str());
    const std::vector<Callback> errors = Logged(LogType_Error);
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(expected, errors[0].message.c_str());
}

TEST_F(BindingHelpersTest, StringArgumentsMeasureUTF16AndConvertToUTF8)
{
    ICallString string;
    string.Set(nullptr);
    EXPECT_TRUE(string.IsNull());
    EXPECT_EQ("", string.ToUTF8());
    string.Set(scripting_string_new("caf\xc3\xa9 \xf0\x9f\x99\x82"));
    EXPECT_FALSE(string.IsNull());
    EXPECT_EQ(7, string.Length());
    EXPECT_EQ("caf\xc3\xa9 \xf0\x9f\x99\x82", string.AsUTF8());

    MonoString* result = nullptr;
    SetEmptyScriptingString(result);
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(0, mono_string_length(result));
}

TEST_F(BindingHelpersTest, ArraysAreFilledFromTheStartIndexAndTheirTailsNulled)
{
    MonoClass* objectClass = EngineClass("Object");
    MonoArray* array = scripting_array_new(objectClass, sizeof(void*), 5);
    MonoObject* marker = scripting_object_new(objectClass);
    for (size_t i = 0; i < 5; ++i)
        Scripting::SetScriptingArrayElement(array, i, marker);

    dynamic_array<Object*> objects;
    objects.push_back(nullptr);
    objects.push_back(nullptr);
    EXPECT_EQ(2u, Scripting::FillScriptingArrayWithObjects(array, objects, 1));
    EXPECT_EQ(marker, Scripting::GetScriptingArrayElement(array, 0));
    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ(nullptr, Scripting::GetScriptingArrayElement(array, i)) << i;
}

TEST_F(BindingHelpersTest, ListsKeepALongEnoughItemArrayAndGrowAShortOne)
{
    MonoClass* objectClass = EngineClass("Object");
    ScriptingInvocation make(TestMethod("ListFactory", "MakeObjectList"));
    MonoObject* list = make.InvokeChecked();
    ASSERT_NE(nullptr, list);
    MonoClass* listClass = mono_object_get_class(list);
    auto field = [&](const char* name) {
        return reinterpret_cast<char*>(list) + mono_field_get_offset(mono_class_get_field_from_name(listClass, name));
    };
    auto size = [&]() { return *reinterpret_cast<int32_t*>(field("_size")); };
    auto version = [&]() { return *reinterpret_cast<int32_t*>(field("_version")); };
    auto items = [&]() { return *reinterpret_cast<MonoArray**>(field("_items")); };

    dynamic_array<Object*> three;
    three.resize_initialized(3, nullptr);
    const int32_t startVersion = version();
    Scripting::FillScriptingListWithObjects(list, objectClass, three);
    EXPECT_EQ(3, size());
    EXPECT_EQ(startVersion + 1, version());
    MonoArray* grown = items();
    ASSERT_EQ(3u, scripting_array_length(grown));

    MonoObject* marker = scripting_object_new(objectClass);
    Scripting::SetScriptingArrayElement(grown, 2, marker);
    dynamic_array<Object*> one;
    one.resize_initialized(1, nullptr);
    Scripting::FillScriptingListWithObjects(list, objectClass, one);
    EXPECT_EQ(grown, items());
    EXPECT_EQ(1, size());
    EXPECT_EQ(startVersion + 2, version());
    EXPECT_EQ(nullptr, Scripting::GetScriptingArrayElement(grown, 2));
}

TEST_F(BindingHelpersTest, WrapperFieldsOfNullAreZeroAndObjectsComeFromTheirClassIDsVTable)
{
    EXPECT_EQ(0, Scripting::GetInstanceIDFromScriptingWrapper(nullptr));
    EXPECT_EQ(nullptr, Scripting::GetCachedPtrFromScriptingWrapper(nullptr));

    MonoObject* wrapper = Scripting::NewObjectForClassID(1);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(EngineClass("GameObject"), mono_object_get_class(wrapper));
    Scripting::SetInstanceIDOnScriptingWrapper(wrapper, -42);
    EXPECT_EQ(-42, Scripting::GetInstanceIDFromScriptingWrapper(wrapper));
    EXPECT_EQ(nullptr, Scripting::NewObjectForClassID(100000));
}

TEST_F(BindingHelpersTest, ADefaultConstructorsExceptionIsLoggedAndIgnored)
{
    MonoObject* constructed = scripting_object_new(TestClass("WithConstructor"));
    Scripting::RunDefaultConstructorLogged(constructed);
    EXPECT_EQ(7, *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(constructed) +
                                              mono_field_get_offset(mono_class_get_field_from_name(TestClass("WithConstructor"), "value"))));
    EXPECT_TRUE(Logged(LogType_Exception).empty());

    Scripting::RunDefaultConstructorLogged(scripting_object_new(TestClass("ThrowingConstructor")));
    const std::vector<Callback> exceptions = Logged(LogType_Exception);
    ASSERT_EQ(1u, exceptions.size());
    EXPECT_EQ("InvalidOperationException: from the constructor", exceptions[0].message);
    Scripting::RunDefaultConstructorLogged(nullptr);
}
