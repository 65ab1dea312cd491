#pragma once

#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"

#include <string>

// A game's description of a shader variant collection (*.shadervariants) as the fields of a
// ShaderVariantCollection:
//   {"shaders": [{"shader": <reference>, "variants": [{"passType": <pass>, "keywords": ["<name>", ...]}, ...]}, ...]}
// where a reference is written as in a scene ({"asset": "Shaders/Lit.shader"}, or a built-in
// resource), a pass is a light mode 0 to 11 or its name ("ForwardBase"), and "keywords" may be
// left out for the variant without keywords.
namespace GameBuilder
{
// Appends "m_Shaders" to fields (an object), the references as the description writes them;
// false with the error at its place in file for a value of the wrong form, an unknown key, a pass
// type that is none, a keyword that is not one name, or a shader listed twice.
bool VariantCollectionFields(const DescriptionFile& file, JSONValue& fields, std::string& error);
}
