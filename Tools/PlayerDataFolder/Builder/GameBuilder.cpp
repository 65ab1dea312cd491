/*
 * Builds a player data folder from a game folder by making live engine objects in this process and
 * serializing them. InitializeBuilderEngine has to run first, as it registers the classes and
 * manager slots that the build reads. BuildDataFolder then reads the game, lets a Build fill a
 * hidden sibling of the target, and renames that folder into place. Inside Build, the scripts are
 * compiled and the runtime started before any object exists; managers, assets, script records,
 * controller behaviours, prefabs and scenes follow in that order, each stage referring to objects
 * made by earlier ones. Errors travel upwards as a false result beside a message in the caller's
 * string.
 */
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/AI/AIModule.h"
#include "Runtime/Animation/Controllers/AnimatorController.h"
#include "Runtime/Animation/AnimationModuleRegistration.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/ClusterInput/ClusterInputModule.h"
#include "Runtime/CloudWebServices/CloudWebServicesModule.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticlesLegacy/ParticlesLegacyModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/GUIManagedCalls.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Mono/LoadMonoLibrary.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/NetworkLegacy/NetworkManager.h"
#include "Runtime/Mono/Serialization/GUIStyleScriptingClass.h"
#include "Runtime/Mono/Serialization/ScriptObjectJSON.h"
#include "Runtime/Preload/ResourceManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/TextRendering/TextRenderingModule.h"
#include "Runtime/UI/UIModule.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/MD5.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Tools/MonoDataFolder/MonoDataFolder.h"
#include "Tools/PlayerDataFolder/Builder/CSharpCompiler.h"
#include "Tools/PlayerDataFolder/Builder/DefaultResources.h"
#include "Tools/PlayerDataFolder/Builder/DefaultResourcesCache.h"
#include "Tools/PlayerDataFolder/Builder/GameAssets.h"
#include "Tools/PlayerDataFolder/Builder/GameFolder.h"
#include "Tools/PlayerDataFolder/Builder/MixerDescription.h"
#include "Tools/PlayerDataFolder/Builder/PrimitiveMeshes.h"
#include "Tools/PlayerDataFolder/Builder/SceneGIData.h"
#include "Tools/PlayerDataFolder/Builder/SceneObjectForms.h"
#include "Tools/PlayerDataFolder/Builder/SceneObjects.h"
#include "Tools/PlayerDataFolder/Builder/ScriptClasses.h"
#include "Tools/PlayerDataFolder/Builder/TextureStreamData.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>

namespace GameBuilder
{
namespace
{
namespace fs = std::filesystem;

// The game's scripts are compiled into this assembly, and each script record names it in
// m_AssemblyName, so both uses must stay the same.
const char* const kGameAssembly = "Assembly-CSharp.dll";
const char* const kEngineAssembly = "TolvaEngine.dll";
// The file of the script records, which the first scene's load finds loaded.
const char* const kScriptsFile = "globalgamemanagers.assets";
// Filled only after the script records are built, because each behaviour in it refers to its
// record in kScriptsFile through m_Script.
const char* const kControllerBehavioursFile = "controllerbehaviours.assets";
const int64_t kFirstScriptIdentifier = 2;      // after the file's preload data
const int kPreloadDataClassID = 150;

JSONValue Array(std::vector<JSONValue> elements)
{
    JSONValue value;
    value.kind = JSONValue::kArray;
    value.elements = std::move(elements);
    return value;
}

JSONValue Fields()
{
    JSONValue value;
    value.kind = JSONValue::kObject;
    return value;
}

// Without a file name the reference carries just "fileID" and means an object of the same file.
// Reference(7) gives {"fileID": 7}, while Reference(7, kScriptsFile) puts "file":
// "globalgamemanagers.assets" ahead of it.
JSONValue Reference(int64_t localIdentifier, const std::string& file = std::string())
{
    JSONValue value = Fields();
    if (!file.empty())
        value.members.emplace_back("file", Text(file));
    value.members.emplace_back("fileID", Integer(localIdentifier));
    return value;
}

// Compiles scripts (relative to the game folder) into the data folder's "Managed" as the assembly
// fileName, against the engine's assembly and the game's assemblies in references; the
// compiler's own messages name the files relative to the game folder.
bool CompileAssembly(const GameFolder& game, const std::vector<std::string>& scripts, const std::string& fileName,
                     const std::vector<std::string>& references, const std::string& managed, const BuildSources& sources,
                     std::string& error)
{
    // The engine and output paths are made absolute against the builder's own current folder,
    // because the compiler is started with the game's root, to which the script names are
    // relative. A relative path left here would be looked up from the wrong place.
    std::vector<std::string> arguments = {"-nologo", "-target:library", "-debug", "-r:" + fs::absolute(sources.engineAssembly).string(),
                                          "-out:" + fs::absolute(fs::path(managed) / fileName).string()};
    for (const std::string& reference : references)
        arguments.push_back("-r:" + fs::absolute(fs::path(managed) / reference).string());
    arguments.insert(arguments.end(), scripts.begin(), scripts.end());
    // Receives a wait status rather than a plain exit code, so it has to be taken apart with the
    // macros of sys/wait.h.
    int status = 0;
    if (!RunCompiler(sources, arguments, game.root, status))
    {
        error = "the C# compiler could not be started";
        return false;
    }
    // A process ended by a signal has no exit code, so WIFEXITED is tested before WEXITSTATUS is
    // read, and such an end counts as a failure too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        // Exit code 127 is the shell convention for a command that could not be run. It is told
        // apart from ordinary compile errors so that the message can name the configured compiler
        // instead of pointing at output that was never printed.
        error = WIFEXITED(status) && WEXITSTATUS(status) == 127 ? "the C# compiler \"" + sources.compiler + "\" could not be run"
                                                                 : "Scripts: the C# compiler reported errors (above)";
        return false;
    }
    return true;
}

// Serializes the file in memory and writes it in one piece, replacing what the path held.
bool WriteFile(const SerializedFileWriter::File& file, const fs::path& path, std::string& error)
{
    const std::vector<uint8_t> bytes = SerializedFileWriter::Write(file);
    std::ofstream output(path, std::ios::binary);
    output.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closed before the stream is tested, since buffered bytes may reach the disk only now and a
    // full disk may show only here. The single test below also catches a file that could not be
    // opened, as the stream keeps its failed state through the later calls.
    output.close();
    if (!output)
    {
        error = path.string() + ": cannot be written";
        return false;
    }
    return true;
}


// The state of one build, meant for a single call of Run. The files of m_Objects and the
// serialized files in Run's vector are kept at matching indices: entry i of one is the stored form
// of entry i of the other, and the later stages rely on this to store an object again. The game
// and the sources are held by reference and must outlive the Build.
class Build
{
public:
    Build(const GameFolder& game, const BuildSources& sources) : m_Game(game), m_Sources(sources) {}

