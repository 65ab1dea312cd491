#pragma once

// What a native part of the player learns from a service handler about its files: a file fetched
// from a server has been dealt with (on the main thread, after the download's script callback),
// and an asynchronous restore has ended (on the handler's scheduler thread).

#include "Runtime/Utilities/TolvaString.h"

class CloudServiceListener
{
public:
    virtual ~CloudServiceListener() = default;

    // The download of fileName was answered with responseCode; changed is false only when the
    // server's entity tag is the one the request sent as "If-None-Match". On a failure the file
    // keeps its earlier content.
    virtual void OnServerFileSaved(const TolvaStr& fileName, const TolvaStr& entityTag, bool changed, int responseCode) = 0;
    // The restore of fileName ended; content is empty when it failed (the handler was closing,
    // the file is missing, unreadable or empty).
    virtual void OnFileRestored(const TolvaStr& fileName, const TolvaStr& content, bool success) = 0;
};
