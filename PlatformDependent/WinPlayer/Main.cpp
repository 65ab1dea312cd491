#include "PlatformDependent/WinPlayer/PlayerMain.h"

int main(int argc, char** argv)
{
    return PlayerMain(argc, argv, stdout);
}