    bool Run(const fs::path& folder, std::string& error)
    {
        // The runtime's part of the folder comes first, because the compiled assemblies are put
        // into its "Managed" folder and the runtime is then started from that same folder.
        MonoDataFolderSources mono;
        mono.additionsLibrary = m_Sources.additionsLibrary;
        mono.runtimeLibrary = m_Sources.runtimeLibrary;
        mono.runtimeLibraryName = m_Sources.runtimeLibraryName;
        mono.classLibraryFolder = m_Sources.classLibraryFolder;
        mono.configFolder = m_Sources.configFolder;
        mono.assemblies = {m_Sources.engineAssembly};
        if (!MakeMonoDataFolder(folder.string(), mono, error))
            return false;
        if (!CompileScripts((folder / "Managed").string(), error))
            return false;
        // The scripting manager and the script components are made over the running runtime.
        if (!IsMonoLibraryLoaded() && !LoadMonoLibraryFromDataFolder(folder.string().c_str(), nullptr))
        {
            error = "the scripting runtime of " + folder.string() + " could not be started";
            return false;
        }
        // A game without scripts leaves m_ScriptClasses empty, even when it has plugin assemblies,
        // and FindScriptClass then answers -1 for whatever name a description gives.
        if (!m_Game.scripts.empty() &&
            !ListScriptClasses((folder / "Managed").string(), kEngineAssembly, kGameAssembly, m_ScriptClasses, error))
            return false;
        // Has to come before AddScripts, which copies each class's execution order into its
        // record.
        if (!ReadExecutionOrders(error))
            return false;
        // The managers and the game's assets are made first: awake, the scripting manager has
        // the game's assemblies before any script or script component exists. The assets are the
        // first scene's shared assets, loaded with it; every scene refers to them there. Those in
        // resources folders are in the resources table instead.
        std::vector<SerializedFileWriter::File> files;
        if (!AddGlobalManagers(error))
            return false;
        // The reference stays good while more files are added, because m_Objects keeps its files
        // behind unique_ptr and only the pointers move when the list grows.
        BuiltFile& firstShared = m_Objects.AddFile(SharedAssetsName(0), "", false);
        if (!m_Assets.Add(m_Game, m_Objects, firstShared, 2, error))
            return false;
        // The preload data lists the identifiers the assets were given, so it can only be put
        // together after they are added. It still takes local identifier 1 in the file.
        std::vector<JSONValue> preloaded;
        for (const int64_t identifier : m_Assets.Identifiers())
            preloaded.push_back(Reference(identifier));
        JSONValue preloadFields = Fields();
        preloadFields.members.emplace_back("m_Assets", Array(std::move(preloaded)));
        if (m_Objects.AddObject(firstShared, "PreloadData", 1, std::move(preloadFields), nullptr, 0, error) == nullptr)
            return false;
        // Placed between adding the assets, which tells the resources' identifiers, and Build,
        // because it extends the fields from which the resource manager is built.
        AddResourcesTable();
        if (!m_Objects.Build(files, error))
            return false;
        // The order matters: the behaviours and the prefabs' script components refer to script
        // records, and a scene made afterwards can refer to the placed prefabs. Each of the three
        // runs Build itself, which extends files in step with the files of m_Objects.
        if (!AddScripts(files, error) || !AddControllerBehaviours(files, error) || !AddPrefabs(files, error))
            return false;
        // Scene i becomes "level" plus i. The later scenes get a shared assets file with an empty
        // preload list, while the first scene's was made above with the game's assets. Two scenes
        // therefore add level0, level1 and sharedassets1.assets here.
        for (size_t i = 0; i < m_Game.scenes.size(); ++i)
        {
            if (!AddScene(i, error))
                return false;
            if (i == 0)
                continue;
            BuiltFile& shared = m_Objects.AddFile(SharedAssetsName(i), "", false);
            if (m_Objects.AddObject(shared, "PreloadData", 1, Fields(), nullptr, 0, error) == nullptr)
                return false;
        }
        // The scenes' objects are built before the missing Transforms are reported, so a mistake
        // in an object's own fields is the one the user sees first.
        if (!m_Objects.Build(files, error) || !RefuseGameObjectsWithoutTransform(error) || !BakeSceneGIData(m_Game, folder, error))
            return false;
        // Runs once all files are built and before the first one is written. The object is kept
        // alive until the end because Write puts out what it has gathered.
        TextureStreamData streamData;
        if (!streamData.Move(m_Game.game, m_Objects.Files(), files, error))
            return false;
        // An external file exists for other objects to refer to and is passed over here. It still
        // has its place in both lists, so the index must not be compacted.
        for (size_t i = 0; i < files.size(); ++i)
        {
            if (!m_Objects.Files()[i]->external && !WriteFile(files[i], folder / m_Objects.Files()[i]->name, error))
                return false;
        }
        // The built-in resources last, while the scripting manager still finds the built-in
        // skin's class.
        return streamData.Write(folder, error) && m_Assets.WriteAudioData(folder, error) &&
               WriteCachedDefaultResources(m_Sources, folder.string(), error);
    }

private:
    // The game's own assemblies, then the game's scripts against them.
    bool CompileScripts(const std::string& managed, std::string& error) const
    {
        // Each plugin is compiled against those before it, so the order of m_Game.plugins has to
        // be an order of dependency. With plugins A and B, A gets no plugin reference, B gets A,
        // and the game's scripts get both.
        std::vector<std::string> plugins;
        for (const GameFolder::PluginAssembly& plugin : m_Game.plugins)
        {
            if (!CompileAssembly(m_Game, plugin.scripts, plugin.fileName, plugins, managed, m_Sources, error))
                return false;
            plugins.push_back(plugin.fileName);
        }
        // A game without scripts succeeds here without a game assembly being made.
        return m_Game.scripts.empty() || CompileAssembly(m_Game, m_Game.scripts, kGameAssembly, plugins, managed, m_Sources, error);
    }

