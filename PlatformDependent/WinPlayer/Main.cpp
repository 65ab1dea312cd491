#include "PlatformDependent/WinPlayer/PlayerMain.h"

int main(int argc, char** argv)
{
    PlayerRuntimeInitialize();
    const int exitCode = PlayerMain(argc, argv, stdout);
    PlayerRuntimeCleanup();
    return exitCode;
}
