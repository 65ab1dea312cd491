#pragma once

// Parsing a shader's description text into its parsed form, and splitting a use-pass path.

#include "Runtime/Shaders/ShaderParser/ShaderParserState.h"

#include <cstddef>
#include <memory>
#include <string>

class ShaderErrors;

// The parsed shader, or none when the text does not parse. A leading UTF-8 byte-order mark is
// skipped. The errors receive every message; the current shader name starts empty and keeps the
// parsed name afterwards.
std::unique_ptr<ParsedShader> ParseShaderText(const char* text, size_t length, ShaderErrors* errors,
                                              SubProgramSkipTest skipTest = SubProgramSkipTest());

// Splits "shader name/PASS NAME" at the last '/'. Without a '/', or with '/' first, records
// "UsePass: unable to separate shader/passname part in '<path>'" and answers false.
bool SplitUsePassPath(const std::string& path, std::string& shaderName, std::string& passName, ShaderErrors* errors);
