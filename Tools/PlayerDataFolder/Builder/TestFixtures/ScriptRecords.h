#pragma once

// The script records of a built data folder, read back from their file with the engine's reader
// (the builder's engine start-up must have run).

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Serialize/SerializedFile.h"

#include <ostream>
#include <string>
#include <vector>

struct StoredScript
{
    int64_t identifier;
    std::string className, nameSpace, assembly;
    int executionOrder;

    bool operator==(const StoredScript& other) const
    {
        return identifier == other.identifier && className == other.className && nameSpace == other.nameSpace &&
               assembly == other.assembly && executionOrder == other.executionOrder;
    }
};

inline void PrintTo(const StoredScript& script, std::ostream* out)
{
    *out << script.identifier << " " << script.nameSpace << "." << script.className << " in " << script.assembly << " order "
         << script.executionOrder;
}

// Every script record of the file, in the order of their ids.
inline std::vector<StoredScript> ReadScriptRecords(SerializedFile& file)
{
    std::vector<StoredScript> scripts;
    for (const SerializedObjectEntry& entry : file.GetObjects())
    {
        if (entry.classID != MonoScript::GetClassIDStatic())
            continue;
        Object* object = Object::Produce(entry.classID, 0, kMemBaseObject, kObjectCreateDefault);
        object->Reset();
        const TypeTree* storedTree = nullptr;
        bool usedSafeRead = true;
        file.ReadObject(entry.localIdentifierInFile, 0, false, &storedTree, &usedSafeRead, *object);
        const MonoScript& script = static_cast<const MonoScript&>(*object);
        scripts.push_back({entry.localIdentifierInFile, script.GetScriptClassName().c_str(), script.GetNameSpace().c_str(),
                           script.GetAssemblyName().c_str(), script.GetExecutionOrder()});
        DestroySingleObject(object);
    }
    return scripts;
}
