/*
 * Turns a JSON description into binary GI files held in memory, keyed by relative path, then
 * optionally breaks one kind of them and writes them to disk. Bake checks the description and
 * hands each system and probe set to its own baker, which adds finished files to the shared map.
 * Damage comes after all baking, so it works on complete bytes. Functions that can fail return
 * false and put the reason in the caller's error string, which should be empty on entry. The map
 * is not rolled back on failure, so write it out only after a successful bake.
 */
#include "Tools/GIBake/GIBake.h"

#include "External/Enlighten/EnlightenWriter.h"
#include "External/Enlighten/GeoRGBXTexture.h"

#include <rapidjson/document.h>

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace GIBake
{
namespace
{
// ItemPath appends this to the kinds passed as tagged: iws, rsc and rpc.
const char kPlatformTag[] = "sse";

// The 16 bytes of a string value of 32 hexadecimal characters.
bool ReadHashValue(const rapidjson::Value& value, uint8_t out[16])
{
    if (!value.IsString() || value.GetStringLength() != 32)
        return false;
    const char* text = value.GetString();
    for (int i = 0; i < 16; ++i)
    {
        unsigned byte = 0;
        // The digit tests are needed because sscanf's %x also skips white space and takes a sign,
        // so " 5" or "+5" would otherwise pass as a byte.
        if (!std::isxdigit(uint8_t(text[2 * i])) || !std::isxdigit(uint8_t(text[2 * i + 1])) || std::sscanf(text + 2 * i, "%2x", &byte) != 1)
            return false;
        out[i] = uint8_t(byte);
    }
    return true;
}

// Gives the hash twice: as bytes for headers and as lower-case text for file names, so "AB..." and
// "ab..." lead to the same path. HasMember is tested first because operator[] must not be used for
// a name the object lacks.
bool ReadHash(const rapidjson::Value& object, const char* name, uint8_t out[16], std::string& text, std::string& error)
{
    if (!object.HasMember(name) || !ReadHashValue(object[name], out))
    {
        error = std::string("\"") + name + "\" must be 32 hexadecimal characters";
        return false;
    }
    text = object[name].GetString();
    for (char& c : text)
        c = char(std::tolower(uint8_t(c)));
    return true;
}

// The first two hash characters name the sub-folder: hash "ab12..." with kind "iws", tagged, gives
// "ab/ab12....iws.sse". WriteFiles relies on that two-character prefix, and Bake finds the kind
// after the first dot.
std::string ItemPath(const std::string& hash, const char* kind, bool tagged)
{
    return hash.substr(0, 2) + "/" + hash + "." + kind + (tagged ? std::string(".") + kPlatformTag : std::string());
}

// Takes an array of exactly count integers; a number written as 2.0 is refused. On failure, out
// may already hold the leading values.
bool ReadInts(const rapidjson::Value& value, size_t count, int64_t* out)
{
    if (!value.IsArray() || value.Size() != count)
        return false;
    for (rapidjson::SizeType i = 0; i < count; ++i)
    {
        if (!value[i].IsInt64())
            return false;
        out[i] = value[i].GetInt64();
    }
    return true;
}

// T is deduced from the argument, so the casts at the call sites fix the type, and with it the
// width, of what is stored.
template<class T>
void Put(std::vector<uint8_t>& bytes, const T& value)
{
    Enlighten::AppendRecord(bytes, value);
}

// Validates one system and adds its six files, which share a row-major order: point i is texel (i
// % width, i / width). All "return error = ..., false" lines assign the message first and then
// return false.
bool BakeSystem(const rapidjson::Value& system, std::map<std::string, std::vector<uint8_t>>& files, std::string& error)
{
    uint8_t hash[16], guid[16];
    std::string hashText, guidText;
    // ReadHash fills error when a hash is bad, so an error still empty here means the value was no
    // object.
    if (!system.IsObject() || !ReadHash(system, "hash", hash, hashText, error) || !ReadHash(system, "guid", guid, guidText, error))
        return error = "a system: " + (error.empty() ? std::string("must be an object") : error), false;
    int64_t size[2];
    // The limit of 256 keeps width * height at 65536 or less, well inside uint32_t.
    if (!system.HasMember("size") || !ReadInts(system["size"], 2, size) || size[0] < 1 || size[1] < 1 || size[0] > 256 || size[1] > 256)
        return error = "system " + hashText + ": \"size\" must be [w, h], each 1 to 256", false;
    double bounce = 1.0;
    if (system.HasMember("bounce"))
    {
        if (!system["bounce"].IsNumber() || system["bounce"].GetDouble() < 0.0)
            return error = "system " + hashText + ": \"bounce\" must be a number of 0 or more", false;
        bounce = system["bounce"].GetDouble();
    }
    int64_t albedo[4] = {255, 255, 255, 255};
    if (system.HasMember("albedo") && !ReadInts(system["albedo"], 4, albedo))
        return error = "system " + hashText + ": \"albedo\" must be four bytes", false;
    const uint32_t width = uint32_t(size[0]), height = uint32_t(size[1]), points = width * height;

    std::vector<uint32_t> charts(points, 0);
    if (system.HasMember("charts"))
    {
        if (!system["charts"].IsArray())
            return error = "system " + hashText + ": \"charts\" must be a list", false;
        // Runs from the last rectangle to the first so that the first listed overwrites the
        // others. On a 4 x 1 grid with [0,0,1,0] and [1,0,3,0], chart 2 marks texels 1 to 3, then
        // chart 1 marks 0 and 1, giving 1, 1, 2, 2. An empty list ends at once, since the test
        // comes before the decrement.
        for (rapidjson::SizeType c = system["charts"].Size(); c-- > 0;)
        {
            int64_t box[4];
            if (!ReadInts(system["charts"][c], 4, box))
                return error = "system " + hashText + ": a chart must be [x0, y0, x1, y1]", false;
            // The loop covers only the grid, so parts of a rectangle outside it are ignored, and
            // one with x1 below x0 marks nothing.
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x)
                    if (int64_t(x) >= box[0] && int64_t(x) <= box[2] && int64_t(y) >= box[1] && int64_t(y) <= box[3])
                        charts[y * width + x] = uint32_t(c) + 1;
        }
    }

    // input workspace: a point per texel, facing +z, in one cluster per chart
    uint32_t clusters = 1;
    // Cluster numbers are chart numbers, with 0 included, so the count is the largest number left
    // in the grid plus one: 1, 1, 2, 2 gives 3 clusters, although cluster 0 has no points.
    for (const uint32_t chart : charts)
        clusters = chart + 1 > clusters ? chart + 1 : clusters;
    Enlighten::InputWorkspaceHeader inputHeader = {points, clusters, {0, 0}};
    Enlighten::BlockData pointBlock;
    for (uint32_t i = 0; i < points; ++i)
        Put(pointBlock.payload, Enlighten::InputPoint{{float(i % width), float(i / width), 0}, {0, 0, 1}, charts[i], 0});
    files[ItemPath(hashText, "iws", true)] = Enlighten::WriteObject(Enlighten::kInputWorkspaceKind, &inputHeader, {pointBlock});

    files[ItemPath(hashText, "vis", false)] = Enlighten::WriteVisibilityData(std::vector<uint8_t>(points, 0xFF));

    // the renderers that own the clusters, in cluster order (cluster 0: points outside every chart)
    std::vector<uint8_t> owners(16 * size_t(clusters), 0);
    if (system.HasMember("renderers"))
    {
        if (!system["renderers"].IsArray())
            return error = "system " + hashText + ": \"renderers\" must be a list", false;
        // Entries past the last cluster are neither used nor checked. Clusters the list doesn't
        // reach keep 16 zero bytes: with 3 clusters and one renderer, bytes 16 to 47 stay zero.
        for (rapidjson::SizeType r = 0; r < system["renderers"].Size() && r < clusters; ++r)
            if (!ReadHashValue(system["renderers"][r], &owners[16 * size_t(r)]))
                return error = "system " + hashText + ": a renderer must be 32 hexadecimal characters", false;
    }
    Enlighten::AlbedoWorkspaceHeader albedoHeader = {points, clusters, width, height};
    Enlighten::BlockData texelBlock, clusterBlock, ownerBlock;
    for (uint32_t i = 0; i < points; ++i)
    {
        // Point i maps to albedo texel i, matching the equal output and albedo sizes in the core
        // header below.
        Put(texelBlock.payload, i);
        Put(clusterBlock.payload, charts[i]);
    }
    ownerBlock.payload = owners;
    files[ItemPath(hashText, "caw", false)] =
        Enlighten::WriteObject(Enlighten::kAlbedoWorkspaceKind, &albedoHeader, {texelBlock, clusterBlock, ownerBlock});

    Enlighten::RadSystemCoreHeader coreHeader = {};
    std::memcpy(coreHeader.guid, guid, 16);
    coreHeader.outputWidth = coreHeader.albedoWidth = width;
    coreHeader.outputHeight = coreHeader.albedoHeight = height;
    coreHeader.points = points;
    Enlighten::BlockData mapBlock, bounceBlock, extraBlock, debugBlock;
    for (uint32_t i = 0; i < points; ++i)
    {
        Put(mapBlock.payload, int32_t(i));
        Put(bounceBlock.payload, float(bounce));
    }
    extraBlock.payload.assign(16, 0);
    debugBlock.payload.assign(32, 0xDB);
    files[ItemPath(hashText, "rsc", true)] =
        Enlighten::WriteObject(Enlighten::kRadSystemCoreKind, &coreHeader, {mapBlock, bounceBlock, extraBlock, debugBlock});

    std::vector<uint8_t> texels;
    for (uint32_t i = 0; i < points; ++i)
        for (int c = 0; c < 4; ++c)
            texels.push_back(uint8_t(albedo[c]));
    files[ItemPath(hashText, "rgb", false)] = Geo::GeoRGBXTexture::Write(width, height, texels);

    // Width and height, then one 32-bit chart number per texel: a 4 x 1 grid takes 8 + 16 = 24
    // bytes.
    std::vector<uint8_t> mask;
    Put(mask, int32_t(width));
    Put(mask, int32_t(height));
    for (const uint32_t chart : charts)
        Put(mask, chart);
    files[ItemPath(hashText, "ecm", false)] = mask;
    return true;
}

// Adds a "pos" and an "rpc" file, whose probe counts both come from the same list. An empty list
// is accepted and gives a count of 0.
bool BakeProbeSet(const rapidjson::Value& set, std::map<std::string, std::vector<uint8_t>>& files, std::string& error)
{
    uint8_t hash[16], guid[16];
    std::string hashText, guidText;
    if (!set.IsObject() || !ReadHash(set, "hash", hash, hashText, error) || !ReadHash(set, "guid", guid, guidText, error))
        return error = "a probe set: " + (error.empty() ? std::string("must be an object") : error), false;
    if (!set.HasMember("positions") || !set["positions"].IsArray())
        return error = "probe set " + hashText + ": \"positions\" must be a list", false;
    const rapidjson::Value& positions = set["positions"];
    std::vector<uint8_t> stored;
    Put(stored, uint32_t(positions.Size()));
    for (const rapidjson::Value& position : positions.GetArray())
    {
        if (!position.IsArray() || position.Size() != 3 || !position[0].IsNumber() || !position[1].IsNumber() || !position[2].IsNumber())
            return error = "probe set " + hashText + ": a position must be [x, y, z]", false;
        for (int c = 0; c < 3; ++c)
            Put(stored, float(position[c].GetDouble()));
        // Each position is stored as four floats, the last always 1, so two probes take 4 + 2 * 16
        // = 36 bytes.
        Put(stored, 1.0f);
    }
    files[ItemPath(hashText, "pos", false)] = stored;

    Enlighten::RadProbeSetCoreHeader header = {};
    std::memcpy(header.guid, guid, 16);
    header.probes = positions.Size();
    Enlighten::BlockData nearest;
    // Four entries of -1 for each probe, whatever its position.
    for (uint32_t i = 0; i < header.probes; ++i)
        for (int k = 0; k < 4; ++k)
            Put(nearest.payload, int32_t(-1));
    files[ItemPath(hashText, "rpc", true)] = Enlighten::WriteObject(Enlighten::kRadProbeSetCoreKind, &header, {nearest});
    return true;
}

// The index of a name becomes the ObjectKind, so the names must follow the enum's order and there
// must be one for each value. out is set only on success.
bool KitKind(const std::string& kind, Enlighten::ObjectKind& out)
{
    const char* const names[Enlighten::kObjectKindCount] = {"iws", "rsc", "rpc", "caw"};
    for (int i = 0; i < Enlighten::kObjectKindCount; ++i)
        if (kind == names[i])
            return out = Enlighten::ObjectKind(i), true;
    return false;
}

// Overwrites four bytes in place, in the machine's byte order; memcpy allows any alignment. A word
// that would not fit entirely is left unwritten, so the size never changes.
void PutWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    if (offset + 4 <= bytes.size())
        std::memcpy(&bytes[offset], &value, 4);
}

