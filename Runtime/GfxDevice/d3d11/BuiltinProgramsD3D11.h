#pragma once

// The programs the Direct3D 11 device makes for itself (stream-out skinning, the present blit):
// containers with their input and output signatures and a model 4.0 program of the stage.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

enum BuiltinComponentType : uint32_t { kBuiltinUint = 1, kBuiltinSint = 2, kBuiltinFloat = 3 };

struct BuiltinSignatureElement
{
    const char* name;
    uint32_t index;
    uint32_t type;      // BuiltinComponentType
    uint32_t reg;
    uint8_t mask;
};

// programType 1 vertex, 0 pixel. withLevel9 adds the level-9 form ("Aon9") that devices below
// level 10.0 ask for.
void BuildBuiltinProgram(uint32_t programType, const std::vector<BuiltinSignatureElement>& inputs,
                         const std::vector<BuiltinSignatureElement>& outputs, bool withLevel9, dynamic_array<uint8_t>& container);
