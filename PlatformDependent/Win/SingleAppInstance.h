#pragma once

#include "External/Win32/WindowMessages.h"
#include "Runtime/Utilities/TolvaString.h"

#include <map>
#include <mutex>
#include <string>
#include <thread>

// Finds another instance of the player on the same desktop and hands over to it. The named
// mutex is a lock file held with flock in the per-user runtime folder ($XDG_RUNTIME_DIR, owner
// only), named after the guard's name and the desktop; the first instance also listens on a
// unix-domain socket beside it. A later instance finds the lock taken, connects, and asks for the
// identity message: the first instance's listener posts it to its top-level windows, and the
// window procedure's AnswerIdentityMessage replies. Both sides only talk to peers of the same
// user.
class SingleAppInstance
{
public:
    explicit SingleAppInstance(const char* name);   // registers name + "IdentityMessage"
    ~SingleAppInstance();                           // stops listening and releases the lock

    // True when another instance answered its identity within 200 ms. When none did, this
    // instance takes the lock (if it is free) and answers later ones.
    bool FindOtherInstance();
    // Asks the instance found to restore its window when minimised and bring it to the front;
    // whether that succeeded. False when none was found.
    bool ActivateOtherInstance();
    // For the window procedure, first thing for every message: the identity message number when
    // the message is the identity message (answering the request it carries), else 0.
    UINT AnswerIdentityMessage(UINT message, WPARAM wParam, LPARAM lParam);

    const TolvaStr& GetMutexName() const { return m_MutexName; }

    // The folder of the lock files and sockets; tests point it at a temporary folder. Null
    // restores $XDG_RUNTIME_DIR (else /tmp/tolva-<uid>, made owner-only).
    static void SetRuntimeFolder(const char* folder);

private:
    enum Request { kProbeRequest = 1, kActivateRequest = 2 };
    struct Pending
    {
        int     socket;
        HWND    window;
        double  started;
    };

    bool    Ask(const char* request, std::string& answer) const;
    void    Listen();
    void    Serve(int connection);
    void    ClosePending(bool all);

    TolvaStr        m_Name;
    TolvaStr        m_MutexName;
    int             m_Lock = -1;
    UINT            m_IdentityMessage = 0;
    bool            m_OtherFound = false;
    std::string     m_SocketPath;
    int             m_ListenSocket = -1;
    int             m_WakePipe[2] = { -1, -1 };
    std::thread     m_Listener;
    std::mutex      m_Mutex;
    std::map<LPARAM, Pending> m_Pending;
    LPARAM          m_NextRequest = 1;
};
