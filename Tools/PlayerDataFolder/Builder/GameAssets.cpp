/*
 * Turns the game's list of asset files into objects in built files. Add walks the list once: it
 * picks a kind by extension, gathers the stored fields, adds the object, fills its native data and
 * files its place (built file and identifier) under the path below Assets/. Assets in a Resources
 * folder go into a second built file with its own identifiers. References between assets wait for
 * passes after the walk, because an asset can name one that comes later in the list. The first
 * failure ends the build with a message that starts with the asset's path.
 */
#include "Tools/PlayerDataFolder/Builder/GameAssets.h"

#include "Runtime/AI/NavMeshData.h"
#include "Runtime/Animation/Controllers/AnimatorController.h"
#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Audio/MovieTexture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/ParsedShader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseEntry.h"
#include "Runtime/TextRendering/Font.h"
#include "Tools/PlayerDataFolder/Builder/AudioAssets.h"
#include "Tools/PlayerDataFolder/Builder/AvatarDescription.h"
#include "Tools/PlayerDataFolder/Builder/ComputeShaderSource.h"
#include "Tools/PlayerDataFolder/Builder/ControllerDescription.h"
#include "Tools/PlayerDataFolder/Builder/D3D9Programs.h"
#include "Tools/PlayerDataFolder/Builder/DecodedTextures.h"
#include "Tools/PlayerDataFolder/Builder/DefaultResources.h"
#include "Tools/PlayerDataFolder/Builder/FontAssets.h"
#include "Tools/PlayerDataFolder/Builder/GameFolder.h"
#include "Tools/PlayerDataFolder/Builder/GltfMeshes.h"
#include "Tools/PlayerDataFolder/Builder/MixerDescription.h"
#include "Tools/PlayerDataFolder/Builder/NavMeshDataDescription.h"
#include "Tools/PlayerDataFolder/Builder/ProceduralMaterialDescription.h"
#include "Tools/PlayerDataFolder/Builder/ProceduralPackageDescription.h"
#include "Tools/PlayerDataFolder/Builder/SceneObjects.h"
#include "Tools/PlayerDataFolder/Builder/VariantCollectionDescription.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace GameBuilder
{
namespace
{
namespace fs = std::filesystem;

const char* const kAssetsFolder = "Assets/";
const char* const kReferenceForm = "an asset is referred to as {\"asset\": \"<path under Assets/>\"}";

// Matched with its case and with the slash, so a folder named "resources" does not count.
const char* const kResourcesFolder = "Resources/";

// Settings, glTF buffers and prefabs are recognised here but get no object of their own in
// GameAssets::Add.
enum AssetKind { kNotAnAsset, kPNGAsset, kJPEGAsset, kShaderAsset, kTextAsset, kSettingsAsset, kComputeAsset, kVariantsAsset, kProceduralAsset, kPackageAsset, kPackageDescriptionAsset, kPhysicMaterialAsset, kAudioAsset, kMovieAsset, kNavMeshAsset,
                 kClipAsset, kControllerAsset, kOverrideControllerAsset, kMixerAsset, kAvatarAsset, kGltfAsset, kGltfBufferAsset, kFontAsset, kPrefabAsset };

std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The kind comes from the extension alone, in any case: "Wall.PNG" is kPNGAsset whatever its bytes
// hold. Wrong contents are noticed later, when the file is decoded or parsed.
AssetKind AssetKindOf(const std::string& path)
{
    const std::string extension = LowerCase(fs::path(path).extension().string());
    if (extension == ".png")
        return kPNGAsset;
    if (extension == ".jpg" || extension == ".jpeg")
        return kJPEGAsset;
    if (extension == ".shader")
        return kShaderAsset;
    if (extension == ".compute")
        return kComputeAsset;
    if (extension == ".shadervariants")
        return kVariantsAsset;
    if (extension == ".procedural")
        return kProceduralAsset;
    if (extension == ".package")
        return kPackageAsset;
    if (extension == ".proceduralpackage")
        return kPackageDescriptionAsset;
    if (extension == ".physicmaterial")
        return kPhysicMaterialAsset;
    if (extension == ".navmesh")
        return kNavMeshAsset;
    if (extension == ".anim")
        return kClipAsset;
    if (extension == ".controller")
        return kControllerAsset;
    if (extension == ".overridecontroller")
        return kOverrideControllerAsset;
    if (extension == ".mixer")
        return kMixerAsset;
    if (extension == ".avatar")
        return kAvatarAsset;
    if (extension == ".gltf" || extension == ".glb")
        return kGltfAsset;
    if (extension == ".bin")
        return kGltfBufferAsset;
    if (extension == ".prefab")
        return kPrefabAsset;
    for (const char* text : {".txt", ".bytes", ".xml", ".csv", ".yaml", ".html", ".htm"})
    {
        if (extension == text)
            return kTextAsset;
    }
    // A .json file does not become a TextAsset: it counts as the settings of the file whose name
    // it extends, and Add refuses it anywhere else.
    if (extension == ".json")
        return kSettingsAsset;
    if (IsFontFile(path))
        return kFontAsset;
    if (AudioAssets::IsAudioFile(path))
        return kAudioAsset;
    if (AudioAssets::IsMovieFile(path))
        return kMovieAsset;
    return kNotAnAsset;
}

// The default stands for the two image kinds. A new kind that reaches AddObject needs its own case
// here, or it would be built as a Texture2D.
const char* ClassOf(AssetKind kind)
{
    switch (kind)
    {
        case kShaderAsset: return "Shader";
        case kTextAsset:   return "TextAsset";
        case kComputeAsset: return "ComputeShader";
        case kVariantsAsset: return "ShaderVariantCollection";
        case kProceduralAsset: return "ProceduralMaterial";
        case kPackageAsset: case kPackageDescriptionAsset: return "SubstanceArchive";
        case kPhysicMaterialAsset: return "PhysicMaterial";
        case kAudioAsset:  return "AudioClip";
        case kMovieAsset:  return "MovieTexture";
        case kNavMeshAsset: return "NavMeshData";
        case kClipAsset:   return "AnimationClip";
        case kControllerAsset: return "AnimatorController";
        case kOverrideControllerAsset: return "AnimatorOverrideController";
        case kMixerAsset:  return "AudioMixer";
        case kAvatarAsset: return "Avatar";
        case kFontAsset:   return "Font";
        case kGltfAsset:   return "Mesh";
        default:           return "Texture2D";
    }
}

// The resource path of an asset in a "Resources" folder (name is its path under Assets/); empty
// for any other asset.
std::string ResourcePathOf(const std::string& name)
{
    size_t folder = std::string::npos;
    for (size_t at = name.find(kResourcesFolder); at != std::string::npos; at = name.find(kResourcesFolder, at + 1))
    {
        // The match must start a path component, so "MyResources/a.png" is no resource. The last
        // match wins: "Resources/UI/Resources/Star.png" gives "star", while
        // "UI/Resources/Icons/Star.png" gives "icons/star".
        if (at == 0 || name[at - 1] == '/')
            folder = at;
    }
    if (folder == std::string::npos)
        return std::string();
    const std::string rest = name.substr(folder + std::string(kResourcesFolder).size());
    // Drops the last extension and no more, so "Data.v2.txt" becomes "data.v2" after lower-casing.
    const fs::path withoutExtension = fs::path(rest).replace_extension();
    return LowerCase(withoutExtension.generic_string());
}

bool ReadBytes(const fs::path& path, std::string& bytes)
{
    // Binary mode keeps line ends and other bytes as they are on disk; offsets and embedded data
    // depend on that.
    std::ifstream input(path, std::ios::binary);
    if (!input)
        return false;
    std::ostringstream text;
    // An empty file puts nothing into the stream and sets its fail bit, which is not looked at:
    // the result is an empty string and true.
    text << input.rdbuf();
    bytes = text.str();
    return true;
}

// The object's name is the file name without folder and extension: "Assets/Walls/Brick.png" gives
// "Brick". A plain name such as "Font Texture" has neither and stays whole.
JSONValue NameFields(const std::string& path)
{
    JSONValue fields;
    fields.kind = JSONValue::kObject;
    fields.members.emplace_back("m_Name", Text(fs::path(path).stem().string()));
    return fields;
}

// The defaults are what an image without a settings file gets. The integers are positions in the
// name lists of ReadTextureSettings, so the two must change together.
struct TextureSettingsDescription
{
    int  wrapMode = 0;          // repeat
    int  filterMode = 1;        // bilinear
    int  anisoLevel = 1;
    bool mipMaps = true;
    bool readable = false;
    int  lightmapFormat = 0;    // a TextureUsageMode: none, double-LDR or RGBM lightmap
};

// The settings file beside an image, when there is one.
bool ReadTextureSettings(const GameFolder& game, const std::string& imagePath, TextureSettingsDescription& settings, std::string& error)
{
    const std::string shown = imagePath + ".json";
    std::error_code code;
    if (!fs::exists(fs::path(game.root) / shown, code))
    {
        // exists() returns false both for a missing file and for a failed query. An empty refusal
        // text is taken as missing, which is fine and leaves the defaults; anything else is an
        // error, so that settings are not silently ignored.
        if (FileSystemRefusal(code).empty())
            return true;
        error = shown + ": cannot be read" + FileSystemRefusal(code);
        return false;
    }
    DescriptionFile file;
    if (!ReadDescriptionFile((fs::path(game.root) / shown).string(), shown, file, error))
        return false;
    if (file.root.kind != JSONValue::kObject)
    {
        error = ErrorAt(file, file.root.offset, "the settings of an image are an object");
        return false;
    }
    // Stores the position of the matching name: "trilinear" is third in its list and gives 2. The
    // order of the names is therefore part of the result. A value that is no string matches
    // nothing and gets the same error, which lists the accepted names.
    auto choose = [&](const JSONValue& value, std::initializer_list<const char*> names, int& result, const std::string& key) {
        int index = 0;
        for (const char* name : names)
        {
            if (value.kind == JSONValue::kString && value.text == name)
            {
                result = index;
                return true;
            }
            ++index;
        }
        std::string list;
        for (const char* name : names)
            list += std::string(list.empty() ? "" : ", ") + "\"" + name + "\"";
        error = ErrorAt(file, value.offset, "\"" + key + "\" is one of " + list);
        return false;
    };
    // Keys may come in any order, and those left out keep their defaults. Should a key come twice,
    // the later value stands.
    for (const auto& member : file.root.members)
    {
        const JSONValue& value = member.second;
        bool good = true;
        if (member.first == "wrapMode")
            good = choose(value, {"repeat", "clamp"}, settings.wrapMode, member.first);
        else if (member.first == "filterMode")
            good = choose(value, {"point", "bilinear", "trilinear"}, settings.filterMode, member.first);
        else if (member.first == "lightmapFormat")
            good = choose(value, {"none", "doubleLDR", "RGBM"}, settings.lightmapFormat, member.first);
        else if (member.first == "mipMaps" || member.first == "readable")
        {
            if (value.kind != JSONValue::kBool)
            {
                error = ErrorAt(file, value.offset, "\"" + member.first + "\" is true or false");
                return false;
            }
            (member.first == "mipMaps" ? settings.mipMaps : settings.readable) = value.boolean;
        }
        else if (member.first == "anisoLevel")
        {
            // isInteger refuses 4.0 as well as 4.5, since it asks how the number is written. A
            // value of 2^63 or more wraps to a negative integer and fails the lower bound.
            if (value.kind != JSONValue::kNumber || !value.isInteger || value.integer < 0 || value.integer > 16)
            {
                error = ErrorAt(file, value.offset, "\"anisoLevel\" is an integer from 0 to 16");
                return false;
            }
            settings.anisoLevel = int(value.integer);
        }
        else
        {
            // Points at the key, not the value, because the key is what has to be corrected.
            error = ErrorAt(file, member.second.keyOffset,
                            "unknown key \"" + member.first + "\" (an image's settings: wrapMode, filterMode, anisoLevel, mipMaps, readable, lightmapFormat)");
            return false;
        }
        if (!good)
            return false;
    }
    return true;
}

// Decodes the image file into the texture, level 0 bottom row first, and fills its mip maps.
bool MakeTexture(const GameFolder& game, const std::string& path, AssetKind kind, Texture2D& texture, std::string& error)
{
    // The settings are read before the image because decoding needs to know whether to make mip
    // maps.
    TextureSettingsDescription settings;
    if (!ReadTextureSettings(game, path, settings, error))
        return false;
    std::string bytes;
    if (!ReadBytes(fs::path(game.root) / path, bytes))
    {
        error = path + ": cannot be read";
        return false;
    }
    if (!DecodeImageTexture(path, bytes, kind == kPNGAsset, settings.mipMaps, texture, error))
        return false;
    // These go on after DecodeImageTexture has set the texture up from the image.
    texture.GetSettings().m_WrapMode = settings.wrapMode;
    texture.GetSettings().m_FilterMode = settings.filterMode;
    texture.GetSettings().m_Aniso = settings.anisoLevel;
    texture.SetIsReadable(settings.readable);
    // The position in the "lightmapFormat" list is cast straight to the enum, so the names there
    // must keep the order of TextureUsageMode's first values.
    texture.SetUsageModeNoDirtyNoApply(static_cast<TextureUsageMode>(settings.lightmapFormat));
    return true;
}

// The shader's text, refused when it does not parse; its declared name and the shader names its
// Dependency entries give.
bool ShaderFields(const GameFolder& game, const std::string& path, JSONValue& fields, std::string& declaredName,
                  std::vector<std::string>& dependencyNames, std::string& error)
{
    std::string text;
    if (!ReadBytes(fs::path(game.root) / path, text))
    {
        error = path + ": cannot be read";
        return false;
    }
    ShaderErrors errors;
    // The parsed form is used for checking and for the names; the fields are made from the text
    // itself.
    std::unique_ptr<ParsedShader> parsed = ParseShaderText(text.data(), text.size(), &errors);
    // Warnings pass. The first real error is reported and ends the build.
    for (const ShaderError& found : errors.GetErrors())
    {
        if (!found.warning)
        {
            // An error without a place in the text is put at its start.
            error = path + ":" + std::to_string(std::max(found.line, 1)) + ":" + std::to_string(std::max(found.column, 1)) + ": " +
                    found.message.c_str();
            return false;
        }
    }
    // A parse can come back null without a reported error; the shader is refused then too, at the
    // start of the file.
    if (parsed == nullptr)
    {
        error = path + ":1:1: the shader does not parse";
        return false;
    }
    if (!AddShaderScriptFields(text, fields, error))
    {
        error = path + ":" + error;
        return false;
    }
    declaredName = parsed->name;
    dependencyNames.clear();
    // The second half of a Dependency entry is the name of the shader it points to; the first half
    // is not needed for finding that shader.
    for (const std::pair<std::string, std::string>& dependency : parsed->dependencies)
        dependencyNames.push_back(dependency.second);
    return true;
}

// A stored reference to the object made at the place.
JSONValue PlacedReference(const std::string& fileName, int64_t localIdentifier, size_t offset)
{
    // Gives {"file": fileName, "fileID": localIdentifier}. The offset of the text the reference
    // stands for goes with it, so a later error about the reference can still name a line in the
    // description.
    JSONValue value;
    value.kind = JSONValue::kObject;
    value.offset = offset;
    value.members.emplace_back("file", Text(fileName));
    JSONValue id;
    id.kind = JSONValue::kNumber;
    id.isInteger = true;
    id.integer = localIdentifier;
    // Both number forms are filled in, so a reader of either sees the identifier; the integer is
    // the exact one, as a double is exact just up to 2^53.
    id.number = double(localIdentifier);
    id.offset = offset;
    value.members.emplace_back("fileID", id);
    return value;
}

bool ComputeAssetFields(const GameFolder& game, const std::string& path, JSONValue& fields, std::string& error)
{
    std::string text;
    if (!ReadBytes(fs::path(game.root) / path, text))
    {
        error = path + ": cannot be read";
        return false;
    }
    return ComputeShaderFields(path, text, fields, error);
}

// A physic material's description: an object of its stored fields ("dynamicFriction",
// "staticFriction", "bounciness", "frictionCombine", "bounceCombine"), each optional; the
// material's type tree checks them.
// An asset described by the object of its stored fields.
bool StoredFields(const DescriptionFile& description, const char* what, JSONValue& fields, std::string& error)
{
    if (description.root.kind != JSONValue::kObject)
    {
        error = ErrorAt(description, description.root.offset, std::string(what) + " is an object of its fields");
        return false;
    }
    // The members come after m_Name, which NameFields has already put in, and keep their offsets
    // into the description for later errors.
    fields.members.insert(fields.members.end(), description.root.members.begin(), description.root.members.end());
    return true;
}

// The compiled constant in the controller; its clips as references to their assets.
bool ControllerFields(const DescriptionFile& description, AnimatorController& controller, JSONValue& fields, CompiledController& compiled,
                      std::string& error)
{
    // The compiler writes into the controller itself, so this runs after the object exists, and
    // fields is then the built object's own tree.
    if (!CompileController(description, controller, compiled, error))
        return false;
    JSONValue clips = Value(JSONValue::kArray);
    for (size_t c = 0; c < compiled.clips.size(); ++c)
    {
        // Each clip becomes {"asset": path}, the same form a description uses, so
        // ResolveReferences can replace it in the last pass. clipOffsets runs parallel to clips
        // and gives a missing clip its place in the controller's file.
        JSONValue reference = Value(JSONValue::kObject);
        reference.offset = compiled.clipOffsets[c];
        JSONValue path = Text(compiled.clips[c]);
        path.offset = compiled.clipOffsets[c];
        reference.members.emplace_back("asset", path);
        clips.elements.push_back(reference);
    }
    fields.members.emplace_back("m_AnimationClips", clips);
    return true;
}

// The file's bytes as they are.
bool TextAssetFields(const GameFolder& game, const std::string& path, JSONValue& fields, std::string& error)
{
    std::string bytes;
    if (!ReadBytes(fs::path(game.root) / path, bytes))
    {
        error = path + ": cannot be read";
        return false;
    }
    fields.members.emplace_back("m_Script", Text(bytes));
    return true;
}

// A font's texture and material, right after it: the material draws with the built-in text
// shader over the texture.
bool AddFontParts(SceneObjects& objects, BuiltFile& into, int64_t identifier, const std::string& path, const std::string& bytes, Font& font,
                  std::string& error)
{
    // The texture takes identifier + 1 and the material identifier + 2. Add has already pointed
    // the font's m_DefaultMaterial at identifier + 2, so these offsets must agree with it and with
    // the step at the end of its loop.
    BuiltObject* texture = objects.AddObject(into, "Texture2D", identifier + 1, NameFields("Font Texture"), nullptr, 0, error);
    if (texture == nullptr)
        return false;
    // Binds to the texture object, not to its entry, because adding the material below can move
    // the entries of the file.
    Texture2D& fontTexture = static_cast<Texture2D&>(*texture->object);
    JSONValue fields = NameFields("Font Material");
    JSONValue shader = LocalReference(kFontShaderIdentifier);
    // Puts "file" before "fileID", the same member order as in PlacedReference, which turns the
    // local reference into one to the built-in resources.
    shader.members.insert(shader.members.begin(), {"file", Text(kBuiltinResourcesReference)});
    fields.members.emplace_back("m_Shader", shader);
    BuiltObject* material = objects.AddObject(into, "Material", identifier + 2, std::move(fields), nullptr, 0, error);
    if (material == nullptr)
        return false;
    static_cast<Tolva::Material&>(*material->object).SetTexture("_MainTex", PPtr<Object>(&fontTexture));
    // No family is given, so the font searches the face's own name. Unreadable bytes are noticed
    // here, after the three objects have been added, and fail the build.
    return MakeFontAsset(path, bytes, nullptr, font, fontTexture, error);
}
}

const char* const GameAssets::kResourcesFileName = "resources.assets";

// Expects game.assets to be sorted, as the binary searches below need, and its paths to start with
// "Assets/". Identifiers in file run upward from firstIdentifier. After a false return, objects
// and tables still hold what was added before the error, so the result must not be used.
bool GameAssets::Add(const GameFolder& game, SceneObjects& objects, BuiltFile& file, int64_t firstIdentifier, std::string& error)
{
    m_FileName = file.name;
    m_Places.clear();
    m_Resources.clear();
    m_Descriptions.clear();
    m_Referring.clear();
    m_ShaderAssets.clear();
    m_NamingShaders.clear();
    m_Prefabs.clear();
    m_Audio = AudioAssets();
    BuiltFile* resources = nullptr;
    int64_t next = firstIdentifier;
    // Identifiers count per built file, so the resources file has its own counter from 1, whatever
    // firstIdentifier is.
    int64_t nextResource = 1;
    for (const std::string& path : game.assets)
    {
        const AssetKind kind = AssetKindOf(path);
        // "Assets/UI/Star.png" becomes "UI/Star.png", the key in m_Places and the form in which
        // descriptions refer to it.
        const std::string name = path.substr(std::string(kAssetsFolder).size());
        if (kind == kSettingsAsset)
        {
            // Takes off the five characters of ".json": "Wall.png.json" belongs to "Wall.png".
            const std::string image = path.substr(0, path.size() - 5);
            const AssetKind imageKind = AssetKindOf(image);
            // The owner must be of a kind that has settings and must itself be in the list.
            // Nothing is built here; for an image, MakeTexture reads the settings when its turn
            // comes.
            if ((imageKind != kPNGAsset && imageKind != kJPEGAsset && imageKind != kAudioAsset && imageKind != kMovieAsset) ||
                !std::binary_search(game.assets.begin(), game.assets.end(), image))
            {
                error = path + ": settings beside no image, sound or movie (their settings are \"<asset file>.json\")";
                return false;
            }
            continue;
        }
        if (kind == kGltfBufferAsset)
        {
            // "Rock.bin" needs a "Rock.gltf" in the same folder, with the extension in lower case.
            // A "Rock.glb" does not count.
            const std::string text = fs::path(path).replace_extension(".gltf").generic_string();
            if (!std::binary_search(game.assets.begin(), game.assets.end(), text))
            {
                error = path + ": a buffer beside no glTF file of its name (\"<name>.bin\" beside \"<name>.gltf\")";
                return false;
            }
            continue;
        }
        if (kind == kNotAnAsset)
        {
            error = path + ": files of this kind are not supported (PNG and JPEG images, WAV, Ogg Vorbis, MP3 and tracker sounds, "
                           "Ogg Theora movies, their .json settings, .ttf, .otf and .ttc fonts, .shader and .compute sources, .shadervariants lists, .procedural materials and their .package graphs or .proceduralpackage descriptions, "
                           ".physicmaterial materials, .navmesh navigation data, .anim clips, .controller and .overridecontroller "
                           "animator controllers, .avatar avatars, .mixer audio mixers, .gltf and .glb meshes with their .bin buffers, .prefab "
                           "prefabs, text and bytes files)";
            return false;
        }
        // Empty for an ordinary asset. It decides which file the object goes into, which counter
        // numbers it and whether it is listed in m_Resources.
        const std::string resourcePath = ResourcePathOf(name);
        if (kind == kPrefabAsset)
        {
            if (!resourcePath.empty())
            {
                error = path + ": prefabs are not loaded from resources folders";
                return false;
            }
            // Prefabs are collected by path here; they take no identifier and no entry in
            // m_Places.
            m_Prefabs.push_back(path);
            continue;
        }
        // Made when the first such asset turns up, so a game without resources gets no empty file.
        if (!resourcePath.empty() && resources == nullptr)
            resources = &objects.AddFile(kResourcesFileName, "", false);
        // The address of this file is kept in m_Referring and m_NamingShaders, so built files must
        // stay where they are in memory until the last passes are done.
        BuiltFile& into = resourcePath.empty() ? file : *resources;
        // A reference to the counter, so that advancing it below moves the one for the right file.
        int64_t& identifier = resourcePath.empty() ? next : nextResource;
        if (kind == kGltfAsset)
        {
            // Listed before the meshes are added, because AddGltfMeshes advances identifier; the
            // resource path must stand for the first mesh.
            if (!resourcePath.empty())
                m_Resources.push_back(Resource{resourcePath, into.name, identifier});
            if (!AddGltfMeshes(game, path, name, objects, into, identifier, error))
                return false;
            continue;
        }
        JSONValue fields = NameFields(path);
        if (kind == kShaderAsset)
        {
            std::string declared;
            std::vector<std::string> named;
            if (!ShaderFields(game, path, fields, declared, named, error))
                return false;
            // Dependency entries use the name declared inside the shader, not its path, so this
            // table leads from one to the other.
            m_ShaderAssets.emplace(declared, name);
            // A named shader may come later in the list, so the names wait until the walk is over.
            if (!named.empty())
                m_NamingShaders.push_back(NamingShader{&into, identifier, std::move(named)});
        }
        if (kind == kTextAsset && !TextAssetFields(game, path, fields, error))
            return false;
        if (kind == kComputeAsset && !ComputeAssetFields(game, path, fields, error))
            return false;
        if (kind == kAudioAsset && !m_Audio.AddClip(game, path, into.name, fields, error))
            return false;
        // Stays null for kinds without a description. Otherwise it goes into AddObject with the
        // fields, whose offsets are positions in its text.
        const DescriptionFile* description = nullptr;
        std::vector<JSONValue> outputs;
        std::vector<MixerOutput> mixerParts;
        if (kind == kPhysicMaterialAsset || kind == kNavMeshAsset || kind == kAvatarAsset)
        {
            // Descriptions live on the heap, owned by m_Descriptions, so the raw pointers held by
            // built objects stay good while the vector grows.
            m_Descriptions.emplace_back(new DescriptionFile());
            description = m_Descriptions.back().get();
            // A physic material's fields are copied now, for AddObject to take. Navigation data
            // and avatars are just parsed here and built from the description once their object
            // exists.
            if (!ReadDescriptionFile((fs::path(game.root) / path).string(), path, *m_Descriptions.back(), error) ||
                (kind == kPhysicMaterialAsset && !StoredFields(*description, "a physic material", fields, error)))
                return false;
        }
        if (kind == kClipAsset || kind == kControllerAsset || kind == kOverrideControllerAsset)
        {
            m_Descriptions.emplace_back(new DescriptionFile());
            description = m_Descriptions.back().get();
            if (!ReadDescriptionFile((fs::path(game.root) / path).string(), path, *m_Descriptions.back(), error))
                return false;
            if (kind == kClipAsset && !StoredFields(*description, "a clip", fields, error))
                return false;
            if (kind == kOverrideControllerAsset && !StoredFields(*description, "an override controller", fields, error))
                return false;
            // Notes the file and identifier instead of a pointer to the entry, since adding more
            // objects can move entries.
            m_Referring.push_back(Referring{&into, identifier});
        }
        std::vector<uint8_t> packageBytes;
        if (kind == kPackageDescriptionAsset)
        {
            m_Descriptions.emplace_back(new DescriptionFile());
            description = m_Descriptions.back().get();
            if (!ReadDescriptionFile((fs::path(game.root) / path).string(), path, *m_Descriptions.back(), error) ||
                !ProceduralPackageBytes(*description, packageBytes, error))
                return false;
        }
        if (kind == kVariantsAsset || kind == kProceduralAsset)
        {
            m_Descriptions.emplace_back(new DescriptionFile());
            description = m_Descriptions.back().get();
            if (!ReadDescriptionFile((fs::path(game.root) / path).string(), path, *m_Descriptions.back(), error))
                return false;
            // A procedural material also yields one field tree for each output texture; a variant
            // collection leaves outputs empty.
            const bool described = kind == kVariantsAsset ? VariantCollectionFields(*description, fields, error)
                                                          : ProceduralMaterialFields(*description, identifier, fields, outputs, error);
            if (!described)
                return false;
            // The bound is inclusive because the material comes first: at identifier 40 with 3
            // outputs this lists 40 to 43. Without outputs it lists the one object.
            for (size_t i = 0; i <= outputs.size(); ++i)
                m_Referring.push_back(Referring{&into, identifier + int64_t(i)});
        }
        std::string fileBytes;
        if (kind == kFontAsset || kind == kPackageAsset)
        {
            if (!ReadBytes(fs::path(game.root) / path, fileBytes))
            {
                error = path + ": cannot be read";
                return false;
            }
            // Refers ahead to the material that AddFontParts makes after the font.
            if (kind == kFontAsset)
                fields.members.emplace_back("m_DefaultMaterial", LocalReference(identifier + 2));
        }
        if (kind == kMixerAsset)
        {
            m_Descriptions.emplace_back(new DescriptionFile());
            description = m_Descriptions.back().get();
            // MixerFields gets the mixer's own identifier; the parts it returns are added below at
            // the identifiers right after it, in the order of mixerParts.
            if (!ReadDescriptionFile((fs::path(game.root) / path).string(), path, *m_Descriptions.back(), error) ||
                !MixerFields(*description, path, identifier, fields, mixerParts, error))
                return false;
            m_Referring.push_back(Referring{&into, identifier});
        }
        // The fields are moved from here on, so later steps must work on built->fields. The
        // pointer itself holds until another object is added to the same file.
        BuiltObject* built = objects.AddObject(into, ClassOf(kind), identifier, std::move(fields), description, 0, error);
        if (built == nullptr)
            return false;
        // A package's bytes go in as they are, whatever their length.
        if (kind == kPackageAsset)
            static_cast<SubstanceArchive&>(*built->object).GetPackageData().m_PackageData.assign(fileBytes.begin(), fileBytes.end());
        // Moves in the bytes made from the description earlier, before there was an object to hold
        // them.
        if (kind == kPackageDescriptionAsset)
            static_cast<SubstanceArchive&>(*built->object).GetPackageData().m_PackageData = std::move(packageBytes);
        if (kind == kFontAsset)
        {
            Font& font = static_cast<Font&>(*built->object);
            // the parts' objects move the font's entry: it is not used below
            built = nullptr;
            if (!AddFontParts(objects, into, identifier, path, fileBytes, font, error))
                return false;
        }
        for (size_t i = 0; i < outputs.size(); ++i)
        {
            // Output i takes identifier + 1 + i, the numbers noted in m_Referring above.
            if (objects.AddObject(into, "ProceduralTexture", identifier + 1 + int64_t(i), std::move(outputs[i]), description, 0, error) == nullptr)
                return false;
        }
        for (size_t i = 0; i < mixerParts.size(); ++i)
        {
            const int64_t part = identifier + 1 + int64_t(i);
            if (objects.AddObject(into, mixerParts[i].className, part, std::move(mixerParts[i].fields), description, 0, error) == nullptr)
                return false;
            // A part can be referred to by its name after a "#": a part "Music" of
            // "Audio/Main.mixer" is {"asset": "Audio/Main.mixer#Music"}.
            m_Places[name + "#" + mixerParts[i].name] = Placed{into.name, part};
        }
        // From here built is used again. That holds because the kinds below add no further
        // objects; one that did would have to take its object out first, as the font does.
        if (kind == kMovieAsset && !AudioAssets::FillMovie(game, path, static_cast<MovieTexture&>(*built->object), error))
            return false;
        if (kind == kNavMeshAsset && !MakeNavMeshData(*description, static_cast<NavMeshData&>(*built->object), error))
            return false;
        if (kind == kAvatarAsset && !BuildAvatarAsset(*description, static_cast<Avatar&>(*built->object), error))
            return false;
        if (kind == kControllerAsset)
        {
            CompiledController compiled;
            // The clip references go into built->fields, because the local tree has been moved
            // away. The controller is already in m_Referring, so they are resolved with the rest.
            if (!ControllerFields(*description, static_cast<AnimatorController&>(*built->object), built->fields, compiled, error))
                return false;
            // The behaviours are set aside with their file, identifier and description, for use
            // after this walk.
            if (!compiled.behaviours.empty())
                m_Behaviours.push_back(ControllerBehaviours{&into, identifier, description, std::move(compiled.behaviours)});
        }
        if ((kind == kPNGAsset || kind == kJPEGAsset) && !MakeTexture(game, path, kind, static_cast<Texture2D&>(*built->object), error))
            return false;
        // Filed once the object is complete, under the plain path without "#".
        m_Places[name] = Placed{into.name, identifier};
        if (!resourcePath.empty())
            m_Resources.push_back(Resource{resourcePath, into.name, identifier});
        // Steps over the object and its parts: a font at 12 has its texture at 13 and its material
        // at 14, so the next asset gets 15. A kind that gains parts must be counted here, or
        // identifiers would collide.
        identifier += 1 + int64_t(outputs.size()) + int64_t(mixerParts.size()) + (kind == kFontAsset ? 2 : 0);
    }
    // Shaders store the game's shaders their Dependency entries name; the built-in ones the
    // engine finds by name.
    for (const NamingShader& naming : m_NamingShaders)
    {
        JSONValue dependencies = Value(JSONValue::kArray);
        for (const std::string& shaderName : naming.names)
        {
            const auto asset = m_ShaderAssets.find(shaderName);
            // A name that no shader of the game declares is skipped, not refused.
            if (asset == m_ShaderAssets.end())
                continue;
            const Placed& place = m_Places.at(asset->second);
            // Already in stored form, so the pass below need not touch it. The offset is 0 because
            // no description holds this reference.
            dependencies.elements.push_back(PlacedReference(place.fileName, place.localIdentifier, 0));
        }
        // A shader whose names are all unknown gets no m_Dependencies field, not an empty one.
        if (dependencies.elements.empty())
            continue;
        for (BuiltObject& object : naming.file->objects)
            if (object.localIdentifier == naming.localIdentifier)
                object.fields.members.emplace_back("m_Dependencies", dependencies);
    }
    // Assets that refer to others do so once every asset has its place.
    for (const Referring& referring : m_Referring)
    {
        for (BuiltObject& object : referring.file->objects)
        {
            // object.source is followed without a check, so just objects added with a description
            // may be listed in m_Referring. The walk rewrites the fields in place.
            if (object.localIdentifier == referring.localIdentifier && !ResolveReferences(object.fields, *object.source, error))
                return false;
        }
    }
    return true;
}

// One file can give several Mesh objects, numbered in a row from identifier. It is advanced here
// for each mesh, so the caller must not step it again.
bool GameAssets::AddGltfMeshes(const GameFolder& game, const std::string& path, const std::string& name, SceneObjects& objects, BuiltFile& into,
                               int64_t& identifier, std::string& error)
{
    std::string bytes;
    if (!ReadBytes(fs::path(game.root) / path, bytes))
    {
        error = path + ": cannot be read";
        return false;
    }
    std::vector<GltfMesh> meshes;
    // The folder the glTF file lies in goes along with its bytes.
    const std::string folder = (fs::path(game.root) / path).parent_path().string();
    if (!ReadGltfMeshes(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), folder, meshes, error))
        return false;
    for (size_t m = 0; m < meshes.size(); ++m)
    {
        JSONValue fields = Value(JSONValue::kObject);
        fields.members.emplace_back("m_Name", Text(meshes[m].name));
        BuiltObject* built = objects.AddObject(into, "Mesh", identifier, std::move(fields), nullptr, 0, error);
        // The mesh data is written into the object after it is added; a failure in either step
        // leaves its message in error.
        if (built == nullptr || !StoreGltfMesh(path, meshes[m], static_cast<Mesh&>(*built->object), error))
            return false;
        // With meshes "Body" and "Lid", "Props/Rock.gltf" is filed for Body, along with "#0" and
        // "#Body" after the path; "#1" and "#Lid" lead to Lid.
        const Placed place{into.name, identifier};
        if (m == 0)
            m_Places[name] = place;
        m_Places[name + "#" + std::to_string(m)] = place;
        // emplace keeps an entry that is there already, while the index above overwrites. So an
        // index wins over a mesh that is named like a number, and of two meshes with one name the
        // first is found by it.
        m_Places.emplace(name + "#" + meshes[m].name, place);
        ++identifier;
    }
    return true;
}

