#pragma once

// How a handler's dispatcher uploads its sessions; scripts pass it when they start the dispatcher.

#include "Runtime/Utilities/TolvaString.h"

#include <vector>

struct CloudServiceConfig
{
    int maxNumberOfEventInGroup = 1;        // events posted in one request; 0: all queued
    int archivedSessionExpiryTimeInSec = 2592000;   // older archived sessions are dropped; 0: no limit
    int maxContinuousRequest = 20;          // requests posted back to back before a pause; 0: no limit
    int maxContinuousRequestTimeoutInSec = 60;      // that pause; 0: none
    TolvaStr sessionHeaderName = "header";  // JSON name of the session header in a block
    TolvaStr eventsHeaderName = "events";   // JSON name of the events; empty: each event posted alone
    TolvaStr eventsEndPoint;                // the URL posted to
    std::vector<int> networkFailureRetryTimeoutInSec;   // waits between failed posts
};
