/*
 * Makes engine objects from parsed descriptions and turns each file of them into a layout for the
 * serialized file writer. AddFile and AddObject come first: they produce the objects and record
 * where each one lives, so that references resolve in both directions. Build then takes the files
 * not yet built and, object by object, lays the description over the defaults, reads the result
 * into the object and stores its bytes and type. Meanwhile a References instance serves as the
 * engine's resolver and collects the names of other files in BuiltFile::externals. Rewrite
 * refreshes the bytes of an object already built.
 */
#include "Tools/PlayerDataFolder/Builder/SceneObjects.h"

#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/SerializedReference.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/PlayerDataFolder/Builder/AvatarData.h"
#include "Tools/PlayerDataFolder/Builder/ClipMuscleData.h"
#include "Tools/PlayerDataFolder/Builder/TypeTreeValues.h"

#include <algorithm>

namespace GameBuilder
{
namespace
{
// The type trees, the writes and the reads all take these same flags, so bytes the engine writes
// can be decoded along a tree, and bytes encoded along a tree can be read into an object.
const TransferInstructionFlags kFileTransfer = kNeedsInstanceIDRemapping;

// Keeps the first error the engine logs while an object is read or awakened: the engine's own
// checks of what was read (a mesh index past its vertices, say) refuse data the description
// gave, and the builder reports that as a mistake at the object's place.
class EngineErrorWatch
{
public:
    EngineErrorWatch()
    {
        // Set before registering, and cleared after unregistering in the destructor, so Receive
        // finds its watch as long as it is registered. There is one slot, so watches must not
        // overlap: a second one would take over the messages, and its destructor would leave the
        // first with none. The watch in FillObject is gone before BuildObject makes its own.
        s_Current = this;
        GlobalCallbacks::Get().logMessage.Register(Receive);
    }
    ~EngineErrorWatch()
    {
        GlobalCallbacks::Get().logMessage.Unregister(Receive);
        s_Current = nullptr;
    }
    EngineErrorWatch(const EngineErrorWatch&) = delete;
    EngineErrorWatch& operator=(const EngineErrorWatch&) = delete;

    bool Failed() const { return !m_FirstError.empty(); }
    const std::string& FirstError() const { return m_FirstError; }

private:
    static void Receive(const TolvaStr& message, const TolvaStr&, LogType type, bool)
    {
        const bool isError = type == LogType_Error || type == LogType_Assert || type == LogType_Exception;
        if (s_Current != nullptr && isError && s_Current->m_FirstError.empty())
            s_Current->m_FirstError.assign(message.c_str());
    }

    std::string m_FirstError;
    static inline EngineErrorWatch* s_Current = nullptr;
};

// Puts the class name before the engine's message and cuts newlines and spaces off its end: "Bad
// index \n" for a Mesh gives "class Mesh: Bad index". An object of the builder's own has no
// description to point at, so the file's name stands in for the place.
std::string RefusedObjectError(const BuiltFile& file, const BuiltObject& built, const std::string& message)
{
    std::string text = std::string("class ") + Object::ClassIDToString(built.classID) + ": " + message;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return built.source != nullptr ? ErrorAt(*built.source, built.offset, text) : file.name + ": " + text;
}

// std::equal gets both ends, so trees of different lengths compare as different. Each field that
// ConvertTree fills is compared, because objects whose trees pass as equal share one stored type.
bool SameTree(const std::vector<SerializedFileWriter::TreeNode>& a, const std::vector<SerializedFileWriter::TreeNode>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SerializedFileWriter::TreeNode& x, const SerializedFileWriter::TreeNode& y) {
        return x.type == y.type && x.name == y.name && x.byteSize == y.byteSize && x.index == y.index && x.isArray == y.isArray &&
               x.version == y.version && x.metaFlag == y.metaFlag && x.level == y.level;
    });
}

