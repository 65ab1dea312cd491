/*
 * Puts named begin and end markers on the current context's command list and passes profiler
 * notifications on to the submission's executor.
 */
#include "Runtime/GfxDevice/d3d12/D3D12GfxDevice.h"

#include <cstring>

void D3D12GfxDevice::BeginProfileEvent(const char* name)
{
    D3D12CommandContext* context = m_Submission->GetCurrentContext();
    if (context == nullptr)
        return;
    const char* text = name != nullptr ? name : "";
    context->GetCommandList()->BeginEvent(0, text, static_cast<UINT>(std::strlen(text)));
}

void D3D12GfxDevice::EndProfileEvent()
{
    if (D3D12CommandContext* context = m_Submission->GetCurrentContext())
        context->GetCommandList()->EndEvent();
}

void D3D12GfxDevice::ProfileControl(GfxProfilerCommand kind, int value)
{
    // The submit comes first, so that work recorded before the notification is handed over ahead
    // of it.
    m_Submission->SubmitCurrentContext();
    m_Submission->GetExecutor().ProfilerControl(static_cast<int>(kind), value);
}
