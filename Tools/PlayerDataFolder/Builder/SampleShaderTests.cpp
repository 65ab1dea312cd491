// The sample game's lit shader: one forward-base pass with a variant for no fog and one for each
// fog keyword, every variant's GLSL compiling with the reference GLSL compiler as both stages.

#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GLSLValidator.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/ParsedShader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseEntry.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
class SampleShaderTest : public GameFolderTest
{
protected:
    static void SetUpTestSuite() { GameBuilder::InitializeBuilderEngine(); }
};

TEST_F(SampleShaderTest, TheLitShaderHasAForwardBasePassWithAVariantPerFogModeThatCompiles)
{
    std::ifstream input(std::string(TOLVA_SAMPLE_GAME_FOLDER) + "/Assets/Shaders/Lit.shader", std::ios::binary);
    std::ostringstream source;
    source << input.rdbuf();
    const std::string text = source.str();
    ShaderErrors errors;
    std::unique_ptr<ParsedShader> parsed = ParseShaderText(text.data(), text.size(), &errors);
    // An assertion rather than an expectation, since everything below dereferences the parsed
    // shader.
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(errors.GetErrors().empty());
    EXPECT_EQ("Sample/Lit", parsed->name);
    ASSERT_EQ(1u, parsed->subShaders.size());
    ASSERT_EQ(1u, parsed->subShaders[0]->passes.size());
    ASSERT_EQ(kParsedNormalPass, parsed->subShaders[0]->passes[0]->kind);
    // The static_cast checks nothing at run time, so the kind has to be asserted on the line
    // before it.
    const ParsedNormalPass& pass = static_cast<const ParsedNormalPass&>(*parsed->subShaders[0]->passes[0]);
    // Tags are stored as pairs of numeric IDs, so the key is looked up by its ID and the value is
    // turned back into a name for the comparison.
    const auto lightMode = pass.state.tags.find(GetShaderTagID("LightMode"));
    ASSERT_NE(pass.state.tags.end(), lightMode);
    EXPECT_STREQ("ForwardBase", GetShaderTagName(lightMode->second));

    // Variants are matched by index, so the order of the subprograms is checked as well as their
    // keywords: index 0 has no keyword, index 3 has FOG_EXP2.
    const std::vector<std::string> kVariants[] = {{}, {"FOG_LINEAR"}, {"FOG_EXP"}, {"FOG_EXP2"}};
    // Index 1 holds the vertex program and index 2 the fragment program; both must exist before
    // their subprograms are counted.
    ASSERT_TRUE(pass.programs[1] && pass.programs[2]);
    ASSERT_EQ(4u, pass.programs[1]->subPrograms.size());
    ASSERT_EQ(4u, pass.programs[2]->subPrograms.size());
    for (size_t variant = 0; variant < 4; ++variant)
    {
        const ParsedSubProgram& vertex = *pass.programs[1]->subPrograms[variant];
        EXPECT_EQ(kVariants[variant], vertex.keywords);
        EXPECT_EQ(kVariants[variant], pass.programs[2]->subPrograms[variant]->keywords);
        EXPECT_EQ(vertex.programData, pass.programs[2]->subPrograms[variant]->programData) << "the fragment program repeats the text";
        // One text holds both stages, and GLSLStageCode takes the code of one from it. The vertex
        // program's copy serves for both because the fragment's was just compared with it.
        const std::string glsl(vertex.programData.begin(), vertex.programData.end());
        for (const char* stage : {"vert", "frag"})
        {
            std::string output;
            // Runs eight times, four variants by two stages. A failure does not end the loop, so
            // one run reports each variant and stage that does not compile.
            EXPECT_EQ(0, ValidateGLSL(GameFolder(), GLSLStageCode(glsl, stage[0] == 'v' ? "VERTEX" : "FRAGMENT"), stage, output))
                << "variant " << variant << " " << stage << "\n" << output;
        }
    }
}
}
