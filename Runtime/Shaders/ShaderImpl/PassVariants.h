#pragma once

// The variant of each program of a pass for a requested keyword set, retried while variants fail
// to create, and the error shader's variants when the pass cannot be drawn.

#include "Runtime/Shaders/ShaderImpl/ShaderPass.h"

#include <cstdint>

namespace Tintforge
{
class ShaderImpl;
class SubProgram;

enum PassVariantChoice
{
    kPassVariantsChosen = 0,
    kPassVariantsFailedUseErrorShader = 1,       // variants failed: report the shader's failed variants
    kPassVariantsUnsupportedUseErrorShader = 2,  // the pass cannot be drawn: report it unsupported
};

// Fills out (one entry per program slot, none where the pass has no program). After a variant
// fails, its keyword sets leave every program of the pass and the choice runs again, up to ten
// rounds. When the choice cannot stand, out holds the first variants of the first pass of
// errorShader's active sub-shader (none without an error shader).
PassVariantChoice ChooseSubPrograms(Pass& pass, const ShaderKeywordSet& requested, const ShaderImpl* errorShader,
                                    SubProgram* out[Pass::kProgramSlotCount]);

// The hash of a pass's parameter values for keywords resolved against the sheets (the pass's
// identity, the keywords, then each program's prepared values), as materials key their
// shadow-caster state by.
uint32_t ComputePassParameterHash(Pass& pass, const ShaderKeywordSet& keywords, const ShaderPropertySheet* properties,
                                  const ShaderPropertySheet* globals);
}
