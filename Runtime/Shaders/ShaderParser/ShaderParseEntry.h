#pragma once

// Parsing a shader's description text into its parsed form, and splitting a use-pass path.

#include "Runtime/Shaders/ShaderParser/ShaderParserState.h"

#include <cstddef>
#include <memory>
#include <string>

class ShaderErrors;
struct ShaderBuildSource;

namespace Tintforge
{
class ShaderImpl;
}

// The parsed shader, or none when the text does not parse. A leading UTF-8 byte-order mark is
// skipped. The errors receive every message; the current shader name starts empty and keeps the
// parsed name afterwards.
std::unique_ptr<ParsedShader> ParseShaderText(const char* text, size_t length, ShaderErrors* errors,
                                              SubProgramSkipTest skipTest = SubProgramSkipTest());

// Splits "shader name/PASS NAME" at the last '/'. Without a '/', or with '/' first, records
// "UsePass: unable to separate shader/passname part in '<path>'" and answers false.
bool SplitUsePassPath(const std::string& path, std::string& shaderName, std::string& passName, ShaderErrors* errors);

// Parses the text for the current device (sub-programs of other platforms are skipped) and, when
// it parsed without errors (warnings aside), builds its runtime shader with CreateRuntimeShader.
// The errors lose their non-program entries first. parsed, when given, receives the parsed form.
std::unique_ptr<Tintforge::ShaderImpl> ParseAndCreateShader(const char* text, size_t length, ShaderErrors* errors,
                                                            const ShaderBuildSource& source,
                                                            std::unique_ptr<ParsedShader>* parsed = nullptr);
// The runtime shader of parsed, or none when neither it nor its fallbacks have a sub-shader the
// device runs; that is recorded as a warning unless the text said "Fallback Off".
std::unique_ptr<Tintforge::ShaderImpl> CreateRuntimeShader(const ParsedShader& parsed, ShaderErrors* errors,
                                                           const ShaderBuildSource& source);
