#include "Runtime/Profiler/Statistics/ProfilerEditorConnection.h"

#include "Runtime/Network/PlayerConnection.h"
#include "Runtime/Profiler/InstrumentationManager.h"
#include "Runtime/Profiler/ProfilerConnectionServices.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/ProfilerFrames.h"
#include "Runtime/Utilities/TolvaString.h"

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

// Memory and instrumentation requests are answered, and obeyed, only from the editor.
bool FromEditor(uint32_t peer)
{
    return GetExistingProfilerFrameCycle() != nullptr && IsTrustedProfilerEditor(peer) && gEditorPeer == peer;
}

MemorySnapshotProvider* TrustedMemoryProvider(uint32_t peer)
{
    return FromEditor(peer) ? GetMemorySnapshotProvider() : nullptr;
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

void HandleInstrumentationList(const void*, size_t, uint32_t peer)
{
    if (!FromEditor(peer))
        return;
    dynamic_array<uint32_t> words(kMemTempAlloc);
    ListInstrumentedFunctions(words);
    Reply(kProfilerMessageInstrumentationReply, words, peer);
}

// The method name of a request: its bytes up to a zero byte, or up to the payload's end.
TolvaStr ReadMethodName(const void* data, size_t size)
{
    const char* text = static_cast<const char*>(data);
    if (text == nullptr)
        return TolvaStr();
    const void* zero = std::memchr(text, 0, size);
    return TolvaStr(text, zero != nullptr ? static_cast<const char*>(zero) - text : size);
}

void HandleInstrumentationQuery(const void* data, size_t size, uint32_t peer)
{
    if (!FromEditor(peer))
        return;
    dynamic_array<uint32_t> words(kMemTempAlloc);
    ListInstrumentedCallees(ReadMethodName(data, size).c_str(), words);
    Reply(kProfilerMessageInstrumentationReply, words, peer);
}

void HandleInstrumentationSetting(const void* data, size_t size, uint32_t peer)
{
    uint32_t mask;
    if (FromEditor(peer) && ReadWord(data, size, mask))
        SetAutoInstrumentMask(mask);
}

void HandleInstrumentFunction(const void* data, size_t size, uint32_t peer)
{
    if (FromEditor(peer))
        EnableInstrumentedFunction(ReadMethodName(data, size).c_str());
}

void HandleUninstrumentFunction(const void* data, size_t size, uint32_t peer)
{
    if (FromEditor(peer))
        DisableInstrumentedFunction(ReadMethodName(data, size).c_str());
}

void HandleIgnored(const void*, size_t, uint32_t)
{
}

const uint32_t kIgnoredMessages[] = {kProfilerMessageIgnored};
}

void RegisterProfilerConnectionHandlers(PlayerConnection& connection)
{
    gEditorPeer = kNoProfilerPeer;
    connection.RegisterConnectionHandler(HandleConnect);
    connection.RegisterMessageHandler(kProfilerMessageSetMode, HandleMode);
    connection.RegisterMessageHandler(kProfilerMessageMemoryOverview, HandleMemoryOverview);
    connection.RegisterMessageHandler(kProfilerMessageMemorySnapshot, HandleMemorySnapshot);
    connection.RegisterMessageHandler(kProfilerMessageInstrumentationList, HandleInstrumentationList);
    connection.RegisterMessageHandler(kProfilerMessageInstrumentationQuery, HandleInstrumentationQuery);
    connection.RegisterMessageHandler(kProfilerMessageInstrumentationSetting, HandleInstrumentationSetting);
    connection.RegisterMessageHandler(kProfilerMessageInstrumentFunction, HandleInstrumentFunction);
    connection.RegisterMessageHandler(kProfilerMessageUninstrumentFunction, HandleUninstrumentFunction);
    for (uint32_t message : kIgnoredMessages)
        connection.RegisterMessageHandler(message, HandleIgnored);
}

void UnregisterProfilerConnectionHandlers(PlayerConnection& connection)
{
    connection.UnregisterConnectionHandler(HandleConnect);
    const uint32_t handled[] = {kProfilerMessageSetMode, kProfilerMessageMemoryOverview, kProfilerMessageMemorySnapshot,
                                kProfilerMessageInstrumentationList, kProfilerMessageInstrumentationQuery,
                                kProfilerMessageInstrumentationSetting, kProfilerMessageInstrumentFunction,
                                kProfilerMessageUninstrumentFunction};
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
