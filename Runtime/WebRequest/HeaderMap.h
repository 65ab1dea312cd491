#pragma once

// HTTP headers by name. Names match without regard to ASCII letter case and iterate in that
// order (byte order after lower-casing A to Z); a name keeps the letter case it was first set
// with. The request's headers that scripts set go through SetValidated; a response's are parsed
// from the header lines the server sent.

#include "Runtime/Network/HttpHeaderText.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/WebRequest/WebRequestError.h"

#include <cstddef>
#include <map>
#include <vector>

struct HeaderNameLess
{
    bool operator()(const TolvaStr& a, const TolvaStr& b) const;
};

class HeaderMap
{
public:
    typedef std::map<TolvaStr, TolvaStr, HeaderNameLess> Map;

    // Inserts or replaces, unchecked (the engine's own headers).
    void Set(const TolvaStr& name, const TolvaStr& value)       { m_Headers[name] = value; }
    // 32 for a name that is empty or not a token, 33 for a value that is not acceptable (comments
    // not allowed), 34 for a name only the engine sets; otherwise sets it and answers 0.
    WebRequestError SetValidated(const TolvaStr& name, const TolvaStr& value);
    // The value, or null when the name is absent.
    const TolvaStr* Get(const TolvaStr& name) const;
    bool Remove(const TolvaStr& name)                           { return m_Headers.erase(name) != 0; }
    std::vector<TolvaStr> GetNames() const;

    bool Empty() const                                          { return m_Headers.empty(); }
    size_t Size() const                                         { return m_Headers.size(); }
    Map::const_iterator begin() const                           { return m_Headers.begin(); }
    Map::const_iterator end() const                             { return m_Headers.end(); }

private:
    Map m_Headers;
};

// Whether only the engine sets this header (compared without regard to letter case).
bool IsSystemHeaderName(const TolvaStr& name);

// Adds the header lines of the bytes to the map: a line without a colon (the status line, the
// empty end line) is skipped; the name is the text before the first colon as it stands, the value
// what follows the colon after its leading white space, up to the line's end.
void ParseHeaderLines(const char* bytes, size_t length, HeaderMap& headers);
