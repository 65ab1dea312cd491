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
    int      column;        // of the line, from 1; 0 when the error has no place in the text
    bool     warning;
    bool     programError;

    // Errors before warnings, then by file, line, column, platform and message.
    bool operator<(const ShaderError& other) const;
};

class ShaderErrors
{
public:
    // Adds {message, "", "", -1, line, column, warning, programError} unless an equal record is
    // present.
    void AddShaderError(const TolvaStr& message, int line, bool warning, bool programError, int column = 0);
    bool HasErrors() const;
    // Keeps only the program errors.
    void ClearNonProgramErrors();
    const std::set<ShaderError>& GetErrors() const { return m_Errors; }

private:
    std::set<ShaderError> m_Errors;
};
