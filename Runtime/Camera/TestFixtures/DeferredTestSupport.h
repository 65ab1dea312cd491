#pragma once

// The deferred loops' tests' world: the render loops' world with a script mapper and graphics
// settings, whose built-in shader records give the loops their materials. Tests only.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/GraphicsSettings.h"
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
    static void SetUpTestSuite()
    {
        RenderLoopTest::SetUpTestSuite();
        GraphicsSettings::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        mapper = RendererTests::ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(ManagerContext::kScriptMapper, mapper);
        settings = RendererTests::ProduceObject<GraphicsSettings>();
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, settings);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kGraphicsSettings, nullptr);
        DestroySingleObject(settings);
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        DestroySingleObject(mapper);
        RenderLoopTest::TearDown();
    }
    // The graphics settings' shader of a built-in type (GraphicsSettings::kDeferredShading ...).
    void SetBuiltinShader(int type, Shader& shader) { settings->GetBuiltinShaderSettings(type).m_Shader = &shader; }

    ScriptMapper* mapper = nullptr;
    GraphicsSettings* settings = nullptr;
};
}
