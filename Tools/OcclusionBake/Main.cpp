// OcclusionBake <bake description> <scene settings out> [scene]: writes the scene's SceneSettings
// object with its occlusion data (see OcclusionBake.h), its portals taken from the scene file when
// the description lists none; exit 1 with the reason on bad input.

#include "Tools/OcclusionBake/OcclusionBake.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        std::fprintf(stderr, "usage: OcclusionBake <bake description> <scene settings out> [scene]\n");
        return 1;
    }
    std::stringstream scene;
    if (argc == 4)
    {
        std::ifstream sceneFile(argv[3], std::ios::binary);
        if (!sceneFile)
        {
            std::fprintf(stderr, "OcclusionBake: cannot read %s\n", argv[3]);
            return 1;
        }
        scene << sceneFile.rdbuf();
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input)
    {
        std::fprintf(stderr, "OcclusionBake: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << input.rdbuf();
    std::string out, error;
    if (!OcclusionBake::Bake(text.str(), scene.str(), out, error))
    {
        std::fprintf(stderr, "OcclusionBake: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    output << out << "\n";
    if (!output)
    {
        std::fprintf(stderr, "OcclusionBake: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
