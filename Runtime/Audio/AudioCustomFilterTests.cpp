// The custom filter of a script's OnAudioFilterRead over the running scripting runtime: its kit
// unit, and its read callback called as the kit's mixer calls it (on the main thread and on
// another thread).

#include "Runtime/Audio/AudioCustomFilter.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/TestFixtures/LoggedMessages.h"
#include "Runtime/Mono/TestFixtures/MonoBehaviourTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
class AudioCustomFilterTest : public MonoBehaviourSuite
{
protected:
    void SetUp() override
    {
        MonoBehaviourSuite::SetUp();
        static const bool registered = [] {
            AudioManager::RegisterClassCallbacks();
            Object::InitializeAllClasses();
            return true;
        }();
        (void)registered;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Manager->Reset();
        SetManagerPtrInContext(ManagerContext::kAudioManager, m_Manager);
        m_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        ASSERT_NE(nullptr, m_Manager->GetFMODSystem());
    }
    void TearDown() override
    {
        m_Manager->MainThreadCleanup();
        SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
        DestroySingleObject(m_Manager);
        unsetenv("SDL_AUDIODRIVER");
        MonoBehaviourSuite::TearDown();
    }

    // One block through the filter's read callback: frames x channels inputs 0.01 x (i + 1), the
    // output pre-filled with -1.
    static std::vector<float> Block(AudioCustomFilter& filter, unsigned int frames, int channels)
    {
        std::vector<float> in(size_t(frames) * size_t(channels));
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = 0.01f * float(i + 1);
        std::vector<float> out(in.size(), -1.0f);
        FMOD_DSP_STATE state = {filter.GetDSP(), nullptr, 0};
        EXPECT_EQ(FMOD_OK, AudioCustomFilter::ReadCallback(&state, in.data(), out.data(), frames, channels, channels));
        return out;
    }
    static size_t MessagesContaining(const char* text) { return LoggedMessagesContaining(text); }

    AudioManager* m_Manager = nullptr;
};

TEST_F(AudioCustomFilterTest, UnitIsMadeBypassedAndItsScriptRewritesEachBlock)
{
    MonoBehaviour* behaviour = AddScript(NewGameObject("Filtered"), "DoublingAudioFilter");
    ASSERT_NE(nullptr, behaviour);
    TakeLog();
    AudioCustomFilter filter(*behaviour);
    ASSERT_NE(nullptr, filter.GetDSP());
    bool bypass = false;
    filter.GetDSP()->getBypass(&bypass);
    EXPECT_TRUE(bypass);

    const std::vector<float> out = Block(filter, 1024, 2);
    EXPECT_EQ("filter 2048 2", TakeLog());
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_FLOAT_EQ(2 * 0.01f * float(i + 1), out[i]) << i;
    EXPECT_FALSE(filter.IsInCallback());
}

TEST_F(AudioCustomFilterTest, ScriptRunsFromTheMixersOwnThread)
{
    MonoBehaviour* behaviour = AddScript(NewGameObject("Filtered"), "DoublingAudioFilter");
    TakeLog();
    AudioCustomFilter filter(*behaviour);
    std::vector<float> out;
    std::thread mixer([&] { out = Block(filter, 3, 6); });
    mixer.join();
    EXPECT_EQ("filter 18 6", TakeLog());
    ASSERT_EQ(18u, out.size());
    EXPECT_FLOAT_EQ(0.36f, out[17]);
}

TEST_F(AudioCustomFilterTest, DisabledScriptLeavesTheOutputUnwritten)
{
    MonoBehaviour* behaviour = AddScript(NewGameObject("Filtered"), "DoublingAudioFilter");
    TakeLog();
    AudioCustomFilter filter(*behaviour);
    behaviour->SetEnabled(false);
    const std::vector<float> out = Block(filter, 4, 2);
    EXPECT_EQ("", TakeLog());
    EXPECT_EQ(std::vector<float>(8, -1.0f), out);
}

TEST_F(AudioCustomFilterTest, ThrowingScriptIsLoggedForEveryBlockAndPassesNothing)
{
    MonoBehaviour* behaviour = AddScript(NewGameObject("Filtered"), "ThrowingAudioFilter");
    AudioCustomFilter filter(*behaviour);
    for (int block = 0; block < 3; ++block)
        EXPECT_EQ(std::vector<float>(16, -1.0f), Block(filter, 8, 2)) << block;
    EXPECT_EQ(3u, MessagesContaining("InvalidOperationException: filter failed on 16 samples"));
}

TEST_F(AudioCustomFilterTest, RestartOfTheKitRemakesTheUnitWithItsBypass)
{
    MonoBehaviour* behaviour = AddScript(NewGameObject("Filtered"), "DoublingAudioFilter");
    TakeLog();
    AudioCustomFilter filter(*behaviour);
    filter.GetDSP()->setBypass(false);
    m_Manager->ReloadFMODSounds();
    ASSERT_NE(nullptr, filter.GetDSP());
    bool bypass = true;
    filter.GetDSP()->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    EXPECT_FLOAT_EQ(0.04f, Block(filter, 1, 2)[1]);
    EXPECT_EQ("filter 2 2", TakeLog());
}

// Filters destroyed among others (the last, the first, one in the middle, then most: the list
// squeezes its holes out): each left is still the filter of its unit, a unit of no filter gives
// none, and a restart of the kit remakes the units of those left, each with its bypass.
TEST_F(AudioCustomFilterTest, FiltersLeftAfterOthersAreDestroyedKeepTheirUnitsThroughARestart)
{
    const int kCount = 7;
    std::vector<std::unique_ptr<AudioCustomFilter>> filters;
    for (int i = 0; i < kCount; ++i)
    {
        MonoBehaviour* behaviour = AddScript(NewGameObject("Filtered"), "DoublingAudioFilter");
        filters.emplace_back(new AudioCustomFilter(*behaviour));
        ASSERT_NE(nullptr, filters.back()->GetDSP());
        filters.back()->GetDSP()->setBypass(i % 2 == 0);
    }
    TakeLog();
    const std::vector<int> destroyed = {6, 0, 3, 1, 4};
    FMOD::DSP* other = nullptr;
    ASSERT_EQ(FMOD_OK, m_Manager->GetFMODSystem()->createDSPByType(FMOD_DSP_TYPE_LOWPASS, &other));
    for (const int d : destroyed)
    {
        filters[size_t(d)].reset();
        for (const std::unique_ptr<AudioCustomFilter>& filter : filters)
        {
            if (filter != nullptr)
            {
                EXPECT_EQ(filter.get(), AudioCustomFilter::FromDSP(filter->GetDSP())) << d;
            }
        }
        EXPECT_EQ(nullptr, AudioCustomFilter::FromDSP(other));
    }
    other->release();
    m_Manager->ReloadFMODSounds();
    for (int i = 0; i < kCount; ++i)
    {
        AudioCustomFilter* filter = filters[size_t(i)].get();
        if (filter == nullptr)
            continue;
        ASSERT_NE(nullptr, filter->GetDSP()) << i;
        EXPECT_EQ(filter, AudioCustomFilter::FromDSP(filter->GetDSP())) << i;
        bool bypass = false;
        filter->GetDSP()->getBypass(&bypass);
        EXPECT_EQ(i % 2 == 0, bypass) << i;
    }
    filters.clear();
}
}
