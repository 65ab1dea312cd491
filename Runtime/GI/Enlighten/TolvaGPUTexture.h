#pragma once

// The GI kit's output textures in this engine: a kit texture owns no device texture but an
// updater that points the kit at the system's rectangle inside an engine atlas texture (a
// Texture2D whose pixels live in CPU memory, uploaded later by the GI runtime). Both objects come
// from the kit's allocator. The allocator object answers the kit's requests for textures of its
// own with null: GI output goes only to the atlas textures. Any thread that runs the kit's update.

#include "External/Enlighten/GpuTexture.h"

class TolvaGPUTextureUpdater : public Enlighten::IGpuTextureUpdater
{
public:
    void        Release() override;                                         // destroys and frees this object
    void*       GetTexelAddress(int32_t) override   { return m_TexelAddress; }
    int32_t     GetRowPitch() const override        { return m_RowPitch; }
    bool        IsHalfPrecision() const override    { return false; }
    bool        IsWritable() const override         { return true; }
    void        BeginUpdate(int32_t) override       {}
    void        EndUpdate() override                {}
    void        BeginCommit(int32_t) override       {}
    void        EndCommit() override                {}
    bool        IsOwnedBy(uintptr_t owner) const override { return owner == m_Owner; }

    int32_t     GetOutputWidth() const              { return m_OutputWidth; }
    int32_t     GetOutputHeight() const             { return m_OutputHeight; }
    int32_t     GetColorSpace() const               { return m_ColorSpace; }
    int32_t     GetOutputIndex() const              { return m_OutputIndex; }

private:
    friend TolvaGPUTextureUpdater* CreateTolvaGPUTextureUpdater(uintptr_t, int32_t, void*, int32_t, int32_t, int32_t, int32_t, int32_t);
    TolvaGPUTextureUpdater() = default;
    ~TolvaGPUTextureUpdater() override = default;

    // The owner and the texel address are pointer-sized here, where the designed record kept
    // them in 32-bit words.
    uintptr_t   m_Owner = 0;
    int32_t     m_RowPitch = 0;
    int32_t     m_OutputWidth = 0;
    int32_t     m_OutputHeight = 0;
    void*       m_TexelAddress = nullptr;
    int32_t     m_ColorSpace = 0;
    int32_t     m_Constant = 5;
    int32_t     m_OutputIndex = 0;
};

class TolvaGPUTexture : public Enlighten::IGpuTexture
{
public:
    void        Release() override;                                         // releases the updater, then itself
    Enlighten::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

private:
    friend TolvaGPUTexture* CreateTolvaGPUTexture(TolvaGPUTextureUpdater* updater);
    explicit TolvaGPUTexture(TolvaGPUTextureUpdater* updater) : m_Updater(updater) {}
    ~TolvaGPUTexture() override = default;

    TolvaGPUTextureUpdater* m_Updater;
};

class TolvaGPUTextureAllocator : public Enlighten::IGpuTextureAllocator
{
public:
    Enlighten::IGpuTexture* CreateTexture(int32_t, int32_t, int32_t) override                  { return nullptr; }
    Enlighten::IGpuTexture* CreateVolumeTexture(int32_t, int32_t, int32_t) override            { return nullptr; }
    // Makes nothing: a cube map made here would have no owner and reach the kit as nothing.
    Enlighten::IGpuTexture* CreateCubeMapTexture(int32_t, int32_t) override                    { return nullptr; }
    Enlighten::IGpuTexture* CreateTextureArray(int32_t, int32_t, int32_t, int32_t) override    { return nullptr; }
};

// An updater with the fields as given (null when the kit's allocator has no memory); note the
// texel address comes third among the arguments.
TolvaGPUTextureUpdater* CreateTolvaGPUTextureUpdater(uintptr_t owner, int32_t rowPitch, void* texelAddress, int32_t outputWidth,
                                                     int32_t outputHeight, int32_t colorSpace, int32_t constant, int32_t outputIndex);
// A texture holding the updater; null for a null updater (nothing allocated).
TolvaGPUTexture* CreateTolvaGPUTexture(TolvaGPUTextureUpdater* updater);
