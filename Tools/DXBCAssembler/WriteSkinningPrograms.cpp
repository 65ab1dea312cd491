// Writes the source of the Direct3D 12 device's skinning programs: WriteD3D12SkinningPrograms <file>.

#include "Tools/DXBCAssembler/SkinningPrograms.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: WriteD3D12SkinningPrograms <output.cpp>\n");
        return 2;
    }
    std::string source, error;
    // Everything is assembled before the output is opened, so a program that fails to assemble
    // leaves an existing file untouched.
    if (!dxbcasm::WriteSkinningProgramsSource(source, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Binary, as the test compares the file byte for byte.
    std::ofstream out(argv[1], std::ios::binary);
    out << source;
    return out.good() ? 0 : 1;
}
