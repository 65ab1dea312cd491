/*
 * Tests draw validation, recording and queries through the public device interface. The fixture
 * makes geometry that fits exactly, so moving a start or a count by one crosses the end of a
 * buffer. Each test calls Create itself, after any change to the machine, and calls Bind when it
 * wants the full geometry. Results are then compared with the device's record or with the data a
 * query returns.
 */
#include "External/D3D9/TestFixtures/SoftwareD3D9Test.h"

namespace
{
// A device on the default adapter with a position-only declaration (12 bytes, stream 0), a
// vertex buffer of 6 vertices and an index buffer of 6 indices, inside a scene.
class SoftwareD3D9DrawsTest : public SoftwareD3D9Test
{
protected:
    // These are the fixture's own references. The device holds separate ones for whatever Bind
    // attached.
    void TearDown() override
    {
        SafeRelease(m_Declaration);
        SafeRelease(m_Vertices);
        SafeRelease(m_Indices);
        SoftwareD3D9Test::TearDown();
    }
    // Called from the test body and not from SetUp, so a test can edit m_Machine first. A failed
    // ASSERT here leaves only this function, and the test body would carry on.
    void Create()
    {
        SoftwareD3D9Test::Create(m_Machine, 4, 4, false);
        // One FLOAT3 at offset 0 of stream 0, so each vertex is 12 bytes and the last of six ends
        // at byte 72.
        const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END};
        ASSERT_EQ(D3D_OK, m_Device->CreateVertexDeclaration(elements, &m_Declaration));
        ASSERT_EQ(D3D_OK, m_Device->CreateVertexBuffer(6 * 12, 0, 0, D3DPOOL_MANAGED, &m_Vertices, nullptr));
        ASSERT_EQ(D3D_OK, m_Device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_Indices, nullptr));
        ASSERT_EQ(D3D_OK, m_Device->BeginScene());
    }
    // The stride must match the 12 bytes of the declaration, or the vertex counts in the tests no
    // longer hold.
    void Bind()
    {
        m_Device->SetVertexDeclaration(m_Declaration);
        m_Device->SetStreamSource(0, m_Vertices, 0, 12);
        m_Device->SetIndices(m_Indices);
    }
    // Needs a live device, so tests must read the record before releasing it.
    const SoftwareD3D9DeviceRecord& Record() const { return *GetSoftwareD3D9DeviceRecord(m_Device); }

    // GoogleTest builds a new fixture object for each test, so this runs again each time and one
    // test's edits to the machine do not reach the next.
    SoftwareD3D9Machine m_Machine = [] {
        SoftwareD3D9Machine machine;
        GetSoftwareD3D9MachineProfile("default", machine);
        return machine;
    }();
    IDirect3DVertexDeclaration9* m_Declaration = nullptr;
    IDirect3DVertexBuffer9* m_Vertices = nullptr;
    IDirect3DIndexBuffer9* m_Indices = nullptr;
};

TEST_F(SoftwareD3D9DrawsTest, DrawsAreRecordedOnlyWhenTheBoundBuffersHoldWhatTheyRead)
{
    Create();
    Bind();
    // 6 vertices of 12 bytes and 6 indices: two triangles fit, a third reads past both.
    const struct
    {
        bool indexed;
        D3DPRIMITIVETYPE type;
        // The first vertex for plain draws, the first index for indexed ones.
        UINT start;
        UINT count;
        bool accepted;
    } cases[] = {
        {false, D3DPT_TRIANGLELIST, 0, 2, true},    // vertices 0-5
        {false, D3DPT_TRIANGLELIST, 1, 2, false},   // vertex 6 is past the buffer
        {false, D3DPT_TRIANGLESTRIP, 2, 2, true},   // vertices 2-5
        {false, D3DPT_LINESTRIP, 0, 6, false},      // 7 vertices
        {false, D3DPT_POINTLIST, 0, 0, false},      // nothing to draw
        {true, D3DPT_TRIANGLELIST, 0, 2, true},     // indices 0-5
        {true, D3DPT_TRIANGLELIST, 3, 1, true},     // indices 3-5
        {true, D3DPT_TRIANGLELIST, 4, 1, false},    // index 6 is past the buffer
        {true, D3DPT_LINELIST, 0, 4, false},        // 8 indices
    };
    // The expected totals are added up from the table, so a new row needs no change to the checks
    // at the end.
    int accepted = 0, primitives = 0, rejected = 0;
    for (const auto& c : cases)
    {
        // Indexed rows declare all six vertices with base 0, which always fits, so only the index
        // range decides their result.
        const HRESULT result = c.indexed ? m_Device->DrawIndexedPrimitive(c.type, 0, 0, 6, c.start, c.count)
                                         : m_Device->DrawPrimitive(c.type, c.start, c.count);
        EXPECT_EQ(c.accepted ? D3D_OK : D3DERR_INVALIDCALL, result) << c.indexed << " " << c.type << " " << c.start;
        if (c.accepted)
        {
            ++accepted;
            primitives += static_cast<int>(c.count);
        }
        else
            ++rejected;
    }
    EXPECT_EQ(accepted, Record().draws);
    EXPECT_EQ(primitives, Record().primitives);
    EXPECT_EQ(rejected, Record().rejectedDraws);
}

