#pragma once

// Replays every file of a corpus folder, in name order, through the fuzz target linked into the
// program (LLVMFuzzerTestOneInput), without libFuzzer. Answers 0, or 1 for a missing or empty
// folder.

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

inline std::vector<uint8_t> ReadCorpusFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    uint8_t buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + count);
    std::fclose(file);
    return bytes;
}

// Writes the bytes as the file; false, said on standard error, when it cannot.
inline bool WriteCorpusFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file != nullptr && (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    if (file == nullptr || std::fclose(file) != 0 || !written)
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Writes each seed as "seed-<index>" into the folder; false when one cannot be written.
inline bool WriteSeedFiles(const std::string& folder, const std::vector<std::vector<uint8_t>>& seeds)
{
    for (size_t i = 0; i < seeds.size(); ++i)
        if (!WriteCorpusFile(folder + "/seed-" + std::to_string(i), seeds[i]))
            return false;
    return true;
}


// A --write-corpus of seeds ("seed-<index>") and of the named inputs that once broke a reader:
// 0 once all are written, else 1.
inline int WriteSeedsAndRegressions(const std::string& folder, const std::vector<std::vector<uint8_t>>& seeds,
                                    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& regressions)
{
    if (!WriteSeedFiles(folder, seeds))
        return 1;
    for (const auto& regression : regressions)
        if (!WriteCorpusFile(folder + "/" + regression.first, regression.second))
            return 1;
    std::printf("wrote %zu seeds and the regressions to %s\n", seeds.size(), folder.c_str());
    return 0;
}

inline int ReplayCorpusFolder(const std::string& folder)
{
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
    {
        std::fprintf(stderr, "no corpus folder %s\n", folder.c_str());
        return 1;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(directory))
        if (entry->d_name[0] != '.')
            names.push_back(entry->d_name);
    closedir(directory);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const std::vector<uint8_t> bytes = ReadCorpusFile(folder + "/" + name);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("replayed %zu inputs from %s\n", names.size(), folder.c_str());
    return names.empty() ? 1 : 0;
}

// A replay program's command line: "<corpus folder>" replays the folder; "--write-corpus <folder>"
// writes the program's seed corpus there, when it has a writer (writeCorpus not null).
inline int RunReplayProgram(int argc, char** argv, int (*writeCorpus)(const std::string& folder))
{
    if (writeCorpus != nullptr && argc == 3 && std::strcmp(argv[1], "--write-corpus") == 0)
        return writeCorpus(argv[2]);
    if (argc != 2)
    {
        std::fprintf(stderr, writeCorpus != nullptr ? "usage: %s <corpus folder> | --write-corpus <folder>\n"
                                                    : "usage: %s <corpus folder>\n",
                     argv[0]);
        return 2;
    }
    return ReplayCorpusFolder(argv[1]);
}

// The command line of a replay program whose target's inputs are made by seeds (called once the
// target has started the engine with an empty input): "--seeds" replays them, "--write-corpus
// <folder>" writes them there as a starting corpus for libFuzzer, "<corpus folder>" replays the
// folder.
inline int RunSeededReplayProgram(int argc, char** argv, std::vector<std::vector<uint8_t>> (*seeds)())
{
    const bool write = argc == 3 && std::strcmp(argv[1], "--write-corpus") == 0;
    if (!(argc == 2 && std::strcmp(argv[1], "--seeds") == 0) && !write)
        return RunReplayProgram(argc, argv, nullptr);
    LLVMFuzzerTestOneInput(nullptr, 0);
    const std::vector<std::vector<uint8_t>> made = seeds();
    if (write)
    {
        if (!WriteSeedFiles(argv[2], made))
            return 1;
        std::printf("wrote %zu seeds to %s\n", made.size(), argv[2]);
        return 0;
    }
    for (const std::vector<uint8_t>& seed : made)
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
    std::printf("replayed %zu seeds\n", made.size());
    return 0;
}
