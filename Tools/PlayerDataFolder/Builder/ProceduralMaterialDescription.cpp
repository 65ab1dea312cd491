/*
 * Turns a parsed description of a material and its outputs into field objects ready to be written,
 * adding the links between them. CopyFields carries over the given members and refuses those the
 * builder sets; ProceduralMaterialFields checks the form, then numbers the outputs by their order
 * after the material. The first fault ends the work with its place in the error text.
 */
#include "Tools/PlayerDataFolder/Builder/ProceduralMaterialDescription.h"

namespace GameBuilder
{
namespace
{
const char* const kProceduralForm = "a procedural material is {\"material\": {...}, \"outputs\": [{\"m_Name\": \"...\", ...}, ...]}";

// Copies the members of given into fields; false at a member that the builder writes itself.
bool CopyFields(const DescriptionFile& file, const JSONValue& given, const char* link, JSONValue& fields, std::string& error)
{
    for (const auto& member : given.members)
    {
        // The name is refused only where fields already has one. The material's object arrives
        // with its name, while an output's starts empty and so takes its own "m_Name".
        if (member.first == link || (member.first == "m_Name" && fields.Find("m_Name") != nullptr))
        {
            error = ErrorAt(file, member.second.keyOffset, "\"" + member.first + "\" is given by the builder (" + kProceduralForm + ")");
            return false;
        }
        fields.members.push_back(member);
    }
    return true;
}
}

// After a false return materialFields and outputs may be partly filled, so the caller can't use
// them.
bool ProceduralMaterialFields(const DescriptionFile& file, int64_t materialIdentifier, JSONValue& materialFields,
                              std::vector<JSONValue>& outputs, std::string& error)
{
    const JSONValue& root = file.root;
    const JSONValue* material = root.kind == JSONValue::kObject ? root.Find("material") : nullptr;
    const JSONValue* given = root.kind == JSONValue::kObject ? root.Find("outputs") : nullptr;
    if (material == nullptr || material->kind != JSONValue::kObject || given == nullptr || given->kind != JSONValue::kArray)
    {
        error = ErrorAt(file, root.offset, kProceduralForm);
        return false;
    }
    if (!KnownKeys(file, root, {"material", "outputs"}, "a procedural material", error) ||
        !CopyFields(file, *material, "m_Textures", materialFields, error))
        return false;
    JSONValue textures = Value(JSONValue::kArray);
    outputs.clear();
    for (const JSONValue& output : given->elements)
    {
        const JSONValue* name = output.kind == JSONValue::kObject ? output.Find("m_Name") : nullptr;
        if (name == nullptr || name->kind != JSONValue::kString)
        {
            error = ErrorAt(file, output.offset, "an output is an object with its \"m_Name\" (" + std::string(kProceduralForm) + ")");
            return false;
        }
        JSONValue fields = Value(JSONValue::kObject);
        if (!CopyFields(file, output, "m_SubstanceMaterial", fields, error))
            return false;
        fields.members.emplace_back("m_SubstanceMaterial", LocalReference(materialIdentifier));
        outputs.push_back(std::move(fields));
        // The size is read after the push, so with the material at 2 the first output is at 3 and
        // the second at 4.
        textures.elements.push_back(LocalReference(materialIdentifier + int64_t(outputs.size())));
    }
    materialFields.members.emplace_back("m_Textures", textures);
    return true;
}
}
