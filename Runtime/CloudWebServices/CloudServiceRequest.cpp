#include "Runtime/CloudWebServices/CloudServiceRequest.h"

#include <cctype>
#include <cstdlib>

namespace
{
TolvaStr UpperCased(const TolvaStr& text)
{
    TolvaStr upper = text;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}
}

CloudServiceRequest::~CloudServiceRequest()
{
    if (m_Transfer != nullptr)
        m_Transfer->Release();
}

void CloudServiceRequest::Reset()
{
    m_ResponseCode = 0;
    m_Result = kNotParsed;
    m_ResponseHeaders.clear();
    if (m_Transfer != nullptr)
        m_Transfer->Release();
    m_Transfer = nullptr;
    if (m_Listener != nullptr)
        m_Listener->ClearDone();
}

bool CloudServiceRequest::Send()
{
    Reset();
    WebRequestHeaders headers(m_RequestHeaders.begin(), m_RequestHeaders.end());
    const bool post = m_PostData != nullptr && m_PostLength != 0;
    m_Transfer = WebDownload::Create(m_Url, post ? m_PostData : nullptr, post ? int(m_PostLength) : -1, headers);
    return m_Transfer != nullptr;
}

bool CloudServiceRequest::IsDone() const
{
    return m_Transfer != nullptr && m_Transfer->IsDone();
}

void CloudServiceRequest::ParseResponse()
{
    if (m_Result != kNotParsed || m_Transfer == nullptr)
        return;
    const TolvaStr headers = m_Transfer->GetResponseHeaders();
    const TolvaStr error = m_Transfer->GetError();
    int code = 0;
    size_t start = 0;
    while (start < headers.size())
    {
        size_t end = headers.find('\n', start);
        if (end == TolvaStr::npos)
            end = headers.size();
        TolvaStr line = headers.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, 4, "HTTP") == 0)
        {
            // Each response of a redirected request begins with its status line: the last one's
            // status and headers are the answer.
            const size_t space = line.find(' ');
            if (space != TolvaStr::npos)
                code = std::atoi(line.c_str() + space + 1);
            m_ResponseHeaders.clear();
            continue;
        }
        const size_t colon = line.find(": ");
        if (colon != TolvaStr::npos)
            m_ResponseHeaders[UpperCased(line.substr(0, colon))] = line.substr(colon + 2);
    }
    if (!error.empty())
    {
        const int errorCode = std::atoi(error.c_str());
        code = errorCode != 0 ? errorCode : (code >= 400 ? code : 0);
    }
    else if (code == 0)
        code = 200;
    m_ResponseCode = code;
    m_Result = code >= 200 && code <= 204 ? kSucceeded : kFailed;
}

void CloudServiceRequest::Update()
{
    if (m_Listener == nullptr || m_Transfer == nullptr)
        return;
    if (!m_Transfer->IsDone() && m_Transfer->GetError().empty())
        return;
    ParseResponse();
    if (m_Result == kSucceeded)
    {
        m_Listener->OnData(m_Transfer->GetData(), m_Transfer->GetSize());
        m_Transfer->Release();
        m_Transfer = nullptr;
        m_Listener->OnSuccess();
    }
    else
    {
        m_Transfer->Release();
        m_Transfer = nullptr;
        m_Listener->OnFailure();
    }
}

int CloudServiceRequest::GetResponseCode()
{
    ParseResponse();
    return m_ResponseCode;
}

const TolvaStr* CloudServiceRequest::GetRequestHeader(const TolvaStr& name) const
{
    const auto found = m_RequestHeaders.find(name);
    return found != m_RequestHeaders.end() ? &found->second : nullptr;
}

const TolvaStr* CloudServiceRequest::GetResponseHeader(const TolvaStr& name)
{
    ParseResponse();
    auto found = m_ResponseHeaders.find(name);
    if (found == m_ResponseHeaders.end())
        found = m_ResponseHeaders.find(UpperCased(name));
    return found != m_ResponseHeaders.end() ? &found->second : nullptr;
}

const CloudServiceRequest::HeaderMap& CloudServiceRequest::GetResponseHeaders()
{
    ParseResponse();
    return m_ResponseHeaders;
}
