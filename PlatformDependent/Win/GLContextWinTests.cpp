/*
 * Runs the context functions against a real GL driver and reads the results back from SDL, from
 * the driver's version string and from the set of live contexts. Most tests make a master first,
 * since a window's context shares its objects and level, then a window and that window's context.
 * The window stays the test's own, so its context is destroyed before it. The callbacks installed
 * here write to file-wide lists, which the test using them clears first.
 */
#include "PlatformDependent/Win/GLContextWin.h"

#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"

#include <SDL2/SDL.h>
#include <link.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

using GLContextWinTest = OffscreenGLTest;

// CreateMasterGLContext may settle for a lower level than the one asked for, so the returned level
// must equal the request: a fallback fails the case. The version string is the second proof that
// the right kind of context was made.
TEST_F(GLContextWinTest, EveryKindOfLevelIsMadeForReal)
{
    // versionStart may stand anywhere in the version string, as find only has to succeed: "(Core
    // Profile)" is found in "4.5 (Core Profile) Mesa 22.3.6" at offset 4.
    struct Case { int level; const char* versionStart; };
    const Case cases[] = { { 1, "OpenGL ES" }, { 5, "Mesa" }, { 7, "(Core Profile)" }, { 13, "4.5 (Core Profile)" } };
    for (const Case& c : cases)
    {
        ResetGLContextProfileForTests();
        ASSERT_EQ(CreateMasterGLContext(c.level, 0), c.level) << c.level;
        ASSERT_TRUE(GLContextExists());
        const std::string version = GetCurrentGLVersionString();
        EXPECT_NE(version.find(c.versionStart), std::string::npos) << c.level << ": " << version;
        DestroyMasterGLContext();
        EXPECT_FALSE(GLContextExists());
    }
}

TEST_F(GLContextWinTest, AWindowContextSharesTheMastersLevel)
{
    ASSERT_EQ(CreateMasterGLContext(13, 0), 13);
    SDL_Window* window = SDL_CreateWindow("window", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    GLContext* context = CreateGLContextForWindow(window, 0);
    ASSERT_NE(context, nullptr);
    // Creation leaves the new context current, so the version read next is that of the window's
    // context and not the master's.
    EXPECT_EQ(SDL_GL_GetCurrentContext(), context->context);
    EXPECT_NE(std::string(GetCurrentGLVersionString()).find("4.5"), std::string::npos);
    DestroyGLContext(context);
    SDL_DestroyWindow(window);
    EXPECT_EQ(CreateGLContextForWindow(nullptr, 0), nullptr);
}

// DestroyGLContext leaves the master alone: the same pointer stays master and main context and can
// still be made current. DestroyMasterGLContext is the call that ends it.
TEST_F(GLContextWinTest, DestroyingTheMasterContextDirectlyIsRefused)
{
    ASSERT_EQ(CreateMasterGLContext(13, 0), 13);
    GLContext* master = GetMasterGLContext();
    DestroyGLContext(master);
    ASSERT_TRUE(GLContextExists());
    EXPECT_EQ(GetMasterGLContext(), master);
    EXPECT_EQ(GetMainGLContext(), master);
    EXPECT_TRUE(ActivateMainGLContext());
    EXPECT_NE(std::string(GetCurrentGLVersionString()).find("4.5"), std::string::npos);
    DestroyMasterGLContext();
    EXPECT_FALSE(GLContextExists());
}

TEST_F(GLContextWinTest, TheContextSetHoldsEveryLiveContext)
{
    EXPECT_TRUE(GetGLContexts().empty());
    ASSERT_EQ(CreateMasterGLContext(13, 0), 13);
    GLContext* master = GetMasterGLContext();
    EXPECT_EQ(GetGLContexts(), std::set<GLContext*>{ master });
    SDL_Window* window = SDL_CreateWindow("window", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    GLContext* context = CreateGLContextForWindow(window, 0);
    ASSERT_NE(context, nullptr);
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments; the sets of one element do without them.
    EXPECT_EQ(GetGLContexts(), (std::set<GLContext*>{ master, context }));
    DestroyGLContext(context);
    EXPECT_EQ(GetGLContexts(), std::set<GLContext*>{ master });
    DestroyMasterGLContext();
    EXPECT_TRUE(GetGLContexts().empty());
    SDL_DestroyWindow(window);
}

TEST_F(GLContextWinTest, DestroyingTheMainContextReturnsToTheMaster)
{
    ASSERT_EQ(CreateMasterGLContext(13, 0), 13);
    GLContext* master = GetMasterGLContext();
    DestroyMainGLContext();
    EXPECT_EQ(GetMainGLContext(), master);
    EXPECT_EQ(GetGLContexts().size(), 1u);

    SDL_Window* window = SDL_CreateWindow("window", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    GLContext* context = SetupGLContextForWindow(window, 0);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(GetMainGLContext(), context);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), context->context);
    // Destroys the window's context and makes the master current again, so the context pointer
    // must not be followed after this line. The SDL window survives and is the test's to destroy.
    DestroyMainGLContext();
    EXPECT_EQ(GetMainGLContext(), master);
    EXPECT_EQ(GetGLContexts(), std::set<GLContext*>{ master });
    EXPECT_EQ(SDL_GL_GetCurrentContext(), master->context);
    SDL_DestroyWindow(window);
}

namespace
{
// Error texts in the order logged; file-wide because the log callback receives no user pointer.
std::vector<std::string> gGLContextTestErrors;

void CollectGLContextTestError(const TolvaStr& message, const TolvaStr&, LogType type, bool)
{
    if (type == LogType_Error)
        gGLContextTestErrors.push_back(message.c_str());
}
}

// The list is compared whole each time, so an unexpected extra error fails the test as surely as a
// missing one.
TEST_F(GLContextWinTest, ActivatingAMissingMasterIsAnError)
{
    gGLContextTestErrors.clear();
    GlobalCallbacks::Get().logMessage.Register(CollectGLContextTestError);
    ActivateMasterGLContext();
    EXPECT_EQ(gGLContextTestErrors, std::vector<std::string>{ "!ctx.IsValid()" });

    ASSERT_EQ(CreateMasterGLContext(13, 0), 13);
    // With no context current, the check after the activation can only hold if
    // ActivateMasterGLContext did the switch itself.
    MakeGLContextCurrent(nullptr, nullptr);
    ActivateMasterGLContext();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), GetMasterGLContext()->context);
    DestroyGLContext(GetMasterGLContext());
    // One entry comes from activating without a master, the other from the refused destroy. The
    // successful activation in between added none.
    EXPECT_EQ(gGLContextTestErrors, (std::vector<std::string>{ "!ctx.IsValid()", "GetMasterGraphicsContext () == contextHandle" }));
    GlobalCallbacks::Get().logMessage.Unregister(CollectGLContextTestError);
    EXPECT_TRUE(GLContextExists());
}