// Rewrites a kit object with every block empty.
std::vector<uint8_t> EmptyBlocks(const std::vector<uint8_t>& object, Enlighten::ObjectKind kind)
{
    const Enlighten::ObjectFormat& format = Enlighten::GetObjectFormat(kind);
    // The header starts at byte 8, behind the magic and version words, and is carried over
    // unchanged; only the blocks lose their contents.
    return Enlighten::WriteObject(kind, &object[8], std::vector<Enlighten::BlockData>(format.blockCount));
}

// "truncated" works for all kinds, rounding down (25 bytes become 12); other damages depend on the
// kind, and an unsupported pair is an error. A damage added here also belongs in DamageNames.
bool ApplyDamage(std::vector<uint8_t>& bytes, const std::string& kind, const std::string& how, std::string& error)
{
    Enlighten::ObjectKind objectKind = Enlighten::kObjectKindCount; // read only for a kit kind
    const bool kit = KitKind(kind, objectKind);
    if (how == "truncated")
        bytes.resize(bytes.size() / 2);
    else if (how == "magic" && kit)
        PutWord(bytes, 0, 0x74511DAD);
    else if (how == "version" && kit)
        PutWord(bytes, 4, Enlighten::GetObjectFormat(objectKind).version + 1);
    else if (how == "empty-blocks" && kit)
        bytes = EmptyBlocks(bytes, objectKind);
    else if (how == "past-end" && kit)
        PutWord(bytes, Enlighten::BlockOffset(bytes, objectKind, 0) + 4, 0x7FFFFFF0u);
    else if (how == "past-end" && (kind == "vis" || kind == "pos"))
        PutWord(bytes, 0, 0x7FFFFFF0u);
    else if (how == "past-end" && (kind == "rgb" || kind == "ecm"))
    {
        // In an "ecm" file these words are width and height: 4000 x 4000 chart numbers would need
        // 64,000,000 bytes, while a baked mask has at most 8 + 65536 * 4 = 262152.
        PutWord(bytes, 0, 4000);
        PutWord(bytes, 4, 4000);
    }
    else
    {
        error = "no damage \"" + how + "\" for \"" + kind + "\" files";
        return false;
    }
    return true;
}
}