// Appends the nodes in the tree's own order, each with its level, since order and level together
// give the nesting. Type and name are resolved to text through the tree that owns the node, so the
// result no longer depends on that tree.
void ConvertTree(const TypeTree& tree, std::vector<SerializedFileWriter::TreeNode>& nodes)
{
    for (size_t i = 0; i < tree.NodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.GetNode(i);
        SerializedFileWriter::TreeNode converted;
        converted.type = tree.GetString(node.m_Type);
        converted.name = tree.GetString(node.m_Name);
        converted.byteSize = node.m_ByteSize;
        converted.index = node.m_Index;
        converted.isArray = node.m_IsArray;
        converted.version = node.m_Version;
        converted.metaFlag = node.m_MetaFlag;
        converted.level = node.m_Level;
        nodes.push_back(converted);
    }
}
}

// The references of the file being built, both as the description writes them and as the
// engine's transfers store them.
class SceneObjects::References : public ReferenceCodec, public SerializedReferenceResolver
{
public:
    // The engine's transfers reach this instance through one global resolver, so just one may be
    // alive at a time, and it has to outlive the reads and writes that need it.
    References(SceneObjects& objects, BuiltFile& file, const DescriptionFile* source)
        : m_Objects(objects), m_File(file), m_Source(source) { SetSerializedReferenceResolver(this); }
    ~References() override { SetSerializedReferenceResolver(nullptr); }

    // Turns a described reference such as {"file": "Main", "fileID": 7} into the pair the file
    // stores. A missing or zero fileID is a null reference and gives 0 and 0 without a look at the
    // file name. Without a file name the reference stays within the file being built.
    bool Encode(const JSONValue& reference, const char* pointerType, int32_t& fileIndex, int64_t& localIdentifier,
                std::string& error) override
    {
        const JSONValue* fileID = reference.Find("fileID");
        const JSONValue* fileName = reference.Find("file");
        fileIndex = 0;
        localIdentifier = fileID != nullptr ? fileID->integer : 0;
        if (localIdentifier == 0)
            return true;
        BuiltFile* target = &m_File;
        if (fileName != nullptr)
        {
            target = m_Objects.FindFile(fileName->text);
            if (target == nullptr)
            {
                error = Error(reference.offset, "there is no file \"" + fileName->text + "\" in this game");
                return false;
            }
        }
        const BuiltObject* object = FindObject(*target, localIdentifier);
        if (object == nullptr)
        {
            error = Error(reference.offset, "reference to a missing object: no object with id " + std::to_string(localIdentifier) +
                                                (target != &m_File ? " in \"" + target->sceneName + "\"" : std::string()));
            return false;
        }
        // A derived class passes, so a PPtr<Component> field takes a Transform. For a type the
        // engine does not know, wanted is negative and an object of any class is accepted.
        const int wanted = PointedClassID(pointerType);
        if (wanted >= 0 && !Object::IsDerivedFromClassID(object->classID, wanted))
        {
            error = Error(reference.offset, std::string("reference to a ") + Object::ClassIDToString(object->classID) + " where a " +
                                                Object::ClassIDToString(wanted) + " is wanted");
            return false;
        }
        // This comes after the checks because IndexOfFile may add the target to externals, and a
        // refused reference should leave no entry there.
        fileIndex = IndexOfFile(*target);
        localIdentifier = StoredIdentifier(*target, *object);
        return true;
    }

    // The class a reference field's type names ("PPtr<Shader>"), or -1 when it names none the
    // engine knows (a script's type).
    static int PointedClassID(const char* pointerType)
    {
        const std::string type = pointerType != nullptr ? pointerType : "";
        if (type.size() < 6 || type.compare(0, 5, "PPtr<") != 0 || type.back() != '>')
            return -1;
        // For "PPtr<Shader>", 12 characters long, this is substr(5, 6), which leaves "Shader".
        return Object::StringToClassID(type.substr(5, type.size() - 6).c_str());
    }

