#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
void RegisterNothing() {}

// Parts declared here against the order their files want: the later class of each file first.
const char* const kDebugPartNames[] = {"TolvaEngine.Debug::OrderProbe", nullptr};
const char* const kDebugLogHandlerPartNames[] = {"TolvaEngine.DebugLogHandler::OrderProbe", nullptr};
const char* const kProfilerPartNames[] = {"TolvaEngine.Profiler::OrderProbe", nullptr};
const char* const kSecondSystemInfoPartNames[] = {"TolvaEngine.SystemInfo::OrderProbe2", nullptr};
const char* const kSystemInfoPartNames[] = {"TolvaEngine.SystemInfo::OrderProbe", nullptr};
const ScriptingBindingsFileRegistrar gDebugPart(kDebugBindings, RegisterNothing, kDebugPartNames);
const ScriptingBindingsFileRegistrar gDebugLogHandlerPart(kDebugBindings, RegisterNothing, kDebugLogHandlerPartNames);
const ScriptingBindingsFileRegistrar gProfilerPart(kBaseClassBindings, RegisterNothing, kProfilerPartNames);
const ScriptingBindingsFileRegistrar gSystemInfoPart(kBaseClassBindings, RegisterNothing, kSystemInfoPartNames);
const ScriptingBindingsFileRegistrar gSecondSystemInfoPart(kBaseClassBindings, RegisterNothing, kSecondSystemInfoPartNames);

struct RankCase
{
    CoreBindingsFile file;
    const char* name;
    int rank;
};

// The class orders of the bindings files.
const RankCase kRankCases[] = {
    {kBaseClassBindings, "TolvaEngine.SystemInfo::get_operatingSystem", 0},
    {kBaseClassBindings, "TolvaEngine.Coroutine::ReleaseCoroutine", 1},
    {kBaseClassBindings, "TolvaEngine.ScriptableObject::CreateInstance", 2},
    {kBaseClassBindings, "TolvaEngine.Profiler::BeginSample", 3},
    {kGraphicsBindings, "TolvaEngine.OcclusionArea::get_size", 0},
    {kGraphicsBindings, "TolvaEngine.QualitySettings::get_names", 3},
    {kGraphicsBindings, "TolvaEngine.Renderer::get_enabled", 9},
    {kGraphicsBindings, "TolvaEngine.Screen::get_width", 20},
    {kGraphicsBindings, "TolvaEngine.StaticBatchingUtility::InternalCombineVertices", 23},
    {kShaderBindings, "TolvaEngine.ShaderVariantCollection/ShaderVariant::Internal_CheckVariant", 2},
    {kShaderBindings, "TolvaEngine.ShaderVariantCollection::get_shaderCount", 3},
    {kTextureBindings, "TolvaEngine.RenderTexture::GetTemporary", 5},
    {kGIDebugVisualisationBindings, "TolvaEngineInternal.GIDebugVisualisation::ResetRuntimeInputTextures", 0},
    {kRenderingClassesBindings, "TolvaEngine.Rendering.GraphicsSettings::GetShaderMode", 0},
    {kSceneManagerBindings, "TolvaEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal", 0},
    // Classes the file does not hold come after its own, prefixes of a name included.
    {kBaseClassBindings, "TolvaEngine.SystemInfoX::get_value", 4},
    {kBaseClassBindings, "TolvaEngine.System::get_value", 4},
    {kDebugBindings, "TolvaEngine.Screen::get_width", 2},
    {kLayerMaskBindings, "TolvaEngine.LayerMask", 0},
};

std::vector<std::string> FirstNamesOf(CoreBindingsFile file)
{
    std::vector<std::string> names;
    for (const CoreBindingsFilePart& part : OrderedCoreBindingsFileParts())
    {
        if (part.file == file && std::string(part.names[0]).find("::OrderProbe") != std::string::npos)
            names.push_back(part.names[0]);
    }
    return names;
}
}

TEST(ScriptingInternalCalls, AClassRanksByItsPlaceAmongTheClassesOfItsFile)
{
    for (const RankCase& c : kRankCases)
        EXPECT_EQ(c.rank, CoreBindingsClassRank(c.file, c.name)) << c.name;
}

TEST(ScriptingInternalCalls, PartsRegisterByFileThenByClassThenByDeclaration)
{
    EXPECT_EQ((std::vector<std::string>{"TolvaEngine.SystemInfo::OrderProbe", "TolvaEngine.SystemInfo::OrderProbe2",
                                        "TolvaEngine.Profiler::OrderProbe"}),
              FirstNamesOf(kBaseClassBindings));
    EXPECT_EQ((std::vector<std::string>{"TolvaEngine.DebugLogHandler::OrderProbe", "TolvaEngine.Debug::OrderProbe"}),
              FirstNamesOf(kDebugBindings));

    const std::vector<CoreBindingsFilePart> parts = OrderedCoreBindingsFileParts();
    for (size_t i = 1; i < parts.size(); ++i)
    {
        ASSERT_LE(parts[i - 1].file, parts[i].file) << parts[i].names[0];
        if (parts[i - 1].file == parts[i].file)
        {
            EXPECT_LE(CoreBindingsClassRank(parts[i - 1].file, parts[i - 1].names[0]), CoreBindingsClassRank(parts[i].file, parts[i].names[0]))
                << parts[i].names[0];
        }
    }
}
