#pragma once

// Root signatures made only of descriptor tables, one per distinct layout: how many resource
// views, constant-buffer views and samplers each of the five stages uses, and how many
// unordered-access views the pipeline uses.

#include "External/D3D12/D3D12.h"

#include <cstdint>

enum D3D12ShaderStage
{
    kD3D12StageVertex = 0,
    kD3D12StagePixel,
    kD3D12StageGeometry,
    kD3D12StageHull,
    kD3D12StageDomain,
    kD3D12StageCount
};

// 16 bytes, compared and hashed as raw bytes.
struct D3D12RootSignatureKey
{
    uint8_t resourceViews[kD3D12StageCount];
    uint8_t constantBuffers[kD3D12StageCount];
    uint8_t samplers[kD3D12StageCount];
    uint8_t unorderedAccess;     // bits 0-6: views of the whole pipeline; bit 7: every table visible to all stages (compute)

    static const uint8_t kAllStagesBit = 0x80;
    static const uint8_t kUnorderedAccessMask = 0x7F;

    // Count of (kind, stage): kind 0 resource views, 1 constant buffers, 2 samplers.
    uint8_t GetCount(int kind, int stage) const     { return reinterpret_cast<const uint8_t*>(this)[kD3D12StageCount * kind + stage]; }
    int     GetUnorderedAccessCount() const         { return unorderedAccess & kUnorderedAccessMask; }
};
static_assert(sizeof(D3D12RootSignatureKey) == 16, "the layout key is 16 bytes");

struct D3D12RootSignature
{
    static const uint8_t kNoParameter = 0xFF;

    D3D12RootSignatureKey key;
    ID3D12RootSignature*  signature;
    uint8_t               viewTable[kD3D12StageCount];      // root parameter of each stage's resource and constant-buffer table
    uint8_t               samplerTable[kD3D12StageCount];
    uint8_t               unorderedAccessTable;

    // Table parameter of (kind, stage): kind 0 view table, 1 sampler table.
    uint8_t GetTableParameter(int kind, int stage) const { return kind == 0 ? viewTable[stage] : samplerTable[stage]; }
};

// A new record with its native signature; null (logged) when the runtime refuses the layout.
D3D12RootSignature* CreateD3D12RootSignature(ID3D12Device* device, D3D12SerializeRootSignatureFunction serializer, const D3D12RootSignatureKey& key);
// Releases the native signature and frees the record; null does nothing.
void DestroyD3D12RootSignature(D3D12RootSignature* signature);
