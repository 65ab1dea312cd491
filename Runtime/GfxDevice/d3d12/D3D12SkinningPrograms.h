#pragma once

// The assembled GPU-skinning vertex programs of the Direct3D 12 device (generated from the
// assembler's skinning program text), by entry: bones group x 4 + mask index.

#include <cstddef>
#include <cstdint>

struct D3D12SkinningProgram
{
    const uint8_t* data;
    size_t         size;
};

// The container of the entry; (null, 0) outside 0..11.
D3D12SkinningProgram GetD3D12SkinningProgram(int entry);
