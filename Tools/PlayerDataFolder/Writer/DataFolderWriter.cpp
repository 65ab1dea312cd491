/*
 * Builds the files of a data folder in memory and writes them to disk one by one. WriteDataFolder
 * has a builder make each file, and the builders collect their objects through AddObject;
 * WriteFile then serializes the result. A scene is built in two passes: the first hands out all
 * local identifiers, the second stores the objects, so that an object can refer to one stored
 * after it. Nothing is kept between calls, and the first file that fails ends the run.
 */
#include "Tools/PlayerDataFolder/Writer/DataFolderWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace PlayerDataFolder
{
namespace
{
// Adds an object and, once per class, its type entry (no type trees are stored).
void AddObject(SerializedFileWriter::File& file, int64_t localIdentifier, int16_t classID, const ObjectData& data)
{
    SerializedFileWriter::Object object;
    object.localIdentifierInFile = localIdentifier;
    object.typeID = classID;
    object.classID = classID;
    object.data = data.Bytes();
    file.objects.push_back(object);
    // The class ID doubles as the type ID, so objects of one class share a type: two game objects
    // give two objects but a single type with ID 1.
    const bool known = std::any_of(file.types.begin(), file.types.end(),
                                   [classID](const SerializedFileWriter::Type& type) { return type.typeID == classID; });
    if (!known)
    {
        SerializedFileWriter::Type type;
        type.typeID = classID;
        file.types.push_back(type);
    }
}

SerializedFileWriter::File EmptyFile()
{
    SerializedFileWriter::File file;
    file.storeTypeTrees = false;
    return file;
}

bool WriteFile(const SerializedFileWriter::File& file, const std::string& path, std::string* error)
{
    const std::vector<uint8_t> bytes = SerializedFileWriter::Write(file);
    // Binary mode keeps the bytes free of newline translation on Windows; an existing file of that
    // name is replaced.
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    bool written = stream != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
    // write even when fwrite took everything.
    if (stream != nullptr && std::fclose(stream) != 0)
        written = false;
    if (!written && error != nullptr)
        *error = path + ": " + std::strerror(errno);
    return written;
}
}

SerializedFileWriter::File GlobalGameManagersFile(const std::vector<GlobalManager>& managers)
{
    SerializedFileWriter::File file = EmptyFile();
    // Slots start at 0 but identifier 0 means null, hence the shift by one: build settings in slot
    // 10 become object 11. Objects keep the order of the list, and duplicates aren't looked for,
    // so each manager needs a slot of its own.
    for (const GlobalManager& manager : managers)
        AddObject(file, manager.slot + 1, manager.classID, manager.data);
    return file;
}

SerializedFileWriter::File PreloadDataFile()
{
    SerializedFileWriter::File file = EmptyFile();
    AddObject(file, 1, kPreloadDataClassID, PreloadDataData("", {}, {}));
    return file;
}

SerializedFileWriter::File SceneFile(const Scene& scene, SceneLayout* layout)
{
    SceneLayout local;
    // The identifiers are needed for building either way; the local stands in when the caller
    // doesn't ask for them.
    SceneLayout& ids = layout != nullptr ? *layout : local;
    // Clears what an earlier call left, so that a caller can reuse one layout for several scenes.
    ids = SceneLayout();
    // Scripts are numbered first, then each game object followed by its transform and behaviours.
    // With one script and two game objects, the first having one behaviour: script 1, game object
    // 2, transform 3, behaviour 4, game object 5, transform 6.
    int64_t next = 1;
    for (size_t i = 0; i < scene.scripts.size(); ++i)
        ids.scripts.push_back(next++);
    for (const SceneGameObject& gameObject : scene.gameObjects)
    {
        ids.gameObjects.push_back(next++);
        ids.transforms.push_back(next++);
        // Added even for a game object without behaviours, so that behaviours[i] belongs to
        // gameObjects[i].
        ids.behaviours.emplace_back();
        for (size_t i = 0; i < gameObject.behaviours.size(); ++i)
            ids.behaviours.back().push_back(next++);
    }

    // The second pass visits everything in the order of the first, which leaves the objects sorted
    // by ascending identifier. Change both passes together.
    SerializedFileWriter::File file = EmptyFile();
    for (size_t i = 0; i < scene.scripts.size(); ++i)
    {
        const SceneScript& script = scene.scripts[i];
        AddObject(file, ids.scripts[i], kMonoScriptClassID, MonoScriptData(script.className, script.nameSpace, script.assemblyName));
    }
    for (size_t i = 0; i < scene.gameObjects.size(); ++i)
    {
        const SceneGameObject& gameObject = scene.gameObjects[i];
        const Reference self{0, ids.gameObjects[i]};
        // The transform leads the component list; the behaviours follow in the order described.
        std::vector<std::pair<int32_t, Reference>> components{{kTransformClassID, Reference{0, ids.transforms[i]}}};
        for (size_t j = 0; j < gameObject.behaviours.size(); ++j)
            components.push_back({gameObject.behaviours[j].classID, Reference{0, ids.behaviours[i][j]}});
        AddObject(file, self.localIdentifier, kGameObjectClassID,
                  GameObjectData(gameObject.name, components, gameObject.layer, gameObject.tag, gameObject.active));

        std::vector<Reference> children;
        // Only parents are described, so the children are found by scanning all game objects,
        // which makes the work quadratic in their number.
        for (size_t c = 0; c < scene.gameObjects.size(); ++c)
        {
            if (scene.gameObjects[c].parent == int(i))
                children.push_back(Reference{0, ids.transforms[c]});
        }
        // A negative parent gives the null reference; any other must be a valid index into the
        // scene's game objects.
        const Reference father = gameObject.parent >= 0 ? Reference{0, ids.transforms[size_t(gameObject.parent)]} : Reference();
        AddObject(file, ids.transforms[i], kTransformClassID,
                  TransformData(self, gameObject.rotation, gameObject.position, gameObject.scale, children, father));
        for (size_t j = 0; j < gameObject.behaviours.size(); ++j)
        {
            const SceneBehaviour& behaviour = gameObject.behaviours[j];
            // Without a script index in range, even a script component is stored in the plain
            // behaviour form, with no script reference or name.
            const bool isScript = behaviour.classID == kMonoBehaviourClassID && behaviour.script >= 0 &&
                                  size_t(behaviour.script) < ids.scripts.size();
            ObjectData data = isScript ? MonoBehaviourData(self, behaviour.enabled, Reference{0, ids.scripts[size_t(behaviour.script)]})
                                       : BehaviourData(self, behaviour.enabled);
            // Both base forms end on a multiple of 4, so the padding inside the appended fields,
            // counted from their own start, still fits.
            AddObject(file, ids.behaviours[i][j], behaviour.classID, data.Append(behaviour.fields));
        }
    }
    return file;
}

bool WriteDataFolder(const DataFolder& folder, const std::string& path, std::string* error)
{
    // The checks short-circuit: after a failure no further file is attempted, and those already
    // written stay on disk.
    if (!WriteFile(GlobalGameManagersFile(folder.globalManagers), path + "/globalgamemanagers", error) ||
        !WriteFile(PreloadDataFile(), path + "/globalgamemanagers.assets", error))
        return false;
    for (size_t i = 0; i < folder.scenes.size(); ++i)
    {
        const std::string index = std::to_string(i);
        if (!WriteFile(SceneFile(folder.scenes[i]), path + "/level" + index, error) ||
            !WriteFile(PreloadDataFile(), path + "/sharedassets" + index + ".assets", error))
            return false;
    }
    return true;
}
}
