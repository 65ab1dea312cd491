#pragma once

#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Sound files under Assets/ as AudioClips: *.wav, *.ogg, *.mp3 and the tracker modules *.mod,
// *.xm, *.it, *.s3m. A clip's bytes go unchanged into the resource file beside the serialized file
// that holds it ("<file>.resource"), which its "m_Resource" names with their offset and size; its
// channels, rate and length come from decoding the file. An optional "<sound file>.json" holds its
// load settings, all optional: {"loadType": "DecompressOnLoad" | "CompressedInMemory" |
// "Streaming", "preloadAudioData": true, "loadInBackground": false}.
// Movie files (*.ogv, Ogg Theora with optional Vorbis sound) become MovieTextures holding the
// file's bytes; an optional "<movie>.json" says {"loop": true}.
class MovieTexture;

namespace GameBuilder
{
struct GameFolder;

class AudioAssets
{
public:
    static bool IsAudioFile(const std::string& path);

    // The stored fields of the clip of the sound file at path (relative to the game folder) kept
    // in the file named fileName, appended to fields; false with the error naming the file that
    // cannot be read or decoded, or the settings that are wrong.
    bool AddClip(const GameFolder& game, const std::string& path, const std::string& fileName, JSONValue& fields, std::string& error);
    static bool IsMovieFile(const std::string& path);
    // The movie file at path into the built texture, with its settings; false with the error.
    static bool FillMovie(const GameFolder& game, const std::string& path, MovieTexture& texture, std::string& error);
    // Writes the resource files into the data folder.
    bool Write(const std::filesystem::path& folder, std::string& error) const;

private:
    std::map<std::string, std::vector<uint8_t>> m_ResourceFiles;   // by data-folder file name
};
}