    // The player's built-in resources, for the managers and scenes to refer to: its shaders and
    // meshes stand in for those the data folder's own copy of the file holds.
    bool AddBuiltinResources(std::string& error)
    {
        // The objects are added without any fields. What counts is their class and local
        // identifier, by which the managers' fields and the scenes can name them.
        BuiltFile& file = m_Objects.AddFile(kBuiltinResourcesReference, "", false);
        // Keeps Run from writing this file over with the bare objects; the folder's real copy is
        // written at the very end by WriteCachedDefaultResources.
        file.external = true;
        for (const BuiltinShaderSource& source : kBuiltinShaderSources)
        {
            if (m_Objects.AddObject(file, "Shader", source.localIdentifier, Fields(), nullptr, 0, error) == nullptr)
                return false;
        }
        for (const BuiltinMeshSource& source : kBuiltinMeshSources)
        {
            if (m_Objects.AddObject(file, "Mesh", source.localIdentifier, Fields(), nullptr, 0, error) == nullptr)
                return false;
        }
        return true;
    }

    // The resource manager's table: each resource's path to its asset.
    void AddResourcesTable()
    {
        // The table is a map stored as pairs: "first" holds the resource's path and "second" a
        // reference with both file and local identifier, as the asset lies in another file than
        // the manager.
        std::vector<JSONValue> entries;
        for (const GameAssets::Resource& resource : m_Assets.Resources())
        {
            JSONValue entry = Fields();
            entry.members.emplace_back("first", Text(resource.path));
            entry.members.emplace_back("second", Reference(resource.localIdentifier, resource.fileName));
            entries.push_back(std::move(entry));
        }
        // A game without resources leaves m_Container out of the manager's fields instead of
        // giving an empty list.
        if (entries.empty())
            return;
        for (const auto& file : m_Objects.Files())
        {
            for (BuiltObject& object : file->objects)
            {
                if (object.classID == ResourceManager::GetClassIDStatic())
                    object.fields.members.emplace_back("m_Container", Array(std::move(entries)));
            }
        }
    }

    // Makes one object for each used slot of the manager context, with the builder's fields and
    // the game's "settings" merged. The built-in resources come first because the fields of
    // ScriptMapper and GraphicsSettings refer to them.
    bool AddGlobalManagers(std::string& error)
    {
        if (!AddBuiltinResources(error))
            return false;
        // The number of files before the new one is added is the index it gets. AddScripts and
        // AddPrefabs use that index later to find the managers again in both lists.
        m_ManagersFile = m_Objects.Files().size();
        BuiltFile& file = m_Objects.AddFile("globalgamemanagers", "", false);
        const JSONValue* settings = m_Game.game.root.Find("settings");
        // The names are checked in a pass of their own because the loop over the slots below only
        // looks up classes it knows; a misspelt class name would go unnoticed there.
        if (settings != nullptr)
        {
            for (const auto& member : settings->members)
            {
                // An unknown name gives a negative class ID. The test for classID >= 0 below keeps
                // it from matching an unused slot, whose ID is negative as well.
                const int classID = Object::StringToClassID(member.first.c_str());
                bool isManager = false;
                for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
                    isManager = isManager || (classID >= 0 && GetManagerContext().m_ManagerClassIDs[slot] == classID);
                if (!isManager)
                {
                    error = ErrorAt(m_Game.game, member.second.keyOffset, "\"" + member.first + "\" is not a class of the global game managers");
                    return false;
                }
            }
        }
        // The local identifier follows from the slot and not from a running count, so unused slots
        // leave gaps: slot 0 gets identifier 1 and slot 3 gets 4, whether or not slot 2 is used.
        for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
        {
            const int classID = GetManagerContext().m_ManagerClassIDs[slot];
            if (classID < 0)
                continue;
            const std::string className = Object::ClassIDToString(classID);
            JSONValue fields = BuilderManagerFields(className);
            const JSONValue* given = settings != nullptr ? settings->Find(className) : nullptr;
            if (given != nullptr)
            {
                if (given->kind != JSONValue::kObject)
                {
                    error = ErrorAt(m_Game.game, given->offset, "the settings of " + className + " must be an object of its fields");
                    return false;
                }
                // The game's own fields take the place of what the builder knows.
                for (const auto& member : given->members)
                {
                    auto& known = fields.members;
                    known.erase(std::remove_if(known.begin(), known.end(), [&](const auto& field) { return field.first == member.first; }),
                                known.end());
                }
                // A field is replaced as a whole and not merged in depth. If the game gives
                // "m_GraphicsAPIs" for BuildSettings, the builder's list of that name is dropped
                // and its "scenes" stays. The erasing above leaves one entry for a name that both
                // sides know.
                fields.members.insert(fields.members.end(), given->members.begin(), given->members.end());
            }
            BuiltObject* manager = m_Objects.AddObject(file, className, slot + 1, std::move(fields), &m_Game.game,
                                                       given != nullptr ? given->offset : 0, error);
            if (manager == nullptr)
                return false;
            // Awake, the scripting manager loads the game's assemblies, which the scripts need.
            manager->awaken = className == "MonoManager";
        }
        return true;
    }

