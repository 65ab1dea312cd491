/*
 * Drives the framebuffer code against a fake GL that records each call as text, and compares those
 * texts with the expected ones. A test gives the code its back buffer surfaces, requests a set-up
 * with SetRenderTargets and, where the binding matters, applies it with Prepare. Tests with
 * several contexts go through a ContextTableGLES instead, which holds one set of framebuffers per
 * context key. The recorded calls are usually cleared just before the step under test, so the
 * position of that clear decides what an expectation covers.
 */
#include "Runtime/GfxDevice/opengl/FrameBufferGLES.h"

#include "Runtime/GfxDevice/opengl/ContextTableGLES.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGLTest.h"
#include "Runtime/GfxDevice/opengl/TexturesGLES.h"

#include <string>

namespace
{
const int kFramebufferTestLevel = 13;     // 4.5 core

// Set-ups refer to surfaces by address, so the surfaces are members that outlive the framebuffer
// code a test creates. A change to one of them, such as a zero width or a load action, is seen
// through every set-up that names it.
class FrameBufferGLESTest : public FakeGLTest
{
protected:
    void SetUp() override
    {
        FakeGLTest::SetUp();
        Start(kFramebufferTestLevel);
        // The back buffer surfaces carry flags only. Their size comes from the 64 by 64 passed to
        // SetupDefaultSurfaces.
        m_DefaultColor.colorSurface = m_DefaultColor.backBuffer = m_DefaultDepth.backBuffer = true;
        // The names 201 and 202 differ so that the label test can give each attachment its own
        // label.
        m_Color = MakeSurface(201, true);
        m_Depth = MakeSurface(202, false);
    }
    // Pass renderbuffer 0 for a surface backed by a texture and set its textureID afterwards. The
    // 32 by 32 size differs from the back buffer's 64 by 64, so a viewport tells which of the two
    // it came from.
    static RenderSurfaceGLES MakeSurface(GLuint renderbuffer, bool color)
    {
        RenderSurfaceGLES surface = {};
        surface.width = surface.height = 32;
        surface.samples = 1;
        surface.dim = kTexDim2D;
        surface.colorSurface = color;
        surface.renderbuffer = renderbuffer;
        // A full clear of a set-up with a row 30 depth surface reaches stencil too, while row 29,
        // used in the clear test, leaves stencil out.
        surface.formatRow = color ? 3 : 30;
        return surface;
    }
    // Repeated calls return separate objects that name the same two surfaces. That is what lets
    // tests check that framebuffers are found by the objects in a set-up and not by the identity
    // of the set-up itself.
    GfxRenderTargetSetup Setup(int cubeFace = -1)
    {
        GfxRenderTargetSetup setup;
        setup.color[0] = RenderSurfaceHandle(&m_Color);
        setup.depth = RenderSurfaceHandle(&m_Depth);
        setup.cubemapFace = cubeFace;
        return setup;
    }
    // Switches the table to the key's context and returns that context's framebuffers. The back
    // buffer is registered only while the requested set-up has no colour object, which holds for a
    // new or forgotten context, so coming back to a known one leaves its state as it was.
    FrameBufferGLES& Enter(ContextTableGLES& table, const void* key)
    {
        FrameBufferGLES& framebuffers = table.SetContext(key);
        if (framebuffers.GetRequestedSetup().color[0].object == nullptr)
            framebuffers.SetupDefaultSurfaces(&m_DefaultColor, &m_DefaultDepth, 0, 64, 64);
        return framebuffers;
    }
    // Counts the calls recorded since the list was last cleared, so a test that relies on a
    // running total must not clear the list on the way.
    size_t Made() const { return m_Fake.CallsOf("glGenFramebuffers").size(); }

    TexturesGLES      m_Textures{ m_Api };
    RenderSurfaceGLES m_DefaultColor = {}, m_DefaultDepth = {}, m_Color = {}, m_Depth = {};
    // Only the addresses serve as context keys. Two members have different addresses although both
    // hold 0.
    const int         m_KeyA = 0, m_KeyB = 0;
};
}

