/*
 * Handles one authorization request at a time, from asking to answer. A nonzero m_Requested means
 * pending, and the operation handed out reads that field instead of keeping a state of its own, so
 * clearing it is what completes the request. The dialog getter follows the same field to create or
 * remove the dialog.
 */
#include "Runtime/Misc/UserAuthorizationManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Preload/AsyncOperation.h"

// A request that completes when the manager has no requested modes left.
class PendingAuthorizationOperation : public AsyncOperation
{
public:
    explicit PendingAuthorizationOperation(const UserAuthorizationManager& manager) : m_Manager(&manager) {}
    bool IsDone() override { return m_Manager == nullptr || m_Manager->m_Requested == 0; }
    float GetProgress() override { return 0.0f; }
    // The manager is going away: the request counts as answered.
    void Detach() { m_Manager = nullptr; }

private:
    const UserAuthorizationManager* m_Manager;
};

namespace
{
// A request answered at once.
class ImmediateAuthorizationOperation : public AsyncOperation
{
public:
    bool IsDone() override { return true; }
    float GetProgress() override { return 0.0f; }
};
}

UserAuthorizationManager::~UserAuthorizationManager()
{
    if (m_PendingOperation != nullptr)
    {
        // The caller may keep the operation longer than the manager lives; without detaching, a
        // later IsDone would read a destroyed object.
        static_cast<PendingAuthorizationOperation*>(m_PendingOperation)->Detach();
        ReplyToUserAuthorizationRequest(false);
    }
}

AsyncOperation* UserAuthorizationManager::RequestUserAuthorization(int modes)
{
    if (m_Requested != 0)
    {
        DebugStringToFile("A RequestUserAuthorization is already pending.", 0, __FILE__, __LINE__, kLogModeError);
        return TOLVA_NEW(ImmediateAuthorizationOperation, kMemDefault)();
    }
    // Modes of 0 also end here, so a pending request always has a nonzero m_Requested.
    if (HasUserAuthorization(modes))
        return TOLVA_NEW(ImmediateAuthorizationOperation, kMemDefault)();
    AsyncOperation* operation = TOLVA_NEW(PendingAuthorizationOperation, kMemDefault)(*this);
    if (operation == nullptr)
        return nullptr;
    // State changes only after the allocation succeeded, so a failure leaves no request pending.
    m_Requested = modes;
    m_PendingOperation = operation;
    // The manager's own reference beside the caller's, released in the reply.
    operation->Retain();
    return operation;
}

void UserAuthorizationManager::ReplyToUserAuthorizationRequest(bool reply, bool)
{
    if (reply)
        m_Authorized |= m_Requested;
    // Cleared before the callback runs, so the callback sees the operation done and may start a
    // new request without its state being overwritten.
    m_Requested = 0;
    AsyncOperation* operation = m_PendingOperation;
    m_PendingOperation = nullptr;
    if (operation != nullptr)
    {
        operation->InvokeCoroutine();
        operation->Release();
    }
}

void* UserAuthorizationManager::GetUserAuthorizationDialog()
{
    if (m_Hooks == nullptr)
        return nullptr;
    // Looked up anew each time, since the dialog may have been destroyed elsewhere.
    void* behaviour = m_DialogInstanceID != 0 ? m_Hooks->getDialogBehaviour(m_DialogInstanceID) : nullptr;
    if (m_Requested == 0)
    {
        if (behaviour != nullptr)
            m_Hooks->destroyDialog(m_DialogInstanceID);
        m_DialogInstanceID = 0;
        return nullptr;
    }
    if (behaviour == nullptr)
    {
        m_DialogInstanceID = m_Hooks->createDialog();
        behaviour = m_DialogInstanceID != 0 ? m_Hooks->getDialogBehaviour(m_DialogInstanceID) : nullptr;
    }
    return behaviour;
}

UserAuthorizationManager& GetUserAuthorizationManager()
{
    static UserAuthorizationManager s_Manager;
    return s_Manager;
}
