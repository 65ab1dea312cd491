/*
 * Moves the pixels of large textures out of their serialized objects into one resource file per
 * serialized file. Move works on objects already laid out as bytes: it gathers the pixels in
 * m_ResourceFiles, points each texture at its range and replaces its bytes in outputs. Write then
 * puts the gathered buffers on disk, so it comes after Move.
 */
#include "Tools/PlayerDataFolder/Builder/TextureStreamData.h"

#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <fstream>

namespace GameBuilder
{
namespace
{
const char* const kOptionKey = "streamTexturesFrom";
const char* const kStreamResourceExtension = ".resS";
const size_t kStreamAlignment = 16;   // each texture's pixels start on this boundary
}

bool TextureStreamData::Move(const DescriptionFile& game, std::vector<std::unique_ptr<BuiltFile>>& files,
                             std::vector<SerializedFileWriter::File>& outputs, std::string& error)
{
    // Cleared before the key is looked up, so a Move without the key leaves Write nothing to
    // write.
    m_ResourceFiles.clear();
    const JSONValue* option = game.root.kind == JSONValue::kObject ? game.root.Find(kOptionKey) : nullptr;
    if (option == nullptr)
        return true;
    if (option->kind != JSONValue::kNumber || !option->isInteger || option->integer < 1)
    {
        error = ErrorAt(game, option->offset, std::string("\"") + kOptionKey + "\" is a byte count of at least 1");
        return false;
    }
    const uint64_t threshold = uint64_t(option->integer);
    for (size_t i = 0; i < files.size() && i < outputs.size(); ++i)
    {
        BuiltFile& file = *files[i];
        SerializedFileWriter::File& output = outputs[i];
        // Bytes are replaced by index below, so objects[j] must be the same object in both lists;
        // files whose counts differ are left alone.
        if (file.external || file.objects.size() != output.objects.size())
            continue;
        for (size_t j = 0; j < file.objects.size(); ++j)
        {
            BuiltObject& built = file.objects[j];
            if ((built.classID != Texture2D::GetClassIDStatic() && built.classID != Cubemap::GetClassIDStatic()) || built.object == nullptr)
                continue;
            Texture2D& texture = static_cast<Texture2D&>(*built.object);
            const SharedTextureData* pixels = texture.GetSharedData();
            // A size equal to the threshold qualifies: with 1024, a texture of 1024 bytes moves
            // and one of 256 stays.
            if (texture.GetIsReadable() || pixels == nullptr || pixels->data == nullptr || pixels->GetImageStorageSize() < threshold)
                continue;
            const std::string resourceName = file.name + kStreamResourceExtension;
            std::vector<uint8_t>& resource = m_ResourceFiles[resourceName];
            // Zero padding goes before a texture, not after it: 1000 bytes grow to 1008, while an
            // empty buffer stays empty and its first texture starts at offset 0.
            resource.resize((resource.size() + kStreamAlignment - 1) / kStreamAlignment * kStreamAlignment, 0);
            StreamingInfo stream;
            stream.offset = uint32_t(resource.size());
            stream.size = pixels->GetImageStorageSize();
            stream.path = resourceName.c_str();
            resource.insert(resource.end(), pixels->data, pixels->data + stream.size);
            texture.SetStreamData(stream);
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            // Must follow SetStreamData, so that the new bytes carry the file name, offset and
            // size.
            WriteObjectToBytes(texture, bytes, kNeedsInstanceIDRemapping);   // as the objects are written
            output.objects[j].data.assign(bytes.begin(), bytes.end());
        }
    }
    return true;
}

bool TextureStreamData::Write(const std::filesystem::path& folder, std::string& error) const
{
    return WriteDataFolderFiles(folder, m_ResourceFiles, error);
}

bool WriteDataFolderFiles(const std::filesystem::path& folder, const std::map<std::string, std::vector<uint8_t>>& files, std::string& error)
{
    for (const auto& entry : files)
    {
        const std::filesystem::path path = folder / entry.first;
        std::ofstream output(path, std::ios::binary);
        output.write(reinterpret_cast<const char*>(entry.second.data()), std::streamsize(entry.second.size()));
        // Closing flushes what is still buffered, so the check below catches late write errors as
        // well as a failed open.
        output.close();
        if (!output)
        {
            error = path.string() + ": cannot be written";
            return false;
        }
    }
    return true;
}
}