TEST_F(GLContextWinTest, TheMasterContextMovesBetweenThreads)
{
    EXPECT_FALSE(AcquireGLContextForThreading());
    ASSERT_EQ(CreateMasterGLContext(13, 0), 13);
    EXPECT_TRUE(IsGLContextValid());
    // A GL context can be current on only one thread at a time, so this thread has to let go
    // before the worker can take the master.
    ReleaseGLContextForThreading();
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_FALSE(IsGLContextValid());

    bool acquired = false;
    std::string version;
    void* current = nullptr;
    std::thread worker([&]
    {
#if defined(__SANITIZE_ADDRESS__)
        // What SDL and Mesa keep for this thread stays until the process ends, as on the test's own thread.
        __lsan_disable();
#endif
        acquired = AcquireGLContextForThreading();
        version = GetCurrentGLVersionString();
        current = SDL_GL_GetCurrentContext();
        // The worker lets go as well before it ends, so that the test's thread can take the master
        // back below.
        ReleaseGLContextForThreading();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    });
    // The worker writes its results into the locals by reference, so the join has to come before
    // they are read.
    worker.join();
    EXPECT_TRUE(acquired);
    EXPECT_EQ(version, "4.5 (Core Profile) Mesa 22.3.6");
    EXPECT_EQ(current, GetMasterGLContext()->context);

    // Starts as true so that the false expected below proves the call wrote it.
    bool recreated = true;
    EXPECT_TRUE(GLContextHandleInvalidState(recreated));
    EXPECT_FALSE(recreated);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), GetMasterGLContext()->context);
}

