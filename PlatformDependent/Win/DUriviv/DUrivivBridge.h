#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

#include <memory>

class DUrivivHost;
class DUrivivSharedMem;
class DUrivivExchange;

// The second-screen module's object (class ID 280): while active it holds the companion's shared
// block, attached with the `durivivid` number, and the exchange that runs on it once a frame. It
// stores nothing of its own.
class DUrivivBridge : public Object
{
    TOLVA_DECLARE_OBJECT_CLASS(DUrivivBridge, Object, 280, kObjectClassSealed)

    DUrivivBridge(MemLabelId label, ObjectCreationMode mode);

    // Attaches to the block of the number; false (the bridge stays inactive) when it cannot.
    bool    Init(int number);
    // Detaches: the number becomes -1 and the block is closed; a second call finds nothing.
    void    Release();
    bool    IsActive() const                { return m_Number >= 0 && m_SharedMem != nullptr; }
    int     GetNumber() const               { return m_Number; }
    // One frame's exchange with the companion through the host; nothing while inactive.
    void    Update(DUrivivHost& host);

protected:
    ~DUrivivBridge() override;

private:
    int     m_Number;
    std::unique_ptr<DUrivivSharedMem> m_SharedMem;
    std::unique_ptr<DUrivivExchange> m_Exchange;
};

// The module's registration: the bridge class, its setup and its cleanup. The setup creates the
// bridge when the command line holds `durivivid`, installs the player loop's second-screen hook
// and releases the bridge when the player quits; the cleanup destroys it.
extern "C" void RegisterModule_DUriviv();
void    DUrivivSetup();
void    DUrivivCleanup();
// The bridge the setup made; null without `durivivid` or after the cleanup.
DUrivivBridge* GetDUrivivBridge();