    // Each script class's record, made once the scripting manager has the game's assemblies (no
    // script may exist while it loads them), then listed by the manager.
    bool AddScripts(std::vector<SerializedFileWriter::File>& files, std::string& error)
    {
        BuiltFile& file = m_Objects.AddFile(kScriptsFile, "", false);
        std::vector<JSONValue> records;
        std::vector<MonoScript*> scripts;
        for (size_t i = 0; i < m_ScriptClasses.size(); ++i)
        {
            // The position in m_ScriptClasses decides the record's identifier, and components find
            // their record by the same sum, so the list must keep its order from here on.
            const ScriptClass& script = m_ScriptClasses[i];
            JSONValue fields = Fields();
            fields.members.emplace_back("m_Name", Text(script.className));
            fields.members.emplace_back("m_ExecutionOrder", Integer(script.executionOrder));
            fields.members.emplace_back("m_ClassName", Text(script.className));
            fields.members.emplace_back("m_Namespace", Text(script.nameSpace));
            fields.members.emplace_back("m_AssemblyName", Text(kGameAssembly));
            // Awake, a script finds its class for the script components read after it.
            BuiltObject* object = m_Objects.AddObject(file, "MonoScript", ScriptIdentifier(i), std::move(fields), nullptr, 0, error);
            if (object == nullptr)
                return false;
            object->awaken = true;
            // The live object already exists when AddObject returns, so the pointer can be kept
            // now and handed to the manager after Build.
            scripts.push_back(static_cast<MonoScript*>(object->object));
            records.push_back(Reference(ScriptIdentifier(i)));
        }
        // Made last because it needs the references to all records. A game without scripts still
        // gets this file, holding only an empty preload list.
        JSONValue preload = Fields();
        preload.members.emplace_back("m_Assets", Array(std::move(records)));
        if (m_Objects.AddObject(file, "PreloadData", 1, std::move(preload), nullptr, 0, error) == nullptr || !m_Objects.Build(files, error))
            return false;
        // The managers were built and serialized before the scripts existed, so the scripting
        // manager is looked up again here to be given its list.
        BuiltFile& managers = *m_Objects.Files()[m_ManagersFile];
        const auto manager = std::find_if(managers.objects.begin(), managers.objects.end(),
                                          [](const BuiltObject& object) { return object.classID == MonoManager::GetClassIDStatic(); });
        if (manager == managers.objects.end())
            return true;
        MonoScriptManager& list = static_cast<MonoManager*>(manager->object)->GetMonoScriptManager();
        for (MonoScript* script : scripts)
            list.RegisterRuntimeScript(script);
        // Registering changes only the live manager. Rewrite stores it again in the serialized
        // file at the same index; without it the written folder would lack the script list.
        return m_Objects.Rewrite(managers, *manager, files[m_ManagersFile], error);
    }

    // The state behaviours of the controllers, script objects of the game's scripts in a file of
    // their own once the scripts exist; each controller, already built, is stored again with them.
    bool AddControllerBehaviours(std::vector<SerializedFileWriter::File>& files, std::string& error)
    {
        // Works in two passes. The first makes a script object for each behaviour of each
        // controller and the second hands these objects to their controllers, because the objects
        // must be built before a controller can point to them.
        const std::vector<GameAssets::ControllerBehaviours>& pending = m_Assets.Behaviours();
        if (pending.empty())
            return true;
        BuiltFile& file = m_Objects.AddFile(kControllerBehavioursFile, "", false);
        // Holds the identifiers given to the behaviours of controller c, in the order its
        // description lists them.
        std::vector<std::vector<int64_t>> made(pending.size());
        // The numbering starts at 1, as this file has no preload data, and runs on across
        // controllers: if the first has two behaviours they get 1 and 2, and the second
        // controller's first behaviour gets 3.
        int64_t next = 1;
        for (size_t c = 0; c < pending.size(); ++c)
        {
            const DescriptionFile& description = *pending[c].description;
            for (const ControllerBehaviour& behaviour : pending[c].behaviours)
            {
                const int known = FindScriptClass(behaviour.script);
                if (known < 0)
                {
                    error = ErrorAt(description, behaviour.offset, "no script class \"" + behaviour.script + "\" in the game's scripts");
                    return false;
                }
                // A copy, since the pending descriptions are const and resolving changes the
                // fields in place. The m_Script reference is added afterwards, so resolving sees
                // just what the description gave.
                JSONValue fields = behaviour.fields;
                if (!m_Assets.ResolveReferences(fields, description, error))
                    return false;
                fields.members.insert(fields.members.begin(), std::make_pair(std::string("m_Script"), Reference(ScriptIdentifier(size_t(known)), kScriptsFile)));
                BuiltObject* object = m_Objects.AddObject(file, "MonoBehaviour", next, std::move(fields), &description, behaviour.offset, error);
                if (object == nullptr)
                    return false;
                object->scriptClass = behaviour.script;
                object->scriptOffset = behaviour.offset;
                object->scriptIdentifier = ScriptIdentifier(size_t(known));
                object->scriptFile = kScriptsFile;
                made[c].push_back(next++);
            }
        }
        // From here on the behaviours are built. The reference named file is still valid, because
        // the files are held by pointer.
        if (!m_Objects.Build(files, error))
            return false;
        std::vector<std::unique_ptr<BuiltFile>>& built = m_Objects.Files();
        for (size_t c = 0; c < pending.size(); ++c)
        {
            BuiltFile& owner = *pending[c].file;
            const auto place = std::find_if(owner.objects.begin(), owner.objects.end(),
                                            [&](const BuiltObject& object) { return object.localIdentifier == pending[c].controller; });
            // The owner's position among the built files is also the index of its serialized form,
            // which Rewrite needs below.
            const auto index = std::find_if(built.begin(), built.end(), [&](const std::unique_ptr<BuiltFile>& f) { return f.get() == &owner; });
            if (place == owner.objects.end() || index == built.end())
                return false;
            // Filled in the order of the description, so that the position of a behaviour in the
            // vector matches its position there.
            RuntimeAnimatorController::BehaviourVector behaviours;
            for (const int64_t identifier : made[c])
            {
                const auto behaviour = std::find_if(file.objects.begin(), file.objects.end(),
                                                    [&](const BuiltObject& object) { return object.localIdentifier == identifier; });
                behaviours.push_back(PPtr<MonoBehaviour>(static_cast<MonoBehaviour*>(behaviour->object)));
            }
            AnimatorController& controller = static_cast<AnimatorController&>(*place->object);
            // The names, clips and behaviour table are taken out as copies and passed back
            // unchanged. SetController takes the whole state at once, so leaving one of them out
            // would lose it when only the behaviours are meant to be new.
            const AnimatorController::NameTable names = controller.GetNameTable();
            const AnimatorController::AnimationClipVector clips = controller.GetAnimationClips();
            const StateMachineBehaviourVectorDescription table = controller.GetStateMachineBehaviourVectorDescription();
            controller.SetController(*controller.GetControllerConstant(), names, clips, behaviours, table);
            if (!m_Objects.Rewrite(owner, *place, files[size_t(index - built.begin())], error))
                return false;
        }
        return true;
    }

