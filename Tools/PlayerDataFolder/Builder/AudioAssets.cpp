/*
 * Turns sound and movie files of the game folder into the stored fields of clips and the data of
 * movie textures. For a sound, AddClip picks the kind by extension, reads the optional settings,
 * decodes the bytes for their measurements, wraps them in a sound bank and appends the bank to a
 * buffer in m_ResourceFiles, recording its offset and size in the fields. Write puts those buffers
 * on disk, so it comes after the last AddClip. Movies share the settings reader but keep no state
 * here: FillMovie hands the bytes straight to the texture.
 */
#include "Tools/PlayerDataFolder/Builder/AudioAssets.h"

#include "External/FMOD/CompressedAudio.h"
#include "External/FMOD/SoundBank.h"
#include "External/FMOD/WavFile.h"
#include "Runtime/Audio/MovieTexture.h"
#include "Tools/PlayerDataFolder/Builder/GameFolder.h"
#include "Tools/PlayerDataFolder/Builder/TextureStreamData.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace GameBuilder
{
namespace
{
namespace fs = std::filesystem;

const char* const kResourceExtension = ".resource";
const size_t kClipAlignment = 16;            // each clip's bytes start on this boundary
// 2^28 = 268,435,456 samples, the limit Describe passes to the decoder.
const size_t kMostDecodedSamples = size_t(1) << 28;

// The stored compression of a clip's bytes.
enum CompressionFormat { kPCM = 0, kVorbis = 1, kMP3 = 3 };

// One row per accepted extension; type steers the decoding in Describe, while compression and
// tracker go into the clip's fields as they stand.
struct SoundKind
{
    const char* extension;
    FMOD_SOUND_TYPE type;
    int compression;
    bool tracker;
};

// Extensions are in lower case with their dot, because KindOf lowers the path's extension before
// comparing. Tracker modules are recorded as kPCM, having no value of their own in the enum.
const SoundKind kKinds[] = {
    {".wav", FMOD_SOUND_TYPE_WAV, kPCM, false},
    {".ogg", FMOD_SOUND_TYPE_OGGVORBIS, kVorbis, false},
    {".mp3", FMOD_SOUND_TYPE_MPEG, kMP3, false},
    {".mod", FMOD_SOUND_TYPE_MOD, kPCM, true},
    {".xm", FMOD_SOUND_TYPE_XM, kPCM, true},
    {".it", FMOD_SOUND_TYPE_IT, kPCM, true},
    {".s3m", FMOD_SOUND_TYPE_S3M, kPCM, true},
};

// Decides by extension alone, without opening the file: "Music/Theme.OGG" gives ".ogg" and so the
// Vorbis row. A null result is how IsAudioFile tells that a path is not a sound.
const SoundKind* KindOf(const std::string& path)
{
    std::string extension = fs::path(path).extension().string();
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char of a non-ASCII name can have.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const SoundKind& kind : kKinds)
    {
        if (extension == kind.extension)
            return &kind;
    }
    return nullptr;
}

// These values hold for each key the settings file leaves out, and for a sound with no settings
// file.
struct LoadSettings
{
    int loadType = 0;
    bool preload = true;
    bool background = false;
};

// The settings file beside an asset when there is one (file.root is then an object of the keys);
// false with the error.
bool ReadSettingsFile(const GameFolder& game, const std::string& assetPath, std::initializer_list<const char*> keys, const char* what,
                      DescriptionFile& file, bool& present, std::string& error)
{
    const std::string shown = assetPath + ".json";
    std::error_code code;
    present = fs::exists(fs::path(game.root) / shown, code);
    if (!present)
    {
        // exists gives false both for an absent file and for one it could not look at; the text
        // FileSystemRefusal makes of the code tells them apart. Absence is a success that leaves
        // file as the caller made it.
        if (FileSystemRefusal(code).empty())
            return true;
        error = shown + ": cannot be read" + FileSystemRefusal(code);
        return false;
    }
    if (!ReadDescriptionFile((fs::path(game.root) / shown).string(), shown, file, error))
        return false;
    if (file.root.kind != JSONValue::kObject)
    {
        error = ErrorAt(file, file.root.offset, std::string("the settings of ") + what + " are an object");
        return false;
    }
    // The callers' loops depend on this check, since they treat a key they do not name as the
    // remaining setting.
    return KnownKeys(file, file.root, keys, what, error);
}

bool ReadLoadSettings(const GameFolder& game, const std::string& soundPath, LoadSettings& settings, std::string& error)
{
    DescriptionFile file;
    bool present = false;
    if (!ReadSettingsFile(game, soundPath, {"loadType", "preloadAudioData", "loadInBackground"}, "a sound", file, present, error))
        return false;
    for (const auto& member : file.root.members)
    {
        const JSONValue& value = member.second;
        if (member.first == "loadType")
        {
            const char* const names[] = {"DecompressOnLoad", "CompressedInMemory", "Streaming"};
            const auto found = std::find_if(std::begin(names), std::end(names),
                                            [&](const char* name) { return value.kind == JSONValue::kString && value.text == name; });
            if (found == std::end(names))
            {
                error = ErrorAt(file, value.offset, "\"loadType\" is one of \"DecompressOnLoad\", \"CompressedInMemory\", \"Streaming\"");
                return false;
            }
            // The stored number is the position in names, so the order there matters: "Streaming"
            // gives 2.
            settings.loadType = int(found - std::begin(names));
            continue;
        }
        // Only the two flags get this far, as loadType has already continued.
        if (value.kind != JSONValue::kBool)
        {
            error = ErrorAt(file, value.offset, "\"" + member.first + "\" is true or false");
            return false;
        }
        (member.first == "preloadAudioData" ? settings.preload : settings.background) = value.boolean;
    }
    return true;
}

// Channels, rate, bits and frames of the sound, from decoding it as the player will.
bool Describe(const std::vector<uint8_t>& bytes, const SoundKind& kind, int& channels, int& rate, int& bits, double& frames)
{
    WavInfo wav;
    if (kind.type == FMOD_SOUND_TYPE_WAV)
    {
        if (!ParseWav(bytes.data(), bytes.size(), wav) || wav.channels < 1)
            return false;
        // Bits per sample, indexed by the WAV format value. A 0 marks a format that is refused, as
        // is a value outside the table; format 2 gives 16 bits.
        const int formatBits[] = {0, 8, 16, 24, 32, 32};
        const int format = int(wav.format);
        bits = format >= 0 && format < 6 ? formatBits[format] : 0;
        if (bits == 0)
            return false;
        channels = wav.channels;
        rate = wav.sampleRate;
        // Whole frames, a frame being one sample for each channel: 176,400 bytes of 16-bit stereo
        // make 176,400 / (2 * 2) = 44,100. The checks on channels and bits above keep the divisor
        // from being zero.
        frames = double(wav.dataBytes / (size_t(wav.channels) * size_t(bits / 8)));
        return true;
    }
    FMOD::DecodedAudio decoded;
    if (FMOD::DecodeCompressed(bytes.data(), bytes.size(), kind.type, kMostDecodedSamples, decoded) != FMOD_OK || decoded.channels < 1)
        return false;
    channels = decoded.channels;
    rate = decoded.sampleRate;
    // Compressed and tracker sounds are recorded as 16-bit whatever their source. The decoded
    // samples count all channels together, hence the division for frames.
    bits = 16;
    frames = double(decoded.samples.size() / size_t(decoded.channels));
    return true;
}
}

