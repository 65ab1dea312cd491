/*
 * Drives the software D3D11 device and DXGI through their public entry points and compares what
 * comes back with the runtime's own records of buffers, layouts, bindings and object counts. The
 * fixture selects a machine profile, a test creates a device on it, and the teardown releases both
 * interfaces and checks that no runtime object is left over. The machine is process-wide state, so
 * it has to be selected before the device is created or a library is loaded. Shader inputs are
 * small DXBC containers assembled in memory. Most tests walk a table of cases that pairs each
 * input with the exact HRESULT expected.
 */
#include "External/D3D11/D3D11.h"
#include "External/D3D11/SoftwareDeviceRecord.h"
#include "External/D3D11/SystemLibraries.h"
#include "External/DXGI/SoftwareMachine.h"
#include "Tools/DXBCWriter/DXBCWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace dxbcwriter;

// Holds the one device and context a test works with. Tests may release them early and create
// again; the teardown then meets null pointers, which relies on SafeRelease accepting null and
// leaving null behind.
class SoftwareDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Taken before the test makes anything, so the teardown compares against this baseline and
        // not against zero.
        m_Live = GetLiveGraphicsRuntimeObjectCount();
        UseMachine("default");
    }
    void TearDown() override
    {
        SafeRelease(m_Context);
        SafeRelease(m_Device);
        // Has to come after both releases, since a device or context still held would count as a
        // leak. An interface that a test forgets to release fails here, even when all its own
        // checks passed.
        EXPECT_EQ(m_Live, GetLiveGraphicsRuntimeObjectCount());
    }
    void UseMachine(const char* name)
    {
        SoftwareGraphicsMachine machine;
        // A fatal failure leaves only this helper, not the calling test, which then goes on with
        // the machine set before.
        ASSERT_TRUE(GetSoftwareGraphicsMachineProfile(name, machine));
        SetSoftwareGraphicsMachine(machine);
    }
    // Overwrites m_Device and m_Context without releasing them, so a test that calls it twice must
    // release both in between. The flags argument is 0, and a null got means the level is not
    // wanted.
    HRESULT Create(D3D_DRIVER_TYPE type, std::vector<D3D_FEATURE_LEVEL> levels, D3D_FEATURE_LEVEL* got = nullptr)
    {
        // The failure cases of the level test expect 9_1, the value set here, so a creation that
        // fails must not leave another level behind.
        D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_9_1;
        const HRESULT result = D3D11CreateDevice(nullptr, type, nullptr, 0, levels.data(), static_cast<UINT>(levels.size()),
                                                 D3D11_SDK_VERSION, &m_Device, &level, &m_Context);
        if (got != nullptr)
            *got = level;
        return result;
    }

    long m_Live = 0;
    ID3D11Device* m_Device = nullptr;
    ID3D11DeviceContext* m_Context = nullptr;
};

// The list is in the caller's order of preference, not sorted by level: {9_3, 11_0} gives 9_3 on a
// machine that reaches 11_0. On level-10-1 the entry 11_0 is passed over and 10_1 is taken; on
// level-9-3 a list that ends at 10_0 has no match and the creation is unsupported.
TEST_F(SoftwareDeviceTest, TakesTheFirstListedLevelTheAdapterReaches)
{
    struct Case { const char* machine; std::vector<D3D_FEATURE_LEVEL> levels; HRESULT result; D3D_FEATURE_LEVEL level; };
    const Case cases[] = {
        {"default", {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0}, S_OK, D3D_FEATURE_LEVEL_11_0},
        {"default", {D3D_FEATURE_LEVEL_9_3, D3D_FEATURE_LEVEL_11_0}, S_OK, D3D_FEATURE_LEVEL_9_3},
        {"level-10-1", {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0}, S_OK, D3D_FEATURE_LEVEL_10_1},
        {"level-9-3", {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0}, DXGI_ERROR_UNSUPPORTED, D3D_FEATURE_LEVEL_9_1},
        {"level-9-3", {D3D_FEATURE_LEVEL_9_3, D3D_FEATURE_LEVEL_11_0}, S_OK, D3D_FEATURE_LEVEL_9_3},
        {"no-hardware", {D3D_FEATURE_LEVEL_11_0}, DXGI_ERROR_UNSUPPORTED, D3D_FEATURE_LEVEL_9_1},
    };
    for (const Case& c : cases)
    {
        UseMachine(c.machine);
        D3D_FEATURE_LEVEL level;
        EXPECT_EQ(c.result, Create(D3D_DRIVER_TYPE_HARDWARE, c.levels, &level)) << c.machine;
        EXPECT_EQ(c.level, level) << c.machine;
        // On success both interfaces must be there; on failure at least one must be null.
        EXPECT_EQ(c.result == S_OK, m_Device != nullptr && m_Context != nullptr);
        // Each round starts from null pointers again, so the check above can't be met by objects
        // of the round before.
        SafeRelease(m_Context);
        SafeRelease(m_Device);
    }
}

