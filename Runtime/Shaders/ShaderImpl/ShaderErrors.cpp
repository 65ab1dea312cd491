/*
 * Collects shader errors and warnings in an order that puts errors first, since false sorts before
 * true, so the first record tells whether there is an error. Records flagged as program errors
 * survive the clearing of the others.
 */
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"

#include <tuple>

bool ShaderError::operator<(const ShaderError& other) const
{
    // The last two only tell apart records the order itself calls equal.
    return std::tie(warning, file, line, column, platform, message, messageDetails, programError) <
           std::tie(other.warning, other.file, other.line, other.column, other.platform, other.message, other.messageDetails,
                    other.programError);
}

void ShaderErrors::AddShaderError(const TolvaStr& message, int line, bool warning, bool programError, int column)
{
    m_Errors.insert(ShaderError{message, TolvaStr(), TolvaStr(), -1, line, column, warning, programError});
}

bool ShaderErrors::HasErrors() const
{
    // Errors sort first.
    return !m_Errors.empty() && !m_Errors.begin()->warning;
}

void ShaderErrors::ClearNonProgramErrors()
{
    // erase returns the record after the removed one, so the walk never steps from an erased
    // iterator.
    for (auto it = m_Errors.begin(); it != m_Errors.end();)
        it = it->programError ? std::next(it) : m_Errors.erase(it);
}