TEST_F(FrameBufferGLESTest, SetUpsWithTheSameObjectsShareOneFramebufferAndAnotherFaceMakesASecond)
{
    FrameBufferGLES framebuffers(m_Api, m_Textures);
    framebuffers.SetupDefaultSurfaces(&m_DefaultColor, &m_DefaultDepth, 0, 64, 64);
    struct Step { int cubeFace; size_t made; };
    // The first -1 makes framebuffer one and the second finds it. Face 2 makes the second, and the
    // last two steps switch between both without making more, so the count ends at 2.
    const Step steps[] = { { -1, 1 }, { -1, 1 }, { 2, 2 }, { -1, 2 }, { 2, 2 } };
    GLuint first = 0;
    for (const Step& step : steps)
    {
        const GLuint framebuffer = framebuffers.SetRenderTargets(Setup(step.cubeFace));
        EXPECT_NE(framebuffer, 0u);
        EXPECT_EQ(Made(), step.made) << step.cubeFace;
        if (step.cubeFace == -1)
        {
            // Keeps the name from the first step without a face, and each later step without one
            // must return the same name.
            first = first == 0 ? framebuffer : first;
            EXPECT_EQ(framebuffer, first);
        }
    }
    // The back buffer is the window's framebuffer and makes none.
    EXPECT_EQ(framebuffers.SetRenderTargets(GfxRenderTargetSetup()), 0u);
    // The count from the steps above is unchanged, so the back buffer request generated no name.
    EXPECT_EQ(Made(), 2u);
}

// Framebuffer objects are not shared between GL contexts, so a name made in one context means
// nothing in another. The same surfaces therefore need one framebuffer per context.
TEST_F(FrameBufferGLESTest, EachContextMakesItsOwnFramebufferForASetUpAndKeepsIt)
{
    ContextTableGLES table(m_Api, m_Textures);
    const GLuint inA = Enter(table, &m_KeyA).SetRenderTargets(Setup());
    const GLuint inB = Enter(table, &m_KeyB).SetRenderTargets(Setup());
    EXPECT_NE(inA, inB);
    EXPECT_EQ(Made(), 2u);
    // GetFramebuffer looks the set-up up in the entered context. The unchanged count two lines
    // down shows that coming back finds the old framebuffers instead of making new ones.
    EXPECT_EQ(Enter(table, &m_KeyA).GetFramebuffer(Setup()), inA);
    EXPECT_EQ(Enter(table, &m_KeyB).GetFramebuffer(Setup()), inB);
    EXPECT_EQ(Made(), 2u);
    // The main context is the first one registered.
    EXPECT_EQ(&Enter(table, reinterpret_cast<const void*>(static_cast<intptr_t>(ContextTableGLES::kMainContextKey))), table.GetMain());
    // Key A was entered first, so the main context's framebuffers are A's and give A's name.
    EXPECT_EQ(table.GetMain()->GetFramebuffer(Setup()), inA);
}

// A destroyed context's objects die with it; the allocator may hand its address to the next
// context, which must not inherit the dead context's framebuffer and vertex array names.
TEST_F(FrameBufferGLESTest, AForgottenContextsKeyStartsAfreshWhetherItWasCurrentOrNot)
{
    // With false, B is entered after A, so A is forgotten while another context is current. With
    // true, A itself is current and the table is left without a current key.
    for (const bool current : { false, true })
    {
        ContextTableGLES table(m_Api, m_Textures);
        const GLuint inA = Enter(table, &m_KeyA).SetRenderTargets(Setup());
        if (!current)
            Enter(table, &m_KeyB);
        // Entering the contexts records calls too; clearing here makes the check below cover
        // Forget alone.
        m_Fake.calls.clear();

        table.Forget(&m_KeyA);
        EXPECT_TRUE(m_Fake.calls.empty()) << "no GL calls for a dead context; current " << current;
        EXPECT_EQ(table.GetCurrentKey(), current ? nullptr : static_cast<const void*>(&m_KeyB));

        // Taken after Forget and before the key returns, so the difference of one is the vertex
        // array made for the new context.
        const size_t arraysBefore = m_Fake.CallsOf("glGenVertexArrays").size();
        const GLuint again = Enter(table, &m_KeyA).SetRenderTargets(Setup());
        EXPECT_EQ(m_Fake.CallsOf("glGenVertexArrays").size(), arraysBefore + 1) << "current " << current;
        EXPECT_EQ(m_Fake.CallsOf("glGenFramebuffers").size(), 1u) << "current " << current;
        // A cached entry that survived Forget would return the old name here.
        EXPECT_NE(again, inA);
    }
}

