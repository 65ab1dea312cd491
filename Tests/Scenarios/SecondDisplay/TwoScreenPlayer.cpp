// TwoScreenPlayer <player arguments...>
// Runs the player (the file the environment variable TWO_SCREEN_PLAYER names) on an X server of
// its own with two screens, which SDL's X11 driver lists as two displays: screen 0 (640 x 480)
// holds the main window, screen 1 (1280 x 480) the second display. Screen 1 is twice as wide so
// that a window covering it has its centre off screen 0's area: both screens start at 0, 0, and
// SDL puts a window on the display that holds its centre.
//
// The game asks for what screen 1 shows by creating the file "request" in the folder that the
// player's environment variable TOLVA_SECOND_SCREEN_CAPTURE names; the screen's picture is then
// written as "screen1.png" into the work folder (the folder of the player's "-logfile"), and the
// file "done" created beside the request. The player's exit code is this program's; the
// environment variable TWO_SCREEN_PLAYER_PRELOAD, when set, becomes the player's LD_PRELOAD.

#include "Runtime/GfxDevice/opengl/TestFixtures/GoldenCompare.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
pid_t gPlayer = 0;

void ForwardSignal(int signalNumber)
{
    if (gPlayer > 0)
        kill(gPlayer, signalNumber);
}

bool Exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

std::string WorkFolder(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-logfile") == 0)
        {
            const std::string log = argv[i + 1];
            const size_t slash = log.find_last_of('/');
            return slash == std::string::npos ? "." : log.substr(0, slash);
        }
    return ".";
}

uint32_t BigEndian(const std::vector<uint8_t>& data, size_t offset)
{
    return (uint32_t(data[offset]) << 24) | (uint32_t(data[offset + 1]) << 16) | (uint32_t(data[offset + 2]) << 8) | data[offset + 3];
}

int Shift(uint32_t mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The screen's framebuffer file (a window dump: a header of big-endian words, the colour map,
// then the rows) as RGBA; 32-bit true-colour pixels only.
bool ReadScreen(const std::string& path, golden::Image& image)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    enum { kHeaderSize = 0, kWidth = 4, kHeight = 5, kByteOrder = 7, kBitsPerPixel = 11, kBytesPerLine = 12, kRedMask = 14,
           kGreenMask = 15, kBlueMask = 16, kColors = 19, kWords = 25 };
    if (data.size() < kWords * 4)
        return false;
    const auto word = [&](int index) { return BigEndian(data, static_cast<size_t>(index) * 4); };
    if (word(kBitsPerPixel) != 32)
        return false;
    const size_t start = word(kHeaderSize) + size_t(word(kColors)) * 12;
    const size_t rowBytes = word(kBytesPerLine);
    image.width = static_cast<int>(word(kWidth));
    image.height = static_cast<int>(word(kHeight));
    if (data.size() < start + rowBytes * image.height || rowBytes < size_t(image.width) * 4)
        return false;
    const uint32_t masks[3] = { word(kRedMask), word(kGreenMask), word(kBlueMask) };
    const bool mostSignificantFirst = word(kByteOrder) != 0;
    image.rgba.resize(size_t(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const uint8_t* bytes = &data[start + y * rowBytes + size_t(x) * 4];
            const uint32_t pixel = mostSignificantFirst ? (uint32_t(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]
                                                        : (uint32_t(bytes[3]) << 24) | (bytes[2] << 16) | (bytes[1] << 8) | bytes[0];
            uint8_t* out = &image.rgba[(size_t(y) * image.width + x) * 4];
            for (int channel = 0; channel < 3; ++channel)
                out[channel] = static_cast<uint8_t>((pixel & masks[channel]) >> Shift(masks[channel]));
            out[3] = 255;
        }
    return true;
}

// Starts the X server; its display number, or -1.
int StartServer(const std::string& screens, pid_t& server)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    server = fork();
    if (server == 0)
    {
        close(fds[0]);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        unsetenv("LD_PRELOAD");
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-screen", "1", "1280x480x24", "-fbdir",
               screens.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    return number.empty() ? -1 : std::atoi(number.c_str());
}
}

int main(int argc, char** argv)
{
    const char* player = std::getenv("TWO_SCREEN_PLAYER");
    if (player == nullptr)
    {
        std::cerr << "TWO_SCREEN_PLAYER names no player\n";
        return 2;
    }
    const std::string work = WorkFolder(argc, argv);
    const std::string screens = work + "/screens", capture = work + "/capture";
    std::system(("rm -rf '" + screens + "' '" + capture + "' && mkdir -p '" + screens + "' '" + capture + "'").c_str());
    pid_t server = 0;
    const int display = StartServer(screens, server);
    if (display < 0)
    {
        std::cerr << "the X server did not start\n";
        return 2;
    }
    signal(SIGINT, ForwardSignal);
    signal(SIGTERM, ForwardSignal);
    gPlayer = fork();
    if (gPlayer == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("TOLVA_SECOND_SCREEN_CAPTURE", capture.c_str(), 1);
        if (const char* preload = std::getenv("TWO_SCREEN_PLAYER_PRELOAD"))
            setenv("LD_PRELOAD", preload, 1);
        std::vector<char*> arguments(argv, argv + argc);
        arguments[0] = const_cast<char*>(player);
        arguments.push_back(nullptr);
        execv(player, arguments.data());
        _exit(127);
    }
    int status = 0;
    bool captured = false;
    for (;;)
    {
        const pid_t ended = waitpid(gPlayer, &status, WNOHANG);
        if (ended == gPlayer || (ended < 0 && errno != EINTR))
            break;
        if (!captured && Exists(capture + "/request"))
        {
            golden::Image image;
            if (!ReadScreen(screens + "/Xvfb_screen1", image) || !golden::WritePng(work + "/screen1.png", image))
                std::cerr << "screen 1 could not be read back\n";
            std::ofstream(capture + "/done").put('\n');
            captured = true;
        }
        usleep(10000);
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}
