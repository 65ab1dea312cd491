#include "Runtime/JSONSerialize/JSONTapeParser.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <simdjson.h>

namespace
{
// The thread's kept parser, freed with the thread.
struct KeptTapeParser
{
    ~KeptTapeParser()
    {
        TOLVA_DELETE(parser, kMemDefault);
        parser = nullptr;
    }

    simdjson::dom::parser* parser = nullptr;
    bool taken = false;
};

thread_local KeptTapeParser tKeptTapeParser;
}

simdjson::dom::parser* TakeTapeParser(size_t length, size_t maxDepth)
{
    KeptTapeParser& kept = tKeptTapeParser;
    simdjson::dom::parser* parser = nullptr;
    if (!kept.taken)
    {
        if (kept.parser == nullptr)
            kept.parser = TOLVA_NEW(simdjson::dom::parser, kMemDefault)();
        kept.taken = true;
        parser = kept.parser;
    }
    else
        parser = TOLVA_NEW(simdjson::dom::parser, kMemDefault)();
    // A new parser is sized for the text and given the depth limit; a kept one grows as it parses.
    if (parser->capacity() == 0 && parser->allocate(length, maxDepth) != simdjson::SUCCESS)
    {
        GiveTapeParser(parser);
        return nullptr;
    }
    return parser;
}

void GiveTapeParser(simdjson::dom::parser* parser)
{
    if (parser == nullptr)
        return;
    KeptTapeParser& kept = tKeptTapeParser;
    if (parser != kept.parser)
    {
        TOLVA_DELETE(parser, kMemDefault);
        return;
    }
    kept.taken = false;
    if (parser->capacity() == 0 || parser->capacity() > kKeptTapeTextCapacity)
    {
        TOLVA_DELETE(parser, kMemDefault);
        kept.parser = nullptr;
    }
}