    // The one place that ties a class's index to its record: index 0 gives identifier 2 and index
    // 3 gives 5. Records and m_Script references both come from here, which keeps them matching.
    static int64_t ScriptIdentifier(size_t index) { return kFirstScriptIdentifier + int64_t(index); }

    // The index of the script class of that full name; -1 when the game has none.
    int FindScriptClass(const std::string& fullName) const
    {
        // The result is used as an index into m_ScriptClasses and for ScriptIdentifier. Callers
        // have to test for a negative value before the cast to size_t, which would turn -1 into a
        // huge index.
        for (size_t i = 0; i < m_ScriptClasses.size(); ++i)
        {
            if (m_ScriptClasses[i].FullName() == fullName)
                return int(i);
        }
        return -1;
    }

    // game.json's "scriptExecutionOrder": the script classes' update orders by full class name.
    bool ReadExecutionOrders(std::string& error)
    {
        // The section is optional. Classes it doesn't name keep the order they were listed with.
        const JSONValue* orders = m_Game.game.root.Find("scriptExecutionOrder");
        if (orders == nullptr)
            return true;
        if (orders->kind != JSONValue::kObject)
        {
            error = ErrorAt(m_Game.game, orders->offset, "\"scriptExecutionOrder\" must be an object of script classes and their orders");
            return false;
        }
        for (const auto& member : orders->members)
        {
            const int script = FindScriptClass(member.first);
            if (script < 0)
            {
                error = ErrorAt(m_Game.game, member.second.keyOffset, "\"" + member.first + "\" is not a script class of the game's scripts");
                return false;
            }
            const JSONValue& order = member.second;
            // The range is tested before the cast to int below, so no value is cut short: -100 and
            // 2147483647 pass, while 2147483648 and 1.5 are refused.
            if (order.kind != JSONValue::kNumber || !order.isInteger || order.isUnsigned || order.integer < INT32_MIN ||
                order.integer > INT32_MAX)
            {
                error = ErrorAt(m_Game.game, order.offset, "the execution order of \"" + member.first + "\" needs an integer");
                return false;
            }
            m_ScriptClasses[size_t(script)].executionOrder = int(order.integer);
        }
        return true;
    }

    // What the builder itself knows of a manager: the scene list, the renderer (the null device,
    // the only one this player has), the built-in shaders' names, the assemblies.
    JSONValue BuilderManagerFields(const std::string& className) const
    {
        // A manager without a branch below gets an empty object. The caller then lays the game's
        // settings over whatever is returned.
        JSONValue fields = Fields();
        if (className == "BuildSettings")
        {
            // The paths follow the order of m_Game.sceneNames, the same order that numbers the
            // level files, so entry i of the list belongs to level i. A scene named Main is listed
            // as "Assets/Scenes/Main.tolva".
            std::vector<JSONValue> scenes;
            for (const std::string& name : m_Game.sceneNames)
                scenes.push_back(Text("Assets/Scenes/" + name + ".tolva"));
            fields.members.emplace_back("scenes", Array(scenes));
            fields.members.emplace_back("m_GraphicsAPIs", Array({Integer(kGfxRendererNull)}));
        }
        else if (className == "ScriptMapper")
        {
            // Scripts find the built-in shaders by the names their texts declare.
            std::vector<JSONValue> shaders;
            for (const BuiltinShaderSource& source : kBuiltinShaderSources)
            {
                JSONValue entry = Fields();
                entry.members.emplace_back("first", Reference(source.localIdentifier, kBuiltinResourcesReference));
                entry.members.emplace_back("second", Text(source.shaderName));
                shaders.push_back(std::move(entry));
            }
            JSONValue map = Fields();
            map.members.emplace_back("m_ObjectToName", Array(std::move(shaders)));
            fields.members.emplace_back("m_Shaders", std::move(map));
        }
        else if (className == "GraphicsSettings")
        {
            // The deferred paths use the built-in shaders unless the game names others.
            const struct { const char* field; const char* shaderName; } kDeferredShaders[] = {
                {"m_Deferred", "Hidden/Internal-DeferredShading"},
                {"m_DeferredReflections", "Hidden/Internal-DeferredReflections"},
                {"m_LegacyDeferred", "Hidden/Internal-PrePassLighting"},
            };
            // Each field is matched to a built-in shader by the name the shader declares. If no
            // source has that name, the field is left out of the settings.
            for (const auto& deferred : kDeferredShaders)
            {
                for (const BuiltinShaderSource& source : kBuiltinShaderSources)
                {
                    // Wrapping one side in std::string compares the characters; comparing two
                    // const char pointers would compare addresses.
                    if (std::string(source.shaderName) != deferred.shaderName)
                        continue;
                    JSONValue setting = Fields();
                    setting.members.emplace_back("m_Mode", Integer(1));
                    setting.members.emplace_back("m_Shader", Reference(source.localIdentifier, kBuiltinResourcesReference));
                    fields.members.emplace_back(deferred.field, std::move(setting));
                }
            }
        }
        else if (className == "MonoManager")
        {
            std::vector<JSONValue> names = {Text(kEngineAssembly)};
            if (!m_Game.scripts.empty() || !m_Game.plugins.empty())
                names.push_back(Text(""));
            // Plugins are listed in the order they were compiled and ahead of the game's assembly,
            // so an assembly comes after those it was compiled against.
            for (const GameFolder::PluginAssembly& plugin : m_Game.plugins)
                names.push_back(Text(plugin.fileName));
            if (!m_Game.scripts.empty())
                names.push_back(Text(kGameAssembly));
            fields.members.emplace_back("m_AssemblyNames", Array(names));
        }
        return fields;
    }