    // The reverse of Encode: gives a stored reference the form a description has. The file is
    // named as externals has it, by its name in the data folder, which FindFile accepts when no
    // scene has that name. An id with no object behind it is kept as it was stored.
    JSONValue Decode(int32_t fileIndex, int64_t localIdentifier) override
    {
        JSONValue reference;
        reference.kind = JSONValue::kObject;
        const BuiltFile* target = fileIndex == 0 ? &m_File : nullptr;
        if (fileIndex > 0 && size_t(fileIndex) <= m_File.externals.size())
        {
            target = m_Objects.FindFileByName(m_File.externals[size_t(fileIndex) - 1]);
            JSONValue name;
            name.kind = JSONValue::kString;
            name.text = m_File.externals[size_t(fileIndex) - 1];
            reference.members.emplace_back("file", name);
        }
        if (const BuiltObject* object = target != nullptr ? FindStoredObject(*target, localIdentifier) : nullptr)
            localIdentifier = object->localIdentifier;
        JSONValue id;
        id.kind = JSONValue::kNumber;
        id.isInteger = true;
        id.integer = localIdentifier;
        id.number = double(localIdentifier);
        reference.members.emplace_back("fileID", id);
        return reference;
    }

    // An instance that AddObject did not record gets a default-made identifier. As in Encode, a
    // target in another file joins externals, so merely writing an object can lengthen that list.
    LocalSerializedObjectIdentifier InstanceIDToLocalSerializedObjectIdentifier(int32_t instanceID) override
    {
        LocalSerializedObjectIdentifier stored;
        const auto place = m_Objects.m_PlaceOfInstance.find(instanceID);
        if (place == m_Objects.m_PlaceOfInstance.end())
            return stored;
        stored.localSerializedFileIndex = IndexOfFile(*place->second.first);
        stored.localIdentifierInFile = StoredIdentifier(*place->second.first, *FindObject(*place->second.first, place->second.second));
        return stored;
    }

    // Gives 0 in place of an instance ID when the index lies past externals, the file is unknown
    // or the id has no object.
    int32_t LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier) override
    {
        BuiltFile* target = &m_File;
        if (identifier.localSerializedFileIndex > 0)
        {
            if (size_t(identifier.localSerializedFileIndex) > m_File.externals.size())
                return 0;
            target = m_Objects.FindFileByName(m_File.externals[size_t(identifier.localSerializedFileIndex) - 1]);
        }
        const BuiltObject* object = target != nullptr ? FindStoredObject(*target, identifier.localIdentifierInFile) : nullptr;
        return object != nullptr ? object->object->GetInstanceID() : 0;
    }

    // A file that renumbers stores its objects as 1, 2, ... in the order of their ids.
    static int64_t StoredIdentifier(const BuiltFile& file, const BuiltObject& object)
    {
        // The number is the object's position in the vector, so object must be an element of
        // file.objects and not a copy. With ids 10, 25 and 40, object 25 is stored as 2. Adding a
        // smaller id later would shift the numbers, so a renumbered file needs all its objects
        // before any reference to them is stored.
        return file.renumbered ? int64_t(&object - file.objects.data()) + 1 : object.localIdentifier;
    }
    // The object of that id in the description, or null.
    static const BuiltObject* FindObject(const BuiltFile& file, int64_t localIdentifier)
    {
        // A binary search, which relies on the ascending order that AddObject keeps.
        const auto found = std::lower_bound(file.objects.begin(), file.objects.end(), localIdentifier,
                                            [](const BuiltObject& object, int64_t id) { return object.localIdentifier < id; });
        return found != file.objects.end() && found->localIdentifier == localIdentifier ? &*found : nullptr;
    }