// Walks the tree and replaces asset references with stored ones, in place. It needs m_Places
// complete, hence its call after the loop. source must be the description the offsets come from,
// or errors would name wrong lines. On false, references before the failing one are already
// replaced.
bool GameAssets::ResolveReferences(JSONValue& value, const DescriptionFile& source, std::string& error) const
{
    // A glTF file's mesh by its index or its name: {"asset": "<path>", "mesh": 0}.
    if (value.kind == JSONValue::kObject && value.members.size() == 2 && value.members[0].first == "asset" && value.members[1].first == "mesh" &&
        value.members[0].second.kind == JSONValue::kString)
    {
        const JSONValue& mesh = value.members[1].second;
        // A negative or fractional number is no index, and as it is no string either, it gets the
        // error below.
        const bool index = mesh.kind == JSONValue::kNumber && mesh.isInteger && mesh.integer >= 0;
        if (!index && mesh.kind != JSONValue::kString)
        {
            error = ErrorAt(source, mesh.offset, "\"mesh\" is the index of a mesh of the glTF file or its name");
            return false;
        }
        // Builds the key AddGltfMeshes filed: "Props/Rock.gltf" with mesh 1 gives
        // "Props/Rock.gltf#1". A missing file and a missing mesh fail alike, at the position of
        // the mesh.
        const std::string key = value.members[0].second.text + "#" + (index ? std::to_string(mesh.integer) : mesh.text);
        if (m_Places.find(key) == m_Places.end())
        {
            error = ErrorAt(source, mesh.offset, "no mesh " + (index ? std::to_string(mesh.integer) : "\"" + mesh.text + "\"") + " in \"" +
                                                     value.members[0].second.text + "\"");
            return false;
        }
        // Cuts the object down to {"asset": key}, which the next block resolves like any other
        // reference. mesh refers to the removed member and must not be used after this.
        value.members.pop_back();
        value.members[0].second.text = key;
    }
    // An object whose sole member is "asset" is taken as a reference wherever it stands in the
    // tree. With other members beside it, it is an ordinary object and is walked below.
    if (value.kind == JSONValue::kObject && value.members.size() == 1 && value.members[0].first == "asset")
    {
        const JSONValue& path = value.members[0].second;
        // A path that is no string takes the same way as an unknown one; the message then shows
        // the right form instead of the path.
        const auto found = path.kind == JSONValue::kString ? m_Places.find(path.text) : m_Places.end();
        if (found == m_Places.end())
        {
            error = ErrorAt(source, path.offset, path.kind == JSONValue::kString
                                                     ? "no asset \"" + path.text + "\" in the game's Assets/ (" + kReferenceForm + ")"
                                                     : std::string(kReferenceForm));
            return false;
        }
        // The new value is made in full before it replaces the old one, which path points into. It
        // needs no further walk, hence the return.
        value = PlacedReference(found->second.fileName, found->second.localIdentifier, value.offset);
        return true;
    }
    // Numbers, strings and other plain values have neither members nor elements, so the recursion
    // ends at them with true.
    for (auto& member : value.members)
    {
        if (!ResolveReferences(member.second, source, error))
            return false;
    }
    for (JSONValue& element : value.elements)
    {
        if (!ResolveReferences(element, source, error))
            return false;
    }
    return true;
}

std::vector<int64_t> GameAssets::Identifiers() const
{
    std::vector<int64_t> identifiers;
    for (const auto& entry : m_Places)
    {
        // Identifiers in the resources file count from 1 on their own and would be mixed up with
        // these, so they are left out.
        if (entry.second.fileName == m_FileName)
            identifiers.push_back(entry.second.localIdentifier);
    }
    // The map runs in the order of its keys, not of identifiers. An identifier comes once for each
    // key it is filed under, so the first mesh of a glTF file can appear several times. Parts
    // without a key, such as a font's texture and material, are not listed.
    std::sort(identifiers.begin(), identifiers.end());
    return identifiers;
}
}
