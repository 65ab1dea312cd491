#pragma once

// The internal calls of TolvaEngine.Cloud.Service.CloudService.
void RegisterCloudWebServicesBindings();