private:
    std::string Error(size_t offset, const std::string& message) const
    {
        return m_Source != nullptr ? ErrorAt(*m_Source, offset, message) : m_File.name + ": " + message;
    }
    // The inverse of StoredIdentifier: in a renumbered file of three objects, 1 to 3 give an
    // object, while 0 and 4 give null.
    static const BuiltObject* FindStoredObject(const BuiltFile& file, int64_t stored)
    {
        if (!file.renumbered)
            return FindObject(file, stored);
        return stored >= 1 && size_t(stored) <= file.objects.size() ? &file.objects[size_t(stored) - 1] : nullptr;
    }
    // 0 is the file itself; other files count from 1 in the order they were first referred to.
    // With externals "a" and "b", file "b" gives 2, and a new file "c" is appended and gives 3.
    // Entries must not be reordered or removed, since bytes already written hold these numbers.
    int32_t IndexOfFile(const BuiltFile& target)
    {
        if (&target == &m_File)
            return 0;
        const auto found = std::find(m_File.externals.begin(), m_File.externals.end(), target.name);
        if (found != m_File.externals.end())
            return int32_t(found - m_File.externals.begin()) + 1;
        m_File.externals.push_back(target.name);
        return int32_t(m_File.externals.size());
    }

    SceneObjects& m_Objects;
    BuiltFile& m_File;
    const DescriptionFile* m_Source;
};

SceneObjects::SceneObjects() {}

SceneObjects::~SceneObjects()
{
    for (auto& file : m_Files)
    {
        // BuiltObject holds a raw pointer and does not free it, so the objects end here, those of
        // external files included.
        for (BuiltObject& object : file->objects)
            DestroySingleObject(object.object);
    }
}

BuiltFile& SceneObjects::AddFile(const std::string& name, const std::string& sceneName, bool renumbered)
{
    // Each file is held by pointer, so the returned reference and the file pointers in
    // m_PlaceOfInstance stay valid when m_Files grows.
    m_Files.push_back(std::make_unique<BuiltFile>());
    m_Files.back()->name = name;
    m_Files.back()->sceneName = sceneName;
    m_Files.back()->renumbered = renumbered;
    return *m_Files.back();
}

BuiltFile* SceneObjects::FindFile(const std::string& sceneName)
{
    for (auto& file : m_Files)
    {
        // An empty scene name marks a file without a scene and must not match, or a lookup of ""
        // would return the first such file.
        if (!file->sceneName.empty() && file->sceneName == sceneName)
            return file.get();
    }
    return FindFileByName(sceneName);
}

BuiltFile* SceneObjects::FindFileByName(const std::string& name)
{
    for (auto& file : m_Files)
    {
        if (file->name == name)
            return file.get();
    }
    return nullptr;
}

BuiltObject* SceneObjects::AddObject(BuiltFile& file, const std::string& className, int64_t localIdentifier, JSONValue fields,
                                     const DescriptionFile* source, size_t offset, std::string& error)
{
    auto fail = [&](const std::string& message) -> BuiltObject* {
        error = source != nullptr ? ErrorAt(*source, offset, message) : file.name + ": " + message;
        return nullptr;
    };
    // The checks on class and id come before Produce, so a refused entry leaves no object behind
    // to destroy.
    const int classID = Object::StringToClassID(className.c_str());
    if (classID < 0)
        return fail("unknown class \"" + className + "\"");
    const Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
    if (rtti == nullptr || rtti->isAbstract)
        return fail("class " + className + " is abstract: no object of it can be made");
    // Encode takes 0 as the null reference, so no reference could ever reach an object with that
    // id.
    if (localIdentifier == 0)
        return fail("an object's id cannot be 0");
    // One search serves both the duplicate check and the insertion: with ids 10 and 40 present, 25
    // goes in before 40. The position stays valid because file.objects is not touched until the
    // insert.
    const auto place = std::lower_bound(file.objects.begin(), file.objects.end(), localIdentifier,
                                        [](const BuiltObject& object, int64_t id) { return object.localIdentifier < id; });
    if (place != file.objects.end() && place->localIdentifier == localIdentifier)
        return fail("two objects have the id " + std::to_string(localIdentifier));
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kObjectCreateDefault);
    if (object == nullptr)
        return fail("class " + className + " cannot be made");
    // Gives the fields the defaults that FillObject later writes out and lays the description
    // over.
    object->Reset();
    BuiltObject built;
    built.localIdentifier = localIdentifier;
    built.classID = classID;
    built.object = object;
    built.fields = std::move(fields);
    built.source = source;
    built.offset = offset;
    // Records the id and not the object's address, because the insert below can move the file's
    // other BuiltObjects.
    m_PlaceOfInstance[object->GetInstanceID()] = {&file, localIdentifier};
    return &*file.objects.insert(place, std::move(built));
}

