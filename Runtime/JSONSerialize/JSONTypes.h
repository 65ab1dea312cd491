#pragma once

#include "Runtime/JSONSerialize/JSONAllocator.h"

#include <rapidjson/fwd.h>

// The document tree of the JSON transfers: UTF-8 nodes whose memory comes from JSONAllocator.
typedef rapidjson::GenericValue<rapidjson::UTF8<char>, JSONAllocator> JSONNode;
typedef rapidjson::GenericDocument<rapidjson::UTF8<char>, JSONAllocator, JSONAllocator> JSONDocument;