// A framebuffer can be deleted only while its own context is current. The release therefore
// deletes B's at once, and A's has to wait until A is entered again.
TEST_F(FrameBufferGLESTest, ASurfaceDestroyedInOneContextLeavesTheOthersFramebufferUntilItIsCurrent)
{
    ContextTableGLES table(m_Api, m_Textures);
    const GLuint inA = Enter(table, &m_KeyA).SetRenderTargets(Setup());
    FrameBufferGLES& b = Enter(table, &m_KeyB);
    const GLuint inB = b.SetRenderTargets(Setup());
    // Applies the set-up, so the surface released below belongs to the active render target and
    // the fallback and its console message are exercised.
    b.Prepare();
    m_Fake.calls.clear();

    b.ReleaseSurface(&m_Color, table);
    // Just B's name may appear. Deleting A's number here would hit whatever B happens to call by
    // that number.
    EXPECT_EQ(m_Fake.CallsOf("glDeleteFramebuffers"), (std::vector<std::string>{ FakeGL::Call("glDeleteFramebuffers", 1, inB) }));
    // The set-up that used it falls back to the back buffer.
    EXPECT_EQ(b.GetActiveColor(0), &m_DefaultColor);
    EXPECT_EQ(ConsoleLinesContaining("Destroying active render texture"), 1u);

    m_Fake.calls.clear();
    // Entering the context is enough to run the pending delete; no set-up is requested first.
    Enter(table, &m_KeyA);
    EXPECT_EQ(m_Fake.CallsOf("glDeleteFramebuffers"), (std::vector<std::string>{ FakeGL::Call("glDeleteFramebuffers", 1, inA) }));
}

// A viewport set between SetRenderTargets and Prepare is held back, because the framebuffer it is
// meant for is not bound yet.
TEST_F(FrameBufferGLESTest, AViewportReachesGLWhenTheSetUpIsAppliedAndOnlyWhenItChanges)
{
    FrameBufferGLES framebuffers(m_Api, m_Textures);
    framebuffers.SetupDefaultSurfaces(&m_DefaultColor, &m_DefaultDepth, 0, 64, 64);
    framebuffers.SetRenderTargets(Setup());
    m_Fake.calls.clear();
    framebuffers.SetViewport(RectInt(1, 2, 3, 4));
    EXPECT_TRUE(m_Fake.CallsOf("glViewport").empty());
    framebuffers.Prepare();
    // The rectangle equals the one already applied, so neither this call nor the Prepare after it
    // adds a glViewport.
    framebuffers.SetViewport(RectInt(1, 2, 3, 4));
    framebuffers.Prepare();
    // The set-up is applied by now, so the new rectangle goes to GL without another Prepare.
    framebuffers.SetViewport(RectInt(0, 0, 8, 8));
    const std::vector<std::string> expected = { FakeGL::Call("glViewport", 1, 2, 3, 4), FakeGL::Call("glViewport", 0, 0, 8, 8) };
    EXPECT_EQ(m_Fake.CallsOf("glViewport"), expected);
    // The second Prepare finds the framebuffer already bound and does not bind it again.
    EXPECT_EQ(m_Fake.CallsOf("glBindFramebuffer").size(), 1u);
}

TEST_F(FrameBufferGLESTest, AColourSurfaceWithoutSizeIsReplacedByTheBackBuffer)
{
    FrameBufferGLES framebuffers(m_Api, m_Textures);
    framebuffers.SetupDefaultSurfaces(&m_DefaultColor, &m_DefaultDepth, 0, 64, 64);
    // The height stays 32, so one zero dimension is enough for the surface to count as having no
    // size.
    m_Color.width = 0;
    GfxRenderTargetSetup setup = Setup();
    // Without a depth surface the replaced colour is all that is left, and the request ends as the
    // window's framebuffer 0 with the back buffer's 64 by 64 viewport.
    setup.depth = RenderSurfaceHandle();
    EXPECT_EQ(framebuffers.SetRenderTargets(setup), 0u);
    EXPECT_EQ(framebuffers.GetActiveColor(0), &m_DefaultColor);
    EXPECT_EQ(framebuffers.GetViewport(), RectInt(0, 0, 64, 64));
    EXPECT_EQ(Made(), 0u);
}