// For an object with a layout of its own the result is own itself, so own must live as long as the
// result is used. Otherwise the tree is built from the first object of the class that comes along,
// and later objects of the class share it.
const TypeTree& SceneObjects::TreeOf(Object& object, int classID, TypeTree& own)
{
    const size_t size = size_t(Object::ClassIDToRTTI(classID)->size);
    if (object.GetNeedsPerObjectTypeTree())
    {
        BuildTypeTreeForObject(object, own, kFileTransfer, size);
        return own;
    }
    std::unique_ptr<TypeTree>& cached = m_ClassTrees[classID];
    if (cached == nullptr)
    {
        cached = std::make_unique<TypeTree>();
        BuildTypeTreeForObject(object, *cached, kFileTransfer, size);
    }
    return *cached;
}

// The object's current fields are written and decoded into value, the description is laid over
// value, and the result is encoded and read back into the object. Fields the description leaves
// out thus keep their defaults. The merged fields stay in value, which BuildObject needs for
// shaders.
bool SceneObjects::FillObject(BuiltFile& file, BuiltObject& built, const TypeTree& tree, ReferenceCodec& references, JSONValue& value,
                              std::string& error)
{
    Object& object = *built.object;
    const char* className = Object::ClassIDToString(built.classID);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(object, bytes, kFileTransfer);
    const uint8_t* cursor = bytes.data();
    if (!DecodeValue(tree.Root(), bytes.data(), cursor, bytes.data() + bytes.size(), references, value))
    {
        error = file.name + ": the stored fields of class " + className + " do not follow its type tree";
        return false;
    }
    // OverlayValue takes a reference, so the builder's own objects, whose source is null, pass
    // this empty description.
    static const DescriptionFile kNoSource;
    if (!OverlayValue(tree.Root(), value, built.fields, std::string("class ") + className, built.source != nullptr ? *built.source : kNoSource,
                      error))
        return false;
    std::vector<uint8_t> described;
    if (!EncodeValue(tree.Root(), value, described, references, error))
        return false;
    bytes.assign(described.data(), described.data() + described.size());
    // Starts after the write above, so it is the reading of the merged fields that is judged.
    EngineErrorWatch watch;
    ReadObjectFromBytes(object, bytes, kFileTransfer);
    if (watch.Failed())
    {
        error = RefusedObjectError(file, built, watch.FirstError());
        return false;
    }
    // These steps need the fields just read, and they run before BuildObject writes the object, so
    // what they set in it is stored too.
    if (AnimationClip* clip = dynamic_cast<AnimationClip*>(&object))
        BuildClipMuscleData(*clip);
    if (Avatar* avatar = dynamic_cast<Avatar*>(&object))
        BuildAvatarData(*avatar);
    return true;
}

// Null when the object names no script class, when the file said to hold the script is unknown, or
// when that file has no object with the script's id.
const BuiltObject* SceneObjects::ScriptOf(BuiltFile& file, const BuiltObject& built)
{
    if (built.scriptClass.empty())
        return nullptr;
    const BuiltFile* scripts = built.scriptFile.empty() ? &file : FindFileByName(built.scriptFile);
    return scripts != nullptr ? References::FindObject(*scripts, built.scriptIdentifier) : nullptr;
}

