/*
 * Keeps a process-wide list of HID devices by normalized path and fills it with the machine's
 * hidraw devices. RefreshHidrawDevices compares the sysfs folder with the names it already knows,
 * then adds or removes nodes; PollHidrawChanges runs it after inotify reports a hidraw file. A
 * hidraw node takes its descriptor and name from sysfs up front, opens the device file on the
 * first Open and then reads one report per call. gMutex guards the list and is released before a
 * change is announced; each hidraw node has a mutex for its own file.
 */
#include "External/Win32/HidDeviceNodes.h"

#include "External/Win32/DeviceNotifications.h"
#include "External/Win32/Hid.h"
#include "External/Win32/HidReportDescriptor.h"
#include "External/Win32/Win32Errors.h"
#include "External/Win32/Win32Text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>

namespace
{
struct Entry
{
    std::u16string                  key;        // the compared form
    std::u16string                  path;
    std::shared_ptr<HidDeviceNode>  node;
};

std::mutex gMutex;
// Made on first use and never destroyed, so calls made while static objects are being torn down
// still find it.
std::vector<Entry>& Entries()
{
    static std::vector<Entry>* entries = new std::vector<Entry>();
    return *entries;
}

void Announce(const std::u16string& path, bool arrival)
{
    GUID hid = {};
    HidD_GetHidGuid(&hid);
    BroadcastDeviceInterfaceChange(hid, path, arrival);
}

// A hidraw device: the descriptor and name from sysfs (readable without opening the device),
// the reports from its device file.
class HidrawNode : public HidDeviceNode
{
public:
    HidrawNode(const std::string& devicePath, std::vector<uint8_t> descriptor, const std::u16string& name)
        : m_DevicePath(devicePath), m_Descriptor(std::move(descriptor)), m_Name(name)
    {
        // A descriptor that does not parse leaves the length 0 and the reports unnumbered:
        // ReadReport then puts a 0 in front and pads nothing.
        HidReportDescriptor parsed;
        if (parsed.Parse(m_Descriptor.data(), m_Descriptor.size()))
        {
            m_ReportLength = parsed.GetCaps().InputReportByteLength;
            m_NumberedReports = parsed.UsesReportIds();
        }
    }
    ~HidrawNode() override
    {
        if (m_File >= 0)
            ::close(m_File);
    }

    const std::vector<uint8_t>& GetReportDescriptor() const override { return m_Descriptor; }
    const std::u16string& GetProductName() const override { return m_Name; }

    DWORD Open() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Further opens share the one file and only raise the count. They also share its queue, so
        // a report read through one open is not seen by another.
        if (m_Opens > 0)
        {
            ++m_Opens;
            return ERROR_SUCCESS;
        }
        // O_NONBLOCK makes an empty queue return EAGAIN in ReadReport instead of waiting with the
        // mutex held.
        m_File = ::open(m_DevicePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_File < 0)
        {
            const int error = errno;
            if (error == EACCES || error == EPERM)
                return ERROR_ACCESS_DENIED;
            return error == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_DEVICE_NOT_CONNECTED;
        }
        m_Opens = 1;
        return ERROR_SUCCESS;
    }

    void Close() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The file is closed with the last open; a Close beyond that is ignored.
        if (m_Opens > 0 && --m_Opens == 0)
        {
            ::close(m_File);
            m_File = -1;
        }
    }

    ReadResult ReadReport(std::vector<uint8_t>& report) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_File < 0)
            return kReadGone;
        uint8_t buffer[4096];
        const ssize_t got = ::read(m_File, buffer, sizeof(buffer));
        if (got < 0)
            return errno == EAGAIN || errno == EINTR ? kReadNothing : kReadGone;
        if (got == 0)
            return kReadGone;
        report.clear();
        // hidraw gives the ID byte only for devices that number their reports; for others a 0
        // takes its place, so the data starts at byte 1 either way.
        if (!m_NumberedReports)
            report.push_back(0);
        report.insert(report.end(), buffer, buffer + got);
        // HidReportDescriptor::GetData accepts only the full input length. With a length of 9, an
        // unnumbered report of 5 bytes becomes 6 with its 0 and is filled up to 9.
        if (report.size() < m_ReportLength)
            report.resize(m_ReportLength, 0);
        return kReadReport;
    }

