#pragma once

// The global shader state passes are applied with: the enabled keywords, the global property
// sheet, and whether passes set their own stencil state.

#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

struct ShaderPassContext
{
    ShaderKeywordSet    keywords;
    ShaderPropertySheet properties{kMemShader};
    bool                m_ApplyPassStencil = true;  // else only the stencil reference is handed on
};
