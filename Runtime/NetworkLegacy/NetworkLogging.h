#pragma once

// The legacy networking's log lines, filtered by the network manager's debug level: errors unless
// the level is negative, info (NetLog) from level 1, full detail (NetLogFull) from level 2. The
// context object, when given, is named by its instance ID.

class Object;

void NetErrorLog(const Object* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NetErrorLogDetail(const Object* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NetLog(const Object* context, const char* format, ...) __attribute__((format(printf, 2, 3)));
void NetLogFull(const Object* context, const char* format, ...) __attribute__((format(printf, 2, 3)));

int GetNetworkDebugLevel();                 // the network manager's, 0 without one
