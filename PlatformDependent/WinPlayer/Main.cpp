#include "External/Win32/Window.h"
#include "PlatformDependent/WinPlayer/CloseRequestSignals.h"
#include "PlatformDependent/WinPlayer/PlayerMain.h"

namespace
{
// Runs while the executable loads, before every other static initialiser of the player (some
// start threads): from the first moment a close signal waits for the player to close in order.
__attribute__((constructor(101))) void BlockCloseRequestSignalsFromTheStart()
{
    BlockCloseRequestSignals();
}
}

int main(int argc, char** argv)
{
    return PlayerWinMain(argc, argv, SW_SHOWNORMAL);
}
