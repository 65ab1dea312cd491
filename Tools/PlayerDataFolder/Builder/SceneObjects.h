#pragma once

#include "Tools/PlayerDataFolder/Builder/TypeTreeValues.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Object;

// The objects of the serialized files a data folder holds, made by the engine: each produced by
// class name through the class registry, its fields laid from its description over its defaults
// along its class's type tree, read into the object by the streamed binary reader and written
// back by the streamed binary writer. References between the objects resolve while every object
// of every file exists.
namespace GameBuilder
{
struct BuiltObject
{
    int64_t localIdentifier = 0;            // its id in the description (stored as it is unless the file renumbers)
    int classID = 0;
    Object* object = nullptr;
    JSONValue fields;                       // the description's fields (an object)
    const DescriptionFile* source = nullptr; // where the fields come from; null for the builder's own
    size_t offset = 0;                      // of the object's description, for errors
    std::string scriptClass;                // a script component's script class, as described
    size_t scriptOffset = 0;                // where it is named
    int64_t scriptIdentifier = 0;           // the id of its script
    std::string scriptFile;                 // the file that holds its script ("": the same file)
    bool awaken = false;                    // built first and awakened: objects that others need awake
};

struct BuiltFile
{
    std::string name;                       // its name in the data folder ("level0")
    std::string sceneName;                  // the scene it holds ("" for other files)
    bool renumbered = false;                // stored as 1, 2, ... in the order of the ids
    bool external = false;                  // the player's own: its objects stand in for references, never built
    std::vector<BuiltObject> objects;       // in ascending id
    std::vector<std::string> externals;     // files its references point into, by name
};

class SceneObjects
{
public:
    SceneObjects();
    ~SceneObjects();                        // destroys every produced object
    SceneObjects(const SceneObjects&) = delete;
    SceneObjects& operator=(const SceneObjects&) = delete;

    BuiltFile& AddFile(const std::string& name, const std::string& sceneName, bool renumbered);
    // Produces an object of the class into the file; null with the error line (at offset of
    // source) for an unknown or abstract class or a repeated identifier. The pointer is valid
    // until the next object is added to the file.
    BuiltObject* AddObject(BuiltFile& file, const std::string& className, int64_t localIdentifier, JSONValue fields,
                           const DescriptionFile* source, size_t offset, std::string& error);
    // Fills every object of the files added since the last call from its fields and appends the
    // files' layouts, with type trees, to files (in the order the files were added).
    bool Build(std::vector<SerializedFileWriter::File>& files, std::string& error);

    // Stores a built object's fields again as they are now, in output (the file's layout made by
    // Build), for an object that later builds changed.
    bool Rewrite(BuiltFile& file, BuiltObject& object, SerializedFileWriter::File& output, std::string& error);

    std::vector<std::unique_ptr<BuiltFile>>& Files() { return m_Files; }

private:
    class References;
    BuiltFile* FindFile(const std::string& sceneName);      // by scene name, else by file name
    BuiltFile* FindFileByName(const std::string& name);
    // The type tree of the object's class, built once per class unless the object has its own.
    const TypeTree& TreeOf(Object& object, int classID, TypeTree& own);
    // Lays the description over the object's stored fields along tree and reads the result into
    // the object; value is the result.
    bool FillObject(BuiltFile& file, BuiltObject& object, const TypeTree& tree, ReferenceCodec& references, JSONValue& value,
                    std::string& error);
    // Gives a script component its script; false when its class is not among the game's scripts.
    bool AttachScript(BuiltFile& file, BuiltObject& object, std::string& error);
    // A script component's script, or null.
    const BuiltObject* ScriptOf(BuiltFile& file, const BuiltObject& object);
    bool BuildObject(BuiltFile& file, BuiltObject& object, SerializedFileWriter::File& output, std::string& error);

    std::vector<std::unique_ptr<BuiltFile>> m_Files;
    std::map<int, std::unique_ptr<TypeTree>> m_ClassTrees;
    size_t m_BuiltFiles = 0;
    std::map<int, std::pair<BuiltFile*, int64_t>> m_PlaceOfInstance;    // instance ID -> file, local id
};
}
