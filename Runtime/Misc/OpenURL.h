#pragma once

// Opens a web address with the desktop's default handler (Application.OpenURL). Only http,
// https and mailto addresses are opened; the address reaches the opener as one argument and
// never passes through a shell.

// Starts the opener with its arguments (the program name first, searched on the PATH); true
// when it started. Tests install a recorder.
typedef bool (*URLOpenerSpawner)(const char* const* arguments);

// Whether the address may be opened: scheme http, https or mailto (any case) followed by ':',
// no control characters, blanks, quotes or backslashes, at most 8192 bytes.
bool IsOpenableURL(const char* url);
// Opens the UTF-8 address with "xdg-open" (not waited for); main thread; false, with "OpenURL failed with error %i\n" printed,
// when it is refused (error 2) or the opener cannot start (its error number).
bool OpenURL(const char* url);
// Installs the spawner; null restores posix_spawnp.
void SetURLOpenerSpawner(URLOpenerSpawner spawner);
