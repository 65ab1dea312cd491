#include "Runtime/GfxDevice/opengl/VertexInputsGLES.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengl/BufferGLES.h"
#include "Runtime/GfxDevice/opengl/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengl/UniformCacheGLES.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGLTest.h"

#include <memory>
#include <string>

namespace
{
class VertexInputsGLESTest : public FakeGLTest
{
protected:
    void SetUp() override
    {
        FakeGLTest::SetUp();
        m_Fake.integers = { { GL_MAX_VERTEX_ATTRIBS, 8 } };
        Start(13);
        m_Buffer = m_Device.CreateVertexBuffer();
        const uint8_t bytes[64] = {};
        m_Device.UpdateBuffer(m_Buffer, kGfxBufferModeImmutable, 0, 64, bytes, 0);
        m_Name = GetBufferGLES(*m_Buffer).GetDataBuffer()->GetBuffer();
        m_Fake.calls.clear();
    }
    void TearDown() override
    {
        m_Device.DeleteBuffer(m_Buffer);
        m_DevicePointer.reset();
        FakeGLTest::TearDown();
    }
    // A layout with the channels of stream 0 (format 0, float) of the given dimensions.
    static VertexChannelsLayout Layout(std::initializer_list<std::pair<int, int>> channelDimensions)
    {
        VertexChannelsLayout layout = {};
        uint8_t offset = 0;
        for (const auto& entry : channelDimensions)
        {
            layout.channels[entry.first] = { 0, offset, 0, static_cast<uint8_t>(entry.second) };
            offset = static_cast<uint8_t>(offset + entry.second * 4);
        }
        return layout;
    }

    // Never initialised: its buffers go through the fake driver of the active GL layer, so it
    // goes before the fake does.
    std::unique_ptr<GfxDeviceGLES> m_DevicePointer = std::make_unique<GfxDeviceGLES>();
    GfxDeviceGLES& m_Device = *m_DevicePointer;
    VertexBuffer* m_Buffer = nullptr;
    GLuint m_Name = 0;
};
}

TEST_F(VertexInputsGLESTest, AttributesTakeTheLocationsOfTheirInputSlots)
{
    ChannelAssigns assigns;
    assigns.Bind(0, 0);     // position
    assigns.Bind(3, 4);     // first texture coordinates at location 3
    const VertexInputStreamGLES stream = { m_Buffer, 20 };
    SetupVertexInputsGLES(m_Api, m_Device, assigns, Layout({ { 0, 3 }, { 3, 2 } }), &stream, 2, 1, 0);
    EXPECT_EQ(m_Fake.CallsOf("glVertexAttribPointer"),
              (std::vector<std::string>{ FakeGL::Call("glVertexAttribPointer", 0, 3, GL_FLOAT, 0, 20, 40),
                                         FakeGL::Call("glVertexAttribPointer", 3, 2, GL_FLOAT, 0, 20, 52) }));
    EXPECT_EQ(m_Api.GetBufferBinding(kGLBufferArray), m_Name);
}

TEST_F(VertexInputsGLESTest, AChannelOfTheStreamPastTheLastReadsTheDefaultData)
{
    ChannelAssigns assigns;
    assigns.Bind(0, 0);
    assigns.Bind(2, 1);     // colour, normalised, from the default stream
    VertexChannelsLayout layout = Layout({ { 0, 3 } });
    layout.channels[2] = { 1, 0, 2, 4 };
    const VertexInputStreamGLES stream = { m_Buffer, 12 };
    SetupVertexInputsGLES(m_Api, m_Device, assigns, layout, &stream, 0, 1, 100);
    GfxBuffer* white = m_Device.GetDefaultVertexBuffer(0, 100);
    const GLuint whiteName = GetBufferGLES(*white).GetDataBuffer()->GetBuffer();
    EXPECT_EQ(m_Fake.CallsOf("glVertexAttribPointer").back(), FakeGL::Call("glVertexAttribPointer", 1, 4, GL_UNSIGNED_BYTE, 1, 8, 0));
    EXPECT_EQ(m_Api.GetBufferBinding(kGLBufferArray), whiteName);

    // Without a vertex count the default stream is left out.
    m_Fake.calls.clear();
    m_Api.Reset();
    m_Fake.calls.clear();
    SetupVertexInputsGLES(m_Api, m_Device, assigns, layout, &stream, 0, 1, 0);
    EXPECT_EQ(m_Fake.CallsOf("glVertexAttribPointer").size(), 1u);
}

TEST_F(VertexInputsGLESTest, InputSlotThreeBindsNothingAndUnusedLocationsAreDisabled)
{
    ChannelAssigns five;
    const int slots[] = { 0, 1, 2, 4, 5 };
    for (int i = 0; i < 5; ++i)
        five.Bind(i == 1 ? 2 : i == 2 ? 1 : i == 0 ? 0 : i + 1, slots[i]);
    const VertexInputStreamGLES stream = { m_Buffer, 64 };
    const VertexChannelsLayout layout = Layout({ { 0, 3 }, { 1, 3 }, { 2, 4 }, { 4, 2 }, { 5, 2 } });
    SetupVertexInputsGLES(m_Api, m_Device, five, layout, &stream, 0, 1, 0);
    m_Fake.calls.clear();

    ChannelAssigns two;
    two.Bind(0, 0);
    two.Bind(3, 3);         // slot 3 has no location
    SetupVertexInputsGLES(m_Api, m_Device, two, Layout({ { 0, 3 }, { 3, 2 } }), &stream, 0, 1, 0);
    EXPECT_EQ(ConsoleLinesContaining("Warning: unspecified texcoord bound"), 1u);
    const std::vector<std::string> disabled =
    {
        FakeGL::Call("glDisableVertexAttribArray", 1), FakeGL::Call("glDisableVertexAttribArray", 2),
        FakeGL::Call("glDisableVertexAttribArray", 3), FakeGL::Call("glDisableVertexAttribArray", 4),
    };
    EXPECT_EQ(m_Fake.CallsOf("glDisableVertexAttribArray"), disabled);
}

using UniformCacheGLESTest = FakeGLTest;

TEST_F(UniformCacheGLESTest, ARepeatedValueIsWrittenOnceAndIntegersAreTruncated)
{
    Start(13);
    GpuProgramParameters parameters;
    parameters.AddVectorParam(5, 0, 4, "_Color", -1, nullptr);
    parameters.AddVectorParam(2, 1, 1, "_Count", -1, nullptr);
    UniformCacheGLES cache;
    cache.Init(parameters);
    EXPECT_EQ(cache.GetSlotCount(), 6);

    const float color[4] = { 0.5f, 0.25f, 1.0f, 1.0f };
    cache.SetUniform(m_Api, false, 5, 4, color);
    cache.SetUniform(m_Api, false, 5, 4, color);
    const float count[1] = { 1.7f };
    cache.SetUniform(m_Api, true, 2, 1, count);
    const float negative[1] = { -2.9f };
    cache.SetUniform(m_Api, true, 2, 1, negative);
    const std::vector<std::string> calls =
    {
        FakeGL::Call("glUniform4fv", 5, 1, 0.5f, 0.25f, 1.0f, 1.0f), FakeGL::Call("glUniform1iv", 2, 1, 1),
        FakeGL::Call("glUniform1iv", 2, 1, -2),
    };
    EXPECT_EQ(m_Fake.calls, calls);
    cache.Free();
    EXPECT_EQ(cache.GetSlotCount(), 0);
}