TEST_F(FrameBufferGLESTest, ContentsNotNeededAreInvalidatedOrClearedAsTheDriverAsks)
{
    RenderSurfaceGLES otherColor = MakeSurface(301, true), otherDepth = MakeSurface(302, false);
    GfxRenderTargetSetup other;
    other.color[0] = RenderSurfaceHandle(&otherColor);
    other.depth = RenderSurfaceHandle(&otherDepth);
    const std::string none;
    struct Case { bool invalidateOnBind, clearOnBind; bool discard; std::string invalidated, cleared; };
    // The fake records three attachment slots and fills the unused ones with 0. A count of 1 is
    // followed by the colour attachment and two zeros, and a count of 3 fills all the slots.
    const Case cases[] = {
        // The stored contents of a discarded surface are dropped when its set-up is left.
        { false, false, true, FakeGL::Call("glInvalidateFramebuffer", GL_FRAMEBUFFER, 1, GL_COLOR_ATTACHMENT0, 0, 0), none },
        // What the bound set-up does not need loaded is invalidated, or cleared, as it is bound.
        { true, false, false, FakeGL::Call("glInvalidateFramebuffer", GL_FRAMEBUFFER, 3, GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT,
                                           GL_STENCIL_ATTACHMENT), none },
        { false, true, false, none, FakeGL::Call("glClear", GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT) },
        { false, false, false, none, none },
    };
    for (const Case& c : cases)
    {
        // The caps are global, so each round sets all three flags and takes nothing over from the
        // round before.
        GetGraphicsCapsGLES().hasInvalidateFramebuffer = true;
        GetGraphicsCapsGLES().invalidateFramebufferOnBind = c.invalidateOnBind;
        GetGraphicsCapsGLES().clearFramebufferOnBind = c.clearOnBind;
        FrameBufferGLES framebuffers(m_Api, m_Textures);
        framebuffers.SetupDefaultSurfaces(&m_DefaultColor, &m_DefaultDepth, 0, 64, 64);
        framebuffers.SetRenderTargets(Setup());
        framebuffers.Prepare();
        // In the discard case the new surfaces want their contents loaded, so a recorded
        // invalidation can only come from leaving the old set-up. In the other cases nothing is
        // discarded, and the load actions of the new set-up decide.
        otherColor.loadAction = otherDepth.loadAction = c.discard ? 0 : kSurfaceLoadDontCare;
        if (c.discard)
            framebuffers.DiscardContents(&m_Color);
        // The calls from binding the first set-up are dropped, so the lists cover just the switch
        // from it to the other.
        m_Fake.calls.clear();
        framebuffers.SetRenderTargets(other);
        framebuffers.Prepare();
        const std::vector<std::string> invalidated = m_Fake.CallsOf("glInvalidateFramebuffer");
        const std::vector<std::string> cleared = m_Fake.CallsOf("glClear");
        EXPECT_EQ(invalidated, c.invalidated.empty() ? std::vector<std::string>{} : std::vector<std::string>{ c.invalidated });
        EXPECT_EQ(cleared, c.cleared.empty() ? std::vector<std::string>{} : std::vector<std::string>{ c.cleared });

        // Honoured once: binding the set-up again loads what was drawn into it.
        framebuffers.SetRenderTargets(Setup());
        framebuffers.Prepare();
        m_Fake.calls.clear();
        // The other surfaces still have the load actions that the first binding left them with,
        // since the test does not reset them. The empty lists below show that a discard or an
        // unwanted load acts on one switch and not on the next.
        framebuffers.SetRenderTargets(other);
        framebuffers.Prepare();
        EXPECT_TRUE(m_Fake.CallsOf("glInvalidateFramebuffer").empty());
        EXPECT_TRUE(m_Fake.CallsOf("glClear").empty());
        // These surfaces are shared by the rounds, and an action left on them would change what
        // the next case records.
        m_Color.loadAction = m_Depth.loadAction = m_Color.storeAction = 0;
    }
}

