#pragma once

// A game folder and a data folder in a fresh temporary folder, and the data builder program run
// on them (its path is TOLVA_DATA_BUILDER, from the build) with its user cache folder there too,
// so that every test's builder makes its built-in resources anew. The builder runs without the
// sanitizers' own symbolization (SanitizerFrames.h): the frames of a report it prints are named
// with addr2line.

#include "PlatformDependent/WinPlayer/TestFixtures/SanitizerFrames.h"
#include "PlatformDependent/WinPlayer/TestFixtures/SpawnAndWait.h"


#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

struct BuildResult
{
    int exitCode = -1;
    std::string output;             // what the builder printed, errors included
    std::string errors;             // what it printed to its error output

    // The last line of the error output that is not empty.
    std::string LastLine() const
    {
        std::istringstream lines(errors);
        std::string line, last;
        while (std::getline(lines, line))
        {
            if (!line.empty())
                last = line;
        }
        return last;
    }
};

class GameFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tolva-game-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_Root = pattern;
        std::filesystem::create_directories(m_Root + "/Game");
    }
    void TearDown() override
    {
        std::error_code code;
        std::filesystem::remove_all(m_Root, code);
    }

    std::string GameFolder() const { return m_Root + "/Game"; }
    std::string DataFolder() const { return m_Root + "/Data"; }
    std::string UserCacheFolder() const { return m_Root + "/Cache"; }

    void WriteGameFile(const std::string& name, const std::string& text) { Write(GameFolder() + "/" + name, text); }
    void WriteOutputFile(const std::string& name, const std::string& text) { Write(DataFolder() + "/" + name, text); }
    std::string ReadOutputFile(const std::string& name) const { return Read(DataFolder() + "/" + name); }
    bool OutputFileExists(const std::string& name) const { return std::filesystem::exists(DataFolder() + "/" + name); }

    // A data folder as an earlier build left it, with a file the next build does not make.
    bool PlaceOldDataFolder()
    {
        WriteOutputFile("globalgamemanagers", "old managers");
        WriteOutputFile("stale.txt", "old");
        return OutputFileExists("globalgamemanagers");
    }
    bool OldDataFolderIsUntouched() const
    {
        return ReadOutputFile("globalgamemanagers") == "old managers" && ReadOutputFile("stale.txt") == "old" &&
               NothingElseBesideTheDataFolder();
    }
    // Whether the temporary folder holds only the game folder and the data folder (no half-built
    // folder is left beside them).
    bool NothingElseBesideTheDataFolder() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_Root))
        {
            const std::string name = entry.path().filename().string();
            if (name != "Game" && name != "Data" && name != "Cache")
                return false;
        }
        return true;
    }

    BuildResult RunBuilder() const
    {
        BuildResult result;
        const std::string outputPath = m_Root + "/builder-output.txt";
        const std::string errorPath = m_Root + "/builder-errors.txt";
        std::vector<std::string> environment = BuilderEnvironment(UserCacheFolder());
        std::vector<char*> environmentPointers;
        for (std::string& variable : environment)
            environmentPointers.push_back(variable.data());
        environmentPointers.push_back(nullptr);
        const std::string game = GameFolder(), data = DataFolder();
        char* const arguments[] = {const_cast<char*>(TOLVA_DATA_BUILDER), const_cast<char*>(game.c_str()), const_cast<char*>(data.c_str()),
                                   nullptr};
        const SpawnedExit run = SpawnAndWait(TOLVA_DATA_BUILDER, arguments, environmentPointers.data(), outputPath, errorPath);
        result.exitCode = run.exitCode;
        result.errors = WithNamedSanitizerFrames(Read(errorPath), m_Root);
        result.output = Read(outputPath) + result.errors;
        if (run.startError != 0)
            result.output += std::string("the builder could not be started: ") + std::strerror(run.startError) + "\n";
        std::remove(outputPath.c_str());
        std::remove(errorPath.c_str());
        return result;
    }

private:
    // This process's environment with the builder's user cache folder in cacheFolder, without
    // the sanitizers' symbolization.
    static std::vector<std::string> BuilderEnvironment(const std::string& cacheFolder)
    {
        std::vector<std::string> environment = {"XDG_CACHE_HOME=" + cacheFolder};
        for (char** variable = environ; *variable != nullptr; ++variable)
        {
            if (std::strncmp(*variable, "XDG_CACHE_HOME=", 15) != 0)
                environment.push_back(*variable);
        }
        WithoutSanitizerSymbolization(environment);
        return environment;
    }

    static void Write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream input(path, std::ios::binary);
        std::ostringstream text;
        text << input.rdbuf();
        return text.str();
    }

    std::string m_Root;
};

// The files of a game folder: each one's path in the folder and its text.
using GameFiles = std::vector<std::pair<std::string, std::string>>;

// A game built once for the cases of a suite that only read what the build made: each case checks
// the result as it would its own build's.
class SharedGameBuild final : public GameFolderTest
{
public:
    explicit SharedGameBuild(const GameFiles& files)
    {
        SetUp();
        for (const auto& file : files)
            WriteGameFile(file.first, file.second);
        m_Result = RunBuilder();
    }
    ~SharedGameBuild() override { TearDown(); }

    using GameFolderTest::DataFolder;
    const BuildResult& Result() const { return m_Result; }

private:
    void TestBody() override {}

    BuildResult m_Result;
};

// An empty game (one scene, no objects) built once for the process, for the cases that read only
// what every build makes, the player's built-in resources.
inline const SharedGameBuild& SharedEmptyGame()
{
    static const SharedGameBuild game(GameFiles{{"game.json", R"({"scenes": ["Main"]})"}, {"Scenes/Main.json", R"({"objects": []})"}});
    return game;
}