private:
    std::string             m_DevicePath;
    std::vector<uint8_t>    m_Descriptor;
    std::u16string          m_Name;
    size_t                  m_ReportLength = 0;
    bool                    m_NumberedReports = false;
    std::mutex              m_Mutex;
    int                     m_File = -1;
    int                     m_Opens = 0;
};

std::string gSysfsRoot = "/sys/class/hidraw";
std::string gDeviceRoot = "/dev";
std::map<std::string, std::u16string>& HidrawPaths()   // sysfs name to device path
{
    static std::map<std::string, std::u16string>* paths = new std::map<std::string, std::u16string>();
    return *paths;
}
// -1 before the first poll, -2 when the watch could not be set up, else the inotify descriptor.
int gWatch = -1;

std::string ReadText(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string UeventValue(const std::string& uevent, const char* key)
{
    std::istringstream lines(uevent);
    std::string line;
    // The equals sign is part of the match, so a longer key with the same beginning is not taken.
    const std::string prefix = std::string(key) + "=";
    while (std::getline(lines, line))
    {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(prefix.size());
    }
    return std::string();
}

// "\\?\hid#vid_XXXX&pid_XXXX#hidrawN" from the bus, vendor and product of HID_ID.
std::u16string DevicePathOf(const std::string& name, const std::string& uevent)
{
    unsigned bus = 0, vendor = 0, product = 0;
    char text[160];
    // For hidraw0, an HID_ID of 0003:00001234:000000AB gives vid_1234&pid_00ab#hidraw0. The bus is
    // read but left out, and the sysfs name keeps two devices of the same model apart.
    if (std::sscanf(UeventValue(uevent, "HID_ID").c_str(), "%x:%x:%x", &bus, &vendor, &product) == 3)
        std::snprintf(text, sizeof(text), "\\\\?\\hid#vid_%04x&pid_%04x#%s", vendor & 0xFFFF, product & 0xFFFF, name.c_str());
    else
        std::snprintf(text, sizeof(text), "\\\\?\\hid#%s", name.c_str());
    return Utf8ToWideString(text);
}

bool IsHidrawName(const char* name)
{
    return std::strncmp(name, "hidraw", 6) == 0;
}
} // namespace

std::u16string NormalizeDevicePath(const std::u16string& path)
{
    std::u16string key = path;
    if (key.compare(0, 3, u"\\??") == 0)
        key[1] = u'\\';
    for (char16_t& c : key)
    {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return key;
}

void AddHidDeviceNode(const std::u16string& path, const std::shared_ptr<HidDeviceNode>& node, bool announce)
{
    {
        std::lock_guard<std::mutex> lock(gMutex);
        const std::u16string key = NormalizeDevicePath(path);
        std::vector<Entry>& entries = Entries();
        bool replaced = false;
        for (Entry& entry : entries)
        {
            if (entry.key == key)
            {
                // The entry keeps its place in the list. Callers that still hold the old node keep
                // it alive through their shared_ptr.
                entry.node = node;
                entry.path = path;
                replaced = true;
            }
        }
        if (!replaced)
            entries.push_back({ key, path, node });
    }
    // Announced after the lock is gone: a window told on this thread may ask for the device list,
    // which would lock gMutex again.
    if (announce)
        Announce(path, true);
}

void RemoveHidDeviceNode(const std::u16string& path, bool announce)
{
    bool removed = false;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        const std::u16string key = NormalizeDevicePath(path);
        std::vector<Entry>& entries = Entries();
        for (size_t i = 0; i < entries.size(); ++i)
        {
            if (entries[i].key == key)
            {
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                // Keys are unique, as AddHidDeviceNode replaces an equal one, so the search can
                // stop.
                break;
            }
        }
    }
    if (removed && announce)
        Announce(path, false);
}