const std::vector<std::string>& DamageNames()
{
    static const std::vector<std::string> names = {"magic", "version", "truncated", "empty-blocks", "past-end"};
    return names;
}

const std::vector<std::string>& FileKinds()
{
    static const std::vector<std::string> kinds = {"iws", "vis", "caw", "rsc", "rgb", "ecm", "rpc", "pos"};
    return kinds;
}

bool Bake(const std::string& description, std::map<std::string, std::vector<uint8_t>>& files, std::string& error, const Damage& damage)
{
    rapidjson::Document document;
    document.Parse(description.c_str());
    if (document.HasParseError() || !document.IsObject())
        return error = "the description must be a JSON object", false;
    // Both lists are optional, but one that is present must be an array before GetArray is called
    // on it below. An empty object bakes no files and succeeds.
    for (const char* list : {"systems", "probeSets"})
        if (document.HasMember(list) && !document[list].IsArray())
            return error = std::string("\"") + list + "\" must be a list", false;
    if (document.HasMember("systems"))
        for (const rapidjson::Value& system : document["systems"].GetArray())
            if (!BakeSystem(system, files, error))
                return false;
    if (document.HasMember("probeSets"))
        for (const rapidjson::Value& set : document["probeSets"].GetArray())
            if (!BakeProbeSet(set, files, error))
                return false;
    if (damage.kind.empty())
        return true;
    for (auto& file : files)
    {
        const std::string& path = file.first;
        // Hexadecimal hashes hold no dot, so the first one precedes the kind; in
        // "ab/ab12....iws.sse" the comparison starts at "iws" and leaves the platform tag out.
        const size_t dot = path.find('.');
        if (path.compare(dot + 1, damage.kind.size(), damage.kind) == 0 && !ApplyDamage(file.second, damage.kind, damage.how, error))
            return false;
    }
    return true;
}

bool WriteFiles(const std::string& folder, const std::map<std::string, std::vector<uint8_t>>& files, std::string& error)
{
    // The result is not checked because the folder may well exist already; if it could not be
    // made, the sub-folder's mkdir fails and reports it. mkdir makes one level only, so the parent
    // must exist.
    mkdir(folder.c_str(), 0755);
    for (const auto& file : files)
    {
        const std::string sub = folder + "/" + file.first.substr(0, 2);
        // EEXIST is expected: the files of one hash share a sub-folder.
        if (mkdir(sub.c_str(), 0755) != 0 && errno != EEXIST)
            return error = "cannot make " + sub, false;
        const std::string path = folder + "/" + file.first;
        FILE* out = std::fopen(path.c_str(), "wb");
        const bool written = out != nullptr && (file.second.empty() || std::fwrite(file.second.data(), 1, file.second.size(), out) == file.second.size());
        // fclose comes before the written test so that the file is closed after a short write too.
        // Its result counts because buffered bytes may reach the disk only then.
        if (out == nullptr || std::fclose(out) != 0 || !written)
            return error = "cannot write " + path, false;
    }
    return true;
}
}
