#include "PlatformDependent/Win/SingleAppInstance.h"

#include "External/Win32/Desktop.h"
#include "External/Win32/MessageQueue.h"
#include "External/Win32/Win32Errors.h"
#include "External/Win32/Win32Text.h"
#include "External/Win32/Window.h"
#include "Runtime/Logging/LogAssert.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cstring>
#include <vector>

namespace
{
const int kAnswerTimeoutMs = 200;

std::mutex gFolderMutex;
std::string gFolder;

double Now()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

// The runtime folder when it is a folder of this user that nobody else may enter; else "".
std::string SafeRuntimeFolder()
{
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(gFolderMutex);
        folder = gFolder;
    }
    if (folder.empty())
    {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime != nullptr && runtime[0] == '/')
            folder = runtime;
        else
        {
            folder = "/tmp/tolva-" + std::to_string(getuid());
            mkdir(folder.c_str(), 0700);
        }
    }
    struct stat info = {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077) != 0)
    {
        ErrorString(("The single-instance folder '" + folder + "' is missing or open to other users; the check is skipped.").c_str());
        return std::string();
    }
    return folder;
}

// The name of the calling thread's desktop: its length is asked first, then it is read; any
// other outcome names none.
std::string DesktopName()
{
    HANDLE desktop = GetThreadDesktop(GetCurrentThreadId());
    DWORD needed = 0;
    if (GetUserObjectInformationW(desktop, UOI_NAME, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return std::string();
    std::vector<WCHAR> name(needed / sizeof(WCHAR) + 1, u'\0');
    if (!GetUserObjectInformationW(desktop, UOI_NAME, name.data(), needed, &needed))
        return std::string();
    return WideToUtf8String(name.data());
}

std::string SafeFileName(const TolvaStr& name)
{
    std::string safe;
    for (char c : name)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
        safe.push_back(plain ? c : '_');
    }
    return safe;
}

bool PeerIsThisUser(int socket)
{
    ucred credentials = {};
    socklen_t size = sizeof(credentials);
    return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == getuid();
}

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

void SendLine(int socket, const std::string& line)
{
    const std::string text = line + "\n";
    const ssize_t ignored = send(socket, text.data(), text.size(), MSG_NOSIGNAL);
    (void)ignored;
}

// One line (without its end) within the time-out; false on time-out, error or end of stream.
bool ReceiveLine(int socket, int timeoutMs, std::string& line)
{
    line.clear();
    const double deadline = Now() + timeoutMs / 1000.0;
    for (;;)
    {
        const int left = static_cast<int>((deadline - Now()) * 1000.0);
        if (left <= 0)
            return false;
        pollfd waiting = { socket, POLLIN, 0 };
        const int ready = poll(&waiting, 1, left);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char c = 0;
        const ssize_t count = recv(socket, &c, 1, 0);
        if (count <= 0)
            return false;
        if (c == '\n')
            return true;
        if (line.size() > 64)
            return false;
        line.push_back(c);
    }
}
} // namespace

void SingleAppInstance::SetRuntimeFolder(const char* folder)
{
    std::lock_guard<std::mutex> lock(gFolderMutex);
    gFolder = folder != nullptr ? folder : "";
}

SingleAppInstance::SingleAppInstance(const char* name) : m_Name(name != nullptr ? name : "")
{
    m_IdentityMessage = RegisterWindowMessageA((m_Name + "IdentityMessage").c_str());
}

SingleAppInstance::~SingleAppInstance()
{
    if (m_Listener.joinable())
    {
        const char wake = 1;
        const ssize_t ignored = write(m_WakePipe[1], &wake, 1);
        (void)ignored;
        m_Listener.join();
    }
    ClosePending(true);
    if (m_ListenSocket >= 0)
    {
        close(m_ListenSocket);
        unlink(m_SocketPath.c_str());
    }
    for (int fd : m_WakePipe)
    {
        if (fd >= 0)
            close(fd);
    }
    if (m_Lock >= 0)
        close(m_Lock);
}

