#pragma once

#include "Runtime/JSONSerialize/JSONAllocator.h"

#include <rapidjson/fwd.h>

// The document tree of the JSON transfers: UTF-8 nodes carved from chunks that JSONAllocator
// gives, all freed at once with the tree; the parser's stack comes from JSONAllocator itself.
typedef rapidjson::MemoryPoolAllocator<JSONAllocator> JSONNodeAllocator;
typedef rapidjson::GenericValue<rapidjson::UTF8<char>, JSONNodeAllocator> JSONNode;
typedef rapidjson::GenericDocument<rapidjson::UTF8<char>, JSONNodeAllocator, JSONAllocator> JSONDocument;