bool SceneObjects::AttachScript(BuiltFile& file, BuiltObject& built, std::string& error)
{
    const BuiltObject* script = ScriptOf(file, built);
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(*built.object);
    if (script != nullptr)
        behaviour.SetScript(PPtr<MonoScript>(static_cast<MonoScript*>(script->object)));
    // A missing instance covers two cases: ScriptOf found no script, so none was set, or a script
    // was set and no instance of its class came of it.
    if (behaviour.GetInstance() == nullptr)
    {
        error = ErrorAt(*built.source, built.scriptOffset, "no script class \"" + built.scriptClass + "\" in the game's scripts");
        return false;
    }
    return true;
}

bool SceneObjects::BuildObject(BuiltFile& file, BuiltObject& built, SerializedFileWriter::File& output, std::string& error)
{
    Object& object = *built.object;
    // The references resolve through the file's table while the object is read and written.
    References references(*this, file, built.source);
    TypeTree own;
    JSONValue value;
    if (!FillObject(file, built, TreeOf(object, built.classID, own), references, value, error))
        return false;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // Written from the object and not taken from value, so that the bytes include what the clip
    // and avatar steps added after the read.
    WriteObjectToBytes(object, bytes, kFileTransfer);
    // A shader reads its stored sub-programs and never writes them back: its described fields
    // are what the file stores.
    if (dynamic_cast<Shader*>(&object) != nullptr)
    {
        std::vector<uint8_t> described;
        if (!EncodeValue(TreeOf(object, built.classID, own).Root(), value, described, references, error))
            return false;
        bytes.assign(described.data(), described.data() + described.size());
    }
    if (built.awaken)
    {
        EngineErrorWatch watch;
        // The bytes were taken above, so whatever awakening changes in the object is not among
        // them; Rewrite can store it afterwards.
        object.AwakeFromLoad(kDefaultAwakeFromLoad);
        if (watch.Failed())
        {
            error = RefusedObjectError(file, built, watch.FirstError());
            return false;
        }
    }
    const TypeTree& tree = TreeOf(object, built.classID, own);   // the object's own is still in own
    SerializedFileWriter::Object stored;
    stored.localIdentifierInFile = References::StoredIdentifier(file, built);
    stored.classID = int16_t(built.classID);
    stored.data.assign(bytes.begin(), bytes.end());
    // A script component's script is listed in the file's script table, so that the player makes
    // the component with its script's class before the component itself is read.
    if (const BuiltObject* script = ScriptOf(file, built))
    {
        const LocalSerializedObjectIdentifier place = references.InstanceIDToLocalSerializedObjectIdentifier(script->object->GetInstanceID());
        const auto listed = std::find_if(output.scriptReferences.begin(), output.scriptReferences.end(),
                                         [&](const SerializedFileWriter::ScriptReference& entry) {
                                             return entry.fileIndex == place.localSerializedFileIndex &&
                                                    entry.localIdentifierInFile == place.localIdentifierInFile;
                                         });
        // For a script not yet listed, listed is the end, and the distance is the index the entry
        // gets when it is pushed below: with two scripts listed, a third gets 2. The index must
        // therefore be taken before the push, which can also invalidate listed.
        stored.scriptTypeIndex = int16_t(listed - output.scriptReferences.begin());
        if (listed == output.scriptReferences.end())
            output.scriptReferences.push_back(SerializedFileWriter::ScriptReference{place.localSerializedFileIndex, place.localIdentifierInFile});
    }

    SerializedFileWriter::Type type;
    type.typeID = built.classID;
    ConvertTree(tree, type.tree);
    if (object.GetNeedsPerObjectTypeTree())
    {
        // An object with a layout of its own (a script component: its script's) has a type of its
        // own, by a negative ID, shared with the objects of the same layout.
        const auto same = std::find_if(output.types.begin(), output.types.end(), [&](const SerializedFileWriter::Type& entry) {
            return entry.typeID < 0 && SameTree(entry.tree, type.tree);
        });
        // A new layout takes the next free negative number: the first gets -1, and with two
        // already listed the third gets -3. The numbers hold within one file, since they are
        // counted in its output.types.
        type.typeID = same != output.types.end() ? same->typeID : -1 - int32_t(std::count_if(output.types.begin(), output.types.end(),
                                                                   [](const SerializedFileWriter::Type& entry) { return entry.typeID < 0; }));
    }
    stored.typeID = type.typeID;
    output.objects.push_back(std::move(stored));
    // A type is listed once per file, under its class ID or its negative ID; later objects of that
    // type only refer to it.
    const bool known = std::any_of(output.types.begin(), output.types.end(),
                                   [&](const SerializedFileWriter::Type& entry) { return entry.typeID == type.typeID; });
    if (!known)
        output.types.push_back(std::move(type));
    return true;
}

