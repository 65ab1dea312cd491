/*
 * Checks the device's profile events and its profiler notification. EventSpy points the command
 * list object at a copied table in which BeginEvent and EndEvent lead to recorders, and these
 * append to gEvents in call order. Its destructor puts the saved table back, so the first test
 * reads gEvents after the spy's scope and then finishes rendering on the untouched list. The
 * second test needs no spy: it compares the submission's current context before and after
 * ProfileControl.
 */
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12GfxDeviceTest.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The runtime does nothing with named events, so the test watches the calls: the command list's
// table of entries is copied with the event entries replaced by recorders, which the runtime's
// own entries follow for every other call.
struct RecordedEvent
{
    bool        begin;
    UINT        metadata;
    std::string data;
    UINT        size;
};
// Global because the recorders have the command list's own signatures, with no room for a pointer
// to the spy.
std::vector<RecordedEvent> gEvents;

void STDMETHODCALLTYPE RecordBegin(ID3D12GraphicsCommandList*, UINT metadata, const void* data, UINT size)
{
    // The text is copied by its size, not up to a zero, so the test sees exactly the characters
    // passed.
    gEvents.push_back({true, metadata, std::string(static_cast<const char*>(data), size), size});
}

void STDMETHODCALLTYPE RecordEnd(ID3D12GraphicsCommandList*)
{
    gEvents.push_back({false, 0, std::string(), 0});
}

// The entry of a method in the table, from its member pointer (one more than its byte offset).
template<class Member>
size_t EntryOf(Member member)
{
    // Only the first pointer-sized word of the member pointer is read. With 8-byte pointers a raw
    // value of 17 gives (17 - 1) / 8 = entry 2.
    ptrdiff_t raw = 0;
    std::memcpy(&raw, &member, sizeof(raw));
    return static_cast<size_t>(raw - 1) / sizeof(void*);
}

class EventSpy
{
public:
    explicit EventSpy(ID3D12GraphicsCommandList* list) : m_Object(reinterpret_cast<void***>(list)), m_Saved(*m_Object)
    {
        // The copy runs up to and including ExecuteIndirect, which has to come after both event
        // entries for the two writes below to land inside it.
        const size_t count = EntryOf(&ID3D12GraphicsCommandList::ExecuteIndirect) + 1;
        m_Table.assign(m_Saved, m_Saved + count);
        m_Table[EntryOf(&ID3D12GraphicsCommandList::BeginEvent)] = reinterpret_cast<void*>(&RecordBegin);
        m_Table[EntryOf(&ID3D12GraphicsCommandList::EndEvent)] = reinterpret_cast<void*>(&RecordEnd);
        *m_Object = m_Table.data();
        gEvents.clear();
    }
    // Runs before m_Table is destroyed, so the list never points at a freed table.
    ~EventSpy() { *m_Object = m_Saved; }
    EventSpy(const EventSpy&) = delete;
    EventSpy& operator=(const EventSpy&) = delete;

private:
    void***            m_Object;
    void**             m_Saved;
    std::vector<void*> m_Table;
};

TEST_F(D3D12GfxDeviceTest, ProfileEventsAreRecordedWithTheNamesCharactersAndNoTerminatingZero)
{
    D3D12CommandContext* context = m_Device->GetSubmission().GetCurrentContext();
    ASSERT_NE(nullptr, context);
    {
        EventSpy spy(context->GetCommandList());
        m_Device->BeginProfileEvent("Frame");
        m_Device->BeginProfileEvent("");
        m_Device->EndProfileEvent();
        m_Device->BeginProfileEvent(nullptr);
        m_Device->EndProfileEvent();
        m_Device->EndProfileEvent();
    }
    ASSERT_EQ(6u, gEvents.size());
    EXPECT_TRUE(gEvents[0].begin);
    EXPECT_EQ(0u, gEvents[0].metadata);
    EXPECT_EQ(5u, gEvents[0].size);
    EXPECT_EQ("Frame", gEvents[0].data);
    EXPECT_TRUE(gEvents[1].begin);
    EXPECT_EQ(0u, gEvents[1].size);
    EXPECT_TRUE(gEvents[3].begin);
    EXPECT_EQ(0u, gEvents[3].size);
    // The calls were begin, begin, end, begin, end, end, which puts the ends at 2, 4 and 5.
    for (int end : {2, 4, 5})
        EXPECT_FALSE(gEvents[end].begin) << end;
    // The list with its events runs on the runtime.
    EXPECT_TRUE(context->HasWork());
    m_Device->FinishRendering();
    EXPECT_EQ(D3D12CommandContext::kClosed, context->GetState());
    EXPECT_FALSE(m_Device->GetSubmission().GetFrameFence().IsDeviceRemoved());
}

TEST_F(D3D12GfxDeviceTest, AProfilerNotificationSubmitsTheWorkRecordedSoFar)
{
    ASSERT_TRUE(m_Device->SetVideoMode(&m_Window, 64, 64, 64, 64, 60, false, false, 0, 0));
    GfxRenderTargetSetup setup;
    setup.color[0] = m_Device->GetBackBufferColorSurface();
    setup.depth = m_Device->GetBackBufferDepthSurface();
    m_Device->SetRenderTargets(setup);
    m_Device->SetViewport(RectInt(0, 0, 64, 64));
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    m_Device->Clear(kGfxClearAll, color, 1.0f, 0);
    D3D12Submission& submission = m_Device->GetSubmission();
    D3D12CommandContext* recorded = submission.GetCurrentContext();
    ASSERT_TRUE(recorded->HasWork());
    m_Device->ProfileControl(kGfxProfilerEndFrame, 7);
    EXPECT_EQ(D3D12CommandContext::kClosed, recorded->GetState());
    EXPECT_NE(recorded, submission.GetCurrentContext());
    EXPECT_FALSE(submission.GetCurrentContext()->HasWork());
}
}