// A frame's start drops the back buffer's last contents where the driver asks for that, and only
// there: the render textures drawn next keep theirs, and the back buffer, once drawn into, is
// loaded when it is bound again.
TEST_F(FrameBufferGLESTest, AFramesStartDropsOnlyTheBackBuffersLastContents)
{
    const std::string none;
    // function names the call whose list is compared at the frame's start, so the last row checks
    // that no glClear is made.
    struct Case { bool invalidateOnBind, clearOnBind; std::string atStart; const char* function; };
    // Framebuffer 0 names its buffers GL_COLOR, GL_DEPTH and GL_STENCIL, where a framebuffer
    // object uses the attachment names.
    const Case cases[] = {
        { true, false, FakeGL::Call("glInvalidateFramebuffer", GL_FRAMEBUFFER, 3, GL_COLOR, GL_DEPTH, GL_STENCIL), "glInvalidateFramebuffer" },
        { false, true, FakeGL::Call("glClear", GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT), "glClear" },
        { false, false, none, "glClear" },
    };
    for (const Case& c : cases)
    {
        GetGraphicsCapsGLES().hasInvalidateFramebuffer = true;
        GetGraphicsCapsGLES().invalidateFramebufferOnBind = c.invalidateOnBind;
        GetGraphicsCapsGLES().clearFramebufferOnBind = c.clearOnBind;
        FrameBufferGLES framebuffers(m_Api, m_Textures);
        framebuffers.SetupDefaultSurfaces(&m_DefaultColor, &m_DefaultDepth, 0, 64, 64);
        // Applies the back buffer first, so that StartFrame acts on a bound framebuffer and the
        // calls of binding it are cleared away.
        framebuffers.Prepare();
        m_Fake.calls.clear();
        framebuffers.StartFrame();
        EXPECT_EQ(m_Fake.CallsOf(c.function), c.atStart.empty() ? std::vector<std::string>{} : std::vector<std::string>{ c.atStart });
        EXPECT_EQ(framebuffers.GetCurrentFramebuffer(), 0u);

        // The driver flags stay on from here. No call may follow even so: the render texture's
        // load actions ask for its contents, and StartFrame has already used up the back buffer's
        // drop.
        m_Fake.calls.clear();
        framebuffers.SetRenderTargets(Setup());
        framebuffers.Prepare();
        // Goes back to the back buffer within the same frame, when it must be loaded and not
        // dropped a second time.
        framebuffers.SetRenderTargetsFromDefault(kSetupDefault, false);
        framebuffers.Prepare();
        EXPECT_TRUE(m_Fake.CallsOf("glInvalidateFramebuffer").empty());
        EXPECT_TRUE(m_Fake.CallsOf("glClear").empty());
    }
}

TEST_F(FrameBufferGLESTest, ClearsReachOnlyTheBuffersTheSetUpHolds)
{
    FrameBufferGLES framebuffers(m_Api, m_Textures);
    framebuffers.SetupDefaultSurfaces(&m_DefaultColor, &m_DefaultDepth, 0, 64, 64);
    RenderSurfaceGLES depthOnly = MakeSurface(401, false);
    depthOnly.formatRow = 29;                   // 16-bit depth, no stencil
    // This surface takes the colour slot but has no storage, so the colour bit has to fall out of
    // the clear.
    RenderSurfaceGLES placeholder = MakeSurface(402, true);
    placeholder.flags = kSurfaceNoStorage;
    const float color[4] = { 1, 1, 1, 1 };
    struct Case { RenderSurfaceGLES* color; RenderSurfaceGLES* depth; GLbitfield bits; };
    // Each row asks for the same full clear. The set-up alone trims the bits: the first row loses
    // stencil, the second loses colour and stencil, and the last keeps all three.
    const Case cases[] = {
        { &m_Color, &depthOnly, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT },
        { &placeholder, &depthOnly, GL_DEPTH_BUFFER_BIT },
        { &m_Color, &m_Depth, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT },
    };
    for (const Case& c : cases)
    {
        GfxRenderTargetSetup setup;
        setup.color[0] = RenderSurfaceHandle(c.color);
        setup.depth = RenderSurfaceHandle(c.depth);
        framebuffers.SetRenderTargets(setup);
        m_Fake.calls.clear();
        // No Prepare comes first, so the clear itself has to act on the set-up just requested and
        // not on the one from the previous row.
        framebuffers.Clear(kGfxClearAll, color, 1.0f, 0);
        EXPECT_EQ(m_Fake.CallsOf("glClear"), (std::vector<std::string>{ FakeGL::Call("glClear", c.bits) })) << c.bits;
    }
}

