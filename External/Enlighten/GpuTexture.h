#pragma once

// The kit's view of the textures it writes its solved output into. The application hands the
// kit, per system output, a texture whose updater says where the output's texels lie and how far
// apart its rows are; the kit writes there and reports through the notifications. The texture
// allocator is asked for further textures the kit may want (a cube map); an application may
// answer any request with null.

#include "External/Enlighten/GeoStream.h"

#include <cstdint>

namespace Enlighten
{
class IGpuTextureUpdater : public Geo::IGeoReleasable
{
public:
    virtual void*       GetTexelAddress(int32_t face) = 0;      // the output's first texel
    virtual int32_t     GetRowPitch() const = 0;                // bytes between rows
    virtual bool        IsHalfPrecision() const = 0;
    virtual bool        IsWritable() const = 0;
    virtual void        BeginUpdate(int32_t face) = 0;
    virtual void        EndUpdate() = 0;
    virtual void        BeginCommit(int32_t face) = 0;
    virtual void        EndCommit() = 0;
    virtual bool        IsOwnedBy(uintptr_t owner) const = 0;
};

class IGpuTexture : public Geo::IGeoReleasable
{
public:
    virtual IGpuTextureUpdater* GetUpdater() = 0;
};

class IGpuTextureAllocator
{
public:
    virtual ~IGpuTextureAllocator() {}
    virtual IGpuTexture* CreateTexture(int32_t width, int32_t height, int32_t format) = 0;
    virtual IGpuTexture* CreateVolumeTexture(int32_t width, int32_t height, int32_t depth) = 0;
    virtual IGpuTexture* CreateCubeMapTexture(int32_t size, int32_t format) = 0;
    virtual IGpuTexture* CreateTextureArray(int32_t width, int32_t height, int32_t layers, int32_t format) = 0;
};
}
