/*
 * Turns JSON text into a tree of values that remember the offset where they began, and turns such
 * trees back into compact JSON text. ReadDescriptionFile loads a file, lets rapidjson's Reader
 * pull characters from a PositionStream, and has a TreeBuilder append a value for each event. Both
 * share the stream's position, which is how a value gets its offset. Failures return false with a
 * "path:line:column: message" text once the file has been opened, and KnownKeys reports through
 * the same route after a read. The small factory functions build values in memory for WriteJSON.
 */
#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"

#include "Runtime/JSONSerialize/JSONParseError.h"

#include <rapidjson/reader.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace GameBuilder
{
// Searches in stored order, so with duplicate keys the first one wins. The result points into
// members and is invalid once that vector grows. A value without members gives null.
const JSONValue* JSONValue::Find(const std::string& key) const
{
    for (const auto& member : members)
    {
        if (member.first == key)
            return &member.second;
    }
    return nullptr;
}

// The article is part of the name, so the result can be dropped straight into a sentence.
const char* JSONValue::KindName() const
{
    switch (kind)
    {
    case kNull: return "null";
    case kBool: return "a boolean";
    case kNumber: return "a number";
    case kString: return "a string";
    case kArray: return "an array";
    case kObject: return "an object";
    }
    return "a value";
}

namespace
{
void AppendString(const std::string& text, std::string& out)
{
    out += '"';
    for (const char c : text)
    {
        // Bytes from 0x80 up are copied as they are, which keeps UTF-8 text intact. The unsigned
        // casts matter for that: where char is signed, such a byte would be negative and pass the
        // test for control characters.
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if (static_cast<unsigned char>(c) < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", unsigned(static_cast<unsigned char>(c)));
            out += escaped;
        }
        else
            out += c;
    }
    out += '"';
}

// Appends to out and recurses into arrays and objects, so call depth follows the nesting of the
// tree. Members keep their stored order and no blanks are written.
void AppendValue(const JSONValue& value, std::string& out)
{
    switch (value.kind)
    {
    case JSONValue::kNull: out += "null"; break;
    case JSONValue::kBool: out += value.boolean ? "true" : "false"; break;
    case JSONValue::kNumber:
        // Integers skip the double, which can't hold every 64-bit value exactly. The cast back to
        // uint64_t undoes the wrap made when a large unsigned number was read: a stored -1 with
        // isUnsigned set is written as 18446744073709551615.
        if (value.isInteger)
            out += value.isUnsigned ? std::to_string(uint64_t(value.integer)) : std::to_string(value.integer);
        else
        {
            char number[32];
            // Seventeen significant digits are enough to read the same double back; 0.1 comes out
            // as 0.10000000000000001.
            std::snprintf(number, sizeof(number), "%.17g", value.number);
            out += number;
        }
        break;
    case JSONValue::kString: AppendString(value.text, out); break;
    case JSONValue::kArray:
        out += '[';
        for (size_t i = 0; i < value.elements.size(); ++i)
        {
            if (i != 0)
                out += ',';
            AppendValue(value.elements[i], out);
        }
        out += ']';
        break;
    case JSONValue::kObject:
        out += '{';
        for (size_t i = 0; i < value.members.size(); ++i)
        {
            if (i != 0)
                out += ',';
            AppendString(value.members[i].first, out);
            out += ':';
            AppendValue(value.members[i].second, out);
        }
        out += '}';
        break;
    }
}
}

std::string WriteJSON(const JSONValue& value)
{
    std::string out;
    AppendValue(value, out);
    return out;
}

// Columns count bytes, so a multi-byte UTF-8 character advances the column more than once. In
// "a\nbc", offset 3 is column 2 of the second line. An offset past the end gives the position just
// after the last character.
TextPosition PositionOfOffset(const std::string& text, size_t offset)
{
    TextPosition position;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            ++position.line;
            position.column = 1;
        }
        else
            ++position.column;
    }
    return position;
}

// Needs only path and text, so it works while the tree is still empty or half built.
std::string ErrorAt(const DescriptionFile& file, size_t offset, const std::string& message)
{
    const TextPosition position = PositionOfOffset(file.text, offset);
    return file.path + ":" + std::to_string(position.line) + ":" + std::to_string(position.column) + ": " + message;
}

