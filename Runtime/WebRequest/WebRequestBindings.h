#pragma once

// The internal calls of the managed web-request classes (namespace
// "TolvaEngine.Experimental.Networking"): TolvaWebRequest, its upload and download handlers.
void RegisterWebRequestBindings();