TEST_F(FrameBufferGLESTest, AFramebufferTakesTheLabelItsAttachmentsShare)
{
    GetGraphicsCapsGLES().hasDebugLabel = true;
    GetGraphicsCapsGLES().hasDebugKHR = true;
    struct Case { const char* color; const char* depth; bool labelled; };
    // Equal labels are passed on and different ones are not. Two empty labels are equal as well,
    // yet must not lead to a label call.
    const Case cases[] = { { "Shadows", "Shadows", true }, { "Shadows", "Depth", false }, { "", "", false } };
    for (const Case& c : cases)
    {
        m_Fake.labels = { { m_Color.renderbuffer, c.color }, { m_Depth.renderbuffer, c.depth } };
        // A new object per round has no framebuffer for the set-up yet, so one is made, and with
        // it the chance to label it.
        FrameBufferGLES framebuffers(m_Api, m_Textures);
        framebuffers.SetupDefaultSurfaces(&m_DefaultColor, &m_DefaultDepth, 0, 64, 64);
        m_Fake.calls.clear();
        m_Fake.texts.clear();
        const GLuint framebuffer = framebuffers.SetRenderTargets(Setup());
        if (c.labelled)
        {
            // The -1 is the length argument, which tells GL that the text ends at its null
            // character. The text itself is recorded apart from the call, in texts.
            EXPECT_EQ(m_Fake.CallsOf("glObjectLabel"), (std::vector<std::string>{ FakeGL::Call("glObjectLabel", GL_FRAMEBUFFER, framebuffer, -1) }));
            EXPECT_EQ(m_Fake.texts, (std::vector<std::string>{ c.color }));
        }
        else
        {
            EXPECT_TRUE(m_Fake.CallsOf("glObjectLabel").empty()) << c.color << " / " << c.depth;
        }
    }
}

// A texture target's mip level is attached as asked where the context renders into any level;
// an ES 2.0 context attaches level 0 and says so once per framebuffer it makes.
TEST_F(FrameBufferGLESTest, AMipLevelIsAttachedWhereTheContextRendersIntoItElseLevelZeroWithAWarning)
{
    // ES 2.0 has one framebuffer target for drawing and reading.
    struct Case { int level; GLenum target; int attached; size_t warnings; };
    // Both rows ask for mip 2. Level 13 attaches 2 without a warning; level 1 attaches 0 and warns
    // once.
    const Case cases[] = { { kFramebufferTestLevel, GL_DRAW_FRAMEBUFFER, 2, 0 }, { 1, GL_FRAMEBUFFER, 0, 1 } };
    for (const Case& c : cases)
    {
        Start(c.level);
        FrameBufferGLES framebuffers(m_Api, m_Textures);
        framebuffers.SetupDefaultSurfaces(&m_DefaultColor, &m_DefaultDepth, 0, 64, 64);
        const TextureID texture(77);
        // Maps the texture ID 77 to the GL name 501, which is the name the attach call has to
        // show.
        m_Textures.Register(texture, 501, kTexDim2D);
        RenderSurfaceGLES color = MakeSurface(0, true);
        color.textureID = texture;
        GfxRenderTargetSetup setup;
        setup.color[0] = RenderSurfaceHandle(&color);
        setup.mipLevel = 2;
        // The second request finds the framebuffer made by the first, so there is still one attach
        // call and at most one warning.
        for (int i = 0; i < 2; ++i)
            framebuffers.SetRenderTargets(setup);
        EXPECT_EQ(m_Fake.CallsOf("glFramebufferTexture2D"),
                  (std::vector<std::string>{ FakeGL::Call("glFramebufferTexture2D", c.target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 501,
                                                          c.attached) }))
            << c.level;
        size_t warnings = 0;
        for (const Callback& callback : s_Callbacks)
            warnings += callback.message.find("Rendering to mipmap levels other than zero is not supported") != TolvaStr::npos;
        EXPECT_EQ(warnings, c.warnings) << c.level;
        // color is destroyed before framebuffers, as locals go in reverse order, and the texture
        // is unregistered next. Switching to the back buffer first keeps the current set-up from
        // naming either of them.
        framebuffers.SetRenderTargets(GfxRenderTargetSetup());
        m_Textures.Unregister(texture);
    }
}

