#pragma once

// The client device's display lists. While recording, the client writes its commands into the
// growable stream of a recording context, which also collects the patches of the recorded
// parameter buffers (their offsets in the stream) and the client state a replay hands back. The
// list copies the stream's bytes and the context. A call sends the list's address and, kind by
// kind, the current value of every patch; the render thread writes the values over the recorded
// ones and replays the bytes. Without a render thread the values are written in place and the
// bytes replayed on the calling thread.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <cstdint>
#include <vector>

class GfxClientDevice;

// What one recording collects beside its commands.
struct DisplayListContext
{
    DisplayListContext();
    ~DisplayListContext() { Reset(); }
    DisplayListContext(const DisplayListContext&) = delete;
    DisplayListContext& operator=(const DisplayListContext&) = delete;
    // Empties the stream (keeping its memory) and forgets the patches and the recorded state.
    void Reset();

    ThreadedStreamBuffer          stream;
    std::vector<DisplayListPatch> patches[kDisplayListValueKindCount];
    std::vector<GfxDisplayList*>  calledLists;      // one reference each, for the lists this one calls
    bool                          failed;           // an operation that cannot be replayed was recorded
    bool                          shadersSet;       // a shader set-up was recorded
    bool                          stageActive[GfxDevice::kShaderStageCount];
    int                           stencilBits;
};

class ThreadedDisplayList : public GfxDisplayList
{
public:
    // Copies size bytes (ending with kGfxCmd_EndDisplayList) and the context; takes over the
    // context's references to the lists it calls.
    ThreadedDisplayList(GfxClientDevice& client, const void* bytes, uint32_t size, DisplayListContext& context);

    void Call(const DisplayListValueSource* values) override;

    // Client side of a threaded call: each kind's values, patch by patch, as one block. Returns
    // the bytes written.
    uint32_t WritePatchValues(ThreadedStreamBuffer& stream, const DisplayListValueSource* values) const;
    // Client side of a call without render thread: the values written over the recorded ones.
    void PatchInPlace(const DisplayListValueSource* values);
    // Render-thread side: reads each kind's block from the stream and writes the values over
    // the recorded ones.
    void ApplyPatchValues(ThreadedStreamBuffer& stream);

    const uint8_t* GetBytes() const     { return m_Bytes.data(); }
    uint32_t       GetSize() const      { return static_cast<uint32_t>(m_Bytes.size()); }
    bool           HasShaders() const   { return m_ShadersSet; }
    const bool*    GetStageActive() const { return m_StageActive; }
    int            GetStencilBits() const { return m_StencilBits; }

private:
    ~ThreadedDisplayList() override;

    GfxClientDevice&              m_Client;
    std::vector<uint8_t>          m_Bytes;
    std::vector<DisplayListPatch> m_Patches[kDisplayListValueKindCount];
    std::vector<GfxDisplayList*>  m_CalledLists;
    bool                          m_ShadersSet;
    bool                          m_StageActive[GfxDevice::kShaderStageCount];
    int                           m_StencilBits;
};