// Adds one binding at a time, so each refusal has a single cause: whatever is still missing at
// that step.
TEST_F(SoftwareD3D9DrawsTest, DrawsNeedADeclarationBoundBuffersAndAScene)
{
    Create();
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));   // no declaration
    m_Device->SetVertexDeclaration(m_Declaration);
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));   // no stream
    m_Device->SetStreamSource(0, m_Vertices, 0, 12);
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1));   // no indices
    // A vertex range past the buffer, through the base vertex.
    m_Device->SetIndices(m_Indices);
    // Base vertex 4 with three vertices reaches vertex 6, which ends at byte 84 of a 72-byte
    // buffer. The next call starts at 3 and ends exactly at 72.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 3, 0, 1));
    EXPECT_EQ(D3D_OK, m_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 3, 0, 3, 0, 1));
    ASSERT_EQ(D3D_OK, m_Device->EndScene());
    // Everything is still bound, so the ended scene is the only reason left to refuse.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));   // outside the scene
    // Five refused draws leave no trace in this counter. Only the one with base vertex 3 is
    // counted.
    EXPECT_EQ(1, Record().draws);
    EXPECT_EQ(D3DPT_TRIANGLELIST, Record().lastPrimitiveType);
}

TEST_F(SoftwareD3D9DrawsTest, EventQueriesReadAsDoneAfterThePendingPolls)
{
    // Must come before Create, because the device works from its own copy of the machine.
    m_Machine.queryPendingPolls = 2;
    Create();
    // A null pointer only asks for support, so no query is made and there is nothing to release.
    EXPECT_EQ(D3D_OK, m_Device->CreateQuery(D3DQUERYTYPE_EVENT, nullptr));
    IDirect3DQuery9* query = nullptr;
    ASSERT_EQ(D3D_OK, m_Device->CreateQuery(D3DQUERYTYPE_EVENT, &query));
    // Refused because nothing was issued. Issue sets the poll count afterwards, so this call does
    // not shorten the wait.
    EXPECT_EQ(D3DERR_INVALIDCALL, query->GetData(nullptr, 0, D3DGETDATA_FLUSH));   // not issued
    ASSERT_EQ(D3D_OK, query->Issue(D3DISSUE_END));
    BOOL done = FALSE;
    // Counts the two pending polls down to 0, so the third read is the first to write the value.
    EXPECT_EQ(S_FALSE, query->GetData(&done, sizeof(done), D3DGETDATA_FLUSH));
    EXPECT_EQ(S_FALSE, query->GetData(&done, sizeof(done), D3DGETDATA_FLUSH));
    EXPECT_EQ(D3D_OK, query->GetData(&done, sizeof(done), D3DGETDATA_FLUSH));
    EXPECT_EQ(TRUE, done);
    // Read now, since the device is released just below.
    EXPECT_EQ(1, Record().eventQueriesIssued);
    // The query outlives its device safely.
    SafeRelease(m_Device);
    // The query still has its own hold on the shared state, and the polls are used up, so it keeps
    // reading as done.
    EXPECT_EQ(D3D_OK, query->GetData(nullptr, 0, D3DGETDATA_FLUSH));
    query->Release();
}