namespace
{
// Called once for each loaded object. The main program is reported with an empty name and is left
// out. Returning 0 asks for the next object, while another value would end the walk.
int CollectObjectForTest(dl_phdr_info* info, size_t, void* data)
{
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
        static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
    return 0;
}

std::set<std::string> LoadedObjectsForTest()
{
    std::set<std::string> objects;
    dl_iterate_phdr(CollectObjectForTest, &objects);
    return objects;
}
}

TEST_F(GLContextWinTest, TheGLDriverStaysLoadedAfterVideoEnds)
{
    ASSERT_GT(CreateMasterGLContext(7, 0), 0);
    // The EGL loader and the DRI driver it opened, whichever test of the process loaded them.
    std::set<std::string> driver;
    for (const std::string& object : LoadedObjectsForTest())
        if (object.find("/dri/") != std::string::npos || object.find("/libEGL") != std::string::npos)
            driver.insert(object);
    // An empty set would let the loop below pass without checking anything.
    EXPECT_FALSE(driver.empty());
    DestroyMasterGLContext();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const std::set<std::string> after = LoadedObjectsForTest();
    for (const std::string& object : driver)
        EXPECT_EQ(after.count(object), 1u) << object;
    // SDL counts the starts and stops of a subsystem, so this evens out the quit above.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
}

TEST_F(GLContextWinTest, AWindowContextTakesItsSwapIntervalButOffscreenSwapsLeaveThePacingToThePlayer)
{
    ASSERT_EQ(CreateMasterGLContext(13, 0), 13);
    EXPECT_FALSE(GLSwapsCanWaitForVerticalBlank()) << "the offscreen driver shows on no display";
    SDL_Window* window = SDL_CreateWindow("window", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    GLContext* context = SetupGLContextForWindow(window, 1);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 1) << "the context was made with the asked interval";
    EXPECT_EQ(GetMainGLContextSwapWait(), 0) << "its swaps wait for no vertical blank";
    DestroyMainGLContext();
    // Still 0, but now for want of a window's context rather than of a display.
    EXPECT_EQ(GetMainGLContextSwapWait(), 0);
    SDL_DestroyWindow(window);
}

namespace
{
std::vector<void*> gPresenterCalls;

void RecordPresenterCall(void* user)
{
    gPresenterCalls.push_back(user);
}
}

TEST_F(GLContextWinTest, PresentingTheMainContextCopiesAnOffscreenBackBufferInFirst)
{
    ASSERT_EQ(CreateMasterGLContext(13, 0), 13);
    SDL_Window* window = SDL_CreateWindow("window", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    GLContext* context = SetupGLContextForWindow(window, 0);
    ASSERT_NE(context, nullptr);
    gPresenterCalls.clear();
    int user = 0;
    SetBackBufferGLPresenter(&RecordPresenterCall, &user);
    PresentMainGLContext();
    EXPECT_EQ(gPresenterCalls, std::vector<void*>{ &user });
    // The window's context is the main one, not the master, so this swap skips the presenter and
    // the count stays at 1.
    PresentGLContext(GetMasterGLContext());
    EXPECT_EQ(gPresenterCalls.size(), 1u) << "another context's present copies nothing";
    SetBackBufferGLPresenter(nullptr, &user);
    PresentMainGLContext();
    EXPECT_EQ(gPresenterCalls.size(), 1u) << "without a presenter the window's framebuffer is shown as it is";
    DestroyMainGLContext();
    SDL_DestroyWindow(window);
}

TEST_F(GLContextWinTest, AnOffscreenBackBufferHasItsOwnSizeAndTheWindowsHasNone)
{
    int width = -1, height = -1;
    SetBackBufferGLFramebuffer(7, 320, 240);
    EXPECT_EQ(GetBackBufferGLFramebuffer(), 7u);
    ASSERT_TRUE(GetBackBufferGLFramebufferSize(width, height));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    // Framebuffer 0 is the window's own, so the 320 x 240 passed along is not reported.
    // Framebuffer 7 without a size then takes the defaults of 0 and reports none either.
    SetBackBufferGLFramebuffer(0, 320, 240);
    EXPECT_FALSE(GetBackBufferGLFramebufferSize(width, height)) << "the window's framebuffer has the drawable's size";
    SetBackBufferGLFramebuffer(7);
    EXPECT_FALSE(GetBackBufferGLFramebufferSize(width, height));
    // Back to the window's own framebuffer, as the setting is tied to no context and could outlast
    // the test.
    SetBackBufferGLFramebuffer(0);
}