bool SceneObjects::Rewrite(BuiltFile& file, BuiltObject& built, SerializedFileWriter::File& output, std::string& error)
{
    // Needs a layout that Build has already filled. The entry is found by its stored id and its
    // bytes are replaced, while its type, tree and script index stay as they were.
    const int64_t stored = References::StoredIdentifier(file, built);
    const auto entry = std::find_if(output.objects.begin(), output.objects.end(),
                                    [stored](const SerializedFileWriter::Object& object) { return object.localIdentifierInFile == stored; });
    if (entry == output.objects.end())
    {
        error = file.name + ": class " + Object::ClassIDToString(built.classID) + " was not built";
        return false;
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        References references(*this, file, built.source);
        WriteObjectToBytes(*built.object, bytes, kFileTransfer);
    }
    entry->data.assign(bytes.begin(), bytes.end());
    // References to files the object did not refer to before join the file's list.
    for (size_t i = output.externals.size(); i < file.externals.size(); ++i)
    {
        SerializedFileWriter::External external;
        external.path = file.externals[i];
        output.externals.push_back(external);
    }
    return true;
}

bool SceneObjects::Build(std::vector<SerializedFileWriter::File>& files, std::string& error)
{
    // m_BuiltFiles keeps its value between calls, so a later call goes on with the files added
    // since. When the caller passes the same vector each time, files[i] is the layout of
    // m_Files[i].
    for (; m_BuiltFiles < m_Files.size(); ++m_BuiltFiles)
    {
        BuiltFile* file = m_Files[m_BuiltFiles].get();
        files.emplace_back();
        if (file->external)
            continue;                       // its empty layout keeps files in step with the files added
        SerializedFileWriter::File& output = files.back();
        output.storeTypeTrees = true;
        // Every script component takes its script first: the script's fields join its layout, and
        // a script field can refer to any of them.
        for (BuiltObject& object : file->objects)
        {
            if (object.awaken && !BuildObject(*file, object, output, error))
                return false;
        }
        for (BuiltObject& object : file->objects)
        {
            if (!object.scriptClass.empty() && !AttachScript(*file, object, error))
                return false;
        }
        for (BuiltObject& object : file->objects)
        {
            if (!object.awaken && !BuildObject(*file, object, output, error))
                return false;
        }
        // Awakened objects were built ahead of the others, so the entries can be out of order:
        // with ids 1, 2 and 3, of which 3 is awakened, they stand as 3, 1, 2.
        std::sort(output.objects.begin(), output.objects.end(), [](const SerializedFileWriter::Object& a, const SerializedFileWriter::Object& b) {
            return a.localIdentifierInFile < b.localIdentifierInFile;
        });
        // Copied after the last object is built, since building any of them can add to
        // file->externals.
        for (const std::string& external : file->externals)
        {
            SerializedFileWriter::External stored;
            stored.path = external;
            output.externals.push_back(stored);
        }
    }
    return true;
}
}
