// The runtime version read from an assembly's metadata, which the runtime is started with.

#include "Runtime/Mono/AssemblyRuntimeVersion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> ReadBytes(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}
}

TEST(AssemblyRuntimeVersion, TheClassLibraryAndTheEngineAssemblyNameTheFourZeroRuntime)
{
    EXPECT_EQ("v4.0.30319", ReadAssemblyRuntimeVersion(TolvaStr("/usr/lib/mono/4.5/mscorlib.dll")));
    EXPECT_EQ("v4.0.30319", ReadAssemblyRuntimeVersion(TolvaStr(TOLVA_MANAGED_OUTPUT_DIR "/TolvaEngine.dll")));
}

TEST(AssemblyRuntimeVersion, WhatIsNoAssemblyHasNoVersion)
{
    const std::vector<uint8_t> assembly = ReadBytes("/usr/lib/mono/4.5/mscorlib.dll");
    ASSERT_GT(assembly.size(), 4096u);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> badSignature = assembly;
    const uint32_t peOffset = badSignature[0x3C] | (badSignature[0x3D] << 8);
    badSignature[peOffset] = 'X';
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"cut inside the headers", std::vector<uint8_t>(assembly.begin(), assembly.begin() + 300)},
        {"cut before the metadata", std::vector<uint8_t>(assembly.begin(), assembly.begin() + 4096)},
        {"no PE signature", badSignature},
    };
    for (const Case& c : cases)
        EXPECT_EQ("", ReadAssemblyRuntimeVersion(c.bytes.data(), c.bytes.size())) << c.what;
    EXPECT_EQ("", ReadAssemblyRuntimeVersion(TolvaStr("/nonexistent/mscorlib.dll")));
    EXPECT_EQ("", ReadAssemblyRuntimeVersion(TolvaStr("/usr/lib/mono/4.5")));
}

TEST(AssemblyRuntimeVersion, AFileCutBeforeItsMetadataOrEmptyHasNoVersion)
{
    const std::vector<uint8_t> assembly = ReadBytes("/usr/lib/mono/4.5/mscorlib.dll");
    ASSERT_GT(assembly.size(), 4096u);
    const std::string cut = ::testing::TempDir() + "AssemblyRuntimeVersionCut.dll";
    const std::string empty = ::testing::TempDir() + "AssemblyRuntimeVersionEmpty.dll";
    std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(assembly.data()), 4096);
    std::ofstream(empty, std::ios::binary).close();
    EXPECT_EQ("", ReadAssemblyRuntimeVersion(TolvaStr(cut.c_str())));
    EXPECT_EQ("", ReadAssemblyRuntimeVersion(TolvaStr(empty.c_str())));
    std::remove(cut.c_str());
    std::remove(empty.c_str());
}