bool SingleAppInstance::FindOtherInstance()
{
    if (m_IdentityMessage == 0)
        return false;
    m_MutexName = m_Name + "-SingleInstanceMutex-" + DesktopName().c_str();
    const std::string folder = SafeRuntimeFolder();
    if (folder.empty() || m_Lock >= 0)
        return m_OtherFound;
    const std::string base = folder + "/" + SafeFileName(m_MutexName);
    m_SocketPath = base + ".sock";
    sockaddr_un address;
    if (!FillAddress(m_SocketPath, address))
    {
        ErrorString(("The single-instance socket path '" + m_SocketPath + "' is too long; the check is skipped.").c_str());
        return false;
    }
    m_Lock = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_Lock < 0)
        return false;
    if (flock(m_Lock, LOCK_EX | LOCK_NB) != 0)
    {
        // The lock is taken: another instance runs. It must answer the identity in time.
        std::string answer;
        m_OtherFound = Ask("probe", answer) && answer == "identity " + std::to_string(m_IdentityMessage);
        close(m_Lock);
        m_Lock = -1;
        return m_OtherFound;
    }

    // This is the first instance: answer the ones that come later.
    unlink(m_SocketPath.c_str());
    m_ListenSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const mode_t oldMask = umask(077);
    const bool bound = m_ListenSocket >= 0 && bind(m_ListenSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    umask(oldMask);
    if (!bound || listen(m_ListenSocket, 8) != 0 || pipe2(m_WakePipe, O_CLOEXEC) != 0)
    {
        ErrorString(("Could not listen on '" + m_SocketPath + "': " + std::strerror(errno)).c_str());
        return false;
    }
    m_Listener = std::thread([this] { Listen(); });
    return false;
}

bool SingleAppInstance::Ask(const char* request, std::string& answer) const
{
    sockaddr_un address;
    if (!FillAddress(m_SocketPath, address))
        return false;
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0)
        return false;
    bool answered = false;
    if (connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && PeerIsThisUser(connection))
    {
        SendLine(connection, request);
        answered = ReceiveLine(connection, kAnswerTimeoutMs, answer);
    }
    close(connection);
    return answered;
}

bool SingleAppInstance::ActivateOtherInstance()
{
    std::string answer;
    return m_OtherFound && Ask("activate", answer) && answer == "activated 1";
}

void SingleAppInstance::Listen()
{
    for (;;)
    {
        pollfd waiting[2] = { { m_ListenSocket, POLLIN, 0 }, { m_WakePipe[0], POLLIN, 0 } };
        const int ready = poll(waiting, 2, 500);
        if (ready < 0 && errno != EINTR)
            return;
        if ((waiting[1].revents & POLLIN) != 0)
            return;
        ClosePending(false);
        if ((waiting[0].revents & POLLIN) == 0)
            continue;
        const int connection = accept4(m_ListenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        if (!PeerIsThisUser(connection))
        {
            close(connection);
            continue;
        }
        Serve(connection);
    }
}

void SingleAppInstance::Serve(int connection)
{
    std::string request;
    if (!ReceiveLine(connection, kAnswerTimeoutMs, request) || (request != "probe" && request != "activate"))
    {
        close(connection);
        return;
    }
    const WPARAM kind = request == "probe" ? kProbeRequest : kActivateRequest;
    std::vector<HWND> windows;
    EnumWindows([](HWND window, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&windows));
    // The request goes to every top-level window, each with its own number; the first whose
    // procedure answers replies, and the others' numbers are dropped with it.
    bool posted = false;
    for (HWND window : windows)
    {
        LPARAM id = 0;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            id = m_NextRequest++;
            m_Pending[id] = { connection, window, Now() };
        }
        if (PostMessageW(window, m_IdentityMessage, kind, id))
            posted = true;
        else
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Pending.erase(id);
        }
    }
    if (!posted)
        close(connection);
}

void SingleAppInstance::ClosePending(bool all)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const double now = Now();
    std::vector<int> expired;
    for (const auto& entry : m_Pending)
    {
        if ((all || now - entry.second.started > 1.0) && std::find(expired.begin(), expired.end(), entry.second.socket) == expired.end())
            expired.push_back(entry.second.socket);
    }
    for (int socket : expired)
    {
        for (auto it = m_Pending.begin(); it != m_Pending.end();)
            it = it->second.socket == socket ? m_Pending.erase(it) : std::next(it);
        close(socket);
    }
}

UINT SingleAppInstance::AnswerIdentityMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_IdentityMessage == 0 || message != m_IdentityMessage)
        return 0;
    Pending pending = { -1, nullptr, 0.0 };
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto found = m_Pending.find(lParam);
        if (found != m_Pending.end())
        {
            pending = found->second;
            for (auto it = m_Pending.begin(); it != m_Pending.end();)
                it = it->second.socket == pending.socket ? m_Pending.erase(it) : std::next(it);
        }
    }
    if (pending.socket < 0)
        return m_IdentityMessage;
    if (wParam == kProbeRequest)
        SendLine(pending.socket, "identity " + std::to_string(m_IdentityMessage));
    else if (wParam == kActivateRequest)
    {
        if (IsIconic(pending.window))
            ShowWindow(pending.window, SW_RESTORE);
        SendLine(pending.socket, SetForegroundWindow(pending.window) ? "activated 1" : "activated 0");
    }
    close(pending.socket);
    return m_IdentityMessage;
}