namespace
{
// The text as the parser reads it. Unlike rapidjson's own string stream it is not copied inside
// the parser, so its position is the parser's at every event.
class PositionStream
{
public:
    typedef char Ch;
    explicit PositionStream(const char* text) : m_Begin(text), m_At(text) {}
    Ch     Peek() const     { return *m_At; }
    Ch     Take()           { return *m_At++; }
    size_t Tell() const     { return size_t(m_At - m_Begin); }
    // The writing half of rapidjson's stream interface. It does nothing because the text is not
    // parsed in place.
    Ch*    PutBegin()       { return nullptr; }
    void   Put(Ch)          {}
    void   Flush()          {}
    size_t PutEnd(Ch*)      { return 0; }

private:
    const char* m_Begin;
    const char* m_At;
};

// Builds the tree from the parser's events. A value starts at the first character after the end
// of the previous token that is not blank, a colon or a comma.
class TreeBuilder
{
public:
    TreeBuilder(const std::string& text, JSONValue& root) : m_Text(text), m_Root(root) {}

    // Must be called before parsing starts, because Done reads the stream at every event.
    void SetStream(const PositionStream* stream) { m_Stream = stream; }

    // In every handler Add or TokenStart has to run before Done, which moves m_End past the token
    // whose start is being looked up.
    bool Null()                         { Add(JSONValue::kNull); return Done(); }
    bool Bool(bool b)                   { Add(JSONValue::kBool).boolean = b; return Done(); }
    bool Int(int i)                     { return Integer(i); }
    bool Uint(unsigned u)               { return Integer(int64_t(u)); }
    bool Int64(int64_t i)               { return Integer(i); }
    bool Uint64(uint64_t u)
    {
        JSONValue& value = Add(JSONValue::kNumber);
        value.isInteger = true;
        // Only values above INT64_MAX are flagged; they wrap to a negative integer, which the flag
        // lets the writer undo.
        value.isUnsigned = u > uint64_t(INT64_MAX);
        value.integer = int64_t(u);
        value.number = double(u);
        return Done();
    }
    bool Double(double d)               { Add(JSONValue::kNumber).number = d; return Done(); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool String(const char* s, rapidjson::SizeType length, bool)
    {
        Add(JSONValue::kString).text.assign(s, length);
        return Done();
    }
    bool StartObject()                  { m_Open.push_back(&Add(JSONValue::kObject)); return Done(); }
    bool Key(const char* s, rapidjson::SizeType length, bool)
    {
        // The key is held until its value arrives, since the member is created only then.
        m_PendingKey.assign(s, length);
        m_PendingKeyOffset = TokenStart();
        return Done();
    }
    // Done is needed for closing brackets too; otherwise the next value's start would be found at
    // the bracket.
    bool EndObject(rapidjson::SizeType) { m_Open.pop_back(); return Done(); }
    bool StartArray()                   { m_Open.push_back(&Add(JSONValue::kArray)); return Done(); }
    bool EndArray(rapidjson::SizeType)  { m_Open.pop_back(); return Done(); }

private:
    bool Integer(int64_t i)
    {
        JSONValue& value = Add(JSONValue::kNumber);
        value.isInteger = true;
        value.integer = i;
        value.number = double(i);
        return Done();
    }
    // For {"a": 5} the key ends at offset 4, so the colon and the blank are skipped and the value
    // starts at 6.
    size_t TokenStart() const
    {
        size_t i = m_End;
        while (i < m_Text.size() && (m_Text[i] == ' ' || m_Text[i] == '\t' || m_Text[i] == '\n' || m_Text[i] == '\r' ||
                                     m_Text[i] == ':' || m_Text[i] == ','))
            ++i;
        return i;
    }
    // Places a new value in the innermost open container, or uses the root when none is open. The
    // reference holds until that container gets another entry.
    JSONValue& Add(JSONValue::Kind kind)
    {
        JSONValue* value;
        if (m_Open.empty())
            value = &m_Root;
        else if (m_Open.back()->kind == JSONValue::kArray)
        {
            m_Open.back()->elements.emplace_back();
            value = &m_Open.back()->elements.back();
        }
        else
        {
            m_Open.back()->members.emplace_back(m_PendingKey, JSONValue());
            value = &m_Open.back()->members.back().second;
            value->keyOffset = m_PendingKeyOffset;
        }
        value->kind = kind;
        value->offset = TokenStart();
        return *value;
    }
    // The parser has already consumed the token when it reports it, so the stream stands at its
    // end. Returning true lets parsing go on.
    bool Done()
    {
        m_End = m_Stream->Tell();
        return true;
    }

    const std::string& m_Text;
    JSONValue& m_Root;
    const PositionStream* m_Stream = nullptr;
    std::vector<JSONValue*> m_Open;     // the arrays and objects being filled; pointers stay valid
                                        // because only the innermost one grows
    std::string m_PendingKey;
    size_t m_PendingKeyOffset = 0;
    size_t m_End = 0;
};
}

bool ReadDescriptionFile(const std::string& fullPath, const std::string& shownPath, DescriptionFile& file, std::string& error)
{
    file.path = shownPath;
    std::ifstream input(fullPath, std::ios::binary);
    if (!input)
    {
        error = shownPath + ": cannot be read";
        return false;
    }
    std::ostringstream contents;
    contents << input.rdbuf();
    file.text = contents.str();
    // The parser takes a NUL as the end of the text, so one inside the file would hide whatever
    // follows it.
    if (file.text.find('\0') != std::string::npos)
    {
        error = ErrorAt(file, file.text.find('\0'), "the file holds a NUL character");
        return false;
    }
    // The builder only appends, so a DescriptionFile used before must lose its old tree first.
    file.root = JSONValue();
    TreeBuilder builder(file.text, file.root);
    PositionStream stream(file.text.c_str());
    builder.SetStream(&stream);
    rapidjson::Reader reader;
    // With this flag the parser stops right after the root value and leaves the rest unread.
    const rapidjson::ParseResult result = reader.Parse<rapidjson::kParseStopWhenDoneFlag>(stream, builder);
    if (result.IsError())
    {
        error = ErrorAt(file, result.Offset(), GetJSONParseErrorMessage(int(result.Code())));
        return false;
    }
    // Only blanks may follow the root. For "{} x" the parser stops at offset 2, and the x at
    // offset 3 is reported.
    for (size_t i = stream.Tell(); i < file.text.size(); ++i)
    {
        const char c = file.text[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
        {
            error = ErrorAt(file, i, GetJSONParseErrorMessage(2));
            return false;
        }
    }
    return true;
}

JSONValue Value(JSONValue::Kind kind)
{
    JSONValue value;
    value.kind = kind;
    return value;
}

JSONValue Text(const std::string& text)
{
    JSONValue value = Value(JSONValue::kString);
    value.text = text;
    return value;
}

// Fills both integer and number, as the parser's events do, so readers can use either.
JSONValue Integer(int64_t integer)
{
    JSONValue value = Value(JSONValue::kNumber);
    value.isInteger = true;
    value.integer = integer;
    value.number = double(integer);
    return value;
}

JSONValue Number(double number)
{
    JSONValue value = Value(JSONValue::kNumber);
    value.number = number;
    return value;
}

JSONValue Boolean(bool flag)
{
    JSONValue value = Value(JSONValue::kBool);
    value.boolean = flag;
    return value;
}

// Makes an object whose single member is fileID.
JSONValue LocalReference(int64_t localIdentifier)
{
    JSONValue reference = Value(JSONValue::kObject);
    reference.members.emplace_back("fileID", Integer(localIdentifier));
    return reference;
}

// Checks the direct members only, not nested objects, and stops at the first unknown key. A value
// without members passes.
bool KnownKeys(const DescriptionFile& file, const JSONValue& value, std::initializer_list<const char*> keys, const char* what,
               std::string& error)
{
    for (const auto& member : value.members)
    {
        bool known = false;
        std::string list;
        for (const char* key : keys)
        {
            known = known || member.first == key;
            // The list is built to its end even after a match, because the message names all
            // accepted keys. Keys a and b give "a, b".
            list += std::string(list.empty() ? "" : ", ") + key;
        }
        if (!known)
        {
            error = ErrorAt(file, member.second.keyOffset, "unknown key \"" + member.first + "\" (" + what + ": " + list + ")");
            return false;
        }
    }
    return true;
}
}
