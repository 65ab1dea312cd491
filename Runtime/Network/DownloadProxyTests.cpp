#include "Runtime/Network/DownloadProxy.h"

#include <gtest/gtest.h>

TEST(DownloadProxy, ASettingTextNamesTheHttpEntryOrItsFirstProxy)
{
    struct Case { const char* text; const char* proxy; };
    const Case cases[] = {
        {"http=proxy.local:8080;https=secure.local:443;ftp=f:21", "proxy.local:8080"},
        {"https=secure.local:443;http=proxy.local:8080", "proxy.local:8080"},
        {"ftp=f:21;http=last:3128", "last:3128"},
        {"http=", ""},
        {"plain.local:3128", "plain.local:3128"},
        {"first.local:1;second.local:2", "first.local:1"},
        {"http://user:secret@proxy.local:8080", "http://user:secret@proxy.local:8080"},
        {"https=secure.local:443", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.proxy, ProxyFromSettingText(c.text)) << c.text;
}

TEST(DownloadProxy, LoggedUrlsLoseCredentialsQueriesAndFragments)
{
    struct Case { const char* url; const char* shown; };
    const Case cases[] = {
        {"http://user:secret@proxy.local:8080", "http://proxy.local:8080"},
        {"user:secret@proxy.local:8080", "proxy.local:8080"},
        {"https://cdn.local/bundles/a@2.bundle?token=abc#x", "https://cdn.local/bundles/a@2.bundle"},
        {"https://u@cdn.local/p@q", "https://cdn.local/p@q"},
        {"http://127.0.0.1:80/file", "http://127.0.0.1:80/file"},
        {"file:///tmp/a?b", "file:///tmp/a"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, RedactURLForLog(c.url)) << c.url;
}

TEST(DownloadProxy, TheEnvironmentVariableIsReadAsASettingText)
{
    struct Case { const char* value; const char* proxy; };
    const Case cases[] = {{"http=env.local:1;https=other:2", "env.local:1"}, {"http://u:p@env.local:3", "http://u:p@env.local:3"}, {"", ""}};
    for (const Case& c : cases)
    {
        setenv("TOLVA_PROXYSERVER", c.value, 1);
        EXPECT_EQ(c.proxy, GetDownloadProxy()) << c.value;
    }
    unsetenv("TOLVA_PROXYSERVER");
    EXPECT_EQ("", GetDownloadProxy());
}