// A multisampled texture target is attached with its sample count where the driver renders
// multisampled into textures, and as a plain texture elsewhere.
TEST_F(FrameBufferGLESTest, AMultisampledTextureTargetIsAttachedWithItsSamplesWhereTheDriverResolvesIt)
{
    const TextureID texture(78);
    m_Textures.Register(texture, 502, kTexDim2D);
    RenderSurfaceGLES color = MakeSurface(0, true);
    color.textureID = texture;
    color.samples = 4;
    GfxRenderTargetSetup setup;
    setup.color[0] = RenderSurfaceHandle(&color);
    for (bool autoResolve : { true, false })
    {
        m_Fake.calls.clear();
        GetGraphicsCapsGLES().hasMultiSampleAutoResolve = autoResolve;
        // The attachment is chosen when the framebuffer is made, so each value of the flag gets a
        // new object with nothing made yet.
        FrameBufferGLES framebuffers(m_Api, m_Textures);
        framebuffers.SetupDefaultSurfaces(&m_DefaultColor, &m_DefaultDepth, 0, 64, 64);
        framebuffers.SetRenderTargets(setup);
        const std::vector<std::string> multisampled = m_Fake.CallsOf("glFramebufferTexture2DMultisampleEXT");
        const std::vector<std::string> plain = m_Fake.CallsOf("glFramebufferTexture2D");
        if (autoResolve)
        {
            // The last two arguments are mip level 0 and the surface's 4 samples; the plain call
            // below ends with the level.
            EXPECT_EQ(multisampled, (std::vector<std::string>{ FakeGL::Call("glFramebufferTexture2DMultisampleEXT", GL_DRAW_FRAMEBUFFER,
                                                                             GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 502, 0, 4) }));
            EXPECT_TRUE(plain.empty());
        }
        else
        {
            EXPECT_TRUE(multisampled.empty());
            EXPECT_EQ(plain, (std::vector<std::string>{ FakeGL::Call("glFramebufferTexture2D", GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                                      GL_TEXTURE_2D, 502, 0) }));
        }
        // Leaves the texture's set-up before the round ends, so that none is current when the
        // texture is unregistered after the loop.
        framebuffers.SetRenderTargets(GfxRenderTargetSetup());
    }
    m_Textures.Unregister(texture);
}

// The end of a frame drops the back buffer's discarded contents, once, and leaves a render
// texture's alone.
TEST_F(FrameBufferGLESTest, TheEndOfAFrameInvalidatesTheBackBuffersDiscardedContents)
{
    GetGraphicsCapsGLES().hasInvalidateFramebuffer = true;
    FrameBufferGLES framebuffers(m_Api, m_Textures);
    framebuffers.SetupDefaultSurfaces(&m_DefaultColor, &m_DefaultDepth, 0, 64, 64);
    framebuffers.Prepare();
    framebuffers.DiscardContents(&m_DefaultDepth);
    m_Fake.calls.clear();
    // The first call uses the discard up and the second finds nothing left, hence the single
    // recorded call.
    framebuffers.InvalidateDefaultFramebuffer();
    framebuffers.InvalidateDefaultFramebuffer();
    // Discarding the one depth surface covers both depth and stencil, which gives a count of 2 and
    // one unused slot. Colour was not discarded and is missing from the list.
    EXPECT_EQ(m_Fake.CallsOf("glInvalidateFramebuffer"),
              (std::vector<std::string>{ FakeGL::Call("glInvalidateFramebuffer", GL_FRAMEBUFFER, 2, GL_DEPTH, GL_STENCIL, 0) }));

    framebuffers.SetRenderTargets(Setup());
    framebuffers.Prepare();
    framebuffers.DiscardContents(&m_Depth);
    m_Fake.calls.clear();
    // A render texture is bound now, so the call must neither invalidate anything nor use up the
    // surface's pending discard.
    framebuffers.InvalidateDefaultFramebuffer();
    EXPECT_TRUE(m_Fake.CallsOf("glInvalidateFramebuffer").empty());
    EXPECT_EQ(m_Depth.storeAction, kSurfaceStoreDontCare) << "kept until the render texture's set-up is left";
}
