#pragma once

#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>

// What the builder makes of an object described in the scene form ({"class": ..., "id": ...,
// fields...}) before the object is produced: its fields, the defaults a new scene object has and
// the class IDs its game object's component entries may leave out.
namespace GameBuilder
{
// The description's fields of an object: every member but the builder's own keys.
JSONValue DescribedFields(const JSONValue& description, std::initializer_list<const char*> ownKeys);
// What a scene object is when its description does not say: an active game object, an enabled
// behaviour, as an object newly added to a scene is.
void AddSceneDefaults(const std::string& className, JSONValue& fields);
// The class ID of each described object whose class the engine knows, by id.
std::unordered_map<int64_t, int> ClassIDsByID(const JSONValue& objects);
// A game object's component entry may leave out "first", the component's class ID: it is taken
// from the class of the object its "second" refers to.
void NameComponentClasses(const std::unordered_map<int64_t, int>& classIDs, JSONValue& fields);
// Whether a game object's component entries (their classes named) list a Transform or a
// RectTransform: every component of a scene object reads its game object's transform.
bool ListsTransform(const JSONValue& fields);
}
