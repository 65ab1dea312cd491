/*
 * Turns the "bundles" part of game.json into archive files, one for each listed bundle and, on
 * request, a last one describing them all. Reading comes first: it checks names, dependencies and
 * scene files and keeps pointers into the parsed JSON. Writing relies on those checks and follows
 * the same pointers, so the parsed files must outlive it. The described objects of a bundle and a
 * generated AssetBundle object are collected in a SceneObjects, serialized, packed into an archive
 * and hashed. The hashes are gathered in list order, which is how the manifest pairs them with
 * names.
 */
#include "Tools/PlayerDataFolder/Builder/BundleBuilder.h"

#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/MD5.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"
#include "Tools/PlayerDataFolder/Builder/GameFolder.h"
#include "Tools/PlayerDataFolder/Builder/SceneObjects.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace GameBuilder
{
namespace
{
namespace fs = std::filesystem;

// Names both the manifest's archive and, after "CAB-", the serialized file inside it. IsBundleName
// refuses its capitals, so a listed bundle can match it in lower case at most; ReadBundle tests
// for that.
const char* const kManifestBundle = "StreamingAssets";
const char* const kManifestAsset = "assetbundlemanifest";

JSONValue Member(JSONValue object, const char* key, JSONValue value)
{
    object.members.emplace_back(key, std::move(value));
    return object;
}

// A stored map entry: {"first": key, "second": value}.
JSONValue Pair(JSONValue key, JSONValue value)
{
    return Member(Member(Value(JSONValue::kObject), "first", std::move(key)), "second", std::move(value));
}

// The first two numbers pick a run of entries in the bundle's m_PreloadTable: (1, 1, 5) means the
// one entry at index 1, for the object with local id 5. Scenes pass (0, 0, 0), an empty run.
JSONValue AssetInfo(int64_t preloadIndex, int64_t preloadSize, int64_t asset)
{
    JSONValue info = Member(Value(JSONValue::kObject), "preloadIndex", Integer(preloadIndex));
    info = Member(std::move(info), "preloadSize", Integer(preloadSize));
    return Member(std::move(info), "asset", LocalReference(asset));
}

// The name becomes a file name under the output folder. Separators fail the character test; "."
// and ".." are refused apart because dots alone would pass it.
bool IsBundleName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." &&
           std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.'; });
}

// An asset path as a bundle's container keys it: lower case, forward slashes.
std::string BundleKey(std::string text)
{
    // Just the ASCII capitals are changed, whatever the locale; bytes of other characters stay as
    // they are. "Assets\Art\Logo.PNG" becomes "assets/art/logo.png".
    for (char& c : text)
        c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c == '\\' ? '/' : c;
    return text;
}

// One bundle as game.json describes it.
struct BundleDescription
{
    const JSONValue* entry = nullptr;
    std::string name;
    std::vector<std::string> dependencies;
    std::vector<const DescriptionFile*> scenes;     // a bundle of scenes; none for one of assets
};

// Read must have returned true before Write is called: Write dereferences "objects" arrays and
// looked-up dependencies without testing them again.
class Bundles
{
public:
    Bundles(const std::string& root, const DescriptionFile& game) : m_Root(root), m_Game(game) {}

    bool Read(std::string& error)
    {
        const JSONValue* bundles = m_Game.root.Find("bundles");
        if (bundles == nullptr)
            return true;
        if (bundles->kind != JSONValue::kObject)
            return Fail(bundles->offset, "\"bundles\" must be an object with \"list\" (and \"manifest\")", error);
        for (const auto& member : bundles->members)
        {
            if (member.first != "list" && member.first != "manifest")
                return Fail(member.second.keyOffset, "unknown key \"" + member.first + "\"", error);
        }
        const JSONValue* manifest = bundles->Find("manifest");
        if (manifest != nullptr && manifest->kind != JSONValue::kBool)
            return Fail(manifest->offset, "\"manifest\" is true or false", error);
        // Settled before the list is read, since ReadBundle refuses the manifest's name when a
        // manifest is wanted.
        m_WithManifest = manifest != nullptr && manifest->boolean;
        const JSONValue* list = bundles->Find("list");
        if (list == nullptr || list->kind != JSONValue::kArray)
            return Fail(list != nullptr ? list->offset : bundles->offset, "\"list\" must be an array of bundles", error);
        for (const JSONValue& entry : list->elements)
        {
            if (!ReadBundle(entry, error))
                return false;
        }
        // Dependencies are checked once the whole list is known, so a bundle may name one that
        // comes later. ReadBundle stored one name per array element, so index i fits both lists;
        // without "dependencies" the loop makes no turn and the null pointer is not touched.
        for (const BundleDescription& bundle : m_Bundles)
        {
            const JSONValue* dependencies = bundle.entry->Find("dependencies");
            for (size_t i = 0; i < bundle.dependencies.size(); ++i)
            {
                const std::string& name = bundle.dependencies[i];
                if (name == bundle.name || FindBundle(name) == nullptr)
                    return Fail(dependencies->elements[i].offset, "bundle \"" + bundle.name + "\" cannot depend on \"" + name + "\": " +
                                (name == bundle.name ? "itself" : "no such bundle in \"list\""), error);
            }
        }
        return true;
    }

    // Bundles are written one after another, so when one fails, those before it are already in
    // folder. Mistakes inside the described objects surface here rather than in Read.
    bool Write(const fs::path& folder, std::string& error)
    {
        std::error_code code;
        fs::create_directories(folder, code);
        std::vector<Hash128> hashes;
        for (const BundleDescription& bundle : m_Bundles)
        {
            SceneObjects objects;
            // A bundle of scenes is known by its non-empty scenes list. The "CAB-" file is added
            // inside the asset branch, so a bundle of scenes gets no such file.
            const bool added = bundle.scenes.empty() ? AddAssets(objects, objects.AddFile("CAB-" + bundle.name, "", false), bundle, error)
                                                     : AddScenes(objects, bundle, error);
            if (!added)
                return false;
            hashes.emplace_back();
            if (!WriteBundle(objects, folder / bundle.name, hashes.back(), error))
                return false;
        }
        if (!m_WithManifest)
            return true;
        SceneObjects objects;
        BuiltFile& file = objects.AddFile(std::string("CAB-") + kManifestBundle, "", false);
        BundleDescription manifest;
        manifest.name = kManifestBundle;
        // The manifest object has local id 2 beside the AssetBundle object's 1. The preload
        // table's single entry refers to it, and AssetInfo(0, 1, 2) offers it through that entry.
        JSONValue table = Value(JSONValue::kArray);
        table.elements.push_back(LocalReference(2));
        JSONValue container = Value(JSONValue::kArray);
        container.elements.push_back(Pair(Text(kManifestAsset), AssetInfo(0, 1, 2)));
        if (objects.AddObject(file, "AssetBundle", 1, BundleFields(manifest, std::move(table), std::move(container)), nullptr, 0, error) == nullptr ||
            objects.AddObject(file, "AssetBundleManifest", 2, ManifestFields(hashes), nullptr, 0, error) == nullptr)
            return false;
        Hash128 hash;
        return WriteBundle(objects, folder / kManifestBundle, hash, error);
    }

private:
    // Places the message in game.json. Faults in a scene file go through ErrorAt with that file
    // instead, or the offset would be turned into a line and column of the wrong text.
    bool Fail(size_t offset, const std::string& message, std::string& error) const
    {
        error = ErrorAt(m_Game, offset, message);
        return false;
    }

    // The result points into m_Bundles, so it holds until the next push_back. A linear search also
    // gives ManifestFields a pointer it can turn into an index.
    const BundleDescription* FindBundle(const std::string& name) const
    {
        for (const BundleDescription& bundle : m_Bundles)
        {
            if (bundle.name == name)
                return &bundle;
        }
        return nullptr;
    }

    bool ReadBundle(const JSONValue& entry, std::string& error)
    {
        if (entry.kind != JSONValue::kObject)
            return Fail(entry.offset, "a bundle is described by a JSON object", error);
        for (const auto& member : entry.members)
        {
            if (member.first != "name" && member.first != "dependencies" && member.first != "objects" && member.first != "scenes")
                return Fail(member.second.keyOffset, "unknown key \"" + member.first + "\"", error);
        }
        const JSONValue* name = entry.Find("name");
        if (name == nullptr || name->kind != JSONValue::kString || !IsBundleName(name->text))
            return Fail(name != nullptr ? name->offset : entry.offset,
                        "a bundle needs \"name\": lower-case letters, digits, '_', '-' and '.'", error);
        // m_Bundles holds just the bundles before this one, so the second of two equal names is
        // reported. The manifest's name is compared in lower case, because "streamingassets" and
        // "StreamingAssets" are one file where the file system ignores case. Without a manifest
        // that name is free.
        if (FindBundle(name->text) != nullptr || (m_WithManifest && name->text == BundleKey(kManifestBundle)))
            return Fail(name->offset, "bundle \"" + name->text + "\" is named twice (or as the manifest)", error);
        BundleDescription bundle;
        bundle.entry = &entry;
        bundle.name = name->text;
        if (const JSONValue* dependencies = entry.Find("dependencies"))
        {
            if (dependencies->kind != JSONValue::kArray)
                return Fail(dependencies->offset, "\"dependencies\" must list bundle names", error);
            for (const JSONValue& dependency : dependencies->elements)
            {
                if (dependency.kind != JSONValue::kString)
                    return Fail(dependency.offset, "a dependency is a bundle name", error);
                bundle.dependencies.push_back(dependency.text);
            }
        }
        const JSONValue* objects = entry.Find("objects");
        const JSONValue* scenes = entry.Find("scenes");
        if (scenes != nullptr && objects == nullptr)
            return ReadScenes(*scenes, bundle, error);
        // What remains here is a missing or wrong "objects", or both keys at once. An empty
        // "objects" array passes and gives a bundle with just its AssetBundle object, while
        // ReadScenes refuses an empty "scenes".
        if (objects == nullptr || objects->kind != JSONValue::kArray || scenes != nullptr)
            return Fail(objects != nullptr ? objects->offset : entry.offset,
                        "a bundle needs \"objects\": an array of objects, or \"scenes\": the names of its scenes (not both)", error);
        m_Bundles.push_back(bundle);
        return true;
    }

    // The scene files of a bundle of scenes, Scenes/<name>.json as the game's own scenes.
    bool ReadScenes(const JSONValue& scenes, BundleDescription& bundle, std::string& error)
    {
        if (scenes.kind != JSONValue::kArray || scenes.elements.empty())
            return Fail(scenes.offset, "\"scenes\" must list the names of the bundle's scenes", error);
        for (const JSONValue& name : scenes.elements)
        {
            if (name.kind != JSONValue::kString || name.text.empty() || name.text.find('/') != std::string::npos)
                return Fail(name.offset, "a scene is named by a string without '/'", error);
            const std::string shown = "Scenes/" + name.text + ".json";
            std::error_code code;
            if (!fs::is_regular_file(fs::path(m_Root) / shown, code))
                return Fail(name.offset, "scene \"" + name.text + "\" has no file " + shown + FileSystemRefusal(code), error);
            // Each file has its own heap allocation because bundle.scenes keeps its address while
            // m_SceneFiles goes on growing. A scene listed by two bundles is read twice, once for
            // each.
            m_SceneFiles.push_back(std::make_unique<DescriptionFile>());
            DescriptionFile& scene = *m_SceneFiles.back();
            if (!ReadDescriptionFile((fs::path(m_Root) / shown).string(), shown, scene, error))
                return false;
            const JSONValue* objects = scene.root.kind == JSONValue::kObject ? scene.root.Find("objects") : nullptr;
            if (objects == nullptr || objects->kind != JSONValue::kArray)
            {
                error = ErrorAt(scene, scene.root.offset, "a scene file holds an object with \"objects\"");
                return false;
            }
            bundle.scenes.push_back(&scene);
            // Pushed once the file has passed, which keeps m_SceneNames in step with m_SceneFiles.
            // After a failure the two differ in length, but then Read is false and SceneNameOf is
            // not reached.
            m_SceneNames.push_back(name.text);
        }
        m_Bundles.push_back(bundle);
        return true;
    }

    // Each scene as its file "BuildPlayer-<scene>" with its shared assets beside it; the first
    // scene's shared assets come first and hold the AssetBundle object, which lists the scenes.
    bool AddScenes(SceneObjects& objects, const BundleDescription& bundle, std::string& error)
    {
        JSONValue container = Value(JSONValue::kArray);
        BuiltFile* first = nullptr;
        // The shared assets files are all added before the first scene file, and WriteBundle keeps
        // that order. For scenes A and B the archive holds BuildPlayer-A.sharedAssets,
        // BuildPlayer-B.sharedAssets, BuildPlayer-A, BuildPlayer-B.
        for (const DescriptionFile* scene : bundle.scenes)
        {
            const std::string name = SceneNameOf(*scene);
            BuiltFile& shared = objects.AddFile("BuildPlayer-" + name + ".sharedAssets", "", false);
            if (objects.AddObject(shared, "PreloadData", 1, Value(JSONValue::kObject), nullptr, 0, error) == nullptr)
                return false;
            // The pointer is used after further AddFile calls, so the files SceneObjects hands out
            // must not move when another is added.
            first = first != nullptr ? first : &shared;
            container.elements.push_back(Pair(Text("Assets/Scenes/" + name + ".tolva"), AssetInfo(0, 0, 0)));
        }
        for (const DescriptionFile* scene : bundle.scenes)
        {
            BuiltFile& level = objects.AddFile("BuildPlayer-" + SceneNameOf(*scene), SceneNameOf(*scene), true);
            for (const JSONValue& description : scene->root.Find("objects")->elements)
            {
                // Zero as the lowest id lets scene objects start at 1, since the AssetBundle
                // object sits in another file.
                if (!AddDescribedObject(objects, level, *scene, description, 0, error))
                    return false;
            }
        }
        // Scenes have no preload entries, so the table is empty. The AssetBundle object takes id 2
        // below because PreloadData already has 1 in that file.
        JSONValue fields = BundleFields(bundle, Value(JSONValue::kArray), std::move(container));
        JSONValue yes = Value(JSONValue::kBool);
        yes.boolean = true;
        fields.members.emplace_back("m_IsStreamedSceneAssetBundle", yes);
        return objects.AddObject(*first, "AssetBundle", 2, std::move(fields), nullptr, 0, error) != nullptr;
    }

    // Compares addresses, not contents, so the argument must be one of the files held by
    // m_SceneFiles, not a copy. The empty result is for a file that is not among them.
    std::string SceneNameOf(const DescriptionFile& scene) const
    {
        for (size_t i = 0; i < m_SceneFiles.size(); ++i)
        {
            if (m_SceneFiles[i].get() == &scene)
                return m_SceneNames[i];
        }
        return std::string();
    }

    // One object of a description into the file: its class, its id (above lowestID), its fields.
    bool AddDescribedObject(SceneObjects& objects, BuiltFile& file, const DescriptionFile& source, const JSONValue& description,
                            int64_t lowestID, std::string& error)
    {
        if (description.kind != JSONValue::kObject)
        {
            error = ErrorAt(source, description.offset, "an object is described by a JSON object");
            return false;
        }
        const JSONValue* className = description.Find("class");
        const JSONValue* id = description.Find("id");
        std::string problem;
        size_t offset = description.offset;
        // The checks form one chain, so the first fault is the one reported; "script" is looked up
        // after class and id have passed.
        if (className == nullptr || className->kind != JSONValue::kString)
        {
            problem = "an object needs \"class\": the name of its class";
            offset = className != nullptr ? className->offset : offset;
        }
        else if (id == nullptr || !id->isInteger || id->isUnsigned || id->integer <= lowestID)
        {
            // lowestID tells the two callers apart. AddAssets passes 1, as its AssetBundle object
            // has that id, so an id of 1 fails with 1 <= 1; AddScenes passes 0, and there 1 is
            // accepted.
            problem = lowestID == 1 ? "an object of a bundle needs \"id\": an integer above 1 (1 is the bundle's own)"
                                    : "an object needs \"id\": a positive integer, its local id";
            offset = id != nullptr ? id->offset : offset;
        }
        else if (const JSONValue* script = description.Find("script"))
        {
            problem = "a bundle holds no script components";
            offset = script->offset;
        }
        if (!problem.empty())
        {
            error = ErrorAt(source, offset, problem);
            return false;
        }
        JSONValue fields = Value(JSONValue::kObject);
        // The members are copied with their offsets, so a bad field is still reported where it
        // stands in the source. "class", "id" and "path" are meant for the builder and would
        // otherwise be taken for fields of the class.
        fields.offset = description.offset;
        for (const auto& member : description.members)
        {
            if (member.first != "class" && member.first != "id" && member.first != "path")
                fields.members.push_back(member);
        }
        return objects.AddObject(file, className->text, id->integer, std::move(fields), &source, description.offset, error) != nullptr;
    }

    // The AssetBundle object's fields but whether it holds scenes.
    JSONValue BundleFields(const BundleDescription& bundle, JSONValue preload, JSONValue container) const
    {
        // Reads the name and the dependencies alone, so the manifest's own description, whose
        // entry is null, will do as well.
        JSONValue dependencies = Value(JSONValue::kArray);
        for (const std::string& dependency : bundle.dependencies)
            dependencies.elements.push_back(Text(dependency));
        JSONValue fields = Member(Value(JSONValue::kObject), "m_Name", Text(bundle.name));
        fields.members.emplace_back("m_PreloadTable", std::move(preload));
        fields.members.emplace_back("m_Container", std::move(container));
        fields.members.emplace_back("m_AssetBundleName", Text(bundle.name));
        fields.members.emplace_back("m_Dependencies", std::move(dependencies));
        return fields;
    }

    // The described objects, then the AssetBundle object offering those with a path.
    bool AddAssets(SceneObjects& objects, BuiltFile& file, const BundleDescription& bundle, std::string& error)
    {
        JSONValue preload = Value(JSONValue::kArray);
        JSONValue container = Value(JSONValue::kArray);
        for (const JSONValue& description : bundle.entry->Find("objects")->elements)
        {
            if (!AddDescribedObject(objects, file, m_Game, description, 1, error))
                return false;
            const JSONValue* path = description.Find("path");
            if (path == nullptr)
                continue;
            if (path->kind != JSONValue::kString || path->text.empty())
                return Fail(path->offset, "\"path\" is the name the bundle offers the object under", error);
            const int64_t id = description.Find("id")->integer;
            // Taken before the push, so it is the index of the entry about to be added. With paths
            // on objects 2 and 5 and none on 3, the table is [2, 5] and the entry of 5 is (1, 1,
            // 5).
            const int64_t index = int64_t(preload.elements.size());
            preload.elements.push_back(LocalReference(id));
            container.elements.push_back(Pair(Text(BundleKey(path->text)), AssetInfo(index, 1, id)));
        }
        return objects.AddObject(file, "AssetBundle", 1, BundleFields(bundle, std::move(preload), std::move(container)), nullptr, 0,
                                 error) != nullptr;
    }

    JSONValue ManifestFields(const std::vector<Hash128>& hashes) const
    {
        JSONValue names = Value(JSONValue::kArray);
        JSONValue infos = Value(JSONValue::kArray);
        for (size_t i = 0; i < m_Bundles.size(); ++i)
        {
            names.elements.push_back(Pair(Integer(int64_t(i)), Text(m_Bundles[i].name)));
            JSONValue hash = Value(JSONValue::kObject);
            for (int b = 0; b < 16; ++b)
                hash.members.emplace_back("bytes[" + std::to_string(b) + "]", Integer(hashes[i].bytes[b]));
            JSONValue dependencies = Value(JSONValue::kArray);
            // Read found each dependency in the list, so FindBundle does not return null here. The
            // pointer difference is the index: with bundles a, b, c, a dependency on c is stored
            // as 2, the key c has in AssetBundleNames.
            for (const std::string& dependency : m_Bundles[i].dependencies)
                dependencies.elements.push_back(Integer(FindBundle(dependency) - m_Bundles.data()));
            JSONValue info = Member(Value(JSONValue::kObject), "AssetBundleHash", std::move(hash));
            info = Member(std::move(info), "AssetBundleDependencies", std::move(dependencies));
            infos.elements.push_back(Pair(Integer(int64_t(i)), std::move(info)));
        }
        JSONValue fields = Member(Value(JSONValue::kObject), "m_Name", Text("AssetBundleManifest"));
        fields.members.emplace_back("AssetBundleNames", std::move(names));
        fields.members.emplace_back("AssetBundleInfos", std::move(infos));
        return fields;
    }

    // The serialized files, in the order they were added, inside an archive of one LZ4-compressed
    // block; hash is the MD5 digest of the archive file.
    bool WriteBundle(SceneObjects& objects, const fs::path& path, Hash128& hash, std::string& error)
    {
        std::vector<SerializedFileWriter::File> files;
        if (!objects.Build(files, error))
            return false;
        ArchiveStorageCreator creator;
        bool written = creator.Initialize(path.string().c_str(), true, false) && creator.BeginBlock(kCompressionLz4, 0, 128 << 10);
        uint64_t offset = 0;
        // The first refused call ends the loop and skips Finalize. Offsets run on through the
        // block: files of 100 and 50 bytes become nodes at 0 and 100. Build must give the files in
        // the order of Files(), as index i pairs the bytes with a name.
        for (size_t i = 0; written && i < files.size(); ++i)
        {
            const std::vector<uint8_t> bytes = SerializedFileWriter::Write(files[i]);
            written = creator.AddData(bytes.data(), uint32_t(bytes.size())) &&
                      creator.AddNode(objects.Files()[i]->name.c_str(), kNodeSerializedFile, offset, bytes.size());
            offset += bytes.size();
        }
        written = written && creator.Finalize();
        if (!written)
        {
            error = path.string() + ": the bundle cannot be written";
            return false;
        }
        // The digest covers the finished archive, not the bytes passed in, so the file is read
        // back after Finalize.
        std::ifstream input(path, std::ios::binary);
        const std::vector<char> archive((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
        MD5Context context;
        MD5Init(&context);
        MD5Update(&context, archive.data(), int(archive.size()));
        uint8_t digest[16];
        MD5Final(&context, digest);
        hash = Hash128FromBytes(digest, sizeof(digest));
        return true;
    }

    const std::string m_Root;
    const DescriptionFile& m_Game;
    std::vector<BundleDescription> m_Bundles;
    std::vector<std::unique_ptr<DescriptionFile>> m_SceneFiles;     // the bundles' scene files
    std::vector<std::string> m_SceneNames;                          // the name of each
    bool m_WithManifest = false;
};

bool ReadGame(const std::string& gameFolder, DescriptionFile& game, std::string& error)
{
    if (!ReadDescriptionFile((fs::path(gameFolder) / "game.json").string(), "game.json", game, error))
        return false;
    if (game.root.kind != JSONValue::kObject)
    {
        error = ErrorAt(game, game.root.offset, "game.json must hold an object");
        return false;
    }
    return true;
}
}

// Looks just for the key: a "bundles" of the wrong kind counts as present, and BuildBundles then
// reports it. hasBundles is cleared first, so it is false when reading fails.
bool GameHasBundles(const std::string& gameFolder, bool& hasBundles, std::string& error)
{
    DescriptionFile game;
    hasBundles = false;
    if (!ReadGame(gameFolder, game, error))
        return false;
    hasBundles = game.root.Find("bundles") != nullptr;
    return true;
}

bool BuildBundles(const std::string& gameFolder, const std::string& folder, std::string& error)
{
    DescriptionFile game;
    if (!ReadGame(gameFolder, game, error))
        return false;
    // game is declared before bundles and so destroyed after it, as bundles refers to it. Read has
    // to succeed before Write makes the folder, so a mistake found by Read leaves folder
    // untouched.
    Bundles bundles(gameFolder, game);
    return bundles.Read(error) && bundles.Write(folder, error);
}
}