TEST_F(SoftwareD3D9DrawsTest, ResetLetsGoOfTheBoundDefaultPoolBuffers)
{
    Create();
    IDirect3DVertexBuffer9* dynamic = nullptr;
    // The creator's reference is the first and the stream binding adds a second.
    ASSERT_EQ(D3D_OK, m_Device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &dynamic, nullptr));
    m_Device->SetStreamSource(0, dynamic, 0, 12);
    ASSERT_EQ(D3D_OK, m_Device->EndScene());
    // Leaves the stream binding as the buffer's only owner, so only the device can free it.
    dynamic->Release();
    D3DPRESENT_PARAMETERS params = Windowed(8, 8, false, D3DFMT_D24S8);
    EXPECT_EQ(D3D_OK, m_Device->Reset(&params));
    // Zero shows that Reset released the binding and that the buffer went with it.
    EXPECT_EQ(0, GetSoftwareD3D9DefaultPoolResourceCount(m_Device));
}
TEST_F(SoftwareD3D9DrawsTest, TimestampsReadTheGPUClockThatDrawsAndClearsAdvance)
{
    Create();
    Bind();
    IDirect3DQuery9* frequency = nullptr;
    IDirect3DQuery9* before = nullptr;
    IDirect3DQuery9* after = nullptr;
    ASSERT_EQ(D3D_OK, m_Device->CreateQuery(D3DQUERYTYPE_TIMESTAMPFREQ, &frequency));
    ASSERT_EQ(D3D_OK, m_Device->CreateQuery(D3DQUERYTYPE_TIMESTAMP, &before));
    ASSERT_EQ(D3D_OK, m_Device->CreateQuery(D3DQUERYTYPE_TIMESTAMP, &after));
    // The frequency query must be issued too, as GetData refuses any query that was not.
    frequency->Issue(D3DISSUE_END);
    before->Issue(D3DISSUE_END);
    // Two accepted draws, one refused, one clear: 2 x 1000 + 300 ticks.
    m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 3, 1);
    // Starts at vertex 6, one past the last, so it is refused and must add no ticks.
    m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 6, 1);
    m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    after->Issue(D3DISSUE_END);
    uint64_t ticksPerSecond = 0, start = 0, end = 0;
    // Four bytes cannot hold the 64-bit value. The refusal leaves the query readable, as the
    // full-size read below shows.
    EXPECT_EQ(D3DERR_INVALIDCALL, before->GetData(&start, 4, 0));   // too small for the clock
    // A single read is expected to succeed, so the default profile must have no pending polls.
    ASSERT_EQ(D3D_OK, frequency->GetData(&ticksPerSecond, sizeof(ticksPerSecond), D3DGETDATA_FLUSH));
    ASSERT_EQ(D3D_OK, before->GetData(&start, sizeof(start), D3DGETDATA_FLUSH));
    ASSERT_EQ(D3D_OK, after->GetData(&end, sizeof(end), D3DGETDATA_FLUSH));
    EXPECT_EQ(100000000u, ticksPerSecond);
    // Only the difference is checked, so the test does not depend on where the clock stood at the
    // first issue. At 100000000 ticks a second, 2300 ticks are 23 microseconds.
    EXPECT_EQ(2300u, end - start);
    for (IDirect3DQuery9* query : {frequency, before, after})
        query->Release();
}

TEST_F(SoftwareD3D9DrawsTest, AMachineWithoutTimestampsRefusesTheirQueries)
{
    m_Machine.timestampQueries = false;
    Create();
    // The null pointer does not hide the refusal, because support is tested first.
    EXPECT_EQ(D3DERR_NOTAVAILABLE, m_Device->CreateQuery(D3DQUERYTYPE_TIMESTAMP, nullptr));
    EXPECT_EQ(D3DERR_NOTAVAILABLE, m_Device->CreateQuery(D3DQUERYTYPE_TIMESTAMPFREQ, nullptr));
    // Event queries do not depend on the timestamp setting.
    EXPECT_EQ(D3D_OK, m_Device->CreateQuery(D3DQUERYTYPE_EVENT, nullptr));
}
}
