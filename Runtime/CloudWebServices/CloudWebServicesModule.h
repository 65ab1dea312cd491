#pragma once

// The online-services modules: "RegisterModule_CloudWebServices" registers the cloud web services
// manager and the handler's script bindings; the three settings modules register their manager
// and bindings.

extern "C" void RegisterModule_CloudWebServices();
extern "C" void RegisterModule_TolvaAds();
extern "C" void RegisterModule_TolvaAnalytics();
extern "C" void RegisterModule_TolvaConnect();