// WARP needs no adapter hardware, so it succeeds on the same profile where the level test sees a
// hardware device refused.
TEST_F(SoftwareDeviceTest, WarpWorksWithoutHardwareAndAdaptersWantTheUnknownType)
{
    UseMachine("no-hardware");
    EXPECT_EQ(S_OK, Create(D3D_DRIVER_TYPE_WARP, {D3D_FEATURE_LEVEL_11_0}));
    SafeRelease(m_Context);
    SafeRelease(m_Device);

    UseMachine("default");
    IDXGIFactory* factory = nullptr;
    ASSERT_EQ(S_OK, CreateDXGIFactory1(IID_IDXGIFactory, reinterpret_cast<void**>(&factory)));
    IDXGIAdapter* adapter = nullptr;
    ASSERT_EQ(S_OK, factory->EnumAdapters(0, &adapter));
    const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
    // An explicit adapter already settles the driver, so any type but UNKNOWN is an invalid
    // argument, HARDWARE included.
    EXPECT_EQ(E_INVALIDARG, D3D11CreateDevice(adapter, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION, &m_Device,
                                              nullptr, nullptr));
    // The type is right this time and only the SDK version, 6 in place of D3D11_SDK_VERSION, is
    // refused.
    EXPECT_EQ(E_INVALIDARG, D3D11CreateDevice(adapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, &level, 1, 6, &m_Device, nullptr, nullptr));
    // No context is asked for, so m_Context stays null until the teardown.
    ASSERT_EQ(S_OK, D3D11CreateDevice(adapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, &level, 1, D3D11_SDK_VERSION, &m_Device, nullptr,
                                      nullptr));
    // The test's own references go before the device is asked for its adapter, so the answer below
    // can't depend on them.
    adapter->Release();
    factory->Release();

    // The device answers its adapter, whose parent is a factory.
    IDXGIDevice* dxgiDevice = nullptr;
    ASSERT_EQ(S_OK, m_Device->QueryInterface(IID_IDXGIDevice, reinterpret_cast<void**>(&dxgiDevice)));
    IDXGIAdapter* own = nullptr;
    ASSERT_EQ(S_OK, dxgiDevice->GetAdapter(&own));
    IDXGIFactory* parent = nullptr;
    EXPECT_EQ(S_OK, own->GetParent(IID_IDXGIFactory, reinterpret_cast<void**>(&parent)));
    SafeRelease(parent);
    own->Release();
    dxgiDevice->Release();
}

