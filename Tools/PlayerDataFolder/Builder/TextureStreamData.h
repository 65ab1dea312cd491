#pragma once

#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"
#include "Tools/PlayerDataFolder/Builder/SceneObjects.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Large textures keep their pixels outside their objects: with "streamTexturesFrom": <bytes> in
// game.json, every 2D texture that is not kept readable and whose pixels take at least that many
// bytes is written with its pixels in the resource file beside its serialized file
// ("<file>.resS"), its "m_StreamData" naming that file, the offset and the size. Without the
// key, pixels stay inside the objects.
namespace GameBuilder
{
// Writes each file (by data-folder file name) into the data folder; false with the error naming
// the first that cannot be written.
bool WriteDataFolderFiles(const std::filesystem::path& folder, const std::map<std::string, std::vector<uint8_t>>& files, std::string& error);

class TextureStreamData
{
public:
    // Rewrites the built textures that qualify (outputs[i] is files[i]'s layout) and keeps their
    // pixels for Write; false with the error line for a malformed key.
    bool Move(const DescriptionFile& game, std::vector<std::unique_ptr<BuiltFile>>& files, std::vector<SerializedFileWriter::File>& outputs,
              std::string& error);
    // Writes the resource files into the data folder.
    bool Write(const std::filesystem::path& folder, std::string& error) const;

private:
    std::map<std::string, std::vector<uint8_t>> m_ResourceFiles;   // by data-folder file name
};
}
