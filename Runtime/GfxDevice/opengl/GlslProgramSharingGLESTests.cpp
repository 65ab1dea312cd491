/*
 * Tests the sharing key, the table of linked programs and the channel comparison without a GL
 * context. Key tests go through KeyOf, which pairs a vertex and a fragment text and, on request,
 * hands back the sampler names found. They compare keys with each other instead of spelling them
 * out, so the marks inside a key can change without touching these tests. The table test follows
 * one program from its adding to the release of its last holder.
 */
#include "Runtime/GfxDevice/opengl/GlslProgramSharingGLES.h"

#include "Runtime/GfxDevice/opengl/ApiGLES.h"

#include <gtest/gtest.h>

namespace
{
std::string KeyOf(const char* vertex, const char* fragment, std::vector<std::string>* names = nullptr)
{
    // The order of the stages matters: samplers of the vertex text get their indices before those
    // of the fragment text.
    const TolvaStr texts[2] = {vertex, fragment};
    std::vector<std::string> found;
    const std::string key = GlslProgramSharingGLES::MakeKey(texts, 2, found);
    if (names != nullptr)
        *names = found;
    return key;
}

// Declares no sampler, so it adds the same characters to every key and the fragment texts alone
// decide whether two keys agree.
const char kVertex[] = "in vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n";
}

TEST(GlslProgramSharingGLESTest, KeysAgreeExactlyWhenTextsDifferOnlyInSamplerNames)
{
    struct Case { const char* first; const char* second; bool same; };
    // In the third row both texts declare two samplers, but the first body uses them as 0 then 1
    // and the second as 1 then 0, so the keys differ. In the row with a_ST only the whole word "a"
    // is replaced, and a_ST against b_ST remains as a difference.
    const Case cases[] =
    {
        // Each face of a sky samples its own image.
        { "uniform vec4 _Tint;\nuniform sampler2D _FrontTex;\nout vec4 c;\nvoid main() { c = texture(_FrontTex, vec2(0.5)) * _Tint; }\n",
          "uniform vec4 _Tint;\nuniform sampler2D _BackTex;\nout vec4 c;\nvoid main() { c = texture(_BackTex, vec2(0.5)) * _Tint; }\n", true },
        { "uniform lowp sampler2D a;\nuniform samplerCube b;\nvoid main() { c = texture(a, u) + texture(b, v); }\n",
          "uniform lowp sampler2D x;\nuniform samplerCube y;\nvoid main() { c = texture(x, u) + texture(y, v); }\n", true },
        // The samplers used the other way round, another value uniform, another body.
        { "uniform sampler2D a;\nuniform sampler2D b;\nvoid main() { c = texture(a, u) * 2.0 + texture(b, u); }\n",
          "uniform sampler2D x;\nuniform sampler2D y;\nvoid main() { c = texture(y, u) * 2.0 + texture(x, u); }\n", false },
        { "uniform vec4 _Tint;\nuniform sampler2D a;\nvoid main() { c = texture(a, u) * _Tint; }\n",
          "uniform vec4 _Color;\nuniform sampler2D b;\nvoid main() { c = texture(b, u) * _Color; }\n", false },
        { "uniform sampler2D a;\nvoid main() { c = texture(a, u); }\n",
          "uniform sampler2D b;\nvoid main() { c = texture(b, u) * 0.5; }\n", false },
        // Names built on a sampler's are other uniforms; arrays and lists are not renamed.
        { "uniform vec4 a_ST;\nuniform sampler2D a;\nvoid main() { c = texture(a, u * a_ST.xy); }\n",
          "uniform vec4 b_ST;\nuniform sampler2D b;\nvoid main() { c = texture(b, u * b_ST.xy); }\n", false },
        { "uniform sampler2D a[2];\nvoid main() { c = texture(a[1], u); }\n",
          "uniform sampler2D b[2];\nvoid main() { c = texture(b[1], u); }\n", false },
        { "uniform sampler2D a, b;\nvoid main() { c = texture(a, u) + texture(b, u); }\n",
          "uniform sampler2D x, y;\nvoid main() { c = texture(x, u) + texture(y, u); }\n", false },
        // A number is no name: "1e2" stays what it is beside a sampler named "e2".
        { "uniform sampler2D e2;\nvoid main() { c = texture(e2, u) * 1e2; }\n",
          "uniform sampler2D e3;\nvoid main() { c = texture(e3, u) * 1e2; }\n", true },
        { "uniform sampler2D e2;\nvoid main() { c = texture(e2, u) * 1e2; }\n",
          "uniform sampler2D e3;\nvoid main() { c = texture(e3, u) * 1e3; }\n", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyOf(kVertex, c.first) == KeyOf(kVertex, c.second), c.same) << c.first << c.second;
}

TEST(GlslProgramSharingGLESTest, SamplersAreNamedInTheOrderTheyAreFirstDeclared)
{
    std::vector<std::string> names;
    // _Height is met first in the vertex text and takes index 0. Its second declaration in the
    // fragment text adds nothing, so _MainTex gets 1 and _Ids gets 2, although _MainTex stands
    // first in its own text.
    KeyOf("uniform highp sampler2D _Height;\nvoid main() {}\n",
          "uniform sampler2D _MainTex;\nuniform highp sampler2D _Height;\nuniform isampler3D _Ids;\nvoid main() {}\n", &names);
    EXPECT_EQ(names, (std::vector<std::string>{"_Height", "_MainTex", "_Ids"}));
}

TEST(GlslProgramSharingGLESTest, AProgramIsFoundWhileItLivesAndNotAfter)
{
    GlslProgramSharingGLES sharing;
    EXPECT_EQ(sharing.Find("key"), nullptr);
    // No GL object was made: the program's end deletes nothing.
    ApiGLES api;
    // The program keeps a reference to api, which is declared before it and so outlives it.
    std::shared_ptr<GlslLinkedProgramGLES> linked = std::make_shared<GlslLinkedProgramGLES>(api);
    sharing.Add("key", linked);
    // The pointer returned here is a temporary that is gone at the end of the statement, so linked
    // stays the only holder.
    EXPECT_EQ(sharing.Find("key"), linked);
    EXPECT_EQ(sharing.Find("other"), nullptr);
    EXPECT_EQ(sharing.GetLiveCount(), 1);
    // The table's reference is weak, so this destroys the program at once.
    linked.reset();
    // This lookup also erases the expired entry, so the count below is taken from an empty table.
    EXPECT_EQ(sharing.Find("key"), nullptr);
    EXPECT_EQ(sharing.GetLiveCount(), 0);
}

TEST(GlslProgramSharingGLESTest, AssignmentsAreTheSameOnlyWhenEverySlotIs)
{
    ChannelAssigns a, b;
    EXPECT_TRUE(SameChannelAssigns(a, b));
    // A binding on one side only must be noticed; the same binding on the other side makes them
    // equal again.
    a.Bind(0, 0);
    EXPECT_FALSE(SameChannelAssigns(a, b));
    b.Bind(0, 0);
    EXPECT_TRUE(SameChannelAssigns(a, b));
    // Both sides now have two bindings and differ only in the first argument, 3 against 4, so
    // comparing the number of bindings would not tell them apart.
    a.Bind(3, 4);
    b.Bind(4, 4);
    EXPECT_FALSE(SameChannelAssigns(a, b));
}
