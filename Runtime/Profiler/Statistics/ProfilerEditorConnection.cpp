#include "Runtime/Profiler/Statistics/ProfilerEditorConnection.h"

#include "Runtime/Network/PlayerConnection.h"
#include "Runtime/Profiler/ProfilerConnectionServices.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/ProfilerFrames.h"

#include <cstring>

namespace
{
// Read and written on the main thread, which runs the frame cycle and the connection.
uint32_t gEditorPeer = kNoProfilerPeer;

void HandleConnect(uint32_t peer)
{
    if (GetExistingProfilerFrameCycle() != nullptr)
        OnProfilerPeerConnected(peer);
}

bool ReadWord(const void* data, size_t size, uint32_t& word)
{
    if (data == nullptr || size < sizeof(word))
        return false;
    std::memcpy(&word, data, sizeof(word));
    return true;
}

void HandleMode(const void* data, size_t size, uint32_t peer)
{
    uint32_t mode;
    if (GetExistingProfilerFrameCycle() != nullptr && ReadWord(data, size, mode))
        OnProfilerModeMessage(mode, peer);
}

MemorySnapshotProvider* TrustedMemoryProvider(uint32_t peer)
{
    if (GetExistingProfilerFrameCycle() == nullptr || !IsTrustedProfilerEditor(peer) || gEditorPeer != peer)
        return nullptr;
    return GetMemorySnapshotProvider();
}

template <typename T>
void Reply(uint32_t messageID, const dynamic_array<T>& payload, uint32_t peer)
{
    if (PlayerConnection* connection = PlayerConnection::Get())
        connection->SendMessage(messageID, payload.data(), payload.size() * sizeof(T), peer);
}

void HandleMemorySnapshot(const void*, size_t, uint32_t peer)
{
    if (MemorySnapshotProvider* provider = TrustedMemoryProvider(peer))
    {
        dynamic_array<uint8_t> bytes(kMemProfiler);
        provider->TakeSnapshot(bytes);
        Reply(kProfilerMessageMemorySnapshotReply, bytes, peer);
    }
}

void HandleMemoryOverview(const void*, size_t, uint32_t peer)
{
    if (MemorySnapshotProvider* provider = TrustedMemoryProvider(peer))
    {
        dynamic_array<uint32_t> words(kMemProfiler);
        provider->GetMemoryOverview(words);
        Reply(kProfilerMessageMemoryOverviewReply, words, peer);
    }
}

void HandleObjectReferences(const void*, size_t, uint32_t peer)
{
    if (MemorySnapshotProvider* provider = TrustedMemoryProvider(peer))
    {
        dynamic_array<uint32_t> words(kMemProfiler);
        provider->GetObjectReferences(words);
        Reply(kProfilerMessageObjectReferencesReply, words, peer);
    }
}

void HandleMemorySetting(const void* data, size_t size, uint32_t peer)
{
    uint32_t word;
    MemorySnapshotProvider* provider = TrustedMemoryProvider(peer);
    if (provider != nullptr && ReadWord(data, size, word))
        provider->SetSetting(word);
}

void HandleIgnored(const void*, size_t, uint32_t)
{
}

const uint32_t kIgnoredMessages[] = {51, 53, 54, kProfilerMessageIgnored};
}

void RegisterProfilerConnectionHandlers(PlayerConnection& connection)
{
    gEditorPeer = kNoProfilerPeer;
    connection.RegisterConnectionHandler(HandleConnect);
    connection.RegisterMessageHandler(kProfilerMessageSetMode, HandleMode);
    connection.RegisterMessageHandler(kProfilerMessageMemoryOverview, HandleMemoryOverview);
    connection.RegisterMessageHandler(kProfilerMessageMemorySnapshot, HandleMemorySnapshot);
    connection.RegisterMessageHandler(kProfilerMessageObjectReferences, HandleObjectReferences);
    connection.RegisterMessageHandler(kProfilerMessageMemorySetting, HandleMemorySetting);
    for (uint32_t message : kIgnoredMessages)
        connection.RegisterMessageHandler(message, HandleIgnored);
}

void UnregisterProfilerConnectionHandlers(PlayerConnection& connection)
{
    connection.UnregisterConnectionHandler(HandleConnect);
    const uint32_t handled[] = {kProfilerMessageSetMode, kProfilerMessageMemoryOverview, kProfilerMessageMemorySnapshot,
                                kProfilerMessageObjectReferences, kProfilerMessageMemorySetting};
    for (uint32_t message : handled)
        connection.UnregisterMessageHandler(message);
    for (uint32_t message : kIgnoredMessages)
        connection.UnregisterMessageHandler(message);
    gEditorPeer = kNoProfilerPeer;
}

uint32_t GetProfilerEditorPeer()
{
    return gEditorPeer;
}

bool IsTrustedProfilerEditor(uint32_t peer)
{
    PlayerConnection* connection = PlayerConnection::Get();
    return peer != kNoProfilerPeer && connection != nullptr && connection->IsAuthenticated(peer);
}

void OnProfilerPeerConnected(uint32_t peer)
{
    if (IsTrustedProfilerEditor(peer) && !IsTrustedProfilerEditor(gEditorPeer))
        gEditorPeer = peer;
}

void OnProfilerModeMessage(uint32_t mode, uint32_t peer)
{
    ProfilerFrameCycle* cycle = GetExistingProfilerFrameCycle();
    if (cycle == nullptr || !IsTrustedProfilerEditor(peer))
        return;
    if ((mode & kProfilerEnabled) != 0)
        gEditorPeer = peer;
    if (peer != gEditorPeer)
        return;
    cycle->SetRequestedMode(mode);
    cycle->SetEnabled((mode & kProfilerEnabled) != 0);
}

void SendProfilerFrameToEditor(const ProfilerFrameData& frame)
{
    PlayerConnection* connection = PlayerConnection::Get();
    if (connection == nullptr || connection->GetPeerCount() == 0 || !IsTrustedProfilerEditor(gEditorPeer))
        return;
    dynamic_array<uint32_t> words(kMemTempAlloc);
    frame.Serialize(words);
    connection->SendMessage(kProfilerMessageFrame, words.data(), words.size() * sizeof(uint32_t), gEditorPeer);
}
