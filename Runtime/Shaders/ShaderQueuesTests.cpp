// Shaders whose GPU programs fail while a material draws: queued by the draw, then cut down to the
// sub-shaders they can still run, or handed over to the error shader when none is left.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Shaders/TestFixtures/ShaderObjectTest.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Tolva::Material;

class CountingGpuProgram : public GpuProgram
{
public:
    explicit CountingGpuProgram(bool supported) { m_NotSupported = !supported; }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

// An OpenGL core device on which programs whose code starts with 'x' fail to compile.
class FailingProgramDevice : public RecordingGfxDevice
{
public:
    FailingProgramDevice() : RecordingGfxDevice("glcore45") {}
    GpuProgram* CreateGpuProgram(int, const uint8_t* code, size_t size, CreateGpuProgramOutput& output) override
    {
        output.CreateParams();
        return new CountingGpuProgram(size == 0 || code[0] != 'x');
    }
};

std::string SubShaderWith(const char* vertex, const char* fragment)
{
    return std::string("SubShader { Pass { Program \"vp\" { SubProgram \"glcore \" { \"") + vertex +
           "\" } } Program \"fp\" { SubProgram \"glcore \" { \"" + fragment + "\" } } } }";
}

class ShaderQueuesTest : public ShaderObjectTest
{
protected:
    void SetUp() override
    {
        ShaderObjectTest::SetUp();
        InitializeShaderTags();
    }
    void TearDown() override
    {
        Shader::ProcessQueuedShaders();
        DestroyObjectsOfClasses({Material::GetClassIDStatic(), Shader::GetClassIDStatic()});
        SetGfxDevice(nullptr);
        ShaderObjectTest::TearDown();
    }
    // Parsed without a device, so that no program is made before the device is there.
    static Shader& ShaderOf(const std::string& subShaders)
    {
        Shader& shader = *static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        EXPECT_TRUE(shader.SetScriptText(TolvaStr(("Shader \"Tests/Queued\" { " + subShaders + " }").c_str())));
        return shader;
    }
    void DrawFirstPass(Shader& shader)
    {
        SetGfxDevice(&m_Device);
        Material& material = *Material::CreateMaterial(shader, 0);
        material.SetPassSlow(0, GetDefaultPassContext(), shader.GetActiveSubShaderIndex(), false);
    }

    GraphicsCapsRestorer m_Caps;
    FailingProgramDevice m_Device;
};

TEST_F(ShaderQueuesTest, AShaderWhoseSubShaderLostItsProgramsKeepsTheOthersAfterTheQueuesRun)
{
    Shader& shader = ShaderOf(SubShaderWith("xv", "xf") + " " + SubShaderWith("v", "f"));
    ASSERT_EQ(2, shader.GetShaderImpl()->GetSubShaderCount());
    DrawFirstPass(shader);
    // Nothing changes while the queue waits.
    EXPECT_EQ(2, shader.GetShaderImpl()->GetSubShaderCount());
    Shader::ProcessQueuedShaders();
    ASSERT_TRUE(shader.IsSupported());
    EXPECT_EQ(1, shader.GetShaderImpl()->GetSubShaderCount());
    EXPECT_EQ(0, shader.GetActiveSubShaderIndex());
    // The sub-shader left draws with programs of its own.
    const int drawnBefore = static_cast<int>(m_Device.CallsNamed("SetShaders").size());
    Material& material = *Material::CreateMaterial(shader, 0);
    material.SetPassSlow(0, GetDefaultPassContext(), 0, false);
    EXPECT_EQ(drawnBefore + 1, static_cast<int>(m_Device.CallsNamed("SetShaders").size()));
    Shader::ProcessQueuedShaders();
    EXPECT_EQ(1, shader.GetShaderImpl()->GetSubShaderCount());
}

TEST_F(ShaderQueuesTest, AShaderLeftWithoutSubShadersDrawsWithTheErrorShader)
{
    Shader& shader = ShaderOf(SubShaderWith("xv", "f"));
    DrawFirstPass(shader);
    EXPECT_TRUE(shader.IsSupported());
    Shader::ProcessQueuedShaders();
    EXPECT_FALSE(shader.IsSupported());
}

TEST_F(ShaderQueuesTest, QueuedShadersThatAreGoneOrWorkingAreLeftAsTheyAre)
{
    Shader& working = ShaderOf(SubShaderWith("v", "f"));
    DrawFirstPass(working);
    Shader::QueueForSubShaderRecheck(&working);
    Shader::QueueForSubShaderRecheck(nullptr);
    Shader& gone = ShaderOf(SubShaderWith("v", "f"));
    Shader::QueueForErrorShader(&gone);
    DestroySingleObject(&gone);
    Shader::ProcessQueuedShaders();
    ASSERT_TRUE(working.IsSupported());
    EXPECT_EQ(1, working.GetShaderImpl()->GetSubShaderCount());

    // The replace queue hands a working shader over all the same.
    Shader::QueueForErrorShader(&working);
    Shader::ProcessQueuedShaders();
    EXPECT_FALSE(working.IsSupported());
}
}
