#include "Runtime/Utilities/WeakPtrProxy.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
struct Sound { int id; };
struct Channel { int id; };
}

TEST(WeakPtrProxy, CountsLiveProxiesGloballyAndPerType)
{
    const int globalBefore = WeakPtrProxyBase::GetLiveProxyCount();
    Sound sound = { 1 };
    Channel channel = { 2 };
    WeakPtrProxy<Sound>* a = WeakPtrProxy<Sound>::Create(&sound, kMemAudio);
    WeakPtrProxy<Sound>* b = WeakPtrProxy<Sound>::Create(&sound, kMemAudio);
    WeakPtrProxy<Channel>* c = WeakPtrProxy<Channel>::Create(&channel, kMemAudio);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(globalBefore + 3, WeakPtrProxyBase::GetLiveProxyCount());
    EXPECT_EQ(2, WeakPtrProxy<Sound>::GetLiveCount());
    EXPECT_EQ(1, WeakPtrProxy<Channel>::GetLiveCount());
    a->Release();
    b->Release();
    c->Release();
    EXPECT_EQ(globalBefore, WeakPtrProxyBase::GetLiveProxyCount());
    EXPECT_EQ(0, WeakPtrProxy<Sound>::GetLiveCount());
}

TEST(WeakPtrProxy, LastReleaseFreesTheProxy)
{
    Sound sound = { 3 };
    WeakPtrProxy<Sound>* proxy = WeakPtrProxy<Sound>::Create(&sound, kMemAudio);
    EXPECT_EQ(1, proxy->GetRefCount());
    EXPECT_EQ(kMemAudio.identifier, proxy->GetMemLabel().identifier);
    EXPECT_EQ(&sound, proxy->GetTarget());
    proxy->Retain();
    proxy->Release();
    EXPECT_EQ(1, WeakPtrProxy<Sound>::GetLiveCount());
    proxy->ClearTarget();
    EXPECT_EQ(nullptr, proxy->GetTarget());
    proxy->Release();   // the leak checker fails the test if the proxy survives
    EXPECT_EQ(0, WeakPtrProxy<Sound>::GetLiveCount());
}

TEST(WeakPtrProxy, CountersHoldUnderConcurrentUse)
{
    Sound sound = { 4 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&sound]
        {
            for (int i = 0; i < 2000; ++i)
                WeakPtrProxy<Sound>::Create(&sound, kMemAudio)->Release();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, WeakPtrProxy<Sound>::GetLiveCount());
}
