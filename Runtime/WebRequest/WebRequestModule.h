#pragma once

// The web-request module: "RegisterModule_TolvaWebRequest" registers its script bindings, its
// setup (the manager and the per-frame step of the script download handlers and finished
// requests) and its cleanup.
extern "C" void RegisterModule_TolvaWebRequest();
