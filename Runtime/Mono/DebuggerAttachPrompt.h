#pragma once

// When the environment variable TOLVA_GIVE_CHANCE_TO_ATTACH_DEBUGGER is set, prints "You can
// attach a debugger now if you want" and, when standard input is a terminal, waits for Enter.
// Once per run.
void ShowDebuggerAttachPrompt();
