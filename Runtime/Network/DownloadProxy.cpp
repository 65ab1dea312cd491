#include "Runtime/Network/DownloadProxy.h"

#include "Runtime/Logging/LogAssert.h"

#include <cstdlib>

TolvaStr ProxyFromSettingText(const TolvaStr& text)
{
    const size_t http = text.find("http=");
    if (http != TolvaStr::npos)
    {
        const size_t start = http + 5;
        const size_t end = text.find(';', start);
        return text.substr(start, end == TolvaStr::npos ? TolvaStr::npos : end - start);
    }
    if (text.find('=') == TolvaStr::npos)
        return text.substr(0, text.find(';'));
    return TolvaStr();
}

TolvaStr RedactURLForLog(const TolvaStr& url)
{
    TolvaStr shown = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = shown.find("://");
    const size_t authority = scheme == TolvaStr::npos ? 0 : scheme + 3;
    const size_t path = shown.find('/', authority);
    const size_t at = shown.rfind('@', path == TolvaStr::npos ? TolvaStr::npos : path);
    if (at != TolvaStr::npos && at >= authority)
        shown.erase(authority, at + 1 - authority);
    return shown;
}

TolvaStr GetDownloadProxy()
{
    const char* variable = std::getenv("TOLVA_PROXYSERVER");
    if (variable == nullptr || variable[0] == '\0')
        return TolvaStr();
    const TolvaStr proxy = ProxyFromSettingText(variable);
    printf_console("Setting up proxyserver from TOLVA_PROXYSERVER environment variable. Setting to: %s\n",
                   RedactURLForLog(proxy).c_str());
    return proxy;
}
