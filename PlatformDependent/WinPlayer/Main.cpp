#include "External/Win32/Window.h"
#include "PlatformDependent/WinPlayer/PlayerMain.h"

int main(int argc, char** argv)
{
    return PlayerWinMain(argc, argv, SW_SHOWNORMAL);
}
