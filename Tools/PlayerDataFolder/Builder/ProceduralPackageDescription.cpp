/*
 * Checks a parsed package description and turns it into the bytes of a package.
 * ProceduralPackageBytes handles the root and hands each prototype to ReadPrototype, which passes
 * its entries to ReadInput and ReadOutput with one shared set of UIDs. The helpers report through
 * Fail, and the first false travels straight back up, so the error describes the first fault met.
 * Nothing is serialized until the whole description has been accepted.
 */
#include "Tools/PlayerDataFolder/Builder/ProceduralPackageDescription.h"

#include "External/Substance/SubstancePackage.h"

#include <cstdint>
#include <set>

namespace GameBuilder
{
namespace
{
const char* const kPackageForm = "a procedural package is {\"prototypes\": [{\"name\": \"...\", \"inputs\": [{\"uid\": 1, \"type\": \"float\"}, ...], "
                                 "\"outputs\": [{\"uid\": 2, \"width\": 4, \"height\": 4}, ...]}, ...]}";

// The position in this table is the type number stored in the package: "float" is 0, "image" is 5.
// The order must therefore match the linker's constants, and the count the limit of 6 in
// ReadInput.
const char* const kInputTypes[] = {"float", "float2", "float3", "float4", "integer", "image"};

// Returns false so that a caller can set the error and leave in one statement.
bool Fail(const DescriptionFile& file, size_t offset, const std::string& message, std::string& error)
{
    error = ErrorAt(file, offset, message);
    return false;
}

// The member as an integer from low to high.
bool IntegerMember(const DescriptionFile& file, const JSONValue& object, const char* key, int64_t low, int64_t high, int64_t& value,
                   std::string& error)
{
    // A missing member is reported at the object that lacks it, a wrong one at its own value. The
    // kind and flags are tested before the number is compared, and value is left alone on failure.
    const JSONValue* member = object.Find(key);
    if (member == nullptr)
        return Fail(file, object.offset, std::string("\"") + key + "\" is missing (" + kPackageForm + ")", error);
    if (member->kind != JSONValue::kNumber || !member->isInteger || member->isUnsigned || member->integer < low || member->integer > high)
        return Fail(file, member->offset, std::string("\"") + key + "\" is an integer from " + std::to_string(low) + " to " + std::to_string(high), error);
    value = member->integer;
    return true;
}

// Gives a pointer into the description's own tree, or null with the error set. An empty list is
// accepted here; a caller that needs entries checks that itself.
const JSONValue* ArrayMember(const DescriptionFile& file, const JSONValue& object, const char* key, size_t most, std::string& error)
{
    const JSONValue* member = object.Find(key);
    if (member == nullptr || member->kind != JSONValue::kArray)
    {
        Fail(file, member != nullptr ? member->offset : object.offset, std::string("\"") + key + "\" is a list (" + kPackageForm + ")", error);
        return nullptr;
    }
    if (member->elements.size() > most)
    {
        Fail(file, member->offset, std::string("\"") + key + "\" holds at most " + std::to_string(most) + " entries", error);
        return nullptr;
    }
    return member;
}

bool UniqueUid(const DescriptionFile& file, const JSONValue& entry, int64_t uid, std::set<int64_t>& uids, std::string& error)
{
    if (!uids.insert(uid).second)
        return Fail(file, entry.offset, "UID " + std::to_string(uid) + " is given twice in its prototype", error);
    return true;
}

bool ReadInput(const DescriptionFile& file, const JSONValue& entry, SubstanceGraphInput& input, std::set<int64_t>& uids, std::string& error)
{
    int64_t uid = 0;
    if (entry.kind != JSONValue::kObject)
        return Fail(file, entry.offset, std::string("an input is an object (") + kPackageForm + ")", error);
    // The order matters: IntegerMember fills uid before UniqueUid looks it up, and an out-of-range
    // UID never enters the set.
    if (!KnownKeys(file, entry, {"uid", "type", "format"}, "an input", error) || !IntegerMember(file, entry, "uid", 1, UINT32_MAX, uid, error) ||
        !UniqueUid(file, entry, uid, uids, error))
        return false;
    int64_t format = 0;
    // IntegerMember treats a missing member as an error, so it is called only when the optional
    // "format" is there; otherwise the 0 above stands.
    if (entry.Find("format") != nullptr && !IntegerMember(file, entry, "format", 0, 255, format, error))
        return false;
    input.format = uint8_t(format);
    const JSONValue* type = entry.Find("type");
    input.uid = uint32_t(uid);
    // A missing type or one that isn't a string skips the loop, and an unknown one such as
    // "colour" runs through it; all three end at the same error below.
    for (uint32_t rank = 0; type != nullptr && type->kind == JSONValue::kString && rank < 6; ++rank)
        if (type->text == kInputTypes[rank])
        {
            input.type = rank;
            return true;
        }
    return Fail(file, type != nullptr ? type->offset : entry.offset,
                "an input's \"type\" is \"float\", \"float2\", \"float3\", \"float4\", \"integer\" or \"image\"", error);
}

bool ReadOutput(const DescriptionFile& file, const JSONValue& entry, SubstanceGraphOutput& output, std::set<int64_t>& uids, std::string& error)
{
    int64_t uid = 0, width = 0, height = 0;
    if (entry.kind != JSONValue::kObject)
        return Fail(file, entry.offset, std::string("an output is an object (") + kPackageForm + ")", error);
    if (!KnownKeys(file, entry, {"uid", "width", "height"}, "an output", error) || !IntegerMember(file, entry, "uid", 1, UINT32_MAX, uid, error) ||
        !UniqueUid(file, entry, uid, uids, error) || !IntegerMember(file, entry, "width", 1, kSubstanceGraphMaxSide, width, error) ||
        !IntegerMember(file, entry, "height", 1, kSubstanceGraphMaxSide, height, error))
        return false;
    output.uid = uint32_t(uid);
    // The range check has already limited both sides to kSubstanceGraphMaxSide, so narrowing to 16
    // bits loses nothing.
    output.width = uint16_t(width);
    output.height = uint16_t(height);
    return true;
}

bool ReadPrototype(const DescriptionFile& file, const JSONValue& entry, SubstancePackagePrototype& prototype, std::string& error)
{
    if (entry.kind != JSONValue::kObject)
        return Fail(file, entry.offset, std::string("a prototype is an object (") + kPackageForm + ")", error);
    if (!KnownKeys(file, entry, {"name", "inputs", "outputs"}, "a prototype", error))
        return false;
    const JSONValue* name = entry.Find("name");
    // The length is counted in bytes, so a name with multi-byte characters reaches the limit with
    // fewer characters.
    if (name == nullptr || name->kind != JSONValue::kString || name->text.empty() || name->text.size() > kSubstancePackageMaxNameLength)
        return Fail(file, name != nullptr ? name->offset : entry.offset,
                    "a prototype's \"name\" is a text of 1 to " + std::to_string(kSubstancePackageMaxNameLength) + " bytes", error);
    prototype.name = name->text;
    const JSONValue* inputs = ArrayMember(file, entry, "inputs", kSubstanceGraphMaxEntries, error);
    // Looked up only when the inputs were found, so that an error about them isn't overwritten by
    // one about the outputs.
    const JSONValue* outputs = inputs != nullptr ? ArrayMember(file, entry, "outputs", kSubstanceGraphMaxEntries, error) : nullptr;
    if (outputs == nullptr)
        return false;
    // New for each prototype, so two prototypes may use the same UID. Inputs are read first, which
    // is why a UID shared by an input and an output is reported at the output.
    std::set<int64_t> uids;
    // Sized beforehand so that each entry is filled in place, at the same index as in the
    // description.
    prototype.inputs.resize(inputs->elements.size());
    for (size_t i = 0; i < inputs->elements.size(); ++i)
        if (!ReadInput(file, inputs->elements[i], prototype.inputs[i], uids, error))
            return false;
    prototype.outputs.resize(outputs->elements.size());
    for (size_t i = 0; i < outputs->elements.size(); ++i)
        if (!ReadOutput(file, outputs->elements[i], prototype.outputs[i], uids, error))
            return false;
    return true;
}
}

bool ProceduralPackageBytes(const DescriptionFile& file, std::vector<uint8_t>& bytes, std::string& error)
{
    const JSONValue& root = file.root;
    if (root.kind != JSONValue::kObject)
        return Fail(file, root.offset, kPackageForm, error);
    if (!KnownKeys(file, root, {"prototypes"}, "a procedural package", error))
        return false;
    const JSONValue* prototypes = ArrayMember(file, root, "prototypes", kSubstancePackageMaxPrototypes, error);
    if (prototypes == nullptr)
        return false;
    if (prototypes->elements.empty())
        return Fail(file, prototypes->offset, "a procedural package holds at least one prototype", error);
    SubstancePackage package;
    package.prototypes.resize(prototypes->elements.size());
    for (size_t i = 0; i < prototypes->elements.size(); ++i)
        if (!ReadPrototype(file, prototypes->elements[i], package.prototypes[i], error))
            return false;
    // The only write to bytes: after any failure the caller's vector is as it was.
    bytes = WriteSubstancePackage(package);
    return true;
}
}
