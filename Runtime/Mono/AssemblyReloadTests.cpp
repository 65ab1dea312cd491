// A load cycle of the script assemblies while script components live: the loading code is
// stopped first, the components give up their instances and get fresh ones with their fields.

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/TestFixtures/MonoBehaviourTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class AssemblyReloadTest : public MonoBehaviourSuite
{
protected:
    // What the console held when the loading code was asked to stop.
    static void RecordLoadingStop()
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_ConsoleAtStop.push_back(s_Console.empty() ? TolvaStr() : s_Console.back().text);
    }

    static MonoClassField* FieldOf(const char* name) { return mono_class_get_field_from_name(TestClass("FieldScript"), name); }

    static void SetFields(MonoObject* instance, int32_t count, const char* label)
    {
        mono_field_set_value(instance, FieldOf("count"), &count);
        mono_field_set_value(instance, FieldOf("label"), scripting_string_new(label));
    }

    static std::string Fields(MonoObject* instance)
    {
        int32_t count = 0;
        MonoString* label = nullptr;
        mono_field_get_value(instance, FieldOf("count"), &count);
        mono_field_get_value(instance, FieldOf("label"), &label);
        return std::to_string(count) + " " + scripting_cpp_string_for(label).c_str();
    }

    inline static std::vector<TolvaStr> s_ConsoleAtStop;
};
}

TEST_F(AssemblyReloadTest, LiveBehavioursGetFreshInstancesWithTheirFields)
{
    Tolva::GameObject& gameObject = NewGameObject("holder");
    MonoBehaviour* first = AddScript(gameObject, "FieldScript");
    MonoBehaviour* second = AddScript(gameObject, "FieldScript");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    MonoObject* firstBefore = first->GetInstance();
    MonoObject* secondBefore = second->GetInstance();
    SetFields(firstBefore, 42, "first kept");
    SetFields(secondBefore, -7, "second kept");
    // Held so the collector cannot hand their addresses to the fresh instances.
    const uint32_t firstHold = mono_gchandle_new(firstBefore, false);
    const uint32_t secondHold = mono_gchandle_new(secondBefore, false);

    s_ConsoleAtStop.clear();
    SetAssemblyReloadLoadingStop(RecordLoadingStop);
    EXPECT_EQ(MonoManager::kAssemblyLoadSucceeded, s_Manager->ReloadAssembly());
    SetAssemblyReloadLoadingStop(nullptr);

    // Stopped once, after the cycle began and before any assembly loaded.
    ASSERT_EQ(1u, s_ConsoleAtStop.size());
    EXPECT_EQ(0u, s_ConsoleAtStop[0].find("Begin MonoManager ReloadAssembly")) << s_ConsoleAtStop[0].c_str();

    MonoObject* firstAfter = first->GetInstance();
    MonoObject* secondAfter = second->GetInstance();
    ASSERT_NE(nullptr, firstAfter);
    ASSERT_NE(nullptr, secondAfter);
    EXPECT_NE(firstBefore, firstAfter);
    EXPECT_NE(secondBefore, secondAfter);
    EXPECT_EQ("42 first kept", Fields(firstAfter));
    EXPECT_EQ("-7 second kept", Fields(secondAfter));
    // The fresh instances belong to their behaviours again.
    EXPECT_TRUE(MonoBehaviour::IsInstanceAlive(firstAfter));
    EXPECT_FALSE(MonoBehaviour::IsInstanceAlive(firstBefore));
    mono_gchandle_free(firstHold);
    mono_gchandle_free(secondHold);

    // The player reports a second load and the components that lived through it.
    const std::vector<std::string> errors = Errors();
    EXPECT_NE(errors.end(), std::find(errors.begin(), errors.end(), "Reload Assembly may not be called multiple times in the player"));
    EXPECT_NE(errors.end(), std::find(errors.begin(), errors.end(), "Object::FindAnyObjectOfType<MonoBehaviour> ()"));
}

TEST_F(AssemblyReloadTest, ABehaviourWithoutAnInstanceGetsNoneFromTheReload)
{
    Tolva::GameObject& gameObject = NewGameObject("holder");
    MonoBehaviour* behaviour = AddScript(gameObject, "FieldScript");
    ASSERT_NE(nullptr, behaviour);
    behaviour->ReleaseInstanceForReload();
    EXPECT_EQ(MonoManager::kAssemblyLoadSucceeded, s_Manager->ReloadAssembly());
    EXPECT_EQ(nullptr, behaviour->GetInstance());
    EXPECT_EQ(nullptr, behaviour->GetScriptCache());
}
