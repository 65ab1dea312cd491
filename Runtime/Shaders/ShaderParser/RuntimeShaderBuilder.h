#pragma once

// Turning a shader's parsed form into the runtime shader that rendering uses: the default
// properties, the sub-shaders with their normal, shared (use-pass) and grab passes, each normal
// pass's render state and stage programs, then the fallback's sub-shaders and the removal of what
// the device cannot run. What only the fixed-function pipeline used (lighting colours, fog,
// colour material, alpha test, texture stages, pass channel bindings) is not carried over.

#include <memory>
#include <set>
#include <string>

class ShaderErrors;
class ShaderPropertySheet;
struct ParsedGrabPass;
struct ParsedNormalPass;
struct ParsedRenderState;
struct ParsedShader;
struct ParsedSubShader;
struct ShaderBuildSource;

namespace Tintforge
{
class Pass;
class ShaderImpl;
class SubShader;
}

// The runtime shader of parsed, possibly without sub-shaders.
std::unique_ptr<Tintforge::ShaderImpl> CreateShaderImpl(const ParsedShader& parsed, ShaderErrors* errors,
                                                        const ShaderBuildSource& source);
// The declared defaults: floats and ranges, colours and vectors (gamma for colours and "Gamma"
// properties) and textures with their default texture and dimension.
void CreateDefaultProperties(const ParsedShader& parsed, ShaderPropertySheet& sheet);
// The runtime sub-shader, or none when a use-pass in it found no pass.
Tintforge::SubShader* CreateSubShader(const ParsedSubShader& parsed, ShaderErrors* errors,
                                      const ShaderBuildSource& source);
// A normal pass with a reference for the caller; none for a "LightMode" = "Deferred" pass when
// the device cannot run the deferred shading loop.
Tintforge::Pass* CreateNormalPass(const ParsedNormalPass& parsed, const ShaderBuildSource& source);
// A grab pass with a reference for the caller.
Tintforge::Pass* CreateGrabPass(const ParsedGrabPass& parsed);
// The render-state description, stencil reference and used properties of pass from parsed.
void ConvertPassState(const ParsedRenderState& parsed, Tintforge::Pass& pass);
// Appends to target every pass of the first sub-shader of the shader the path names
// ("shader name/PASS NAME", split at the last '/'), shared; a path without a usable '/' is
// recorded as an error, a shader or pass not found adds nothing silently. The number appended.
int ResolveUsePass(const std::string& passPath, Tintforge::SubShader& target, ShaderErrors* errors,
                   const ShaderBuildSource& source);
