/*
 * Checks a variant collection description and rebuilds it in the shape of the stored fields.
 * VariantCollectionFields walks the shader entries, and VariantOf turns each variant into an
 * object with the help of PassTypeOf and KeywordsOf. The first problem ends the walk with an error
 * at its place in the file. The result is collected apart and added to the caller's fields at the
 * very end, so a failed call leaves them unchanged.
 */
#include "Tools/PlayerDataFolder/Builder/VariantCollectionDescription.h"

#include "Runtime/Shaders/ShaderTags.h"

#include <set>

namespace GameBuilder
{
namespace
{
const char* const kCollectionForm = "a variant collection is {\"shaders\": [{\"shader\": <reference>, \"variants\": [...]}, ...]}";

// given is null when the variant (at offset) has none.
bool PassTypeOf(const DescriptionFile& file, const JSONValue* given, size_t offset, int64_t& passType, std::string& error)
{
    // The range is tested on integer, which represents the number just when isInteger is set and
    // isUnsigned is clear, so both flags are looked at first.
    if (given != nullptr && given->kind == JSONValue::kNumber && given->isInteger && !given->isUnsigned && given->integer >= 0 &&
        given->integer < kLightModeCount)
    {
        passType = given->integer;
        return true;
    }
    if (given != nullptr && given->kind == JSONValue::kString && FindShaderLightMode(given->text.c_str()) >= 0)
    {
        passType = FindShaderLightMode(given->text.c_str());
        return true;
    }
    // A missing pass type ends up here too, since there is no default; the error then points at
    // the variant.
    error = ErrorAt(file, given != nullptr ? given->offset : offset,
                    "\"passType\" is a pass type from 0 to 11 or its light-mode name (\"ForwardBase\")");
    return false;
}

// The keyword names as the stored text: the names, space-separated.
bool KeywordsOf(const DescriptionFile& file, const JSONValue* given, std::string& keywords, std::string& error)
{
    // Leaving the key out gives the same empty text as an empty array.
    if (given == nullptr)
        return true;
    if (given->kind != JSONValue::kArray)
    {
        error = ErrorAt(file, given->offset, "\"keywords\" is an array of keyword names");
        return false;
    }
    for (const JSONValue& name : given->elements)
    {
        // The names are joined with spaces, so one that contained a space would read back as two
        // keywords, and an empty one would leave a stray separator.
        if (name.kind != JSONValue::kString || name.text.empty() || name.text.find_first_of(" \t\r\n") != std::string::npos)
        {
            error = ErrorAt(file, name.offset, "a keyword is one name, without spaces");
            return false;
        }
        // Names keep the order of the description, and repeats are kept: ["A", "B"] becomes "A B".
        // The text is appended to, so the caller must pass it in empty.
        keywords += (keywords.empty() ? "" : " ") + name.text;
    }
    return true;
}

bool VariantOf(const DescriptionFile& file, const JSONValue& given, JSONValue& variant, std::string& error)
{
    if (given.kind != JSONValue::kObject)
    {
        error = ErrorAt(file, given.offset, "a variant is {\"passType\": <pass>, \"keywords\": [...]}");
        return false;
    }
    if (!KnownKeys(file, given, {"passType", "keywords"}, "a variant", error))
        return false;
    int64_t passType = 0;
    std::string keywords;
    if (!PassTypeOf(file, given.Find("passType"), given.offset, passType, error) ||
        !KeywordsOf(file, given.Find("keywords"), keywords, error))
        return false;
    JSONValue text = Value(JSONValue::kString);
    text.text = keywords;
    JSONValue number = Value(JSONValue::kNumber);
    // integer and number are both filled because readers of a value choose between them by the
    // field's type, as the encoder of type tree values does.
    number.isInteger = true;
    number.integer = passType;
    number.number = double(passType);
    variant = Value(JSONValue::kObject);
    variant.members.emplace_back("keywords", std::move(text));
    variant.members.emplace_back("passType", std::move(number));
    return true;
}
}

bool VariantCollectionFields(const DescriptionFile& file, JSONValue& fields, std::string& error)
{
    const JSONValue& root = file.root;
    const JSONValue* shaders = root.Find("shaders");
    if (root.kind != JSONValue::kObject || shaders == nullptr || shaders->kind != JSONValue::kArray)
    {
        error = ErrorAt(file, shaders != nullptr ? shaders->offset : root.offset, kCollectionForm);
        return false;
    }
    if (!KnownKeys(file, root, {"shaders"}, "a variant collection", error))
        return false;
    JSONValue entries = Value(JSONValue::kArray);
    std::set<std::string> listed;
    for (const JSONValue& entry : shaders->elements)
    {
        const JSONValue* shader = entry.kind == JSONValue::kObject ? entry.Find("shader") : nullptr;
        const JSONValue* variants = entry.kind == JSONValue::kObject ? entry.Find("variants") : nullptr;
        if (shader == nullptr || shader->kind != JSONValue::kObject || variants == nullptr || variants->kind != JSONValue::kArray)
        {
            error = ErrorAt(file, entry.offset, "a shader's entry is {\"shader\": <reference>, \"variants\": [...]}");
            return false;
        }
        if (!KnownKeys(file, entry, {"shader", "variants"}, "a shader's entry", error))
            return false;
        // Shaders are compared by the JSON text of their references, not by the asset behind them.
        // insert reports false in second when the text is already in the set.
        if (!listed.insert(WriteJSON(*shader)).second)
        {
            error = ErrorAt(file, shader->offset, "the shader is listed twice");
            return false;
        }
        JSONValue variantValues = Value(JSONValue::kArray);
        for (const JSONValue& given : variants->elements)
        {
            JSONValue variant;
            if (!VariantOf(file, given, variant, error))
                return false;
            variantValues.elements.push_back(std::move(variant));
        }
        // Each entry takes the form of a map element: the shader reference is the key under
        // "first", and the variants sit one level deeper, in an object under "second".
        JSONValue info = Value(JSONValue::kObject);
        info.members.emplace_back("variants", std::move(variantValues));
        JSONValue pair = Value(JSONValue::kObject);
        // The reference is copied as written; resolving it is left to later steps.
        pair.members.emplace_back("first", *shader);
        pair.members.emplace_back("second", std::move(info));
        entries.elements.push_back(std::move(pair));
    }
    // Reached once every entry has passed. An empty "shaders" array is accepted and gives an empty
    // "m_Shaders".
    fields.members.emplace_back("m_Shaders", std::move(entries));
    return true;
}
}
