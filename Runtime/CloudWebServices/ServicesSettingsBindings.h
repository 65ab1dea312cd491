#pragma once

// The internal calls of the advertising, analytics and connect settings, one table per module.
void RegisterAdsBindings();
void RegisterAnalyticsBindings();
void RegisterConnectBindings();
