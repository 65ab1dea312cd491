#include "Runtime/Profiler/FrameDebugger.h"

#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
struct Sent
{
    uint32_t peer;
    std::vector<uint8_t> payload;
};
std::vector<Sent> gSent;

void RecordSend(uint32_t peer, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    gSent.push_back(Sent{peer, std::vector<uint8_t>(bytes, bytes + size)});
}

const char* NameShader(int32_t id) { return id == 7 ? "Custom/Lit" : nullptr; }
const char* NameProperty(int32_t id) { return id == 1 ? "_Color" : id == 2 ? "_MainTex" : id == 3 ? "_Matrix" : "_Scale"; }
const char* NameTexture(int32_t id) { return id == 40 ? "Crate" : nullptr; }

// Reads a reply front to back.
class Reader
{
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}
    uint32_t Word()
    {
        uint32_t value = 0;
        Take(&value, 4);
        return value;
    }
    int32_t Int() { return static_cast<int32_t>(Word()); }
    float Float()
    {
        float value = 0;
        Take(&value, 4);
        return value;
    }
    uint8_t Byte()
    {
        uint8_t value = 0;
        Take(&value, 1);
        return value;
    }
    std::string Text()
    {
        std::string text(Word(), '\0');
        Take(&text[0], text.size());
        return text;
    }
    bool AtEnd() const { return m_Position == m_Bytes.size(); }

private:
    void Take(void* to, size_t size)
    {
        ASSERT_LE(m_Position + size, m_Bytes.size());
        std::memcpy(to, m_Bytes.data() + m_Position, size);
        m_Position += size;
    }
    const std::vector<uint8_t>& m_Bytes;
    size_t m_Position = 0;
};

class FrameDebuggerTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { ExecuteInitializations(); }
    void SetUp() override
    {
        gSent.clear();
        FrameDebugger::Services services = {};
        services.send = RecordSend;
        services.shaderName = NameShader;
        services.propertyName = NameProperty;
        services.textureName = NameTexture;
        FrameDebugger::SetServices(services);
        FrameDebugger::SetEnabled(true, 5);
    }
    void TearDown() override
    {
        FrameDebugger::SetEnabled(false, 0xFFFFFFFFu);
        FrameDebugger::SetServices(FrameDebugger::Services());
    }

    // A frame of three events under a marker: a clear, then two draws of objects 11 and 12; the
    // second draw's state is set before it. Returns which events the device ran.
    std::vector<bool> RenderFrame()
    {
        FrameDebugger::DeviceTargets targets;
        std::vector<bool> executed;
        FrameDebugger::BeginFrame();
        FrameDebugger::PushMarker("Camera.Render");
        FrameDebugger::AddEvent(7, targets);
        executed.push_back(FrameDebugger::ShouldExecuteEvent());
        for (int object : {11, 12})
        {
            FrameDebugger::SetCurrentObject(object, 100 + object, object - 11);
            FrameDebugger::SetShader(object == 11 ? 7 : 8, object - 10);
            FrameDebugger::BeginShaderParams(1);
            const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
            FrameDebugger::AddShaderVector(1, 1, color);
            FrameDebugger::BeginShaderParams(2);
            FrameDebugger::AddShaderVector(2, 1, color);
            FrameDebugger::AddShaderFloat(2, 4, float(object));
            FrameDebugger::AddShaderTexture(2, 2, object == 11 ? 40 : 41);
            FrameDebugger::BlendState blend;
            blend.writeMask = 15;
            blend.srcColor = 5;
            blend.dstColor = 10;
            blend.alphaToCoverage = object == 12;
            FrameDebugger::RecordBlendState(blend);
            FrameDebugger::RecordRasterState(FrameDebugger::RasterState{object == 11 ? 2 : 0, 3, 1.5f});
            FrameDebugger::RecordDepthState(FrameDebugger::DepthState{object == 11, 4});
            FrameDebugger::AddEvent(FrameDebugger::kEventDraw, targets);
            FrameDebugger::RecordDrawCall(24, 36, targets);
            executed.push_back(FrameDebugger::ShouldExecuteEvent());
        }
        FrameDebugger::PopMarker();
        FrameDebugger::EndFrame();
        return executed;
    }
};

