#pragma once

// A scripting manager a test owns as a plain value: it holds the manager context's scripting slot
// while it exists. Tests only.

#include "Runtime/Scripting/ScriptingManager.h"

class TestScriptingManager : public ScriptingManager
{
public:
    TestScriptingManager() : ScriptingManager(kMemBaseObject, kObjectCreateDefault) {}
    ~TestScriptingManager() override {}
};
