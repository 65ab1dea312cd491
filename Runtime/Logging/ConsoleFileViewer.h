#pragma once

// Shows the log file to the person at the machine in a fixed viewer program.

class ConsoleFileLauncher
{
public:
    virtual ~ConsoleFileLauncher() = default;
    // Shows the file with the verb ("open", else "edit"); returns whether a viewer took it.
    virtual bool Launch(const char* verb, const char* path) = 0;
};

// Shows the log file ("open", then "edit" when that fails). Only a regular, non-executable
// file is shown; its path is one argument of the viewer, never a command. Main thread only.
void OpenConsoleFile();
// Replaces the launcher (null restores the one that spawns the desktop's viewer).
void SetConsoleFileLauncher(ConsoleFileLauncher* launcher);