std::shared_ptr<HidDeviceNode> FindHidDeviceNode(const std::u16string& path)
{
    std::lock_guard<std::mutex> lock(gMutex);
    const std::u16string key = NormalizeDevicePath(path);
    for (const Entry& entry : Entries())
    {
        if (entry.key == key)
            return entry.node;
    }
    return nullptr;
}

std::vector<std::u16string> GetHidDevicePaths()
{
    std::lock_guard<std::mutex> lock(gMutex);
    std::vector<std::u16string> paths;
    for (const Entry& entry : Entries())
        paths.push_back(entry.path);
    return paths;
}

// Takes effect at the next refresh. The watch is set up once, on the device folder in force at the
// first PollHidrawChanges, so later calls do not move it.
void SetHidrawRoot(const std::string& sysfsFolder, const std::string& deviceFolder)
{
    gSysfsRoot = sysfsFolder;
    gDeviceRoot = deviceFolder;
}

// Devices are matched by sysfs name. Removals come first, then additions in name order, where
// hidraw10 sorts before hidraw2.
void RefreshHidrawDevices(bool announce)
{
    std::map<std::string, std::u16string>& known = HidrawPaths();
    std::map<std::string, bool> present;
    // A folder that cannot be opened leaves present empty, so every known hidraw node is removed.
    if (DIR* folder = ::opendir(gSysfsRoot.c_str()))
    {
        while (dirent* item = ::readdir(folder))
        {
            if (IsHidrawName(item->d_name))
                present[item->d_name] = true;
        }
        ::closedir(folder);
    }
    for (auto it = known.begin(); it != known.end();)
    {
        if (present.count(it->first) != 0)
        {
            ++it;
            continue;
        }
        RemoveHidDeviceNode(it->second, announce);
        it = known.erase(it);
    }
    for (const auto& item : present)
    {
        if (known.count(item.first) != 0)
            continue;
        const std::string folder = gSysfsRoot + "/" + item.first + "/device/";
        const std::string descriptor = ReadText(folder + "report_descriptor");
        // Not recorded as known, so the next refresh tries this device again.
        if (descriptor.empty())
            continue;
        const std::string uevent = ReadText(folder + "uevent");
        const std::u16string path = DevicePathOf(item.first, uevent);
        std::shared_ptr<HidDeviceNode> node = std::make_shared<HidrawNode>(
            gDeviceRoot + "/" + item.first, std::vector<uint8_t>(descriptor.begin(), descriptor.end()),
            Utf8ToWideString(UeventValue(uevent, "HID_NAME")));
        // Recorded before the announcement, so a refresh made from inside it does not add the
        // device a second time.
        known[item.first] = path;
        AddHidDeviceNode(path, node, announce);
    }
}

void PollHidrawChanges()
{
    if (gWatch == -1)
    {
        gWatch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (gWatch < 0 || ::inotify_add_watch(gWatch, gDeviceRoot.c_str(), IN_CREATE | IN_DELETE | IN_ATTRIB) < 0)
        {
            if (gWatch >= 0)
                ::close(gWatch);
            gWatch = -2;
        }
    }
    if (gWatch < 0)
        return;
    alignas(inotify_event) char buffer[4096];
    bool changed = false;
    ssize_t got = 0;
    // Empties the queue first, so a burst of events causes one refresh.
    while ((got = ::read(gWatch, buffer, sizeof(buffer))) > 0)
    {
        for (ssize_t at = 0; at < got;)
        {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && IsHidrawName(event->name))
                changed = true;
            // len counts the zero bytes that pad the name: hidraw3 with a len of 16 takes 32 bytes
            // with its 16-byte header.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (changed)
        RefreshHidrawDevices(true);
}
