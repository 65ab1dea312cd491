// ProbeTetrahedralize <probe grid description> <light probes out>: writes the scene's LightProbes object
// (see ProbeTetrahedralize.h); exit 1 with the reason on bad input.

#include "Tools/ProbeTetrahedralize/ProbeTetrahedralize.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: ProbeTetrahedralize <probe grid description> <light probes out>\n");
        return 1;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input)
    {
        std::fprintf(stderr, "ProbeTetrahedralize: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << input.rdbuf();
    std::string out, error;
    if (!ProbeTetrahedralize::Tetrahedralize(text.str(), out, error))
    {
        std::fprintf(stderr, "ProbeTetrahedralize: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    output << out << "\n";
    if (!output)
    {
        std::fprintf(stderr, "ProbeTetrahedralize: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
