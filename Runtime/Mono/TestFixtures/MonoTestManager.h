#pragma once

// A scripting manager for a test suite: made when the suite starts, over the test runtime, with
// "TolvaEngine.dll" and "TolvaTests.dll" loaded and every table built; gone when the suite ends.
// Each test captures what is logged.

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/TestFixtures/MonoTestClasses.h"
#include "Runtime/Mono/TestFixtures/MonoTestRuntime.h"

#include <gtest/gtest.h>

class MonoManagerSuite : public LogCapture
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(StartMonoTestRuntime());
        RegisterMonoTestEngineClasses();
        s_Manager = new MonoManager(GetMonoTestDataFolder());
        s_Manager->GetAssemblies().GetAssemblyNames() = {"TolvaEngine.dll", "", "TolvaTests.dll"};
        ASSERT_EQ(MonoManager::kAssemblyLoadSucceeded, s_Manager->ReloadAssembly());
    }

    static void TearDownTestSuite()
    {
        delete s_Manager;
        s_Manager = nullptr;
    }

    static MonoClass* TestClass(const char* name, const char* nameSpace = "TolvaTests")
    {
        MonoImage* image = mono_assembly_get_image(s_Manager->GetAssemblies().GetAssembly(2));
        return mono_class_from_name(image, nameSpace, name);
    }

    static MonoClass* EngineClass(const char* name, const char* nameSpace = "TolvaEngine")
    {
        return mono_class_from_name(s_Manager->GetEngineImage(), nameSpace, name);
    }

    static ScriptingMethodMono TestMethod(const char* className, const char* methodName, int parameters = -1)
    {
        return scripting_class_get_method_from_name(TestClass(className), methodName, parameters);
    }

    // The callbacks' entries of one log type.
    static std::vector<Callback> Logged(LogType type)
    {
        std::vector<Callback> found;
        for (const Callback& entry : s_Callbacks)
        {
            if (entry.type == type)
                found.push_back(entry);
        }
        return found;
    }

    inline static MonoManager* s_Manager = nullptr;
};
