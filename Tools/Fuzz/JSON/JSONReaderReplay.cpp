// Without libFuzzer: replays every file of a corpus folder through the JSON reader's fuzz target.

#include "Tools/Fuzz/FuzzReplay.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    return ReplayCorpusFolder(argv[1]);
}
