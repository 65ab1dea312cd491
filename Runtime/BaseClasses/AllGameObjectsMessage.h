#pragma once

// A message to every game object, as the player sends its quit, pause and focus notices
// ("OnApplicationQuit", "OnApplicationPause", "OnApplicationFocus"). Main thread only.

struct MessageData;
struct MessageIdentifier;

// Every active game object of a fresh list gets the message (its components that handle it);
// objects a receiver destroys or deactivates meanwhile are skipped.
void SendMessageToAllGameObjects(const MessageIdentifier& message, MessageData& data);
// The same with one boolean argument.
void SendBoolToAllGameObjects(const MessageIdentifier& message, bool value);
