/*
 * Checks that a GfxClientDevice, with or without a render thread, hands its calls to the real
 * device unchanged and in order, and that its own records answer correctly. The table from
 * CallSequences runs on a bare recording device and, through RunThroughClient, on a client in each
 * mode, and the logs are compared. The other tests each target one behaviour, such as statistics,
 * creation flags, state tables, thread ownership or the wrapping ring. With a render thread, the
 * device's log is read only after FinishRendering or while the caller owns the device.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxPropertyValues.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/TestFixtures/ClientDeviceTestSupport.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <functional>
#include <pthread.h>
#include <thread>
#include <utility>

namespace
{
// --- One table of call sequences: each runs directly on a recording device and through the
// client onto one; the device must see the same calls. ---

struct CallSequence
{
    // Printed with a failed comparison, next to the name of the client mode.
    const char* name;
    // Takes the base class, so that one body can drive the recording device or the client. It runs
    // once directly and once per client mode, so it has to make the same calls each time and keep
    // nothing from an earlier run.
    std::function<void(GfxDevice&)> run;
};

// Fills a buffer with values that step by 7 and wrap at 256: Pattern(4, 250) gives 250, 1, 8, 15.
// As 7 is odd, 256 bytes pass before the values repeat, so bytes moved by a small distance no
// longer match. Different seeds keep the buffers of one sequence distinct.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

// Builds the table on the first call and returns the same one afterwards. A new entry must log at
// least three calls of its own, because the comparing test asserts more than three including
// FinishRendering. A fatal assertion inside an entry leaves only that lambda; the caller still
// finishes the device and compares what was logged.
const std::vector<CallSequence>& CallSequences()
{
    static const std::vector<CallSequence> sequences = {
        {"a frame with clears and rectangles", [](GfxDevice& device) {
             // This array is gone when the lambda returns, which is before RunThroughClient calls
             // FinishRendering, so a recorded Clear cannot rely on the caller's pointer.
             const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
             device.BeginFrame();
             device.Clear(kGfxClearAll, color, 1.0f, 3);
             device.SetViewport(RectInt(1, 2, 640, 480));
             device.SetScissorRect(RectInt(4, 5, 6, 7));
             device.DisableScissor();
             device.EndFrame();
             device.PresentFrame();
             // A second frame with a different mask, depth and stencil value shows that nothing of
             // the first clear is carried over.
             device.BeginFrame();
             device.Clear(kGfxClearColor, color, 0.5f, 0);
             device.EndFrame();
             device.PresentFrame();
         }},
        {"render states made and set", [](GfxDevice& device) {
             GfxBlendState blend;
             blend.srcBlend = 5;
             // The object returned by the create call goes straight into the set call, with no
             // wait between them. With a render thread the creation must therefore be replayed
             // before the set that uses it.
             device.SetBlendState(device.CreateBlendState(blend));
             GfxStencilState stencil;
             stencil.stencilEnable = true;
             stencil.readMask = 0x0F;
             device.SetStencilState(device.CreateStencilState(stencil), 3);
             GfxRasterState raster;
             raster.slopeScaledDepthBias = 0.5f;
             device.SetRasterState(device.CreateRasterState(raster));
             device.SetWireframe(true);
             device.SetSRGBWrite(true);
             device.SetUserBackfaceMode(true);
             device.SetForceCullMode(1);
             device.BlendBarrier();
         }},
        {"transforms and device-wide values", [](GfxDevice& device) {
             Matrix4x4f world;
             world.SetTranslate(Vector3f(1, 2, 3));
             device.SetWorldMatrix(world);
             Matrix4x4f view;
             view.SetTranslate(Vector3f(-4, 5, -6));
             device.SetViewMatrix(view);
             device.SetProjectionMatrix(Matrix4x4f::identity);
             device.SetOddNegativeScale(true);
             device.SetInvertProjectionMatrix(true);
             device.SetGlobalDepthBias(1.5f, 2.5f);
             device.SetMaxBufferedFrames(2);
             device.InvalidateState();
         }},
        {"per-renderer properties, copied as they were when set", [](GfxDevice& device) {
             // One float, one vector and one texture (seven words, its TextureID first).
             const int32_t names[3] = {12, 13, 14};
             // Byte offsets into the values below: the float takes bytes 0 to 3, the vector 4 to
             // 19 and the texture's seven words 20 to 47, which together fill the 48 bytes of the
             // array.
             const int32_t offsets[3] = {0, 4, 20};
             float bytes[12] = {0.5f, 1, 2, 3, 4};
             const int32_t texture[7] = {77, 2, 2, -1, -1, -1, -1};
             // Five floats are 20 bytes, the texture's offset. Copying keeps the bit patterns of
             // the integers, where assigning them would convert them to floats.
             std::memcpy(bytes + 5, texture, sizeof(texture));
             GfxPropertyValues values;
             // Six boundaries make five ranges of entries, one per kind: [0,1) is the float, [1,2)
             // the vector, [2,2) is empty, [2,3) is the texture and [3,3) is empty.
             const int32_t kinds[6] = {0, 1, 2, 2, 3, 3};
             std::memcpy(values.kindBegin, kinds, sizeof(kinds));
             values.names = names;
             values.offsets = offsets;
             values.values = reinterpret_cast<const uint8_t*>(bytes);
             values.valueSize = sizeof(bytes);
             device.SetWorldMatrix(Matrix4x4f::identity);
             device.SetMaterialPropertyValues(values);
             bytes[0] = 9;       // the first call's values are already on their way
             device.SetMaterialPropertyValues(values);
             // A set without values must reach the device as a call too, and must not be dropped
             // as having nothing to copy.
             device.SetMaterialPropertyValues(GfxPropertyValues());
         }},
        {"render surfaces", [](GfxDevice& device) {
             RenderSurfaceHandle color = device.CreateRenderColorSurface(7, 64, 32, 1, 1, kTexDim2D, 0, 0);
             RenderSurfaceHandle depth = device.CreateRenderDepthSurface(7, 64, 32, 1, kTexDim2D, kDepthFormat24, 0);
             // Only colour slot 0 and the depth are filled; the other members keep their defaults.
             GfxRenderTargetSetup setup;
             setup.color[0] = color;
             setup.depth = depth;
             device.SetRenderTargets(setup);
             device.ResolveColorSurface(color, color);
             device.ResolveDepthIntoTexture(color, depth);
             // A default handle, with no surface behind it, has to pass through the client as well
             // as a real one.
             device.ResolveDepthIntoTexture(RenderSurfaceHandle(), depth);
             device.SetRenderSurfaceHint(color, 1, 2);
             {
                 std::string name = "Scene colour";
                 device.SetRenderSurfaceName(color.object, name.c_str());
                 // Overwrites the text after the call and then frees it with the block. A name
                 // kept only by pointer could show up in the log as twelve x characters.
                 name.assign(name.size(), 'x');
             }
             device.SetStereoTarget(1);
             device.SetStereoTarget(0);
             device.DiscardContents(color);
             // The default set-up takes the place of these surfaces before they are destroyed, so
             // that they are not the current targets at that moment.
             device.SetRenderTargets(GfxRenderTargetSetup());
             device.DestroyRenderSurface(color);
             device.DestroyRenderSurface(depth);
         }},
        {"buffers with data in place, by pointer and streamed", [](GfxDevice& device) {
             // Static, because an upload that passes on the caller's pointer may be replayed after
             // the lambda has returned and must still find its bytes. The three sizes, 64, 512 and
             // 9000, are there for the three ways of transfer in the sequence's name.
             static const std::vector<uint8_t> small = Pattern(64, 1), byPointer = Pattern(512, 2), large = Pattern(9000, 3);
             VertexBuffer* vertices = device.CreateVertexBuffer();
             IndexBuffer* indices = device.CreateIndexBuffer();
             device.UpdateBuffer(vertices, kGfxBufferModeDynamic, 0, int(small.size()), small.data(), 0);
             device.SetBufferName(vertices, "Terrain vertices");
             device.UpdateBuffer(indices, kGfxBufferModeImmutable, 1, int(byPointer.size()), byPointer.data(), 1);
             device.UpdateBuffer(vertices, kGfxBufferModeStreaming, 0, int(large.size()), large.data(), 0);
             // Null data with a size asks for 16 bytes without giving contents, so the client must
             // pass on the size and must not read from the pointer.
             device.UpdateBuffer(indices, kGfxBufferModeImmutable, 0, 16, nullptr, 0);
             device.DeleteBuffer(vertices);
             device.DeleteBuffer(indices);
         }},
        {"draws of buffers and dynamic-buffer frames", [](GfxDevice& device) {
             VertexBuffer* vertices = device.CreateVertexBuffer();
             VertexBuffer* colors = device.CreateVertexBuffer();
             IndexBuffer* indices = device.CreateIndexBuffer();
             device.UpdateBuffer(vertices, kGfxBufferModeImmutable, 0, 96, nullptr, 0);
             device.UpdateBuffer(colors, kGfxBufferModeImmutable, 0, 32, nullptr, 0);
             device.UpdateBuffer(indices, kGfxBufferModeImmutable, 0, 12, nullptr, 0);
             // Both streams hold four vertices: 96 / 24 and 32 / 8. The 12 index bytes hold the
             // six indices of the first range, two bytes each.
             VertexStreamSource streams[2];
             streams[0].buffer = vertices;
             streams[0].stride = 24;
             streams[1].buffer = colors;
             streams[1].stride = 8;
             DrawBuffersRange ranges[2];
             ranges[0].indexCount = 6;
             ranges[0].vertexCount = 4;
             ranges[1].topology = kPrimitiveLines;
             // An offset in bytes, not in indices: 4 skips two indices of two bytes, and the range
             // reads the two after them.
             ranges[1].firstByte = 4;
             ranges[1].indexCount = 2;
             ranges[1].baseVertex = 1;
             ranges[1].firstVertex = 1;
             ranges[1].vertexCount = 2;
             ChannelAssigns channels;
             channels.Bind(0, 0);
             channels.Bind(2, 1);
             device.DrawBuffers(indices, streams, 2, ranges, 2, nullptr, channels);
             // The second range again, now without an index buffer and with only the first stream,
             // so that the unindexed path is compared too.
             device.DrawBuffers(nullptr, streams, 1, &ranges[1], 1, nullptr, channels);
             device.ResetDynamicVBs(1);
             device.ResetDynamicVBs(0);
             // The draws above may still be waiting in the stream here. Each deletion must be
             // replayed after them, or they would name buffers that are already gone.
             device.DeleteBuffer(vertices);
             device.DeleteBuffer(colors);
             device.DeleteBuffer(indices);
         }},
        {"immediate-mode primitives and shapes", [](GfxDevice& device) {
             device.ImmediateBegin(kPrimitiveTriangleStrip, nullptr);
             device.ImmediateColor(1, 0, 0, 1);
             for (int i = 0; i < 770; ++i)
                 device.ImmediateVertex(float(i), 1, 2);
             device.ImmediateEnd();
             device.ImmediateShape(0, 0, 0, 1, 0);
             device.ImmediateShape(0, 0, 0, 1, 1);
         }},
        {"buffer writes, back buffers, displays and headset events", [](GfxDevice& device) {
             VertexBuffer* buffer = device.CreateVertexBuffer();
             device.UpdateBuffer(buffer, kGfxBufferModeDynamic, 0, 64, nullptr, 0);
             // Asks for bytes 16 to 47 of the 64. The client has to return memory at once, whether
             // or not the real buffer exists yet.
             uint8_t* memory = static_cast<uint8_t*>(device.BeginBufferWrite(buffer, 16, 32));
             ASSERT_NE(nullptr, memory);
             const uint32_t word = 0xC0FFEE11u;
             std::memcpy(memory, &word, sizeof(word));
             // Reports 8 bytes as written out of the 32 asked for, so the used size must travel
             // separately from the requested one.
             device.EndBufferWrite(buffer, 8);
             device.DeleteBuffer(buffer);
             // Sizes of 48 and 24 let the log tell the colour surface from the depth surface.
             RenderSurfaceHandle color = device.CreateRenderColorSurface(2, 48, 48, 1, 1, kTexDim2D, 0, 0);
             RenderSurfaceHandle depth = device.CreateRenderDepthSurface(3, 24, 24, 1, kTexDim2D, kDepthFormat16, 0);
             device.SetBackBufferColorDepthSurface(color.object, depth.object);
             device.DestroyRenderSurface(color);
             device.DestroyRenderSurface(depth);
             device.SetDisplayTarget(1);
             // The context is a bare number cast to a pointer, with no object behind it, so it can
             // only be handed on and compared.
             device.SetActiveContext(reinterpret_cast<void*>(uintptr_t(0x5A5A0)));
             device.VRDeviceRenderEventA(1);
             device.VRDeviceRenderEventB(2);
             device.VRDeviceRenderEventC(3);
         }},
        {"textures, profiling and read-back", [](GfxDevice& device) {
             // Static for the same reason as the buffer contents above. The sizes fit texels of
             // four bytes: 16 x 16 x 4 = 1024 and 50 x 60 x 4 = 12000.
             static const std::vector<uint8_t> pixels = Pattern(1024, 4), large = Pattern(12000, 5);
             device.RegisterNativeTexture(3, 1234, kTexDim2D);
             device.UploadTexture2D(3, kTexDim2D, pixels.data(), int(pixels.size()), 16, 16, 4, 1, 0, 0, 1);
             device.SetTextureParams(3, kTexDim2D, 2, 1, 8, -0.25f, true, 1, 2);
             {
                 std::string name = "Ground (albedo)";
                 device.SetTextureName(3, name.c_str());
                 name.assign(name.size(), 'x');   // the caller's text may change once the call returns
             }
             device.UploadTexture2D(4, kTexDim2D, pixels.data(), int(pixels.size()), 16, 16, 4, 1, 1, 0, 0);
             device.UploadTextureSubData2D(3, pixels.data(), 64, 1, 4, 8, 4, 4, 4, 1);
             device.UploadTextureSubData2D(4, large.data(), int(large.size()), 0, 2, 3, 50, 60, 4, 0);
             device.UploadTexture2D(5, kTexDimCube, large.data(), int(large.size()), 50, 60, 4, 2, 0, 1, 0);
             // Six faces of 2000 bytes use all 12000 bytes.
             device.UploadTextureCube(6, large.data(), int(large.size()), 2000, 16, 4, 5, 3, 1);
             // Six faces of 170 bytes use 1020 of the 1024 bytes, so the size given and the size
             // used by the faces differ.
             device.UploadTextureCube(7, pixels.data(), int(pixels.size()), 170, 4, 5, 1, 1, 0);
             device.UploadTexture3D(8, large.data(), int(large.size()), 16, 8, 4, 5, 2, 2);
             device.UploadTexture3D(9, pixels.data(), int(pixels.size()), 8, 8, 4, 5, 1, 1);
             int tileWidth = 0, tileHeight = 0;   // answered before the call returns
             device.CreateSparseTexture(10, 1000, 500, 4, 10, 1, tileWidth, tileHeight);
             EXPECT_EQ(128, tileWidth);
             EXPECT_EQ(128, tileHeight);
             // With tiles of 128 by 128, a 1000 by 500 texture has columns 0 to 7 and rows 0 to 3.
             // Tile (7, 3) is thus the last one, covered only in part; the pitch of 512 is 128
             // texels of four bytes.
             device.UploadSparseTextureTile(10, 7, 3, 0, large.data(), int(large.size()), 512);
             device.UploadSparseTextureTile(10, 0, 0, 9, pixels.data(), 4, 4);
             // The same tile without data: a null pointer and a size of zero must arrive as such,
             // while the pitch is still passed on.
             device.UploadSparseTextureTile(10, 7, 3, 0, nullptr, 0, 512);
             device.UnregisterNativeTexture(3);
             device.DeleteTexture(4);
             device.BeginProfileEvent("Shadows");
             device.EndProfileEvent();
             device.ProfileControl(kGfxProfilerSetActive, 1);
             device.BeginTimerQueries();
             device.EndTimerQueries();
             device.InsertCustomMarker(3);
             uint8_t pixel[16] = {};
             // The caller needs the result at once, so the client has to answer false just as the
             // recording device does. The array has room for 2 x 2 pixels of four bytes.
             EXPECT_FALSE(device.CaptureScreenshot(0, 0, 2, 2, pixel));
             device.ResetFrameStats();
             device.SaveStats();
             device.RestoreStats();
         }},
        {"GPU programs made, named and destroyed", [](GfxDevice& device) {
             // Static, so that the code outlives a creation that is replayed late. At 300 and
             // 20000 bytes the two programs differ greatly in how much of the stream they would
             // need.
             static const std::vector<uint8_t> code = Pattern(300, 6), large = Pattern(20000, 7);
             CreateGpuProgramOutput output;
             GpuProgram* vertex = device.CreateGpuProgram(2, code.data(), code.size(), output);
             GpuProgram* fragment = device.CreateGpuProgram(5, large.data(), large.size(), output);
             // No code at all: the pointer is null and the size zero. Whatever comes back is only
             // handed to the destroy call below.
             GpuProgram* empty = device.CreateGpuProgram(1, nullptr, 0, output);
             ASSERT_NE(nullptr, vertex);
             ASSERT_NE(nullptr, fragment);
             // Each creation must give the caller an object of its own, since the later name and
             // destroy calls choose their program by this pointer alone.
             ASSERT_NE(vertex, fragment);
             {
                 std::string name = "Hidden/Blit (vertex)";
                 device.SetGpuProgramName(vertex, name.c_str());
                 name.assign(name.size(), 'x');   // the caller's text may change once the call returns
             }
             device.DestroyGpuProgram(vertex);
             // Destroying null stands between two real destructions, so a client that treats it
             // differently from the device shows up in the log.
             device.DestroyGpuProgram(nullptr);
             device.SetGpuProgramName(fragment, "Hidden/Blit (fragment)");
             device.DestroyGpuProgram(fragment);
             device.DestroyGpuProgram(empty);
         }},
        {"dynamic geometry chunks released and drawn", [](GfxDevice& device) {
             DynamicVBO& vbo = device.GetDynamicVBO();
             ChannelAssigns channels;
             channels.Bind(0, 0);
             struct Chunk
             {
                 // The two maxima are what GetChunk is asked for; the last two members are what is
                 // written and released.
                 int stride, maxVertices, maxIndices, vertices, indices;
             };
             // The render thread asks for chunks of the sizes written, so each chunk is written
             // full here. The large chunk goes through the chunked transfer of the small ring.
             for (const Chunk& c : {Chunk{12, 3, 3, 3, 3}, Chunk{16, 5, 0, 5, 0}, Chunk{20, 1000, 1200, 1000, 1200}})
             {
                 DynamicVBOChunkHandle handle;
                 ASSERT_TRUE(vbo.GetChunk(c.stride, c.maxVertices, c.maxIndices, kPrimitiveTriangles, handle));
                 // The stride also serves as the seed, so each chunk has its own contents. The
                 // sizes are 12 x 3 = 36, 16 x 5 = 80 and 20 x 1000 = 20000 bytes.
                 const std::vector<uint8_t> vertices = Pattern(size_t(c.stride) * c.vertices, uint8_t(c.stride));
                 std::memcpy(handle.vertexData, vertices.data(), vertices.size());
                 // Writes the indices in falling order, 2, 1, 0 for the first chunk, so they
                 // cannot be mistaken for a plain count upwards. A chunk without indices skips the
                 // loop and leaves indexData untouched.
                 for (int i = 0; i < c.indices; i++)
                     handle.indexData[i] = uint16_t(c.indices - 1 - i);
                 // A chunk is written between GetChunk and ReleaseChunk and drawn only after the
                 // release, which tells how much of it was filled.
                 vbo.ReleaseChunk(handle, c.vertices, c.indices);
                 vbo.DrawChunk(handle, channels, 1, nullptr);
                 // Draws the released chunk a second time, now only in part: two vertices from
                 // vertex 1, with three indices if the chunk has any. The stride must repeat the
                 // chunk's own.
                 DynamicVBODrawParams part;
                 part.stride = c.stride;
                 part.firstVertex = 1;
                 part.vertexCount = 2;
                 part.indexCount = c.indices != 0 ? 3 : 0;
                 vbo.DrawChunk(handle, channels, 1, nullptr, &part);
             }
         }},
        {"buffer-less draws, direct and indirect", [](GfxDevice& device) {
             device.DrawNullGeometry(kPrimitiveTriangles, 6, 2);
             device.DrawNullGeometry(kPrimitivePoints, 1000, 1);
             // No buffer 9 is made here; the ID and the byte offset 16 only have to arrive
             // unchanged.
             device.DrawNullGeometryIndirect(kPrimitiveLineStrip, ComputeBufferID(9), 16);
             device.DrawNullGeometry(kPrimitiveLines, 4, 7);
         }},
        {"shader set-ups with their parameter buffers", [](GfxDevice& device) {
             // Unlike the static data of the sequences above, these vectors are freed when the
             // lambda returns, so the client needs its own copy of code and parameter buffers by
             // then.
             const std::vector<uint8_t> code = Pattern(40, 3);
             CreateGpuProgramOutput output;
             GpuProgram* vertex = device.CreateGpuProgram(6, code.data(), code.size(), output);
             // One byte less than the vertex program, so the two can be told apart by size.
             GpuProgram* fragment = device.CreateGpuProgram(6, code.data(), code.size() - 1, output);
             // The large buffer goes through the chunked transfer of the small ring.
             const std::vector<uint8_t> small = Pattern(64, 5);
             const std::vector<uint8_t> large = Pattern(3000, 9);
             // The arrays have one slot per shader stage. Slots not named here are null or zero,
             // which stands for an unused stage.
             GpuProgram* programs[GfxDevice::kShaderStageCount] = {vertex, fragment};
             const GpuProgramParameters* params[GfxDevice::kShaderStageCount] = {};
             const uint8_t* buffers[GfxDevice::kShaderStageCount] = {small.data(), large.data()};
             uint32_t sizes[GfxDevice::kShaderStageCount] = {64, 3000};
             const ShaderStagePatches* patches[GfxDevice::kShaderStageCount] = {};
             device.SetShadersWithSizes(programs, params, buffers, sizes, patches);
             // The second set-up clears the program of stage 0 but leaves its buffer and size in
             // place, and puts the vertex program in stage 3. Empty stages before a used one must
             // not shift the others.
             programs[0] = nullptr;
             programs[3] = vertex;
             buffers[3] = small.data();
             // Only the first 8 of the buffer's 64 bytes belong to this stage, so the given size
             // decides how much is copied.
             sizes[3] = 8;
             device.SetShadersWithSizes(programs, params, buffers, sizes, patches);
             device.DestroyGpuProgram(vertex);
             device.DestroyGpuProgram(fragment);
         }},
    };
    return sequences;
}

// TEST_F uses the name of the fixture as the name of the suite, so the alias gives these tests
// their own suite without a new class.
typedef ClientDeviceFixture ClientDeviceTest;

// Runs the sequence through a client with these flags over a recording device and returns what
// the device saw after a FinishRendering (which the render thread answers after everything else).
std::vector<std::string> RunThroughClient(const CallSequence& sequence, uint32_t flags, uint32_t queueSize)
{
    RecordingGfxDevice* device = NewRecordingDevice();
    // The direct run switches this on as well; with it on one side only, the logs of sequences
    // with GPU programs could not be compared.
    device->RecordGpuPrograms();
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, flags, queueSize);
    device->calls.clear();  // the client's precomputed states
    sequence.run(*client);
    client->FinishRendering();
    // Copied before the client is deleted, because the device was handed to the client and is not
    // used after that.
    std::vector<std::string> calls = device->calls;
    TOLVA_DELETE(client, kMemGfxDevice);
    // Objects lie at different addresses in each run, so addresses are taken out of both logs
    // before they are compared.
    return WithoutAddresses(calls);
}

TEST_F(ClientDeviceTest, EverySequenceReachesTheDeviceAsCalledDirectly)
{
    for (const CallSequence& sequence : CallSequences())
    {
        // A plain local device without a client gives the reference log, so the expected calls are
        // not written out by hand.
        RecordingGfxDevice direct;
        direct.RecordGpuPrograms();
        sequence.run(direct);
        direct.FinishRendering();
        const std::vector<std::string> expected = WithoutAddresses(direct.calls);
        // Guards against an empty comparison: a sequence that logged next to nothing would match
        // in each mode without showing anything.
        ASSERT_GT(expected.size(), 3u) << sequence.name;
        for (const ClientMode& mode : kClientModes)
            EXPECT_EQ(expected, RunThroughClient(sequence, mode.flags, mode.queueSize)) << sequence.name << " / " << mode.name;
    }
    // Checked once after the whole table, so an error logged by a single sequence in a single mode
    // fails the test.
    EXPECT_EQ(std::vector<std::string>{}, Errors());
}

// The pass and batch counts the render loops add on the main thread are the device part of the
// statistics: they reach the device that draws and come back with its statistics.
TEST_F(ClientDeviceTest, PassAndBatchCountsComeBackWithTheDevicesStatistics)
{
    for (const ClientMode& mode : kClientModes)
    {
        RecordingGfxDevice* device = NewRecordingDevice();
        GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, mode.flags, mode.queueSize);
        // The counters are cleared and the frame is opened before anything is added, so the totals
        // below come only from the calls in this test.
        client->ResetFrameStats();
        client->BeginFrameStats();
        for (int pass = 0; pass < 3; ++pass)
            client->AddSetPassCall();
        client->AddStaticBatchStats(100, 300, 4);
        // Each call counts as one batch and its numbers are summed: 20 + 10 = 30 primitives, 60 +
        // 30 = 90 vertices and 5 + 2 = 7 draw calls in 2 batches.
        client->AddDynamicBatchStats(20, 60, 5);
        client->AddDynamicBatchStats(10, 30, 2);
        client->SynchronizeStats();
        // Makes the render thread work through what the first synchronisation sent; without this
        // wait the second one might find no statistics to pick up yet.
        client->FinishRendering();
        client->SynchronizeStats();  // a render thread's statistics arrive one synchronisation later
        const GfxDeviceStats& stats = client->GetFrameStats();
        EXPECT_EQ(3, stats.setPassCalls) << mode.name;
        EXPECT_EQ(1, stats.staticBatches) << mode.name;
        EXPECT_EQ(4, stats.staticBatchedDrawCalls) << mode.name;
        EXPECT_EQ(100, stats.staticBatchedPrimitives) << mode.name;
        EXPECT_EQ(300, stats.staticBatchedVertices) << mode.name;
        EXPECT_EQ(2, stats.dynamicBatches) << mode.name;
        EXPECT_EQ(7, stats.dynamicBatchedDrawCalls) << mode.name;
        EXPECT_EQ(30, stats.dynamicBatchedPrimitives) << mode.name;
        EXPECT_EQ(90, stats.dynamicBatchedVertices) << mode.name;
        TOLVA_DELETE(client, kMemGfxDevice);
    }
}

// Work bracketed by SaveStats and RestoreStats leaves no numbers on the device that draws, so the
// statistics that come back hold only what was counted outside the bracket.
TEST_F(ClientDeviceTest, SavedStatisticsComeBackWithoutTheWorkBetweenSaveAndRestore)
{
    for (const ClientMode& mode : kClientModes)
    {
        RecordingGfxDevice* device = NewRecordingDevice();
        GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, mode.flags, mode.queueSize);
        client->ResetFrameStats();
        client->BeginFrameStats();
        client->AddSetPassCall();
        client->SaveStats();
        // These five passes and the static batch lie inside the bracket and must vanish. What
        // stays is one pass before it and one after it, so 2 in all.
        for (int pass = 0; pass < 5; ++pass)
            client->AddSetPassCall();
        client->AddStaticBatchStats(100, 300, 4);
        client->RestoreStats();
        client->AddSetPassCall();
        client->SynchronizeStats();
        client->FinishRendering();
        client->SynchronizeStats();  // a render thread's statistics arrive one synchronisation later
        EXPECT_EQ(2, client->GetFrameStats().setPassCalls) << mode.name;
        EXPECT_EQ(0, client->GetFrameStats().staticBatches) << mode.name;
        // The device's own numbers are checked as well: the restore must have happened there and
        // not just in the client's copy. Reading them from this thread relies on the
        // FinishRendering above.
        EXPECT_EQ(2, device->GetFrameStats().setPassCalls) << mode.name;
        TOLVA_DELETE(client, kMemGfxDevice);
    }
}

// Shaders set without the sizes of their parameter buffers cannot be copied into the stream: the
// threaded client refuses them with one error; without a render thread they reach the device.
TEST_F(ClientDeviceTest, ShadersWithoutBufferSizesDoNotReachTheRenderThread)
{
    // Logs SetShaders itself, and only by whether the first stage has a program, so that a call
    // which gets through can be seen in the order of the log.
    struct ShaderDevice : RecordingGfxDevice
    {
        void SetShaders(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const[kShaderStageCount],
                        const uint8_t* const[kShaderStageCount]) override
        {
            calls.push_back(programs[0] != nullptr ? "SetShaders(vertex)" : "SetShaders()");
        }
    };
    GpuProgram* programs[GfxDevice::kShaderStageCount] = {};
    const GpuProgramParameters* params[GfxDevice::kShaderStageCount] = {};
    const uint8_t* buffers[GfxDevice::kShaderStageCount] = {};
    // Both values are cast to uint32_t because the elements of a braced list in a range-based for
    // must have one common type.
    for (uint32_t flags : {uint32_t(kGfxCreateThreaded), uint32_t(0)})
    {
        ShaderDevice* device = TOLVA_NEW(ShaderDevice, kMemGfxDevice)();
        GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, flags);
        device->calls.clear();
        // Called twice, so that the run without a render thread shows each call arriving and the
        // threaded run shows that a second attempt is refused too.
        client->SetShaders(programs, params, buffers);
        client->SetShaders(programs, params, buffers);
        client->FinishRendering();
        const std::vector<std::string> threaded = {"FinishRendering()"};
        const std::vector<std::string> direct = {"SetShaders()", "SetShaders()", "FinishRendering()"};
        EXPECT_EQ(flags != 0 ? threaded : direct, device->calls);
        TOLVA_DELETE(client, kMemGfxDevice);
    }
    // Once per run in the player; a test process has no once-only record, so each call logs.
    const std::vector<std::string> errors = Errors();
    // The number of messages is left open, but there must be at least one and each must have
    // exactly this text.
    ASSERT_FALSE(errors.empty());
    for (const std::string& error : errors)
        EXPECT_EQ("GfxDevice: shaders set without the sizes of their parameter buffers cannot reach the render thread", error);
}

// --- Creation ---

char gThreadName[32];
// The callbacks given to InsertCustomMarkerCallback capture nothing, so they reach the flag
// through this global, and the thread's name through the buffer above. It points to a flag local
// to the running test, so it must be set before the callback is inserted and the callback must
// have run before that test ends.
TestFlag* gFlag = nullptr;

TEST_F(ClientDeviceTest, ThreadedCreationStartsTheNamedRenderThread)
{
    TestFlag named;
    gFlag = &named;
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(NewRecordingDevice(), kGfxCreateThreaded);
    EXPECT_EQ(1, ConsoleLinesContaining("GfxDevice: creating device client; threaded=1"));
    EXPECT_EQ(kGfxThreadingModeThreaded, GetGfxThreadingMode());
    EXPECT_TRUE(client->IsThreaded());
    EXPECT_EQ(1, client->GetPresentDelay());
    EXPECT_FALSE(IsRealGfxDeviceThread());  // the render thread owns the real device
    // The callback runs on the render thread, so pthread_self() names that thread. The name is
    // stored before the flag is raised, and the test reads it only after waiting for the flag.
    client->InsertCustomMarkerCallback([](int) {
        pthread_getname_np(pthread_self(), gThreadName, sizeof(gThreadName));
        gFlag->Raise();
    }, 1);
    client->FinishRendering();
    ASSERT_TRUE(named.Wait());
    // The name has 15 characters, the most that Linux keeps for a thread besides the terminating
    // zero.
    EXPECT_STREQ("TolvaGfxDeviceW", gThreadName);
    TOLVA_DELETE(client, kMemGfxDevice);
}

TEST_F(ClientDeviceTest, CreationFlagsChooseWhatIsMade)
{
    // With both flags given, direct creation wins: the result is not a GfxClientDevice and the
    // threading mode stays direct.
    GfxDevice* direct = CreateThreadedClientGfxDevice(kGfxRendererNull, kGfxCreateDirect | kGfxCreateThreaded);
    ASSERT_NE(nullptr, direct);
    EXPECT_EQ(nullptr, dynamic_cast<GfxClientDevice*>(direct));
    EXPECT_EQ(kGfxThreadingModeDirect, GetGfxThreadingMode());
    TOLVA_DELETE(direct, kMemGfxDevice);

    // A client without a real device must still answer from its own values, here renderer 0 and
    // one buffered frame.
    GfxDevice* clientOnly = CreateThreadedClientGfxDevice(kGfxRendererNull, kGfxCreateThreaded | kGfxCreateClientOnly);
    GfxClientDevice* client = dynamic_cast<GfxClientDevice*>(clientOnly);
    ASSERT_NE(nullptr, client);
    EXPECT_EQ(nullptr, client->GetRealDevice());
    EXPECT_EQ(0, int(client->GetRenderer()));
    EXPECT_EQ(1, client->GetMaxBufferedFrames());
    TOLVA_DELETE(clientOnly, kMemGfxDevice);

    // A kind that cannot be made here leaves no client and the direct mode.
    EXPECT_EQ(nullptr, CreateThreadedClientGfxDevice(kGfxRendererD3D11, kGfxCreateThreaded));
    EXPECT_EQ(kGfxThreadingModeDirect, GetGfxThreadingMode());

    // The same flag with a renderer that can be made: the client reports the kind that was asked
    // for, and the mode changes from direct to threaded.
    GfxDevice* threaded = CreateThreadedClientGfxDevice(kGfxRendererNull, kGfxCreateThreaded);
    ASSERT_NE(nullptr, dynamic_cast<GfxClientDevice*>(threaded));
    EXPECT_EQ(kGfxRendererNull, threaded->GetRenderer());
    EXPECT_EQ(kGfxThreadingModeThreaded, GetGfxThreadingMode());
    TOLVA_DELETE(threaded, kMemGfxDevice);
}

// --- Client records ---

TEST_F(ClientDeviceTest, CommonStatesComeFromTablesAndOthersAreMadeOnce)
{
    RecordingGfxDevice* device = NewRecordingDevice();
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, kGfxCreateThreaded);
    // The tables are filled while the client is created. The 18 depth states are two write
    // settings times nine functions, running from (0, 0) to (1, 8).
    EXPECT_EQ(16u, device->CallsNamed("CreateBlendState").size());
    EXPECT_EQ(18u, device->CallsNamed("CreateDepthState").size());
    EXPECT_EQ("CreateDepthState(0, 0)", device->CallsNamed("CreateDepthState").front());
    EXPECT_EQ("CreateDepthState(1, 8)", device->CallsNamed("CreateDepthState").back());
    EXPECT_EQ(3u, device->CallsNamed("CreateRasterState").size());
    device->calls.clear();

    GfxBlendState blend;
    // Equal descriptions must give the same pointer, so callers can compare states by address.
    EXPECT_EQ(client->CreateBlendState(blend), client->CreateBlendState(blend));
    blend.renderTargetWriteMask = 3;
    // Changing only the write mask still finds a state in the tables, which is why no such
    // creation appears in the log checked at the end.
    const DeviceBlendState* masked = client->CreateBlendState(blend);
    EXPECT_EQ(3, masked->sourceState.renderTargetWriteMask);
    blend.srcBlend = 5;
    // A source blend of 5 is outside the tables. The first request makes a new record, and the
    // second must find that one again.
    const DeviceBlendState* custom = client->CreateBlendState(blend);
    EXPECT_EQ(custom, client->CreateBlendState(blend));
    EXPECT_NE(masked, custom);
    for (int write = 0; write < 2; write++)
    {
        for (int function = 0; function < 9; function++)
        {
            GfxDepthState depth;
            depth.depthWrite = write != 0;
            depth.depthFunc = static_cast<uint8_t>(function);
            const ClientDepthState* record = static_cast<const ClientDepthState*>(client->CreateDepthState(depth));
            // No FinishRendering has been called yet, so the device state in a table record must
            // be there from the client's creation.
            EXPECT_NE(nullptr, record->deviceState);
            EXPECT_EQ(function, record->sourceState.depthFunc);
            EXPECT_EQ(write != 0, record->sourceState.depthWrite);
            EXPECT_EQ(record, client->CreateDepthState(depth));
        }
    }
    GfxRasterState raster;
    raster.cullMode = 1;
    const DeviceRasterState* tabled = client->CreateRasterState(raster);
    EXPECT_EQ(tabled, client->CreateRasterState(raster));
    // The bias takes the description out of the tables, so a new record is made; it is the
    // CreateRasterState(1, 0, 0.5) in the log.
    raster.slopeScaledDepthBias = 0.5f;
    EXPECT_NE(tabled, client->CreateRasterState(raster));
    client->FinishRendering();
    // Only the two descriptions outside the tables reached the device, each once.
    EXPECT_EQ((std::vector<std::string>{"CreateBlendState(3, 5, 0)", "CreateRasterState(1, 0, 0.5)", "FinishRendering()"}),
              device->calls);
    TOLVA_DELETE(client, kMemGfxDevice);
}

TEST_F(ClientDeviceTest, RecordsGetTheirRealObjectsBeforeTheyAreUsed)
{
    RecordingGfxDevice* device = NewRecordingDevice();
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, kGfxCreateThreaded);
    // Code that sets aside memory for a surface by this size must have room for the client's
    // record, not just for the device's own structure.
    EXPECT_EQ(int(sizeof(ClientRenderSurface)), client->RenderSurfaceStructMemorySize(true));
    RenderSurfaceHandle color = client->CreateRenderColorSurface(9, 32, 16, 1, 1, kTexDim2D, 0, 0);
    VertexBuffer* buffer = client->CreateVertexBuffer();
    // All channels are zeroed first, so the two lookups below compare equal in every field and
    // must return the same declaration.
    VertexChannelsLayout layout = {};
    layout.channels[0].dimension = 3;
    VertexDeclaration* declaration = client->GetVertexDeclaration(layout);
    EXPECT_EQ(declaration, client->GetVertexDeclaration(layout));
    // The real objects are filled in by the render thread. Before this wait the records exist, but
    // their real surface or buffer may still be missing.
    client->FinishRendering();
    ClientRenderSurface* record = static_cast<ClientRenderSurface*>(color.object);
    ASSERT_NE(nullptr, record->realSurface);
    EXPECT_EQ(32, record->realSurface->width);
    EXPECT_EQ(16, record->realSurface->height);
    EXPECT_EQ(9, record->realSurface->textureID);
    EXPECT_NE(nullptr, GetRealBuffer(buffer));
    EXPECT_TRUE(static_cast<ClientVertexDeclaration*>(declaration)->created);
    client->DestroyRenderSurface(color);
    client->DeleteBuffer(buffer);
    // The deletion is only queued by the call above, so it can be counted in the log once the
    // render thread has caught up.
    client->FinishRendering();
    EXPECT_EQ(1u, device->CallsNamed("DeleteBuffer").size());
    TOLVA_DELETE(client, kMemGfxDevice);
}

TEST_F(ClientDeviceTest, BackBufferRecordsTakeTheDescriptionsAndKeepTheRealBackBuffer)
{
    RecordingGfxDevice* device = NewRecordingDevice();
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, kGfxCreateThreaded);
    RenderSurfaceHandle color = client->CreateRenderColorSurface(4, 40, 30, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = client->CreateRenderDepthSurface(5, 40, 30, 1, kTexDim2D, kDepthFormat24, 0);
    client->SetBackBufferColorDepthSurface(color.object, depth.object);
    const ClientRenderSurface* back = static_cast<const ClientRenderSurface*>(client->GetBackBufferColorSurface().object);
    // Read before any FinishRendering: the client's back-buffer record takes the new size on the
    // calling thread.
    EXPECT_EQ(40, back->width);
    EXPECT_TRUE(back->backBuffer);
    // Only the description is taken over. The record must keep pointing at the device's back
    // buffer and not at the real surface behind the colour handle.
    EXPECT_EQ(device->GetBackBufferColorSurface().object, back->realSurface);
    client->FinishRendering();
    // The device's own back buffer learns the new width when the command is replayed, hence the
    // wait before it.
    EXPECT_EQ(40, device->GetBackBufferColorSurface().object->width);
    EXPECT_EQ(std::vector<std::string>{"SetBackBufferColorDepthSurface(40, 40)"}, device->CallsNamed("SetBackBufferColorDepthSurface"));
    client->DestroyRenderSurface(color);
    client->DestroyRenderSurface(depth);
    TOLVA_DELETE(client, kMemGfxDevice);
}

TEST_F(ClientDeviceTest, RenderTargetsOfDifferentSizesAreReportedAndSetAnyway)
{
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(NewRecordingDevice(), kGfxCreateThreaded);
    // Before any targets are set there is already one active colour target.
    EXPECT_EQ(1, client->GetActiveRenderTargetCount());
    RenderSurfaceHandle color = client->CreateRenderColorSurface(1, 64, 64, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = client->CreateRenderDepthSurface(2, 32, 32, 1, kTexDim2D, kDepthFormat24, 0);
    GfxRenderTargetSetup setup;
    // The back buffer paired with a 32 by 32 depth surface is accepted without a report; the
    // mismatch counts only for the ordinary surface set further down.
    setup.color[0] = client->GetBackBufferColorSurface();
    setup.depth = depth;
    client->SetRenderTargets(setup);
    EXPECT_EQ(std::vector<std::string>{}, Errors());
    // A 64 by 64 colour surface with a 32 by 32 depth surface logs the error once, yet the targets
    // are still changed.
    setup.color[0] = color;
    client->SetRenderTargets(setup);
    EXPECT_EQ(std::vector<std::string>{"Dimensions of color surface does not match dimensions of depth surface"}, Errors());
    EXPECT_EQ(color.object, client->GetActiveRenderColorSurface(0).object);
    EXPECT_EQ(depth.object, client->GetActiveRenderDepthSurface().object);
    // With unequal sizes the width comes from the colour surface, 64 and not 32.
    EXPECT_EQ(64, client->GetActiveRenderTargetWidth());
    client->DestroyRenderSurface(color);
    client->DestroyRenderSurface(depth);
    TOLVA_DELETE(client, kMemGfxDevice);
}

TEST_F(ClientDeviceTest, GettersAnswerFromTheClientsCopies)
{
    // This test never calls FinishRendering, so each getter has to answer from what the setters
    // stored on the calling side.
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(NewRecordingDevice(), kGfxCreateThreaded);
    EXPECT_FALSE(client->IsScissorEnabled());
    client->SetScissorRect(RectInt(1, 2, 3, 4));
    EXPECT_TRUE(client->IsScissorEnabled());
    EXPECT_EQ(3, client->GetScissorRect().width);
    client->DisableScissor();
    EXPECT_FALSE(client->IsScissorEnabled());
    client->SetViewport(RectInt(0, 0, 320, 200));
    EXPECT_EQ(200, client->GetViewport().height);
    client->SetWireframe(true);
    EXPECT_TRUE(client->GetWireframe());
    Matrix4x4f world, view;
    world.SetTranslate(Vector3f(1, 0, 0));
    view.SetTranslate(Vector3f(0, 2, 0));
    client->SetWorldMatrix(world);
    client->SetViewMatrix(view);    // a new view starts from the identity world
    EXPECT_FLOAT_EQ(0.0f, client->GetWorldViewMatrix().Get(0, 3));
    // The world has to be set again after the view. The product then holds both moves, 1 in x from
    // the world and 2 in y from the view.
    client->SetWorldMatrix(world);
    EXPECT_FLOAT_EQ(1.0f, client->GetWorldViewMatrix().Get(0, 3));
    EXPECT_FLOAT_EQ(2.0f, client->GetWorldViewMatrix().Get(1, 3));
    client->InvalidateState();
    EXPECT_FLOAT_EQ(1.0f, client->GetWorldMatrix().Get(0, 3));   // the world copy stays
    // InvalidateState puts the view back, so its y move of 2 reads as 0 again. Callers must set
    // the view anew after it, though not the world.
    EXPECT_FLOAT_EQ(0.0f, client->GetViewMatrix().Get(1, 3));
    TOLVA_DELETE(client, kMemGfxDevice);
}

// A display switch the caller makes on the real device itself answers what the device says (the
// recording device refuses every switch, as a device with one display does); a recorded one
// cannot wait for the render thread and answers that it was sent.
TEST_F(ClientDeviceTest, ADisplaySwitchAnswersTheRealDevicesRefusalWhenCalledDirectly)
{
    // Flags of zero give a client without a render thread, so the call reaches the device at once
    // and its refusal can be returned.
    GfxClientDevice* direct = CreateGfxClientDeviceWithRealDevice(NewRecordingDevice(), 0);
    EXPECT_FALSE(direct->SetDisplayTarget(1));
    TOLVA_DELETE(direct, kMemGfxDevice);

    RecordingGfxDevice* device = NewRecordingDevice();
    GfxClientDevice* threaded = CreateGfxClientDeviceWithRealDevice(device, kGfxCreateThreaded);
    EXPECT_TRUE(threaded->SetDisplayTarget(1));
    // While this thread owns the real device, its calls go there directly. Taking ownership must
    // first let the queued switch to display 1 run, since the log below shows it ahead of the
    // switch to display 2.
    threaded->AcquireThreadOwnership();
    EXPECT_FALSE(threaded->SetDisplayTarget(2));
    threaded->ReleaseThreadOwnership();
    threaded->FinishRendering();
    EXPECT_EQ((std::vector<std::string>{"SetDisplayTarget(1)", "SetDisplayTarget(2)"}), device->CallsNamed("SetDisplayTarget"));
    TOLVA_DELETE(threaded, kMemGfxDevice);
}

TEST_F(ClientDeviceTest, ProfileEventNamesAreCopiedIntoTheStream)
{
    RecordingGfxDevice* device = NewRecordingDevice();
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, kGfxCreateThreaded);
    device->calls.clear();
    // The render thread waits in a plug-in callback, so the event is replayed only after the
    // caller has reused its name's memory.
    TestFlag release;
    gFlag = &release;
    client->InsertCustomMarkerCallback([](int) { EXPECT_TRUE(gFlag->Wait()); }, 0);
    // Sends the callback off now, so that the render thread can reach it and wait there while the
    // event is being recorded.
    client->SubmitCommands();
    char name[16] = "Opaque";
    client->BeginProfileEvent(name);
    // Overwrites the name while its command is still unread. A stream holding only the pointer
    // would replay "Overwritten".
    std::strcpy(name, "Overwritten");
    // Must come before FinishRendering, which would otherwise wait for a render thread that is
    // itself waiting for this flag.
    release.Raise();
    client->FinishRendering();
    EXPECT_EQ(std::vector<std::string>{"BeginProfileEvent(Opaque)"}, device->CallsNamed("BeginProfileEvent"));
    TOLVA_DELETE(client, kMemGfxDevice);
}
}

// --- GPU programs ---

TEST_F(ClientDeviceTest, TheThreadThatOwnsTheRealDeviceDestroysProgramsAtOnce)
{
    RecordingGfxDevice* device = NewRecordingDevice();
    device->RecordGpuPrograms();
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, kGfxCreateThreaded);
    device->calls.clear();
    static const std::vector<uint8_t> code = Pattern(40, 9);
    CreateGpuProgramOutput output;
    // From here until the release, this thread counts as the real device's thread, so creation and
    // destruction act on the device directly.
    client->AcquireThreadOwnership();
    ASSERT_TRUE(IsRealGfxDeviceThread());
    GpuProgram* program = client->CreateGpuProgram(3, code.data(), code.size(), output);
    ASSERT_NE(nullptr, program);
    client->DestroyGpuProgram(program);
    // Nothing was queued for the render thread: the device has seen the destruction already.
    EXPECT_EQ(std::vector<std::string>{"DestroyGpuProgram(#1)"}, device->CallsNamed("DestroyGpuProgram"));
    client->ReleaseThreadOwnership();
    EXPECT_FALSE(IsRealGfxDeviceThread());
    client->FinishRendering();
    // Still one after the stream has been drained, so the destruction was not also sent to the
    // render thread.
    EXPECT_EQ(1u, device->CallsNamed("DestroyGpuProgram").size());
    TOLVA_DELETE(client, kMemGfxDevice);
}

TEST_F(ClientDeviceTest, CodeTooLargeForTheStreamMakesNoProgram)
{
    RecordingGfxDevice* device = NewRecordingDevice();
    device->RecordGpuPrograms();
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, kGfxCreateThreaded);
    CreateGpuProgramOutput output;
    // The size is refused before any code is read, so no code needs to exist.
    const size_t tooLarge = size_t(1) << 31;
    EXPECT_EQ(nullptr, client->CreateGpuProgram(2, nullptr, tooLarge, output));
    // Draining the stream first gives the empty list below its meaning: a creation that was merely
    // late would have arrived by now.
    client->FinishRendering();
    EXPECT_EQ(std::vector<std::string>{}, device->CallsNamed("CreateGpuProgram"));
    EXPECT_EQ(std::vector<std::string>{"GfxDevice: GPU program code too large to create on the render thread"}, Errors());
    TOLVA_DELETE(client, kMemGfxDevice);
}

// A chunk released without vertices, or without indices when it asked for some, sends nothing;
// a draw of no vertices neither; a draw without a range draws the whole last released chunk.
TEST_F(ClientDeviceTest, EmptyDynamicChunksAreDroppedOnTheWayToTheRenderThread)
{
    RecordingGfxDevice* device = NewRecordingDevice();
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, kGfxCreateThreaded);
    device->calls.clear();
    DynamicVBO& vbo = client->GetDynamicVBO();
    ChannelAssigns channels;
    DynamicVBOChunkHandle handle;
    // The first case asks for vertices only and releases none, so neither the release nor the draw
    // after it sends anything.
    ASSERT_TRUE(vbo.GetChunk(12, 4, 0, kPrimitiveTriangles, handle));
    vbo.ReleaseChunk(handle, 0, 0);
    vbo.DrawChunk(handle, channels, 1, nullptr);
    ASSERT_TRUE(vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, handle));
    // Four vertices were filled but none of the six indices asked for, so the chunk counts as
    // empty although it has vertices.
    vbo.ReleaseChunk(handle, 4, 0);
    // Default parameters hold a vertex count of zero, so this draw names no vertices.
    DynamicVBODrawParams none;
    vbo.DrawChunk(handle, channels, 1, nullptr, &none);
    client->FinishRendering();
    EXPECT_EQ(std::vector<std::string>{"FinishRendering()"}, device->calls);

    device->calls.clear();
    ASSERT_TRUE(vbo.GetChunk(12, 4, 6, kPrimitiveTriangles, handle));
    // Three vertices of 12 bytes are 36 bytes, fewer than the four asked for. The sizes sent must
    // follow the release and not the request.
    std::memset(handle.vertexData, 0, 36);
    for (int i = 0; i < 3; i++)
        handle.indexData[i] = uint16_t(i);
    vbo.ReleaseChunk(handle, 3, 3);
    vbo.DrawChunk(handle, channels, 1, nullptr);
    client->FinishRendering();
    const std::vector<std::string> draws = device->CallsNamed("DrawBuffers");
    // Three indices of two bytes make the 6, three vertices at stride 12 make the 36/12, and the
    // range holds 3 indices and 3 vertices from the start.
    EXPECT_EQ(std::vector<std::string>{"DrawBuffers(6, 36/12, [0 0 3 0 0 3 0], 0, 00000000)"}, draws);
    TOLVA_DELETE(client, kMemGfxDevice);
}

namespace
{
// What the installed sub-program deleter was given, and on which thread.
std::vector<std::pair<const void*, std::thread::id>> gDeletedSubPrograms;
// Stores the pointer without reading through it, along with the thread it runs on. In threaded
// modes this happens on the render thread, so the list is read only after FinishRendering.
void RecordSubProgramDeletion(Tintforge::SubProgram* subProgram)
{
    gDeletedSubPrograms.emplace_back(subProgram, std::this_thread::get_id());
}
}

// A sub-program's parameters may still be read by commands in the stream: the render thread
// deletes it after them; without a render thread it goes at once.
TEST_F(ClientDeviceTest, SubProgramsAreDeletedAfterTheCommandsSentBeforeThem)
{
    // Only the addresses of these two integers matter: they differ, and the installed deleter
    // merely stores them.
    int first = 0, second = 0;
    Tintforge::SubProgram* const a = reinterpret_cast<Tintforge::SubProgram*>(&first);
    Tintforge::SubProgram* const b = reinterpret_cast<Tintforge::SubProgram*>(&second);
    SetSubProgramDeleter(RecordSubProgramDeletion);
    for (const ClientMode& mode : kClientModes)
    {
        gDeletedSubPrograms.clear();
        RecordingGfxDevice* device = NewRecordingDevice();
        device->RecordGpuPrograms();
        GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, mode.flags, mode.queueSize);
        device->calls.clear();
        client->SetViewport(RectInt(1, 2, 3, 4));
        client->DestroySubProgram(a);
        // Null must leave no trace: the log below has two destructions and not three.
        client->DestroySubProgram(nullptr);
        client->DestroySubProgram(b);
        client->FinishRendering();
        EXPECT_EQ((std::vector<std::string>{"SetViewport(1, 2, 3, 4)", "DestroySubProgram()", "DestroySubProgram()", "FinishRendering()"}),
                  device->calls) << mode.name;
        // Fatal, because the checks after it index the first two entries.
        ASSERT_EQ(gDeletedSubPrograms.size(), 2u) << mode.name;
        EXPECT_EQ(gDeletedSubPrograms[0].first, a);
        EXPECT_EQ(gDeletedSubPrograms[1].first, b);
        const bool threaded = (mode.flags & kGfxCreateThreaded) != 0;
        // One check serves both kinds of mode: the deleting thread must differ from this one
        // exactly when the client has a render thread.
        EXPECT_EQ(gDeletedSubPrograms[0].second != std::this_thread::get_id(), threaded) << mode.name;
        TOLVA_DELETE(client, kMemGfxDevice);
    }
    // The deleter is shared by the whole process, so it is taken out again before other tests run.
    SetSubProgramDeleter(nullptr);
}

// An argument block the client writes as one item is read as that item, wherever the ring's end
// falls: a block that does not fit before the end moves to the ring's start on both sides. The
// small ring wraps every 256 units; the fillers shift each texture command's place in it.
TEST_F(ClientDeviceTest, ArgumentBlocksArriveWholeWhereverTheRingWraps)
{
    // The number of fillers goes 0, 1, 2, 3, 4 and starts again, so 600 rounds make 1200 short
    // commands between 600 texture commands. The index as texture ID makes each command unique, so
    // a lost, repeated or torn one shows in the comparison.
    const auto run = [](GfxDevice& device) {
        for (int i = 0; i < 600; i++)
        {
            for (int filler = 0; filler < i % 5; filler++)
                device.DisableScissor();
            device.SetTextureParams(i, kTexDim2D, i % 3, 1, 8, -0.25f, true, 1, 2);
        }
    };
    RecordingGfxDevice direct;
    run(direct);
    RecordingGfxDevice* device = NewRecordingDevice();
    // A ring of 1024 bytes is 256 units of four bytes, small enough to wrap many times during the
    // run.
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, kGfxCreateThreaded, 1024);
    device->calls.clear();
    run(*client);
    // The logs are compared as they are, since the calls carry plain values and no object
    // addresses that would differ between runs.
    EXPECT_EQ(direct.calls, CallsWhenFinished(*client, *device));
    TOLVA_DELETE(client, kMemGfxDevice);
    EXPECT_EQ(std::vector<std::string>{}, Errors());
}