TEST_F(FrameDebuggerTest, TheFirstFrameSelectsEveryEventAndSendsTheirList)
{
    EXPECT_EQ(std::vector<bool>({true, true, true}), RenderFrame());
    EXPECT_EQ(3, FrameDebugger::GetLimit());
    EXPECT_EQ(3, FrameDebugger::GetEventCount());
    ASSERT_EQ(1u, gSent.size());
    EXPECT_EQ(5u, gSent[0].peer);
    Reader reply(gSent[0].payload);
    EXPECT_EQ(3, reply.Int());
    EXPECT_EQ(FrameDebugger::kReplyEventList, reply.Int());
    EXPECT_NE(0u, reply.Word());
    EXPECT_EQ(3, reply.Int());
    EXPECT_EQ(3, reply.Int());
    ASSERT_EQ(3u, reply.Word());
    for (int type : {7, 15, 15})
    {
        EXPECT_EQ("Camera.Render", reply.Text());
        EXPECT_EQ(type, reply.Int());
    }
    EXPECT_TRUE(reply.AtEnd());
}

TEST_F(FrameDebuggerTest, TheSelectedEventsDetailsGoOnceAndLaterEventsAreSkipped)
{
    RenderFrame();
    FrameDebugger::SetLimit(2);
    EXPECT_EQ(std::vector<bool>({true, true, false}), RenderFrame());
    ASSERT_EQ(2u, gSent.size());
    Reader reply(gSent[1].payload);
    EXPECT_EQ(3, reply.Int());
    EXPECT_EQ(FrameDebugger::kReplyEventData, reply.Int());
    EXPECT_EQ("Custom/Lit", reply.Text());
    EXPECT_EQ("", reply.Text());                    // no render texture active
    EXPECT_EQ(1, reply.Int());                      // event index
    EXPECT_EQ(24, reply.Int());
    EXPECT_EQ(36, reply.Int());
    EXPECT_EQ(1, reply.Int());                      // pass
    EXPECT_EQ(16u, reply.Word());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0u, reply.Word());
    EXPECT_EQ(0, reply.Int());                      // submesh of object 11
    for (int expected : {0, 0, 0, 2, 0, 0})         // no target: sizes 0, format 2
        EXPECT_EQ(expected, reply.Int());
    EXPECT_EQ(0, reply.Byte());
    EXPECT_EQ(15u, reply.Word());
    for (int expected : {5, 10, 0, 0, 0, 0, 0})
        EXPECT_EQ(expected, reply.Byte());
    EXPECT_EQ(2, reply.Int());
    EXPECT_EQ(3, reply.Int());
    EXPECT_EQ(1.5f, reply.Float());
    EXPECT_EQ(1, reply.Byte());
    EXPECT_EQ(4, reply.Byte());
    EXPECT_EQ(1u, reply.Word());                    // floats
    EXPECT_EQ(1u, reply.Word());                    // vectors
    EXPECT_EQ(0u, reply.Word());                    // matrices
    EXPECT_EQ(1u, reply.Word());                    // textures
    EXPECT_EQ("_Scale", reply.Text());
    EXPECT_EQ(4u, reply.Word());                    // the fragment program's bit
    EXPECT_EQ(11.0f, reply.Float());
    EXPECT_EQ("_Color", reply.Text());
    EXPECT_EQ(2u | 4u, reply.Word());               // read by both programs: one entry
    for (float expected : {0.25f, 0.5f, 0.75f, 1.0f})
        EXPECT_EQ(expected, reply.Float());
    EXPECT_EQ("_MainTex", reply.Text());
    EXPECT_EQ(4u, reply.Word());
    EXPECT_EQ("Crate", reply.Text());
    EXPECT_EQ("<NotAvailable>", reply.Text());      // no mesh service
    EXPECT_EQ(0u, reply.Word());
    EXPECT_TRUE(reply.AtEnd());

    RenderFrame();
    EXPECT_EQ(2u, gSent.size()) << "the same selection is sent once";
}

