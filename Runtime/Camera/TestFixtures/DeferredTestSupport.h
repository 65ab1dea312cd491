#pragma once

// The deferred loops' tests' world: the render loops' world with a script mapper, where the loops
// find their built-in shaders by name. Tests only.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Shaders/ScriptMapper.h"

namespace RenderLoopTests
{
// A shader with only a forward sub-shader: drawn forward on every path.
const char* const kForwardOnlyShader =
    "Shader \"Tests/ForwardOnly\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } PROGRAMS } } }";

class DeferredTest : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        mapper = RendererTests::ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        DestroySingleObject(mapper);
        RenderLoopTest::TearDown();
    }

    ScriptMapper* mapper = nullptr;
};
}
