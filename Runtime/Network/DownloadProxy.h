#pragma once

// The proxy that downloads go through, and URLs as logs may show them.

#include "Runtime/Utilities/TolvaString.h"

// The proxy that a proxy setting's text names: with entries per scheme ("http=a:80;https=b:443")
// the text after "http=" up to the next ";" or the end; without any "=" the text up to the first
// ";" or the end; otherwise none ("").
TolvaStr ProxyFromSettingText(const TolvaStr& text);

// The URL without a user name and password before its host and without its query and fragment,
// which often carry secrets; a text that is no URL loses what follows a "?" or "#" alike.
TolvaStr RedactURLForLog(const TolvaStr& url);

// The proxy from the environment variable TOLVA_PROXYSERVER, read as a setting's text above and
// printed to the console (redacted); "" when it is not set or names none, which leaves the
// transfer library's own proxy variables to apply.
TolvaStr GetDownloadProxy();
