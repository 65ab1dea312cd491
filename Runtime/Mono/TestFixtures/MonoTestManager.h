#pragma once

// A scripting manager for a test suite: made when the suite starts, over the test runtime, with
// "TolvaEngine.dll" and "TolvaTests.dll" loaded and every table built; gone when the suite ends.
// Each test captures what is logged.

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/TestFixtures/MonoTestClasses.h"
#include "Runtime/Mono/TestFixtures/MonoTestRuntime.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

struct MonoManagerDestroyer
{
    void operator()(MonoManager* manager) const { DestroySingleObject(manager); }
};
typedef std::unique_ptr<MonoManager, MonoManagerDestroyer> MonoManagerHandle;

// A new manager as the global game managers' loading produces it (no assemblies loaded yet),
// destroyed with its handle. The runtime must run and the classes be registered.
inline MonoManagerHandle MakeMonoManager()
{
    return MonoManagerHandle(static_cast<MonoManager*>(
        Object::Produce(MonoManager::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault)));
}

// The 1-based line of the test assemblies' source file that contains the text; 0 when none does.
inline int ManagedTestSourceLine(const char* fileName, const char* text)
{
    std::ifstream source(std::string(TOLVA_MANAGED_TEST_SOURCES) + "/" + fileName);
    std::string line;
    for (int number = 1; std::getline(source, line); ++number)
    {
        if (line.find(text) != std::string::npos)
            return number;
    }
    return 0;
}

class MonoManagerSuite : public LogCapture
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(StartMonoTestRuntime());
        RegisterMonoTestEngineClasses();
        s_Manager = MakeMonoManager().release();
        ASSERT_NE(nullptr, s_Manager);
        s_Manager->GetAssemblies().GetAssemblyNames() = {"TolvaEngine.dll", "", "TolvaTests.dll"};
        s_Manager->AwakeFromLoad(kPersistentManagerAwakeFromLoad);
        ASSERT_NE(nullptr, s_Manager->GetAssemblies().GetAssembly(2));
    }

    static void TearDownTestSuite()
    {
        MonoManagerHandle destroyed(s_Manager);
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
