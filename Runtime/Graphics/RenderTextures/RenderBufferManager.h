#pragma once

#include "Runtime/Graphics/RenderTextures/RenderTexture.h"

#include <cstdint>
#include <list>
#include <set>

// The pool of temporary render textures: released textures wait in a free list and are handed
// out again for a request that matches exactly; a texture idle for more frames than the
// collection allows is destroyed. The textures the pool makes are its own (hide flags 61, named
// "TempBuffer <n> <w>x<h>") and are referred to by instance ID, so one destroyed elsewhere is
// skipped. Main thread only.
class RenderBufferManager
{
public:
    // Request flags.
    enum
    {
        kRBCubemap = 1,             // dimension 4, else 2D
        kRBCreatedFromScript = 2,   // surfaces made on first use; reuse discards the contents
        kRBSampleOnlyDepth = 4,
    };
    // readWrite: 0 sRGB when the colour space is linear, 1 linear, 2 sRGB.
    enum { kRWDefault = 0, kRWLinear = 1, kRWsRGB = 2 };

    ~RenderBufferManager() { Cleanup(); }

    // A texture of exactly this description, reused or new; null for a size below 1 (there is no
    // camera to take a viewport size from here), a cube map that is not square and a power of
    // two, an anti-aliasing value other than 1, 2, 4 or 8, and a texture that cannot be created.
    RenderTexture*  GetTempBuffer(int width, int height, DepthBufferFormat depthFormat, RenderTextureFormat colorFormat,
                                  uint32_t flags, int readWrite, int antiAliasing);
    // Returns a texture to the free list; one the pool did not hand out is refused with an error.
    void            ReleaseTempBuffer(RenderTexture* texture);
    // Advances the frame, then destroys free textures released more than frames ago.
    void            GarbageCollectTempBuffers(int frames);
    // Destroys every texture of the pool, taken or free.
    void            Cleanup();

    int             GetFreeCount() const                    { return int(m_FreeTextures.size()); }
    int             GetTakenCount() const                   { return int(m_TakenTextures.size()); }
    int             GetCurrentFrame() const                 { return m_CurrentFrame; }

private:
    struct FreeEntry
    {
        int frameReleased;
        int instanceID;
    };

    std::list<FreeEntry> m_FreeTextures;    // oldest first
    std::set<int>        m_TakenTextures;   // instance IDs
    int                  m_TempBufferCounter = 0;
    int                  m_CurrentFrame = 0;
};

// The one pool; made on first use, emptied when the player quits.
RenderBufferManager& GetRenderBufferManager();