    bool AddScene(size_t index, std::string& error)
    {
        BuiltFile& file = m_Objects.AddFile("level" + std::to_string(index), m_Game.sceneNames[index], true);
        return AddDescribedObjects(m_Game.scenes[index], file, error);
    }

    // The objects of a scene or prefab description ({"objects": [...]}) into the file.
    bool AddDescribedObjects(const DescriptionFile& scene, BuiltFile& file, std::string& error)
    {
        // The caller has to make sure that the root holds "objects", as the result of Find is used
        // without a test. AddPrefabs checks this for its descriptions before it calls.
        const JSONValue& objects = *scene.root.Find("objects");
        // Gathered over the whole description beforehand, so that a game object can list a
        // component that is described further down.
        const std::unordered_map<int64_t, int> classIDs = ClassIDsByID(objects);
        for (const JSONValue& description : objects.elements)
        {
            if (description.kind != JSONValue::kObject)
            {
                error = ErrorAt(scene, description.offset, "an object is described by a JSON object");
                return false;
            }
            const JSONValue* className = description.Find("class");
            const JSONValue* id = description.Find("id");
            const JSONValue* script = description.Find("script");
            // The error points at the faulty value when there is one and at the whole object when
            // the key is missing. The check of the id does the same.
            if (className == nullptr || className->kind != JSONValue::kString)
            {
                error = ErrorAt(scene, className != nullptr ? className->offset : description.offset, "an object needs \"class\": the name of its class");
                return false;
            }
            // Zero is refused along with negative numbers. AddPrefabs also relies on this, since
            // it uses 0 to mean that no root was found.
            if (id == nullptr || id->kind != JSONValue::kNumber || !id->isInteger || id->isUnsigned || id->integer <= 0)
            {
                error = ErrorAt(scene, id != nullptr ? id->offset : description.offset, "an object needs \"id\": a positive integer, its local id");
                return false;
            }
            // The three names are the builder's own keys and are held back; what remains are
            // fields of the engine object.
            JSONValue fields = DescribedFields(description, {"class", "id", "script"});
            if (!m_Assets.ResolveReferences(fields, scene, error))
                return false;
            AddSceneDefaults(className->text, fields);
            if (className->text == "GameObject")
            {
                // The classes of the components are filled in first, because the test for a
                // Transform that follows looks at the finished component list.
                NameComponentClasses(classIDs, fields);
                // Only noted here and reported by RefuseGameObjectsWithoutTransform after Build.
                // The entry keeps the address of the description, which therefore has to stay in
                // place until then: scenes lie in m_Game, prefabs on the heap through m_Prefabs.
                if (!ListsTransform(fields))
                    m_WithoutTransform.emplace_back(&scene, description.offset);
            }
            int64_t scriptIdentifier = 0;
            if (script != nullptr)
            {
                // "script" is optional, but where it is given the class must be MonoBehaviour and
                // the name must not be empty.
                if (className->text != "MonoBehaviour" || script->kind != JSONValue::kString || script->text.empty())
                {
                    error = ErrorAt(scene, script->offset, "\"script\" names the C# class of a MonoBehaviour");
                    return false;
                }
                const int known = FindScriptClass(script->text);
                if (known < 0)
                {
                    error = ErrorAt(scene, script->offset, "no script class \"" + script->text + "\" in the game's scripts");
                    return false;
                }
                scriptIdentifier = ScriptIdentifier(size_t(known));
                // Added after ResolveReferences has run, as this reference is already in its final
                // form of file and identifier.
                fields.members.insert(fields.members.begin(),
                                      std::make_pair(std::string("m_Script"), Reference(scriptIdentifier, kScriptsFile)));
            }
            BuiltObject* object = m_Objects.AddObject(file, className->text, id->integer, std::move(fields), &scene, description.offset, error);
            if (object == nullptr)
                return false;
            // Tells the built object which script class it belongs to, where its record is, and
            // where the name stands in the description.
            if (script != nullptr)
            {
                object->scriptClass = script->text;
                object->scriptOffset = script->offset;
                object->scriptIdentifier = scriptIdentifier;
                object->scriptFile = kScriptsFile;
            }
        }
        return true;
    }