// A second creation from an equal description returns the same pointer and adds nothing to the
// device's count of distinct blend states.
TEST_F(SoftwareDeviceTest, EqualStateDescriptionsShareOneObject)
{
    ASSERT_EQ(S_OK, Create(D3D_DRIVER_TYPE_HARDWARE, {D3D_FEATURE_LEVEL_11_0}));
    D3D11_BLEND_DESC desc = {};
    desc.RenderTarget[0] = {TRUE, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE,
                            D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
    ID3D11BlendState* first = nullptr;
    ID3D11BlendState* second = nullptr;
    ASSERT_EQ(S_OK, m_Device->CreateBlendState(&desc, &first));
    ASSERT_EQ(S_OK, m_Device->CreateBlendState(&desc, &second));
    EXPECT_EQ(first, second);
    EXPECT_EQ(1, GetSoftwareDeviceCounts(m_Device)->blendStates);
    // D3D11_BLEND_OP runs from 1 to 5, so 9 is outside the enumeration; the description must be
    // refused and the output left null.
    desc.RenderTarget[0].BlendOp = static_cast<D3D11_BLEND_OP>(9);
    ID3D11BlendState* invalid = nullptr;
    EXPECT_EQ(E_INVALIDARG, m_Device->CreateBlendState(&desc, &invalid));
    EXPECT_EQ(nullptr, invalid);
    // Both pointers name one object, but each creation handed out its own reference, so two
    // releases are due. With only one the teardown would find the object alive.
    first->Release();
    second->Release();
}

// The granted map types follow from usage and CPU access together. A dynamic buffer takes
// WRITE_DISCARD or WRITE_NO_OVERWRITE but not plain WRITE, a default one without CPU access takes
// no WRITE, and a staging buffer made for reading maps for READ only.
TEST_F(SoftwareDeviceTest, MapTypesFollowUsage)
{
    ASSERT_EQ(S_OK, Create(D3D_DRIVER_TYPE_HARDWARE, {D3D_FEATURE_LEVEL_11_0}));
    struct Case { D3D11_USAGE usage; UINT bind; UINT cpu; D3D11_MAP map; HRESULT result; };
    const Case cases[] = {
        {D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, D3D11_MAP_WRITE_DISCARD, S_OK},
        {D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, D3D11_MAP_WRITE, E_INVALIDARG},
        {D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, D3D11_MAP_WRITE_NO_OVERWRITE, S_OK},
        {D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, D3D11_MAP_WRITE, E_INVALIDARG},
        {D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, D3D11_MAP_READ, S_OK},
        {D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, D3D11_MAP_WRITE, E_INVALIDARG},
    };
    for (const Case& c : cases)
    {
        // 64 bytes is a multiple of 16, which the constant buffer cases need to get past creation;
        // the creation must succeed in every case so that only the map is judged.
        const D3D11_BUFFER_DESC desc = {64, c.usage, c.bind, c.cpu, 0, 0};
        ID3D11Buffer* buffer = nullptr;
        ASSERT_EQ(S_OK, m_Device->CreateBuffer(&desc, nullptr, &buffer));
        D3D11_MAPPED_SUBRESOURCE mapped;
        EXPECT_EQ(c.result, m_Context->Map(buffer, 0, c.map, 0, &mapped)) << c.usage << " " << c.map;
        if (c.result == S_OK)
        {
            // The staging case writes through its READ map as well, and its byte and upload count
            // are checked the same way: an upload is counted for a closed map, whatever its type.
            static_cast<uint8_t*>(mapped.pData)[3] = 7;
            m_Context->Unmap(buffer, 0);
            EXPECT_EQ(7, (*GetSoftwareBufferBytes(buffer))[3]);
            EXPECT_EQ(1, GetSoftwareBufferUploadCount(buffer));
        }
        buffer->Release();
    }
}

// 24 fails because it is no multiple of 16. 65552 is one (4097 elements of 16 bytes) and fails
// only for being past 65536, so each rule is tested on its own.
TEST_F(SoftwareDeviceTest, ConstantBuffersAreWholeElementsUpTo64KiB)
{
    ASSERT_EQ(S_OK, Create(D3D_DRIVER_TYPE_HARDWARE, {D3D_FEATURE_LEVEL_11_0}));
    for (UINT size : {16u, 65536u, 24u, 65552u})
    {
        const D3D11_BUFFER_DESC desc = {size, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
        ID3D11Buffer* buffer = nullptr;
        EXPECT_EQ(size % 16 == 0 && size <= 65536 ? S_OK : E_INVALIDARG, m_Device->CreateBuffer(&desc, nullptr, &buffer)) << size;
        SafeRelease(buffer);
    }
}

// Builds a vertex program container with an input signature and a program chunk whose program type
// is 1; the geometry container further down passes 2. With level9 set, it also gets the chunk that
// a level 9 device asks for.
std::vector<uint8_t> VertexProgram(const std::vector<SignatureEntry>& inputs, uint32_t major = 4, bool level9 = false)
{
    std::vector<Chunk> chunks = {SignatureChunk("ISGN", inputs), ProgramChunk("SHDR", 1, major, 0)};
    if (level9)
        chunks.push_back(Level9Chunk({0xFFFE0200u, 0x0000FFFFu}));
    return Container(chunks);
}

TEST_F(SoftwareDeviceTest, InputLayoutsAreCheckedAgainstTheInputSignature)
{
    ASSERT_EQ(S_OK, Create(D3D_DRIVER_TYPE_HARDWARE, {D3D_FEATURE_LEVEL_11_0}));
    SignatureEntry position;
    position.semanticName = "POSITION";
    SignatureEntry indices;
    indices.semanticName = "BLENDINDICES";
    // The cases below accept a SINT format for this component type and refuse a FLOAT one.
    indices.componentType = 2;
    SignatureEntry vertexID;
    // No layout below has an element for this input, yet the first two cases succeed: the runtime
    // supplies the vertex index itself.
    vertexID.semanticName = "SV_VertexID";
    vertexID.systemValue = 6;
    vertexID.componentType = 1;
    const std::vector<uint8_t> program = VertexProgram({position, indices, vertexID});

    struct Case { DXGI_FORMAT position; DXGI_FORMAT indices; const char* indexSemantic; HRESULT result; };
    // The second case shows that semantic names match without regard to case. The others fail for
    // an unknown format on an input the shader reads, a float format for an integer input, and a
    // signature input left without an element.
    const Case cases[] = {
        {DXGI_FORMAT_R32G32B32_FLOAT, DXGI_FORMAT_R32G32B32A32_SINT, "BLENDINDICES", S_OK},
        {DXGI_FORMAT_R32G32B32_FLOAT, DXGI_FORMAT_R32G32B32A32_SINT, "blendindices", S_OK},
        {DXGI_FORMAT_UNKNOWN, DXGI_FORMAT_R32G32B32A32_SINT, "BLENDINDICES", E_INVALIDARG},
        {DXGI_FORMAT_R32G32B32_FLOAT, DXGI_FORMAT_R32G32B32A32_FLOAT, "BLENDINDICES", E_INVALIDARG},
        {DXGI_FORMAT_R32G32B32_FLOAT, DXGI_FORMAT_R32G32B32A32_SINT, "BLENDWEIGHT", E_INVALIDARG},
    };
    for (const Case& c : cases)
    {
        // COLOR is not in the signature and has no known format, and the valid cases still pass.
        // Surplus elements are not held against the signature, but they stay in the layout, hence
        // the count of 3.
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, c.position, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {c.indexSemantic, 0, c.indices, 1, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_UNKNOWN, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        ID3D11InputLayout* layout = nullptr;
        EXPECT_EQ(c.result, m_Device->CreateInputLayout(elements, 3, program.data(), program.size(), &layout)) << c.indexSemantic;
        if (layout != nullptr)
        {
            EXPECT_EQ(3u, GetSoftwareInputLayoutElements(layout)->size());
        }
        SafeRelease(layout);
    }
    const D3D11_INPUT_ELEMENT_DESC one = {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0};
    ID3D11InputLayout* layout = nullptr;
    // Without an ISGN chunk there is nothing to check the elements against, so the creation fails
    // instead of accepting them unchecked.
    const std::vector<uint8_t> noSignature = Container({ProgramChunk("SHDR", 1, 4, 0)});
    EXPECT_EQ(E_INVALIDARG, m_Device->CreateInputLayout(&one, 1, noSignature.data(), noSignature.size(), &layout));
    std::vector<uint8_t> cut = program;
    cut.resize(cut.size() - 8);
    EXPECT_EQ(E_INVALIDARG, m_Device->CreateInputLayout(&one, 1, cut.data(), cut.size(), &layout));
}

// At level 9_3 a program needs the level 9 chunk and a major version of 4. The plain one lacks the
// chunk, model5 has it but is version 5, and the pixel case offers a vertex program to the wrong
// stage.
TEST_F(SoftwareDeviceTest, ShadersNeedTheirStageAndLevel)
{
    ASSERT_EQ(S_OK, Create(D3D_DRIVER_TYPE_HARDWARE, {D3D_FEATURE_LEVEL_9_3}));
    const std::vector<uint8_t> level9 = VertexProgram({}, 4, true);
    const std::vector<uint8_t> plain = VertexProgram({});
    const std::vector<uint8_t> model5 = VertexProgram({}, 5, true);
    ID3D11VertexShader* vertex = nullptr;
    EXPECT_EQ(S_OK, m_Device->CreateVertexShader(level9.data(), level9.size(), nullptr, &vertex));
    SafeRelease(vertex);
    EXPECT_EQ(E_INVALIDARG, m_Device->CreateVertexShader(plain.data(), plain.size(), nullptr, &vertex));
    EXPECT_EQ(E_INVALIDARG, m_Device->CreateVertexShader(model5.data(), model5.size(), nullptr, &vertex));
    ID3D11PixelShader* pixel = nullptr;
    EXPECT_EQ(E_INVALIDARG, m_Device->CreatePixelShader(level9.data(), level9.size(), nullptr, &pixel));
    // Stage and version fit and the level 9 chunk is there, so what is refused is the geometry
    // stage itself, which level 9 does not have.
    const std::vector<uint8_t> geometry = Container({ProgramChunk("SHDR", 2, 4, 0), Level9Chunk({})});
    ID3D11GeometryShader* gs = nullptr;
    EXPECT_EQ(E_INVALIDARG, m_Device->CreateGeometryShader(geometry.data(), geometry.size(), nullptr, &gs));
    EXPECT_EQ(nullptr, gs);
}

TEST_F(SoftwareDeviceTest, ContextForgetsObjectsThatGoAway)
{
    ASSERT_EQ(S_OK, Create(D3D_DRIVER_TYPE_HARDWARE, {D3D_FEATURE_LEVEL_11_0}));
    D3D11_RASTERIZER_DESC desc = {D3D11_FILL_SOLID, D3D11_CULL_BACK, FALSE, 0, 0.0f, 0.0f, TRUE, FALSE, TRUE, FALSE};
    ID3D11RasterizerState* state = nullptr;
    ASSERT_EQ(S_OK, m_Device->CreateRasterizerState(&desc, &state));
    m_Context->RSSetState(state);
    EXPECT_EQ(state, GetSoftwareContextRecord(m_Context)->rasterizerState);
    // This drops the last reference: a binding does not keep the state alive, and the record must
    // read null instead of a dangling pointer.
    state->Release();
    EXPECT_EQ(nullptr, GetSoftwareContextRecord(m_Context)->rasterizerState);
    // Clearing the binding is the runtime's own doing and must not be counted as another
    // RSSetState call.
    EXPECT_EQ(1, GetSoftwareContextRecord(m_Context)->CallCount("RSSetState"));
}

// Runs without the fixture, so it sets the machine itself. The altered machine stays set
// afterwards, which the fixture's tests don't notice because their setup selects the default
// profile again.
TEST(SystemLibrariesTest, KnownLibrariesOnlyAndAsTheMachineHasThem)
{
    SoftwareGraphicsMachine machine;
    ASSERT_TRUE(GetSoftwareGraphicsMachineProfile("default", machine));
    SetSoftwareGraphicsMachine(machine);
    // Library names match in any case, but only as bare names: the relative path below is refused
    // even though it ends in a known name.
    HMODULE d3d11 = LoadSystemLibrary("D3D11.DLL");
    ASSERT_NE(nullptr, d3d11);
    EXPECT_NE(nullptr, GetSystemProcAddress(d3d11, "D3D11CreateDevice"));
    EXPECT_EQ(nullptr, GetSystemProcAddress(d3d11, "D3D11CreateDeviceAndSwapChain"));
    EXPECT_EQ(nullptr, LoadSystemLibrary("./d3d11.dll"));
    EXPECT_EQ(nullptr, LoadSystemLibrary("d3d9.dll"));

    machine.absentExports.push_back("CreateDXGIFactory1");
    machine.absentLibraries.push_back("d3d11.dll");
    SetSoftwareGraphicsMachine(machine);
    EXPECT_EQ(nullptr, LoadSystemLibrary("d3d11.dll"));
    HMODULE dxgi = LoadSystemLibrary("dxgi.dll");
    // An absent export hides just that exact name. CreateDXGIFactory, a prefix of it, must still
    // be found, and the library itself still loads.
    EXPECT_EQ(nullptr, GetSystemProcAddress(dxgi, "CreateDXGIFactory1"));
    EXPECT_NE(nullptr, GetSystemProcAddress(dxgi, "CreateDXGIFactory"));
}
}
