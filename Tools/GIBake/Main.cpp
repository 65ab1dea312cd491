// GIBake <bake description> <GI data folder> [<file kind> <damage>]: writes the scene's real-time
// GI data files below the folder (see GIBake.h), every file of the kind broken as the damage says
// when one is given; exit 1 with the reason on bad input.

#include "Tools/GIBake/GIBake.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5)
    {
        std::fprintf(stderr, "usage: GIBake <bake description> <GI data folder> [<file kind> <damage>]\n");
        return 1;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input)
    {
        std::fprintf(stderr, "GIBake: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << input.rdbuf();
    GIBake::Damage damage;
    if (argc == 5)
        damage = {argv[3], argv[4]};
    std::map<std::string, std::vector<uint8_t>> files;
    std::string error;
    if (!GIBake::Bake(text.str(), files, error, damage) || !GIBake::WriteFiles(argv[2], files, error))
    {
        std::fprintf(stderr, "GIBake: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
