#pragma once

// One transfer's answer, and the count of redirects a request has followed.

#include "Runtime/WebRequest/HeaderMap.h"

#include <cstdint>

inline bool IsRedirectStatus(long code)
{
    return code == 300 || code == 301 || code == 302 || code == 303 || code == 305 || code == 307;
}

// Not an interim answer (100, 101) nor a redirect: the request ends with it.
inline bool IsFinalStatus(long code)
{
    return code != 100 && code != 101 && !IsRedirectStatus(code);
}

inline bool IsErrorStatus(long code)
{
    return code >= 400;
}

struct WebResponse
{
    long      status = 0;       // set once the transfer has ended
    HeaderMap headers;
};

class RedirectCounter
{
public:
    // 29 when fewer redirects than already followed are asked for; otherwise stores it (0: no
    // limit) and answers 0.
    WebRequestError SetLimit(uint32_t limit)
    {
        if (limit < m_Count)
            return kWebErrorRedirectLimitInvalid;
        m_Limit = limit;
        return kWebErrorOK;
    }
    uint32_t GetLimit() const   { return m_Limit; }
    uint32_t GetCount() const   { return m_Count; }

    // Counts a redirect answer; 18 once the count passes a limit that is not 0.
    WebRequestError OnResponse(long code)
    {
        if (!IsRedirectStatus(code))
            return kWebErrorOK;
        ++m_Count;
        return m_Limit != 0 && m_Count > m_Limit ? kWebErrorTooManyRedirects : kWebErrorOK;
    }

private:
    uint32_t m_Limit = 32;
    uint32_t m_Count = 0;
};