TEST_F(FrameDebuggerTest, TheFrameAfterTheListSendsTheLastEventsDetailsNamingUnknownShadersAndTextures)
{
    RenderFrame();
    RenderFrame();
    ASSERT_EQ(2u, gSent.size());
    Reader reply(gSent[1].payload);
    EXPECT_EQ(3, reply.Int());
    EXPECT_EQ(FrameDebugger::kReplyEventData, reply.Int());
    EXPECT_EQ("<Unknown Shader>", reply.Text());
    const std::string text(gSent[1].payload.begin(), gSent[1].payload.end());
    EXPECT_NE(std::string::npos, text.find("<none>"));
    RenderFrame();
    EXPECT_EQ(2u, gSent.size());
}

TEST_F(FrameDebuggerTest, ALimitPastTheEventsIsLoweredToTheirCount)
{
    RenderFrame();
    FrameDebugger::SetLimit(40);
    RenderFrame();
    EXPECT_EQ(3, FrameDebugger::GetLimit());
}

TEST_F(FrameDebuggerTest, ReenablingSendsTheListAgainForTheSameFrame)
{
    RenderFrame();
    FrameDebugger::SetEnabled(false, 0xFFFFFFFFu);
    EXPECT_FALSE(FrameDebugger::IsEnabled());
    gSent.clear();
    FrameDebugger::SetEnabled(true, 5);
    RenderFrame();
    ASSERT_EQ(1u, gSent.size());
    Reader reply(gSent[0].payload);
    reply.Int();
    EXPECT_EQ(FrameDebugger::kReplyEventList, reply.Int());
}

TEST_F(FrameDebuggerTest, TheListIsSentAgainOnlyWhenItChanges)
{
    RenderFrame();
    RenderFrame();
    RenderFrame();
    EXPECT_EQ(2u, gSent.size()) << "the list, then the selected event's details, once";
    FrameDebugger::DeviceTargets targets;
    FrameDebugger::BeginFrame();
    FrameDebugger::AddEvent(FrameDebugger::kEventResolveColor, targets);
    FrameDebugger::EndFrame();
    ASSERT_EQ(3u, gSent.size());
    Reader reply(gSent[2].payload);
    reply.Int();
    EXPECT_EQ(FrameDebugger::kReplyEventList, reply.Int());
    reply.Word();
    EXPECT_EQ(1, reply.Int()) << "the limit falls to the one event";
}

TEST_F(FrameDebuggerTest, NothingIsRecordedOutsideAFrameOrWhileDisabled)
{
    FrameDebugger::DeviceTargets targets;
    FrameDebugger::AddEvent(7, targets);
    EXPECT_TRUE(FrameDebugger::ShouldExecuteEvent());
    FrameDebugger::SetEnabled(false, 0xFFFFFFFFu);
    FrameDebugger::BeginFrame();
    EXPECT_FALSE(FrameDebugger::IsCapturing());
    FrameDebugger::EndFrame();
    EXPECT_TRUE(gSent.empty());
}

TEST_F(FrameDebuggerTest, AnErrorReplyCarriesTheVersionAndText)
{
    const std::vector<uint8_t> payload = FrameDebugger::MakeErrorReply(2, "Incompatible");
    Reader reply(payload);
    EXPECT_EQ(2, reply.Int());
    EXPECT_EQ(7, reply.Int());
    EXPECT_EQ("Incompatible", reply.Text());
    EXPECT_TRUE(reply.AtEnd());
}
}
