/*
 * Reshapes the JSON of described scene objects, working on the values alone and producing no
 * engine object. The steps depend on each other: ClassIDsByID needs the whole object list, since a
 * component may be described after its game object; NameComponentClasses uses that map to fill in
 * class IDs; and ListsTransform sees only entries whose class ID is already there.
 */
#include "Tools/PlayerDataFolder/Builder/SceneObjectForms.h"

#include "Runtime/BaseClasses/BaseObject.h"

#include <cstdint>

namespace GameBuilder
{
JSONValue DescribedFields(const JSONValue& description, std::initializer_list<const char*> ownKeys)
{
    JSONValue fields = Value(JSONValue::kObject);
    fields.offset = description.offset;
    for (const auto& member : description.members)
    {
        bool own = false;
        for (const char* key : ownKeys)
            own = own || member.first == key;
        if (!own)
            fields.members.push_back(member);
    }
    return fields;
}

// The default goes in front of the described members without a look at whether the description
// gives the same key; if it does, both are present and the described one comes later. A class the
// engine does not know, with a negative ID, is left unchanged.
void AddSceneDefaults(const std::string& className, JSONValue& fields)
{
    const int classID = Object::StringToClassID(className.c_str());
    if (className == "GameObject")
        fields.members.insert(fields.members.begin(), std::make_pair(std::string("m_IsActive"), Boolean(true)));
    else if (classID >= 0 && Object::IsDerivedFromClassID(classID, Object::StringToClassID("Behaviour")))
        fields.members.insert(fields.members.begin(), std::make_pair(std::string("m_Enabled"), Boolean(true)));
}

std::unordered_map<int64_t, int> ClassIDsByID(const JSONValue& objects)
{
    std::unordered_map<int64_t, int> classIDs;
    for (const JSONValue& object : objects.elements)
    {
        const JSONValue* id = object.kind == JSONValue::kObject ? object.Find("id") : nullptr;
        const JSONValue* className = id != nullptr ? object.Find("class") : nullptr;
        // Malformed or incomplete objects are skipped without an error, as are unknown classes
        // below.
        if (className == nullptr || className->kind != JSONValue::kString || !id->isInteger)
            continue;
        const int classID = Object::StringToClassID(className->text.c_str());
        if (classID >= 0)
            classIDs.emplace(id->integer, classID);
    }
    return classIDs;
}

void NameComponentClasses(const std::unordered_map<int64_t, int>& classIDs, JSONValue& fields)
{
    for (auto& member : fields.members)
    {
        if (member.first != "m_Component" || member.second.kind != JSONValue::kArray)
            continue;
        for (JSONValue& entry : member.second.elements)
        {
            const JSONValue* component = entry.kind == JSONValue::kObject ? entry.Find("second") : nullptr;
            const JSONValue* fileID = component != nullptr && component->kind == JSONValue::kObject ? component->Find("fileID") : nullptr;
            // An entry that already names its class is kept as it is, and so is a reference with a
            // "file" member, whose id is not looked up among this scene's objects. If id 2 is a
            // Transform, class ID 4, then {"second": {"fileID": 2}} gains "first": 4.
            if (fileID == nullptr || !fileID->isInteger || entry.Find("first") != nullptr || component->Find("file") != nullptr)
                continue;
            const auto found = classIDs.find(fileID->integer);
            if (found != classIDs.end())
                entry.members.insert(entry.members.begin(), std::make_pair(std::string("first"), Integer(found->second)));
        }
    }
}

bool ListsTransform(const JSONValue& fields)
{
    const int transform = Object::StringToClassID("Transform");
    const JSONValue* components = fields.Find("m_Component");
    if (components == nullptr || components->kind != JSONValue::kArray)
        return false;
    for (const JSONValue& entry : components->elements)
    {
        const JSONValue* classID = entry.kind == JSONValue::kObject ? entry.Find("first") : nullptr;
        // The range is checked before the cast to int: 4294967300 could otherwise be cut down to 4
        // and pass for a Transform.
        if (classID != nullptr && classID->isInteger && classID->integer >= 0 && classID->integer <= INT32_MAX &&
            Object::IsDerivedFromClassID(int(classID->integer), transform))
            return true;
    }
    return false;
}
}
