#pragma once

// Data without an input or a time manager plays on their defaults: start-up calls this once the
// global game managers are loaded, and a default manager fills each of the two slots left empty.
void CreateMissingInputAndTimeManagers();
