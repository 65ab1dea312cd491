#pragma once

// The deferred loops' tests' world: the render loops' world with a script mapper and graphics
// settings, whose built-in shader records give the loops their materials. Tests only.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Settings/GraphicsSettings.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Shaders/ScriptMapper.h"

namespace RenderLoopTests
{
// A shader with only a forward sub-shader: drawn forward on every path.
const char* const kForwardOnlyShader =
    "Shader \"Tests/ForwardOnly\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } PROGRAMS } } }";

// A forward shader whose objects also draw into depth, with their shadow-caster pass.
const char* const kForwardCasterShader =
    "Shader \"Tests/ForwardCaster\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } PROGRAMS }"
    " Pass { Tags { \"LightMode\" = \"ShadowCaster\" } PROGRAMS } } }";

// A surface of the light pre-pass path, and a lighting shader of the two passes it needs.
const char* const kPrePassSurface =
    "Shader \"Tests/PrePassSurface\" { SubShader {"
    " Pass { Tags { \"LightMode\" = \"PrePassBase\" } PROGRAMS }"
    " Pass { Tags { \"LightMode\" = \"PrePassFinal\" } PROGRAMS } } }";
const char* const kLighting = "Shader \"Tests/PrePassLighting\" { SubShader { Pass { PROGRAMS } Pass { PROGRAMS } } }";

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
