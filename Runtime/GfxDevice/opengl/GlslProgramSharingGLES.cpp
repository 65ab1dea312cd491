/*
 * Builds the key under which linked programs are shared and keeps the table from key to program.
 * Each stage text is split into words, the plainly declared samplers are collected over all texts,
 * and each use of such a name is replaced by its index, so texts that differ only in those names
 * give one key. The table holds weak references: the programs belong to their users, and dead
 * entries are dropped during lookups and occasional sweeps. The channel comparison at the end is
 * independent of the table.
 */
#include "Runtime/GfxDevice/opengl/GlslProgramSharingGLES.h"

#include "Runtime/GfxDevice/opengl/ApiGLES.h"

#include <algorithm>
#include <cctype>

namespace
{
// A word of the text: an identifier (or a number, which is never one) at its place.
struct GlslWord
{
    // Byte offsets into the text, end exclusive. A word holds no characters itself, so it must be
    // used with the text it was split from.
    size_t begin, end;
    bool   identifier;
};

bool IsWordStart(char c)
{
    // The cast matters: a negative char passed to the cctype functions is undefined behaviour.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsWordPart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The words and the single characters between them (blanks left out), in order.
std::vector<GlslWord> SplitWords(const TolvaStr& text)
{
    std::vector<GlslWord> words;
    size_t at = 0;
    while (at < text.size())
    {
        const char c = text[at];
        const size_t begin = at;
        if (IsWordStart(c) || std::isdigit(static_cast<unsigned char>(c)))
        {
            // A number runs on through its exponent, suffix and fraction: "1.5e3f", "0x1F".
            const bool identifier = IsWordStart(c);
            // A dot continues a number but ends an identifier: "uv.x" gives "uv", "." and "x",
            // while "1.5" is one word. "1e2" is also one word, so a sampler named "e2" is not
            // found inside it. "1.5e-3" breaks at the sign, which does no harm as none of its
            // pieces is an identifier.
            while (at < text.size() && (IsWordPart(text[at]) || (!identifier && text[at] == '.')))
                ++at;
            words.push_back({begin, at, identifier});
            continue;
        }
        ++at;
        if (!std::isspace(static_cast<unsigned char>(c)))
            words.push_back({begin, at, false});
    }
    return words;
}

bool WordIs(const TolvaStr& text, const GlslWord& word, const char* what)
{
    return text.compare(word.begin, word.end - word.begin, what) == 0;
}

bool IsPrecision(const TolvaStr& text, const GlslWord& word)
{
    return WordIs(text, word, "lowp") || WordIs(text, word, "mediump") || WordIs(text, word, "highp");
}

bool IsSamplerType(const TolvaStr& text, const GlslWord& word)
{
    const size_t length = word.end - word.begin;
    for (const char* prefix : {"sampler", "isampler", "usampler"})
    {
        const size_t prefixLength = std::char_traits<char>::length(prefix);
        // The length must exceed the prefix, so "sampler2D" matches and a bare "sampler" does not.
        if (length > prefixLength && text.compare(word.begin, prefixLength, prefix) == 0)
            return true;
    }
    return false;
}

// Adds the names of the text's plain sampler declarations that samplerNames does not hold yet.
void CollectSamplerNames(const TolvaStr& text, const std::vector<GlslWord>& words, std::vector<std::string>& samplerNames)
{
    for (size_t i = 0; i < words.size(); ++i)
    {
        if (!words[i].identifier || !WordIs(text, words[i], "uniform"))
            continue;
        // For "uniform lowp sampler2D a;" with uniform at i, the precision is at i + 1, so type
        // moves to i + 2, name is i + 3 and end is i + 4.
        size_t type = i + 1;
        if (type < words.size() && words[type].identifier && IsPrecision(text, words[type]))
            ++type;
        const size_t name = type + 1, end = type + 2;
        // The bounds test on end comes first and covers type and name too, which are smaller.
        // Requiring ";" straight after the name leaves out arrays, which have "[" there, and
        // lists, which have ",".
        if (end >= words.size() || !words[type].identifier || !IsSamplerType(text, words[type]) || !words[name].identifier
            || !WordIs(text, words[end], ";"))
            continue;
        const std::string found = text.substr(words[name].begin, words[name].end - words[name].begin).c_str();
        // A sampler declared in two stages keeps the index of its first declaration.
        if (std::find(samplerNames.begin(), samplerNames.end(), found) == samplerNames.end())
            samplerNames.push_back(found);
    }
}
}

GlslLinkedProgramGLES::GlslLinkedProgramGLES(ApiGLES& linkingApi) : api(linkingApi)
{
}

// Runs when the last shared_ptr goes, so that must happen while the ApiGLES is alive and on the
// context's thread. GL keeps a deleted shader that is still attached until its program lets go of
// it, so the shaders can be deleted first.
GlslLinkedProgramGLES::~GlslLinkedProgramGLES()
{
    for (GLuint& shader : shaders)
        api.DeleteShader(shader);
    api.DeleteProgram(program);
    uniforms.Free();
}

std::string GlslProgramSharingGLES::MakeKey(const TolvaStr* texts, int textCount, std::vector<std::string>& samplerNames)
{
    samplerNames.clear();
    std::vector<std::vector<GlslWord>> words;
    // All texts are collected before any key text is written, because a name used in an earlier
    // text may be declared only in a later one.
    for (int text = 0; text < textCount; ++text)
    {
        words.push_back(SplitWords(texts[text]));
        CollectSamplerNames(texts[text], words.back(), samplerNames);
    }
    // A sampler's place is written with characters no GLSL word has, so it never meets a word.
    std::string key;
    for (int text = 0; text < textCount; ++text)
    {
        const TolvaStr& source = texts[text];
        size_t copied = 0;
        for (const GlslWord& word : words[static_cast<size_t>(text)])
        {
            if (!word.identifier)
                continue;
            const std::string name = source.substr(word.begin, word.end - word.begin).c_str();
            const auto sampler = std::find(samplerNames.begin(), samplerNames.end(), name);
            if (sampler == samplerNames.end())
                continue;
            // Copies what lies between two replaced names unchanged, blanks and comments included,
            // so texts that differ in layout get different keys. With a as sampler 0, "uniform
            // sampler2D a;" becomes "uniform sampler2D ", \x01, "0", \x01, ";".
            key.append(source.c_str() + copied, word.begin - copied);
            key += '\x01';
            key += std::to_string(sampler - samplerNames.begin());
            key += '\x01';
            copied = word.end;
        }
        key.append(source.c_str() + copied, source.size() - copied);
        // Ends each text, so that "ab" with "c" and "a" with "bc" do not run together into the
        // same key.
        key += '\x02';
    }
    return key;
}

std::shared_ptr<GlslLinkedProgramGLES> GlslProgramSharingGLES::Find(const std::string& key)
{
    const auto found = m_Programs.find(key);
    if (found == m_Programs.end())
        return nullptr;
    // The locked pointer keeps the program alive for the caller, even if its other users let go
    // meanwhile.
    std::shared_ptr<GlslLinkedProgramGLES> linked = found->second.lock();
    if (linked == nullptr)
        m_Programs.erase(found);
    return linked;
}

void GlslProgramSharingGLES::Add(const std::string& key, const std::shared_ptr<GlslLinkedProgramGLES>& linked)
{
    // Entries whose programs are gone are dropped whenever the table has doubled.
    if (m_Programs.size() >= m_PruneAt)
    {
        for (auto entry = m_Programs.begin(); entry != m_Programs.end();)
            entry = entry->second.expired() ? m_Programs.erase(entry) : std::next(entry);
        // With 50 entries left the next sweep waits for 100; with 10 left it waits for 64. Sweeps
        // thus stay rare as the table grows.
        m_PruneAt = std::max<size_t>(kFirstPrune, m_Programs.size() * 2);
    }
    // Replaces an entry with the same key. A program stored there before lives on with its holders
    // but is no longer found or counted.
    m_Programs[key] = linked;
}

int GlslProgramSharingGLES::GetLiveCount() const
{
    // Expired entries may still be in the table, so its size would be too high.
    return static_cast<int>(std::count_if(m_Programs.begin(), m_Programs.end(), [](const auto& entry) { return !entry.second.expired(); }));
}

bool SameChannelAssigns(const ChannelAssigns& a, const ChannelAssigns& b)
{
    if (a.GetTargetMap() != b.GetTargetMap() || a.GetSourceMap() != b.GetSourceMap())
        return false;
    for (int slot = 0; slot < ChannelAssigns::kInputSlotCount; ++slot)
    {
        if (a.GetSourceForTarget(slot) != b.GetSourceForTarget(slot))
            return false;
    }
    return true;
}
