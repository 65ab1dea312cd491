/*
 * Checks the text of HTTP header names and values one character at a time, without changing it.
 * Names take visible ASCII without separators; values also allow spaces, quoted strings, folded
 * lines and, on request, nested comments.
 */
#include "Runtime/Network/HttpHeaderText.h"

#include <cstring>

bool IsHeaderToken(const TolvaStr& name)
{
    for (char c : name)
    {
        if (c < 0x21 || c > 0x7E || std::strchr("()<>@,;:\\\"/[]?={}", c) != nullptr)
            return false;
    }
    return true;
}

bool IsValidHeaderValue(const TolvaStr& value, bool allowComments)
{
    bool quoted = false;
    int depth = 0;
    for (size_t i = 0; i < value.size(); ++i)
    {
        const char c = value[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == '\\')
        {
            // Inside quotes the next character is an ordinary one, whatever it is.
            if (!quoted || i + 1 >= value.size())
                return false;
            const char escaped = value[++i];
            if (escaped < 0x20 || escaped > 0x7E)
                return false;
        }
        else if (c == '\r')
        {
            // A line break counts only as a fold, with a space or tab after it.
            if (i + 2 >= value.size() || value[i + 1] != '\n' || (value[i + 2] != ' ' && value[i + 2] != '\t'))
                return false;
            i += 2;
        }
        else if (c < 0x20 || c > 0x7E)
            return false;
        else if (!quoted && c == ')')
        {
            // Fails at once on a parenthesis closed too early, so ")(" is refused although its
            // counts match.
            if (--depth < 0)
                return false;
        }
        else if (!quoted && c == '(')
        {
            if (!allowComments)
                return false;
            ++depth;
        }
    }
    return !quoted && depth == 0;
}
