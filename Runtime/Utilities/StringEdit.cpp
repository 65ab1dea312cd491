#include "Runtime/Utilities/StringEdit.h"

#include <cstring>

TolvaStr Append(const char* a, const char* b)
{
    size_t lengthA = std::strlen(a);
    size_t lengthB = std::strlen(b);
    TolvaStr result;
    result.reserve(lengthA + lengthB);
    result.append(a, lengthA).append(b, lengthB);
    return result;
}

TolvaStr Append(const TolvaStr& a, const char* b)
{
    size_t lengthB = std::strlen(b);
    TolvaStr result;
    result.reserve(a.size() + lengthB);
    result.append(a).append(b, lengthB);
    return result;
}

TolvaStr JoinWithSeparator(const TolvaStr& first, const TolvaStr& separator, const TolvaStr& second)
{
    bool both = !first.empty() && !second.empty();
    TolvaStr result(first.get_allocator());
    result.reserve(first.size() + (both ? separator.size() : 0) + second.size());
    result.append(first);
    if (both)
        result.append(separator);
    result.append(second);
    return result;
}

TolvaStr Trim(const TolvaStr& text, const TolvaStr& characters)
{
    size_t begin = text.find_first_not_of(characters);
    if (begin == TolvaStr::npos)
        return TolvaStr(text.get_allocator());
    size_t end = text.find_last_not_of(characters);
    return TolvaStr(text, begin, end - begin + 1, text.get_allocator());
}

namespace
{
    template <typename IsSeparator>
    void SplitWhere(const TolvaStr& text, IsSeparator isSeparator, std::vector<TolvaStr>& parts, int limit)
    {
        size_t partStart = 0;
        int appended = 0;
        if (limit != 1)
        {
            for (size_t i = 0; i < text.size(); ++i)
            {
                if (!isSeparator(text[i]))
                    continue;
                if (i > partStart)
                {
                    parts.emplace_back(text, partStart, i - partStart);
                    ++appended;
                }
                partStart = i + 1;
                if (limit > 0 && appended >= limit - 1)
                    break;
            }
        }
        if (partStart < text.size())
            parts.emplace_back(text, partStart, TolvaStr::npos);
    }
}

void Split(const TolvaStr& text, char separator, std::vector<TolvaStr>& parts, int limit)
{
    SplitWhere(text, [separator](char c) { return c == separator; }, parts, limit);
}

void Split(const TolvaStr& text, const char* separators, std::vector<TolvaStr>& parts, int limit)
{
    SplitWhere(text, [separators](char c) { return c != '\0' && std::strchr(separators, c) != nullptr; }, parts, limit);
}

void ReplaceString(TolvaStr& text, const TolvaStr& find, const TolvaStr& replacement)
{
    if (find.empty())
        return;
    for (size_t at = text.find(find); at != TolvaStr::npos; at = text.find(find, at + replacement.size()))
        text.replace(at, find.size(), replacement);
}

void EncodeStringWithNewlines(TolvaStr& text)
{
    size_t length = std::strlen(text.c_str());
    if (text.find_first_of("\n\r\\", 0, 3) >= length)
        return;
    TolvaStr result(text.get_allocator());
    result.reserve(length + length / 16);
    for (size_t i = 0; i < length; ++i)
    {
        switch (text[i])
        {
            case '\n': result += "\\n"; break;
            case '\r': result += "\\r"; break;
            case '\\': result += "\\\\"; break;
            default: result += text[i]; break;
        }
    }
    result.append(text, length, TolvaStr::npos);
    text.swap(result);
}

void DecodeStringWithNewlines(TolvaStr& text)
{
    size_t at = text.find('\\');
    if (at == TolvaStr::npos)
        return;
    TolvaStr result(text, 0, at, text.get_allocator());
    result.reserve(text.size());
    for (size_t i = at; i < text.size(); ++i)
    {
        char c = text[i];
        if (c != '\\' || i + 1 >= text.size() || text[i + 1] == '\0')
        {
            result += c;
            continue;
        }
        char escaped = text[++i];
        result += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
    }
    text.swap(result);
}