    // Each prefab into a file of its own once the scripts of its script components exist. All
    // are placed before any is made, so that prefabs refer to each other; the network manager
    // lists them by their asset's GUID (the MD5 digest of the asset's path), by which peers name
    // the prefab they instantiate.
    bool AddPrefabs(std::vector<SerializedFileWriter::File>& files, std::string& error)
    {
        const std::vector<std::string>& paths = m_Assets.Prefabs();
        if (paths.empty())
            return true;
        std::vector<int64_t> roots;
        for (size_t i = 0; i < paths.size(); ++i)
        {
            // Each description has its own heap allocation, so its address survives the growth of
            // m_Prefabs. AddDescribedObjects passes that address on and may note it in
            // m_WithoutTransform.
            m_Prefabs.emplace_back(new DescriptionFile());
            DescriptionFile& prefab = *m_Prefabs.back();
            if (!ReadDescriptionFile((fs::path(m_Game.root) / paths[i]).string(), paths[i], prefab, error))
                return false;
            const JSONValue* objects = prefab.root.kind == JSONValue::kObject ? prefab.root.Find("objects") : nullptr;
            if (objects == nullptr || objects->kind != JSONValue::kArray)
            {
                error = ErrorAt(prefab, objects != nullptr ? objects->offset : prefab.root.offset,
                                "a prefab holds an object with \"objects\": the objects of its hierarchy in the scene form");
                return false;
            }
            // The root is the first object of class GameObject with an integer id other than 0.
            // With a Transform of id 4, then game objects of ids 1 and 2, the root is 1. Malformed
            // entries are merely skipped here; AddDescribedObjects refuses them with a proper
            // message later.
            int64_t root = 0;
            for (const JSONValue& object : objects->elements)
            {
                const JSONValue* className = object.Find("class");
                const JSONValue* id = object.Find("id");
                if (root == 0 && className != nullptr && className->text == "GameObject" && id != nullptr && id->isInteger)
                    root = id->integer;
            }
            if (root == 0)
            {
                error = ErrorAt(prefab, objects->offset, "a prefab's objects hold its game object (the first is its root)");
                return false;
            }
            roots.push_back(root);
            // The first seven characters are cut off without a test, so the path must begin with
            // "Assets/": "Assets/Props/Box.prefab" is placed as "Props/Box.prefab". The file name
            // given here must be the one the next loop creates.
            m_Assets.PlacePrefab(paths[i].substr(std::string("Assets/").size()), PrefabFileName(i), root);
        }
        for (size_t i = 0; i < paths.size(); ++i)
        {
            if (!AddDescribedObjects(*m_Prefabs[i], m_Objects.AddFile(PrefabFileName(i), "", false), error))
                return false;
        }
        if (!m_Objects.Build(files, error))
            return false;
        NetworkManager::AssetToPrefab table;
        for (size_t i = 0; i < paths.size(); ++i)
        {
            // Other stages have added files too, so a prefab's index is not its file's index and
            // the file is found by name. The loop above added a file for each prefab, so there is
            // a match.
            BuiltFile* file = nullptr;
            for (const auto& candidate : m_Objects.Files())
                file = candidate->name == PrefabFileName(i) ? candidate.get() : file;
            // The root's identifier was read from the same description whose objects were just
            // added, so the search finds it.
            const auto root = std::find_if(file->objects.begin(), file->objects.end(),
                                           [&](const BuiltObject& object) { return object.localIdentifier == roots[i]; });
            // The key is made from the full path including "Assets/", unlike the shortened path
            // used to place the prefab.
            table[PrefabGUID(paths[i])] = PPtr<Tolva::GameObject>(static_cast<Tolva::GameObject*>(root->object));
        }
        BuiltFile& managers = *m_Objects.Files()[m_ManagersFile];
        const auto manager = std::find_if(managers.objects.begin(), managers.objects.end(),
                                          [](const BuiltObject& object) { return object.classID == NetworkManager::GetClassIDStatic(); });
        if (manager == managers.objects.end())
            return true;
        static_cast<NetworkManager*>(manager->object)->SetAssetToPrefab(table);
        // As with the script list, the manager was serialized long before, so it has to be stored
        // again to carry the prefab table.
        return m_Objects.Rewrite(managers, *manager, files[m_ManagersFile], error);
    }

    // Placing, creating and finding a prefab's file all go through this name, which keeps the
    // three in agreement.
    static std::string PrefabFileName(size_t index) { return "prefab" + std::to_string(index) + ".assets"; }

    static TolvaGUID PrefabGUID(const std::string& path)
    {
        // The digest covers the bytes of the path without a terminator and nothing of the prefab's
        // content. The same path thus gives the same GUID in each build, while moving or renaming
        // the prefab, or changing a letter's case, gives another.
        MD5Context context;
        MD5Init(&context);
        MD5Update(&context, path.data(), int(path.size()));
        uint8_t digest[16];
        MD5Final(&context, digest);
        TolvaGUID guid;
        // All 16 bytes are copied as they are, with no change of byte order, so the GUID's data
        // must hold at least that many.
        std::memcpy(guid.data, digest, sizeof(digest));
        return guid;
    }

    // The first scene game object without a Transform, once every object's own fields are checked.
    bool RefuseGameObjectsWithoutTransform(std::string& error) const
    {
        if (m_WithoutTransform.empty())
            return true;
        // Only the first one is reported, in the order the objects were added: prefabs come before
        // scenes.
        const auto& first = m_WithoutTransform.front();
        error = ErrorAt(*first.first, first.second, "a game object lists a Transform (or a RectTransform) among its \"m_Component\"");
        return false;
    }

    static std::string SharedAssetsName(size_t scene) { return "sharedassets" + std::to_string(scene) + ".assets"; }

