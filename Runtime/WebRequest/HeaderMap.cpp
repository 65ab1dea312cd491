/*
 * Stores headers under names compared by ASCII letters without case, checks those a script wants
 * to set, and reads a response's header lines into the same map. HeaderNameLess decides which
 * names are the same key, so lookup, replacement and iteration order follow from it.
 */
#include "Runtime/WebRequest/HeaderMap.h"

#include <cstring>
#include <iterator>

namespace
{
char LowerAscii(char c)
{
    // Letters outside ASCII stay as they are, and the locale plays no part.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(const TolvaStr& a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

const char* const kSystemHeaders[] = {
    "Accept-Charset", "Accept-Encoding", "Access-Control-Request-Headers", "Access-Control-Request-Method", "Connection",
    "Content-Length", "Date", "DNT", "Expect", "Host", "Keep-Alive", "Origin", "Referer", "TE", "Trailer",
    "Transfer-Encoding", "Upgrade", "User-Agent", "Via", "X-Tolva-Version"};
// Adding or dropping a name above means changing this count too.
static_assert(std::size(kSystemHeaders) == 20, "the headers only the engine sets");
}

bool HeaderNameLess::operator()(const TolvaStr& a, const TolvaStr& b) const
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i)
    {
        // Compared as unsigned bytes, so bytes above 127 sort after ASCII whether or not char is
        // signed.
        const unsigned char x = static_cast<unsigned char>(LowerAscii(a[i]));
        const unsigned char y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y)
            return x < y;
    }
    // When one name begins the other, the shorter sorts first. Equal lengths give false both ways,
    // which the map takes as the same key.
    return a.size() < b.size();
}

bool IsSystemHeaderName(const TolvaStr& name)
{
    for (const char* system : kSystemHeaders)
        if (EqualsIgnoringCase(name, system))
            return true;
    return false;
}

// The order of the checks decides which error is reported when several apply; a refusal leaves the
// map unchanged.
WebRequestError HeaderMap::SetValidated(const TolvaStr& name, const TolvaStr& value)
{
    if (name.empty() || !IsHeaderToken(name))
        return kWebErrorHeaderNameContainsInvalidCharacters;
    if (!IsValidHeaderValue(value, false))
        return kWebErrorHeaderValueContainsInvalidCharacters;
    if (IsSystemHeaderName(name))
        return kWebErrorCannotOverrideSystemHeaders;
    Set(name, value);
    return kWebErrorOK;
}

// The pointer leads into the map: a later Set of the same name changes the text behind it, and
// Remove ends its life.
const TolvaStr* HeaderMap::Get(const TolvaStr& name) const
{
    const Map::const_iterator found = m_Headers.find(name);
    return found != m_Headers.end() ? &found->second : nullptr;
}

std::vector<TolvaStr> HeaderMap::GetNames() const
{
    std::vector<TolvaStr> names;
    for (const auto& header : m_Headers)
        names.push_back(header.first);
    return names;
}

void ParseHeaderLines(const char* bytes, size_t length, HeaderMap& headers)
{
    size_t start = 0;
    while (start < length)
    {
        size_t end = start;
        while (end < length && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const char* line = bytes + start;
        const size_t lineLength = end - start;
        const void* colon = std::memchr(line, ':', lineLength);
        if (colon != nullptr)
        {
            const size_t nameLength = size_t(static_cast<const char*>(colon) - line);
            size_t valueStart = nameLength + 1;
            while (valueStart < lineLength && (line[valueStart] == ' ' || line[valueStart] == '\t'))
                ++valueStart;
            // For "X-Colon: a:b" the name is 7 characters, the value starts at 9 after the space,
            // and "a:b" keeps its own colon. A name that occurs again replaces the earlier value.
            headers.Set(TolvaStr(line, nameLength), TolvaStr(line + valueStart, lineLength - valueStart));
        }
        start = end;
        // Skips a whole run of line ends, so CR LF, a lone LF and blank lines are handled alike.
        while (start < length && (bytes[start] == '\r' || bytes[start] == '\n'))
            ++start;
    }
}
