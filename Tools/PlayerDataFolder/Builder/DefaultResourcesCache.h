#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The built-in resources file (DefaultResources.h) is the same for every game one builder builds,
// so the builder keeps the last one it made in its cache folder and copies it into the next data
// folder for as long as nothing it is made from has changed. The cached file is found by the
// builder program's path ("default resources <16 hexadecimal digits>"), one file for each
// installed builder, and holds the key of what it was made from, its length and its digest
// before the file's bytes:
//   "TOLVADRC" | key (16 bytes) | length (8 bytes, little-endian) | digest of the bytes (16) | bytes
// A cached file of another key, of another form or damaged is made anew and replaces it. The file
// is written beside its place under a name of its own and renamed into place, so builders running
// at once each read a whole file; a cache folder that cannot be written only costs the time of
// making the file.
namespace GameBuilder
{
struct BuildSources;

const int kDefaultResourcesKeyBytes = 16;
using DefaultResourcesKey = std::vector<uint8_t>;

// The running builder program's identity: the build ID its linker gave it, or the size and time
// of its file when it has none.
std::string RunningBuilderIdentity();

// The running builder program's file.
std::string RunningBuilderFile();

// The key of everything the file is made from: the builder (builderIdentity), the contents of
// every file in sources' built-in resource folder with its path there, and the path, size and
// modification time of the built-in font file, of the engine assembly and of the scripting
// runtime's libraries and class library the game skin is made over. False with the cause in
// error when a file of the folder cannot be read.
bool MakeDefaultResourcesKey(const BuildSources& sources, const std::string& builderIdentity, DefaultResourcesKey& key, std::string& error);

// Where the builder program builderFile keeps its file in cacheFolder; empty when its name cannot be
// summed.
std::string DefaultResourcesCachePath(const std::string& cacheFolder, const std::string& builderFile);

// The bytes of the file cached at path when it was made under key and is whole.
bool LoadCachedDefaultResources(const std::string& path, const DefaultResourcesKey& key, std::vector<uint8_t>& bytes);

// Keeps bytes at path under key (its folder made when missing); false when it cannot be written.
bool StoreCachedDefaultResources(const std::string& path, const DefaultResourcesKey& key, const std::vector<uint8_t>& bytes);

// Writes the file into dataFolder: the copy sources' cache folder keeps when it was made from
// the same sources by this builder, else made anew (and kept there). Without a cache folder it is
// always made anew. False with the cause in error.
bool WriteCachedDefaultResources(const BuildSources& sources, const std::string& dataFolder, std::string& error);
}