    const GameFolder& m_Game;
    std::vector<std::pair<const DescriptionFile*, size_t>> m_WithoutTransform;   // where each such game object is described
    std::vector<std::unique_ptr<DescriptionFile>> m_Prefabs;    // the prefabs' descriptions, by prefab
    const BuildSources& m_Sources;
    std::vector<ScriptClass> m_ScriptClasses;   // in the game assembly's order
    size_t m_ManagersFile = 0;                  // the index of "globalgamemanagers" among the files
    // Declared after m_Prefabs on purpose or not, the order matters: members are destroyed in
    // reverse, so the prefab descriptions outlive the objects that were added with pointers to
    // them.
    SceneObjects m_Objects;
    GameAssets m_Assets;
};
}

// Brings up as much of the engine as the builder needs, on the thread that will do the building.
// The steps depend on each other: memory comes before the registered initializers, and the classes
// are registered before they are initialized and their IDs looked up.
void InitializeBuilderEngine()
{
    // Records the calling thread as the main thread before anything else runs, so code that
    // compares against mainThreadId sees the right value from the start.
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    InitializeMemory();
    ExecuteInitializations();
    // Modules are offered by name with their registration function, and only while the module
    // manager has not loaded yet. This has to precede RegisterBuiltinClasses below.
    if (!ModuleManager::Get().IsLoaded())
    {
        ModuleManager::Get().ProvideModule("AI", RegisterModule_AI);
        ModuleManager::Get().ProvideModule("Animation", RegisterModule_Animation);
        ModuleManager::Get().ProvideModule("JSONSerialize", RegisterModule_JSONSerialize);
        ModuleManager::Get().ProvideModule("Audio", RegisterModule_Audio);
        ModuleManager::Get().ProvideModule("ParticleSystem", RegisterModule_ParticleSystem);
        ModuleManager::Get().ProvideModule("ParticlesLegacy", RegisterModule_ParticlesLegacy);
        ModuleManager::Get().ProvideModule("Physics2D", RegisterModule_Physics2D);
        ModuleManager::Get().ProvideModule("Terrain", RegisterModule_Terrain);
        ModuleManager::Get().ProvideModule("TextRendering", RegisterModule_TextRendering);
        ModuleManager::Get().ProvideModule("UI", RegisterModule_UI);
        ModuleManager::Get().ProvideModule("ClusterInput", RegisterModule_ClusterInput);
        ModuleManager::Get().ProvideModule("CloudWebServices", RegisterModule_CloudWebServices);
        ModuleManager::Get().ProvideModule("TolvaAds", RegisterModule_TolvaAds);
        ModuleManager::Get().ProvideModule("TolvaAnalytics", RegisterModule_TolvaAnalytics);
        ModuleManager::Get().ProvideModule("TolvaConnect", RegisterModule_TolvaConnect);
        // The GUI's script bindings make the managed styles that script fields of styles (the
        // built-in skin's included) are stored through.
        ModuleManager::Get().ProvideModule("IMGUI", RegisterModule_IMGUI);
    }
    // The two hooks are plain function pointers, set before the classes are initialized and long
    // before an object is built.
    SetGUIStyleClassQuery(&GetManagedGUIStyleClass);
    AudioMixer::SetRuntimeDataGenerator(&GenerateNewMixerData);
    RegisterBuiltinClasses();
    Object::InitializeAllClasses();
    Tolva::GameObject::InitializeMessageIdentifiers();
    // Fills the table of manager class IDs that AddGlobalManagers walks through. It needs the
    // classes to be registered, as it depends on their IDs.
    GetManagerContext().InitializeClassIDs();
    Object::CallInitializeClass();
}

bool BuildDataFolder(const std::string& gameFolder, const std::string& dataFolder, const BuildSources& sources, std::string& error)
{
    GameFolder game;
    if (!ReadGameFolder(gameFolder, game, error))
        return false;
    // Made absolute and normalized so that parent_path and filename below give real parts. A bare
    // "Data" has no parent of its own, while "/work/tmp/../Data" becomes "/work/Data".
    const fs::path target = fs::absolute(dataFolder).lexically_normal();
    std::error_code code;
    // A missing or empty target is accepted, and so is one holding "globalgamemanagers", which
    // marks an earlier build. Anything else is refused before a single file is touched, since the
    // whole folder would be replaced.
    if (fs::exists(target, code) && !fs::is_empty(target, code) && !fs::exists(target / "globalgamemanagers", code))
    {
        error = dataFolder + ": exists and is not a player data folder; it is left as it is";
        return false;
    }
    // A sibling of the target, so that the final step can be a rename and not a copy. For
    // "/work/Data" and process 42 it is "/work/.Data.building-42"; the process id keeps builders
    // running at the same time apart.
    const fs::path building = target.parent_path() / ("." + target.filename().string() + ".building-" + std::to_string(getpid()));
    fs::remove_all(building, code);
    // Also false when the folder already exists, so a leftover that remove_all could not clear
    // stops the build instead of being mixed into it.
    if (!fs::create_directories(building, code))
    {
        error = building.string() + ": cannot be made";
        return false;
    }
    bool built;
    {
        // The inner block destroys the Build and the engine objects it holds before the folder is
        // renamed or removed.
        Build build(game, sources);
        built = build.Run(building, error);
    }
    // A failed build skips the exchange, so the target keeps its earlier content.
    if (built)
    {
        const fs::path old = target.parent_path() / ("." + target.filename().string() + ".old-" + std::to_string(getpid()));
        fs::remove_all(old, code);
        if (fs::exists(target, code))
            fs::rename(target, old, code);
        // The rename clears code when it succeeds, so the test below judges this step alone. If
        // moving the old folder aside failed, the target is still there with its files, and a
        // rename onto a folder that is not empty fails as well, so that case is reported too.
        fs::rename(building, target, code);
        if (code)
        {
            error = dataFolder + ": cannot be replaced (" + code.message() + ")";
            built = false;
        }
        fs::remove_all(old, code);
    }
    // After a successful exchange the path no longer exists and this does nothing; after a failure
    // it removes the partly filled folder.
    fs::remove_all(building, code);
    return built;
}
}
