#pragma once

// The commands of the render thread's command stream: a 4-byte identifier followed by the
// operation's arguments in 4-byte units. The client device writes them (GfxDeviceClient.cpp) and
// the worker reads them back in the same order (GfxDeviceWorker.cpp). Client references are the
// addresses of the client's own records; on this 64-bit player they take 8 bytes (two units).

#include <cstdint>

enum GfxCommand : int32_t
{
    kGfxCmd_InvalidateState = 10001,
    kGfxCmd_SetMaxBufferedFrames = 10003,
    kGfxCmd_Clear = 10004,
    kGfxCmd_SetUserBackfaceMode = 10005,
    kGfxCmd_SetForceCullMode = 10006,
    kGfxCmd_SetInvertProjectionMatrix = 10007,
    kGfxCmd_BlendBarrier = 10008,
    kGfxCmd_CreateBlendState = 10009,
    kGfxCmd_CreateDepthState = 10010,
    kGfxCmd_CreateStencilState = 10011,
    kGfxCmd_CreateRasterState = 10012,
    kGfxCmd_SetBlendState = 10013,
    kGfxCmd_SetDepthState = 10014,
    kGfxCmd_SetStencilState = 10015,
    kGfxCmd_SetRasterState = 10016,
    kGfxCmd_SetSRGBWrite = 10017,
    kGfxCmd_SetWorldMatrix = 10018,
    kGfxCmd_SetViewMatrix = 10019,
    kGfxCmd_SetProjectionMatrix = 10020,
    kGfxCmd_SetOddNegativeScale = 10022,
    kGfxCmd_SetViewport = 10023,
    kGfxCmd_SetScissorRect = 10024,
    kGfxCmd_DisableScissor = 10025,
    kGfxCmd_SetTextureParams = 10027,
    // A renderer's own property sheet, copied into the stream.
    kGfxCmd_SetShaderPropertiesCopied = 10028,
    kGfxCmd_CreateGpuProgram = 10030,
    // Six programs, six parameter sets, then for each stage with a program its parameter
    // buffer's size and bytes.
    kGfxCmd_SetShaders = 10031,
    kGfxCmd_DestroySubProgram = 10032,
    kGfxCmd_AddStaticBatchStats = 10039,
    kGfxCmd_AddDynamicBatchStats = 10042,
    kGfxCmd_AddSetPassCall = 10043,
    // GPU skinning: the client's instance records (GfxClientRecords.h) stand for the device's.
    kGfxCmd_CreateGPUSkinningInstance = 10047,
    kGfxCmd_DeleteGPUSkinningInstance = 10048,
    kGfxCmd_UpdateSkinSourceData = 10049,
    kGfxCmd_SkinOnGPU = 10050,
    kGfxCmd_CreateColorRenderSurfacePlatform = 10051,
    kGfxCmd_CreateDepthRenderSurfacePlatform = 10052,
    kGfxCmd_DestroyRenderSurfacePlatform = 10053,
    kGfxCmd_DiscardContents = 10054,
    kGfxCmd_SetRenderTargets = 10055,
    kGfxCmd_ResolveColorSurface = 10056,
    kGfxCmd_ResolveDepthIntoTexture = 10057,
    kGfxCmd_SetRenderSurfaceHint = 10058,
    kGfxCmd_RegisterNativeTexture = 10059,
    kGfxCmd_UnregisterNativeTexture = 10060,
    kGfxCmd_UploadTexture2D = 10061,
    // Nine arguments, then the texels as bulk data.
    kGfxCmd_UploadTextureSubData2D = 10062,
    kGfxCmd_UploadTextureCube = 10063,
    kGfxCmd_UploadTexture3D = 10064,
    kGfxCmd_DeleteTexture = 10065,
    kGfxCmd_CreateSparseTexture = 10066,
    kGfxCmd_UploadSparseTextureTile = 10067,
    kGfxCmd_BeginFrame = 10068,
    kGfxCmd_EndFrame = 10069,
    kGfxCmd_PresentFrame = 10070,
    kGfxCmd_FinishRendering = 10072,
    kGfxCmd_InsertCPUFence = 10073,
    kGfxCmd_CaptureScreenshot = 10081,
    kGfxCmd_ReadbackImage = 10082,
    kGfxCmd_GrabIntoRenderTexture = 10083,
    kGfxCmd_SetActiveContext = 10084,
    kGfxCmd_ResetFrameStats = 10085,
    kGfxCmd_BeginFrameStats = 10086,
    kGfxCmd_EndClientFrameStats = 10087,
    kGfxCmd_SaveStats = 10088,
    kGfxCmd_RestoreStats = 10089,
    kGfxCmd_SynchronizeStats = 10090,
    kGfxCmd_SetGlobalDepthBias = 10091,
    kGfxCmd_SetWireframe = 10093,
    kGfxCmd_Quit = 10094,
    kGfxCmd_CreateIndexBuffer = 10095,
    kGfxCmd_CreateVertexBuffer = 10096,
    kGfxCmd_DeleteBuffer = 10097,
    kGfxCmd_UpdateBuffer = 10098,
    kGfxCmd_EndBufferWrite = 10099,
    kGfxCmd_GetVertexDeclaration = 10100,
    kGfxCmd_DrawBuffers = 10101,
    // Stride, vertex count, index count, render mode, the chunk handle, then the vertices and the
    // indices through the chunked transfer.
    kGfxCmd_DynamicVBOReleaseChunk = 10102,
    // The channels, then a DynamicVBODrawCommand.
    kGfxCmd_DynamicVBODrawChunk = 10103,
    kGfxCmd_ResetDynamicVBs = 10104,
    // The list, whether the render thread drops a reference after the replay, then the list's
    // patch values kind by kind.
    kGfxCmd_CallDisplayList = 10105,
    kGfxCmd_EndDisplayList = 10106,     // the last command of every display list
    kGfxCmd_AllocRenderSurface = 10113,
    kGfxCmd_CopyRenderSurfaceDesc = 10114,
    kGfxCmd_DeallocRenderSurface = 10115,
    // Named after the client's operation; the worker does the opposite on the real device (the
    // client releasing ownership means the render thread acquires it, and the other way round).
    kGfxCmd_ReleaseThreadOwnership = 10116,
    kGfxCmd_AcquireThreadOwnership = 10117,
    kGfxCmd_BeginProfileEvent = 10118,
    kGfxCmd_EndProfileEvent = 10119,
    kGfxCmd_ProfileControl = 10120,
    kGfxCmd_BeginTimerQueries = 10121,
    kGfxCmd_EndTimerQueries = 10122,
    kGfxCmd_CreateTimerQuery = 10123,
    kGfxCmd_DeleteTimerQuery = 10124,
    kGfxCmd_MeasureTimerQuery = 10125,
    kGfxCmd_GetTimerQueryElapsed = 10126,
    kGfxCmd_InsertCustomMarker = 10127,
    kGfxCmd_InsertCustomMarkerCallback = 10128,
    // Compute. Commands with pointers are waited for: the memory stays the caller's until the signal.
    kGfxCmd_SetComputeBufferData = 10129,
    kGfxCmd_GetComputeBufferData = 10130,
    kGfxCmd_CopyComputeBufferCount = 10131,
    kGfxCmd_SetRandomWriteTargetTexture = 10132,
    kGfxCmd_SetRandomWriteTargetBuffer = 10133,
    kGfxCmd_ClearRandomWriteTargets = 10134,
    kGfxCmd_CreateComputeProgram = 10135,
    kGfxCmd_DestroyComputeProgram = 10136,
    kGfxCmd_ResolveComputeProgramResources = 10137,
    kGfxCmd_CreateComputeConstantBuffers = 10138,
    kGfxCmd_DestroyComputeConstantBuffers = 10139,
    kGfxCmd_CreateComputeBuffer = 10140,
    kGfxCmd_DestroyComputeBuffer = 10141,
    kGfxCmd_UpdateComputeConstantBuffers = 10142,
    kGfxCmd_UpdateComputeResources = 10144,
    kGfxCmd_DispatchComputeProgram = 10145,
    kGfxCmd_DrawNullGeometry = 10146,
    kGfxCmd_DrawNullGeometryIndirect = 10147,
    kGfxCmd_DestroyGpuProgram = 10149,
    kGfxCmd_SetStereoTarget = 10150,
    kGfxCmd_VRDeviceRenderEventA = 10151,
    kGfxCmd_VRDeviceRenderEventB = 10152,
    kGfxCmd_VRDeviceRenderEventC = 10153,
    kGfxCmd_SetTextureName = 10156,
    kGfxCmd_SetRenderSurfaceName = 10157,
    kGfxCmd_SetBufferName = 10158,
    kGfxCmd_SetGpuProgramName = 10159,
    kGfxCmd_SetDisplayTarget = 10160,
    kGfxCmd_SetBackBufferColorDepthSurface = 10163,
    // A loose uniform of a compute program, read from the caller's memory while the caller waits.
    kGfxCmd_SetComputeUniformParam = 10164,
    // Written before every command when kGfxCheckCommandSizes: the items the writer wrote since
    // its previous check (that check's tally, the command after it with its arguments, and this
    // identifier) as a ThreadedStreamBuffer::ItemTally. The worker stops on a stream whose reads
    // differ.
    kGfxCmd_CheckCommandSize = 10200,
};

#if TOLVA_GFX_COMMAND_CHECK
const bool kGfxCheckCommandSizes = true;
#else
const bool kGfxCheckCommandSizes = false;
#endif

// The bytes of the stream buffer ring shared by the client and its render thread.
const uint32_t kGfxCommandQueueSize = 8 * 1024 * 1024;
// Bulk blocks go through the stream buffer's chunked transfer in chunks of this size.
const uint32_t kGfxBulkChunkSize = 4096;

// The 8-byte head of kGfxCmd_PresentFrame.
struct GfxPresentHeader
{
    uint8_t  signal;            // release the present-finished semaphore after presenting
    uint8_t  hasParameters;     // present parameters follow (none are sent yet)
    uint8_t  padding[2];
    uint32_t presentCount;      // the client's count of recorded presents
};
static_assert(sizeof(GfxPresentHeader) == 8, "the present head is two units");
