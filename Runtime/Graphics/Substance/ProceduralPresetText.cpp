/*
 * Cuts preset text into lines and pulls the quoted, comma-separated values of one attribute out of
 * a line. The caller keeps the cursor between calls, and an attribute read starts by emptying the
 * caller's list, so no value of an earlier line can linger.
 */
#include "Runtime/Graphics/Substance/ProceduralPresetText.h"

#include <cstring>

TolvaStr ReadPresetLine(const TolvaStr& text, size_t& cursor)
{
    if (cursor >= text.size())
        return TolvaStr();
    const size_t end = text.find('\n', cursor);
    const size_t stop = end == TolvaStr::npos ? text.size() : end;
    TolvaStr line = text.substr(cursor, stop - cursor);
    cursor = end == TolvaStr::npos ? text.size() : end + 1;
    return line;
}

size_t ReadPresetAttribute(const TolvaStr& line, const char* name, std::vector<TolvaStr>& values)
{
    values.clear();
    const size_t at = line.find(name);
    if (at == TolvaStr::npos)
        return 0;
    const size_t rest = at + std::strlen(name);
    // The subtraction cannot wrap, because the whole name was found before rest.
    if (line.size() - rest <= 2 || line.compare(rest, 2, "=\"") != 0)
        return 0;
    TolvaStr current;
    for (size_t i = rest + 2; i < line.size() && line[i] != '"'; ++i)
    {
        if (line[i] == ',')
        {
            values.push_back(current);
            current.clear();
        }
        else
            current += line[i];
    }
    if (!current.empty())
        values.push_back(current);
    return values.size();
}
