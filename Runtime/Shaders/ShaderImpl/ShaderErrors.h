#pragma once

// The errors and warnings collected while a shader is parsed and made; any entry that is not a
// warning makes the shader unusable.

#include "Runtime/Utilities/TolvaString.h"

#include <set>

struct ShaderError
{
    TolvaStr message;
    TolvaStr messageDetails;
    TolvaStr file;
    int      platform;      // -1 none
    int      line;
    bool     warning;
    bool     programError;

    // Errors before warnings, then by file, line, platform and message.
    bool operator<(const ShaderError& other) const;
};

class ShaderErrors
{
public:
    // Adds {message, "", "", -1, line, warning, programError} unless an equal record is present.
    void AddShaderError(const TolvaStr& message, int line, bool warning, bool programError);
    bool HasErrors() const;
    // Keeps only the program errors.
    void ClearNonProgramErrors();
    const std::set<ShaderError>& GetErrors() const { return m_Errors; }

private:
    std::set<ShaderError> m_Errors;
};
