// Without libFuzzer: replays every file of a corpus folder through the glTF reader's fuzz target.

#include "Tools/Fuzz/FuzzReplay.h"

int main(int argc, char** argv)
{
    return RunReplayProgram(argc, argv, nullptr);
}