bool AudioAssets::IsAudioFile(const std::string& path)
{
    return KindOf(path) != nullptr;
}

bool AudioAssets::IsMovieFile(const std::string& path)
{
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".ogv";
}

bool AudioAssets::FillMovie(const GameFolder& game, const std::string& path, MovieTexture& texture, std::string& error)
{
    DescriptionFile file;
    bool present = false;
    if (!ReadSettingsFile(game, path, {"loop"}, "a movie", file, present, error))
        return false;
    // "loop" is the one key let through, so the member's name needs no test; without a settings
    // file the texture keeps its own loop state.
    for (const auto& member : file.root.members)
    {
        if (member.second.kind != JSONValue::kBool)
        {
            error = ErrorAt(file, member.second.offset, "\"loop\" is true or false");
            return false;
        }
        texture.SetLoop(member.second.boolean);
    }
    std::ifstream input(fs::path(game.root) / path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    // A file that did not open has failbit set without eofbit, which is the state caught here.
    if (!input.good() && !input.eof())
    {
        error = path + ": cannot be read";
        return false;
    }
    texture.SetMovieData(bytes.data(), bytes.size());
    return true;
}

bool AudioAssets::AddClip(const GameFolder& game, const std::string& path, const std::string& fileName, JSONValue& fields, std::string& error)
{
    const SoundKind* kind = KindOf(path);
    LoadSettings settings;
    // path has to be one IsAudioFile accepts: for another extension the result is false with error
    // left unset.
    if (kind == nullptr || !ReadLoadSettings(game, path, settings, error))
        return false;
    std::ifstream input(fs::path(game.root) / path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    if (!input.good() && !input.eof())
    {
        error = path + ": cannot be read";
        return false;
    }
    int channels = 0, rate = 0, bits = 0;
    double frames = 0;
    // A rate below 1 is refused here because the length is later divided by it.
    if (!Describe(bytes, *kind, channels, rate, bits, frames) || rate < 1)
    {
        error = path + ": not a readable sound of its kind (its data ends early, is damaged or is of a form the player does not read)";
        return false;
    }
    // The clip's bytes are the kit's container holding the sound file as its sub-sound 0.
    const std::vector<uint8_t> bank = MakeSoundBank({bytes});
    if (bank.empty())
    {
        error = path + ": too large for a sound bank";
        return false;
    }
    const std::string resourceName = fileName + kResourceExtension;
    // Clips with the same fileName share one buffer, created empty by the first. The checks are
    // all behind by now, so a refused sound leaves neither bytes here nor fields behind.
    std::vector<uint8_t>& resource = m_ResourceFiles[resourceName];
    // Zeros pad the buffer up to the next multiple of 16: 20 bytes give (20 + 15) / 16 * 16 = 32,
    // while 0 and 32 stay as they are.
    resource.resize((resource.size() + kClipAlignment - 1) / kClipAlignment * kClipAlignment, 0);
    // Taken after the padding and before the append, so it is where this bank begins.
    const size_t offset = resource.size();
    resource.insert(resource.end(), bank.begin(), bank.end());

    fields.members.emplace_back("m_LoadType", Integer(settings.loadType));
    fields.members.emplace_back("m_Channels", Integer(channels));
    fields.members.emplace_back("m_Frequency", Integer(rate));
    fields.members.emplace_back("m_BitsPerSample", Integer(bits));
    // In seconds: 66,150 frames at 44,100 per second give 1.5.
    fields.members.emplace_back("m_Length", Number(frames / double(rate)));
    fields.members.emplace_back("m_IsTrackerFormat", Boolean(kind->tracker));
    fields.members.emplace_back("m_SubsoundIndex", Integer(0));
    fields.members.emplace_back("m_PreloadAudioData", Boolean(settings.preload));
    fields.members.emplace_back("m_LoadInBackground", Boolean(settings.background));
    fields.members.emplace_back("m_Legacy3D", Boolean(false));
    JSONValue place = Value(JSONValue::kObject);
    place.members.emplace_back("m_Source", Text(resourceName));
    place.members.emplace_back("m_Offset", Integer(int64_t(offset)));
    // The size of the bank, container included, rather than of the sound file; the padding before
    // it is not counted.
    place.members.emplace_back("m_Size", Integer(int64_t(bank.size())));
    fields.members.emplace_back("m_Resource", place);
    fields.members.emplace_back("m_CompressionFormat", Integer(kind->compression));
    return true;
}

bool AudioAssets::Write(const fs::path& folder, std::string& error) const
{
    return WriteDataFolderFiles(folder, m_ResourceFiles, error);
}
}
