#pragma once

// A scene's GI data folder baked into the test temporary folder (removed at the end), with the
// log captured.

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/Hash128.h"
#include "Tools/GIBake/GIBake.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

class GIDataFolderTest : public LogCapture
{
protected:
    // Two systems (2 x 2 and 4 x 2 output texels) and a probe set of three probes.
    static constexpr const char* kSystemA = "3f000000000000000000000000000001";
    static constexpr const char* kSystemB = "00aa0000000000000000000000000002";
    static constexpr const char* kProbeSet = "7700000000000000000000000000000c";
    static std::string Description()
    {
        return std::string(R"({"systems": [)") +
               R"({"hash": ")" + kSystemA + R"(", "guid": "a1000000000000000000000000000000", "size": [2, 2], "albedo": [200, 100, 50, 255]},)" +
               R"({"hash": ")" + kSystemB + R"(", "guid": "b2000000000000000000000000000000", "size": [4, 2], "charts": [[2, 0, 3, 1]]}],)" +
               R"("probeSets": [{"hash": ")" + kProbeSet + R"(", "guid": "c3000000000000000000000000000000",)" +
               R"( "positions": [[0, 0, 0], [1, 2, 3], [-4, 5, 6]]}]})";
    }
    static Hash128 Hash(const char* text) { return HexStringToHash128(text, 32); }

    void TearDown() override
    {
        for (const std::string& folder : m_Folders)
            std::system(("rm -rf '" + folder + "'").c_str());
        LogCapture::TearDown();
    }

    // Bakes the description (with the damage) into a fresh folder and returns it.
    TolvaStr Bake(const std::string& description = Description(), const GIBake::Damage& damage = GIBake::Damage())
    {
        const std::string folder = ::testing::TempDir() + "tolva_gi_" + std::to_string(getpid()) + "_" + std::to_string(m_Folders.size());
        std::system(("rm -rf '" + folder + "'").c_str());
        m_Folders.push_back(folder);
        std::map<std::string, std::vector<uint8_t>> files;
        std::string error;
        EXPECT_TRUE(GIBake::Bake(description, files, error, damage)) << error;
        EXPECT_TRUE(GIBake::WriteFiles(folder, files, error)) << error;
        return TolvaStr(folder.c_str());
    }

    std::vector<std::string> m_Folders;
};
