#pragma once

// The active colour space: 0 gamma, any other value the player settings' linear mode, -1 not yet
// known. The player settings and the command line are reached through the queries below, which
// their owners install; until then no player settings exist and no native tests run.

struct ActiveColorSpaceQueries
{
    bool (*isRunningNativeTests)();                   // true while the built-in native tests run
    bool (*getValidatedColorSpace)(int& colorSpace);  // false while no player settings manager exists
};

// installs the queries (null restores the defaults); the caller keeps them alive
void SetActiveColorSpaceQueries(const ActiveColorSpaceQueries* queries);
// the player settings' validated colour space, stored in the cache; -1 without player settings;
// while native tests run a known cached value is returned instead
int GetActiveColorSpace();
// the cached value (-1 until the first successful GetActiveColorSpace)
int GetCachedActiveColorSpace();
// overwrites the cached value (forces a colour space)
void SetCachedActiveColorSpace(int colorSpace);
