// ScenarioRunner <data builder> <player> <scenario folder> <work folder> <time limit in seconds>
// Builds the scenario's game folder with the data builder and runs the player on it in batch
// mode, then checks what expected.txt asks for:
//   exit <N>          the player's exit code (0 when not given)
//   build exit <N>    the builder must fail with this code; the lines are then looked for in what
//                     the builder printed, and the player does not run
//   truncate <file> <bytes>  the data folder's file is cut to that size once built (a damaged file)
//   patch <file> <hex> <hex>  the one place of the data folder's file that holds the first bytes
//                     (in hexadecimal) gets the second, as many, once built (a damaged file)
//   interrupt after <seconds>  the time limit of this scenario, for a game that does not quit
//   file size limit <bytes>  no file the player writes grows beyond this size (a full disk): its
//                     writes past it fail, without the signal that would end it
//   wave file <file> <bytes>  once the player has quit, the file it wrote (relative to the work
//                     folder) is that long and is a WAVE file whose RIFF and data chunk lengths
//                     say so, its data a whole number of frames
//   arguments <a> <b> ...  further command-line arguments of the player, after its own
//   with graphics     the player runs without "-batchmode": the game is drawn by SDL's offscreen
//                     video driver and not shown
//   native plug-in <file>  the project-built plug-in of that file name (in the folder that the
//                     environment variable TOLVA_SCENARIO_NATIVE_PLUGINS names) is put into the
//                     data folder's "Plugins" folder once built
//   environment <NAME> <value>  the player runs with the variable set ("{work}" in the value is
//                     the work folder, "{scenario}" the scenario folder); without a SDL_AUDIODRIVER of its own it runs with SDL's
//                     "dummy" audio driver, never a sound card
//   game folder <folder>  the game folder to build, relative to the scenario folder (the scenario
//                     folder itself when not given)
//   golden image <golden> <file>  once the player has quit, the PNG file it wrote (the rest of the line,
//                     relative to the work folder) matches the golden image (a PNG relative to the
//                     scenario folder) as the GL tests compare them; on a mismatch the image got
//                     and a difference image are written into the work folder, and with
//                     TOLVA_UPDATE_GOLDEN=1 the golden image is rewritten instead
//   pixel <x> <y> <r> <g> <b> <file>  once the player has quit, the pixel at column x and row y
//                     (from the top left) of the PNG file it wrote (the rest of the line, relative
//                     to the work folder) holds these 8-bit values, each within the golden images'
//                     tolerance of 2 (a line starting "pixel" not of this form is a log line)
//   re:<pattern>      a line matching the regular expression (ECMAScript, searched in the line)
//   absent:<text>     no line of the log, nor of what the player printed itself, holds the text
//   once:<text>       exactly one line of the log holds the text
//   once re:<pattern> exactly one line of the log matches the regular expression, wherever it
//                     comes among the others (for what parts of a game that run side by side log)
//   second run        the lines after it (log lines, re:, absent:, once:, exit) are what a second run
//                     of the player must log, with the preferences, user data and caches of the first
//                     kept; it runs once the first has passed
//   # ...             a comment; blank lines are skipped
//   anything else     a log line exactly so
// The lines must appear in the given order; other lines may come between. On failure the first
// line not found is printed with the log around the place it was looked for from, and every failure
// of a run names the player's exit code and seconds and prints the end of what it printed itself.
// After the time limit the player gets the interrupt a terminal's Ctrl+C sends, and a kill ten
// seconds later; unless the scenario set its own limit, the stacks of its threads are first
// taken with gdb, written into the work folder's "player-stacks.txt" and printed. The
// environment variable TOLVA_SCENARIO_PLAYER_PRELOAD, when set, becomes the player's LD_PRELOAD
// (and only the player's); in batch mode TOLVA_SCENARIO_BATCH_PRELOAD does instead, when set. The
// player keeps its preferences in the work folder's "preferences" folder (XDG_CONFIG_HOME), its
// user data in "userdata" (XDG_DATA_HOME) and its caches in "cache" (XDG_CACHE_HOME), all emptied
// before it runs. The builder and the player run without the sanitizers' own symbolization
// (ASAN_OPTIONS gets "symbolize=0" unless it says how to symbolize); the frames of their reports
// that the runner prints are named with addr2line.

#include "PlatformDependent/WinPlayer/TestFixtures/SanitizerFrames.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/GoldenCompare.h"
#include "Tests/Scenarios/Common/Regex.h"

#include <algorithm>
#include <memory>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct ExpectedPixel
{
    size_t      lineNumber = 0;
    int         x = 0, y = 0;
    int         rgb[3] = {};
    std::string file;                                         // relative to the work folder
};

struct ExpectedLine
{
    std::string text;
    bool isPattern = false;
    int lineNumber = 0;
};

struct Expectations
{
    int exitCode = 0;
    bool buildFails = false;
    int buildExitCode = 0;
    std::vector<std::pair<std::string, long>> truncations;   // data file, its new size
    std::vector<std::vector<std::string>> patches;            // data file, bytes found, bytes written
    unsigned timeLimit = 0;                                   // 0: the runner's own
    unsigned long long fileSizeLimit = 0;                     // 0: none
    bool withGraphics = false;                                // no "-batchmode"
    std::vector<ExpectedLine> lines;
    std::vector<ExpectedLine> absentLines;
    std::vector<ExpectedLine> onceLines;
    std::vector<std::string> playerArguments;
    std::string gameFolder;                                   // relative to the scenario; empty: the scenario
    std::vector<std::string> nativePlugins;                   // file names of project-built plug-ins
    std::vector<std::pair<std::string, std::string>> environment;   // variables of the player
    std::vector<std::pair<std::string, std::string>> images;  // golden image, file written
    std::vector<ExpectedPixel> pixels;
    std::vector<std::pair<std::string, unsigned long long>> waveFiles;   // file written, its length
    std::shared_ptr<Expectations> secondRun;                  // null: the player runs once
};

std::string BytesOfHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Overwrites the one place of the file that holds the bytes found (hexadecimal) with the bytes
// written; false, said on standard error, when the bytes are not there exactly once.
bool PatchFile(const std::string& path, const std::string& found, const std::string& written)
{
    std::ifstream input(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    const std::string from = BytesOfHex(found);
    const size_t at = bytes.find(from);
    if (!input || from.empty() || at == std::string::npos || bytes.find(from, at + 1) != std::string::npos)
    {
        std::cerr << path << ": the bytes " << found << " are not there exactly once\n";
        return false;
    }
    bytes.replace(at, from.size(), BytesOfHex(written));
    std::ofstream output(path, std::ios::binary | std::ios::trunc);
    output << bytes;
    if (!output.flush())
    {
        std::cerr << path << ": cannot be written\n";
        return false;
    }
    return true;
}

std::vector<std::string> ReadLines(const std::string& path, bool* found = nullptr)
{
    std::ifstream input(path, std::ios::binary);
    if (found != nullptr)
        *found = bool(input);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(input, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A "pixel <x> <y> <r> <g> <b> <file>" line; any other line, one that starts with "pixel" too, is
// not one (an expected log line may start so).
bool ParsePixel(const std::string& line, int lineNumber, ExpectedPixel& pixel)
{
    if (line.rfind("pixel ", 0) != 0)
        return false;
    pixel = ExpectedPixel();
    pixel.lineNumber = size_t(lineNumber);
    std::istringstream words(line.substr(6));
    if (words >> pixel.x >> pixel.y >> pixel.rgb[0] >> pixel.rgb[1] >> pixel.rgb[2])
        std::getline(words >> std::ws, pixel.file);
    return !pixel.file.empty();
}

bool ReadExpectations(const std::string& path, Expectations& first)
{
    Expectations* current = &first;
    bool found = false;
    const std::vector<std::string> lines = ReadLines(path, &found);
    if (!found)
    {
        std::cerr << path << ": cannot be read\n";
        return false;
    }
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        Expectations& expected = *current;
        ExpectedPixel pixel;
        if (line.empty() || line[0] == '#')
            continue;
        if (line == "second run" && current == &first)
        {
            first.secondRun = std::make_shared<Expectations>();
            current = first.secondRun.get();
        }
        else if (line.rfind("build exit ", 0) == 0)
        {
            expected.buildFails = true;
            expected.buildExitCode = std::atoi(line.c_str() + 11);
        }
        else if (line.rfind("truncate ", 0) == 0)
        {
            std::istringstream words(line.substr(9));
            std::string file;
            long size = -1;
            words >> file >> size;
            if (file.empty() || size < 0)
            {
                std::cerr << path << ":" << i + 1 << ": truncate <file> <bytes>\n";
                return false;
            }
            expected.truncations.emplace_back(file, size);
        }
        else if (line.rfind("patch ", 0) == 0)
        {
            std::istringstream words(line.substr(6));
            std::vector<std::string> patch(3);
            words >> patch[0] >> patch[1] >> patch[2];
            const bool hex = (patch[1] + patch[2]).find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
            if (!hex || patch[2].empty() || patch[1].size() != patch[2].size() || patch[1].size() % 2 != 0)
            {
                std::cerr << path << ":" << i + 1 << ": patch <file> <hex bytes found> <as many hex bytes written>\n";
                return false;
            }
            expected.patches.push_back(patch);
        }
        else if (line.rfind("arguments ", 0) == 0)
        {
            std::istringstream words(line.substr(10));
            for (std::string word; words >> word;)
                expected.playerArguments.push_back(word);
        }
        else if (line.rfind("interrupt after ", 0) == 0)
            expected.timeLimit = unsigned(std::atoi(line.c_str() + 16));
        else if (line.rfind("file size limit ", 0) == 0)
            expected.fileSizeLimit = std::strtoull(line.c_str() + 16, nullptr, 10);
        else if (line.rfind("environment ", 0) == 0)
        {
            std::istringstream words(line.substr(12));
            std::string name, value;
            words >> name >> value;
            if (name.empty())
            {
                std::cerr << path << ":" << i + 1 << ": environment <NAME> <value>\n";
                return false;
            }
            expected.environment.emplace_back(name, value);
        }
        else if (line.rfind("game folder ", 0) == 0)
            expected.gameFolder = line.substr(12);
        else if (line.rfind("native plug-in ", 0) == 0)
            expected.nativePlugins.push_back(line.substr(15));
        else if (line.rfind("golden image ", 0) == 0)
        {
            const size_t split = line.find(' ', 13);
            if (split == std::string::npos || split + 1 >= line.size())
            {
                std::cerr << path << ":" << i + 1 << ": golden image <golden PNG> <file written>\n";
                return false;
            }
            expected.images.emplace_back(line.substr(13, split - 13), line.substr(split + 1));
        }
        else if (line.rfind("wave file ", 0) == 0)
        {
            std::istringstream words(line.substr(10));
            std::string file;
            unsigned long long length = 0;
            if (!(words >> file >> length))
            {
                std::cerr << path << ":" << i + 1 << ": wave file <file written> <its length in bytes>\n";
                return false;
            }
            expected.waveFiles.emplace_back(file, length);
        }
        else if (ParsePixel(line, int(i) + 1, pixel))
            expected.pixels.push_back(pixel);
        else if (line == "with graphics")
            expected.withGraphics = true;
        else if (line.rfind("exit ", 0) == 0)
            expected.exitCode = std::atoi(line.c_str() + 5);
        else if (line.rfind("absent:", 0) == 0)
            expected.absentLines.push_back({line.substr(7), false, int(i) + 1});
        else if (line.rfind("once:", 0) == 0)
            expected.onceLines.push_back({line.substr(5), false, int(i) + 1});
        else if (line.rfind("once re:", 0) == 0)
            expected.onceLines.push_back({line.substr(8), true, int(i) + 1});
        else if (line.rfind("re:", 0) == 0)
            expected.lines.push_back({line.substr(3), true, int(i) + 1});
        else
            expected.lines.push_back({line, false, int(i) + 1});
    }
    return true;
}

void OnAlarm(int) {}

double MonotonicSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The player's LD_PRELOAD (empty for none): a batch run, which draws nothing, may preload less.
std::string PlayerPreload(bool withGraphics)
{
    const char* batch = withGraphics ? nullptr : std::getenv("TOLVA_SCENARIO_BATCH_PRELOAD");
    const char* preload = batch != nullptr ? batch : std::getenv("TOLVA_SCENARIO_PLAYER_PRELOAD");
    return preload != nullptr ? preload : "";
}

int Run(const std::vector<std::string>& command, const std::string& outputPath, unsigned limit = 0, const char* preload = nullptr,
        unsigned long long fileSizeLimit = 0, const std::string& stacksPath = std::string());

// The process and those it started, and theirs, parents first.
std::vector<pid_t> ProcessTree(pid_t root)
{
    std::vector<pid_t> tree = {root};
    for (size_t i = 0; i < tree.size(); ++i)
    {
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(tree[i]) + "/task", error))
        {
            std::ifstream children(task.path() / "children");
            for (pid_t child = 0; children >> child;)
                tree.push_back(child);
        }
    }
    return tree;
}

// Writes the stack of every thread of the running process and of the processes it started into
// stacksPath (one section a process) and prints them: where a player that overran its time limit
// stood. Needs gdb; a process it cannot attach to shows gdb's message instead.
void PrintStacks(pid_t process, const std::string& stacksPath)
{
    std::ofstream(stacksPath, std::ios::trunc).close();
    for (const pid_t member : ProcessTree(process))
    {
        const std::string sectionPath = stacksPath + ".part";
        const int exitCode = Run({"gdb", "-nx", "-batch", "-p", std::to_string(member), "-ex", "set pagination off", "-ex",
                                  "thread apply all bt"},
                                 sectionPath, 60);
        std::ifstream section(sectionPath);
        std::ofstream(stacksPath, std::ios::app) << "== process " << member << " (gdb exited with " << exitCode << ")\n"
                                                 << section.rdbuf() << "\n";
        std::remove(sectionPath.c_str());
    }
    std::ifstream stacks(stacksPath);
    std::cerr << "the threads of the player at its time limit (" << stacksPath << "):\n" << stacks.rdbuf() << "\n";
}

// Runs the command with its output and errors into outputPath; its exit code, 128 + the signal
// that ended it, or -1 when it could not start. With a limit (seconds) the command is interrupted
// after it, and killed ten seconds later; preload becomes its LD_PRELOAD when not empty. A file
// size limit (bytes, 0 for none) holds for every file it writes, and a write past it fails. With
// a stacks path, the threads' stacks are written there and printed before the interrupt.
int Run(const std::vector<std::string>& command, const std::string& outputPath, unsigned limit, const char* preload,
        unsigned long long fileSizeLimit, const std::string& stacksPath)
{
    std::vector<char*> argv;
    std::vector<std::string> arguments = command;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (output >= 0)
        {
            dup2(output, 1);
            dup2(output, 2);
            close(output);
        }
        if (preload != nullptr && preload[0] != '\0')
            setenv("LD_PRELOAD", preload, 1);
        if (fileSizeLimit != 0)
        {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit size = {rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &size);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (child < 0)
        return -1;
    struct sigaction action = {};
    action.sa_handler = OnAlarm;
    sigaction(SIGALRM, &action, nullptr);     // no SA_RESTART: the alarm ends the wait
    alarm(limit);
    int status = 0;
    int signalToSend = SIGINT;
    while (waitpid(child, &status, 0) != child)
    {
        if (errno != EINTR)
            return -1;
        std::cerr << "the time limit of " << limit << " seconds is over: " << (signalToSend == SIGINT ? "interrupting" : "killing")
                  << " " << command[0] << "\n";
        if (signalToSend == SIGINT && !stacksPath.empty())
            PrintStacks(child, stacksPath);
        kill(child, signalToSend);
        signalToSend = SIGKILL;
        alarm(10);
    }
    alarm(0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void PrintAround(const std::vector<std::string>& log, size_t from, const char* what)
{
    const size_t first = from >= 5 ? from - 5 : 0;
    const size_t last = std::min(log.size(), from + 20);
    std::cerr << "--- " << what << ", lines " << first + 1 << " to " << last << " (looked from line " << from + 1 << ") ---\n";
    for (size_t i = first; i < last; ++i)
        std::cerr << (i == from ? "> " : "  ") << log[i] << "\n";
    if (last == first)
        std::cerr << "  (nothing)\n";
}

// The last lines (at most count) of the output.
void PrintEnd(const std::vector<std::string>& output, size_t count, const char* what)
{
    const size_t first = output.size() > count ? output.size() - count : 0;
    std::cerr << "--- " << what << ", lines " << first + 1 << " to " << output.size() << " of " << output.size() << " ---\n";
    for (size_t i = first; i < output.size(); ++i)
        std::cerr << "  " << output[i] << "\n";
    if (output.empty())
        std::cerr << "  (nothing)\n";
}

// The builder and the player run without the sanitizers' own symbolization: each one's leak
// check at exit matches the leaks the suppressions allow by their library's name, yet would load
// the debug information of the sanitizer runtime and of the program to name the functions of
// every frame, a fifth of a second of each process. What the runner prints of their output has
// its frames named instead (WithNamedSanitizerFrames). An ASAN_OPTIONS that says how to
// symbolize is kept.
void RunChildrenWithoutSymbolization()
{
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string given = options != nullptr ? options : "";
    if (given.find("symbolize=") == std::string::npos)
        setenv("ASAN_OPTIONS", (given.empty() ? std::string("symbolize=0") : given + ":symbolize=0").c_str(), 1);
}

// Whether the pattern holds anywhere in the line. A pattern anchored at the line's start (a
// leading "^" and no alternative) is tried there only, not again at every later position of a
// line that may be megabytes long.
bool SearchLine(const std::string& line, const std::regex& pattern, bool anchored)
{
    return std::regex_search(line, pattern, anchored ? std::regex_constants::match_continuous : std::regex_constants::match_default);
}

// An expected line as it is looked for: its text, or the regular expression it names.
class LineMatcher
{
public:
    // False, said on standard error, when the line names a pattern that is not a regular expression.
    bool Prepare(const ExpectedLine& line, const std::string& expectedPath)
    {
        m_Line = &line;
        if (!line.isPattern)
            return true;
        try
        {
            m_Pattern = std::regex(line.text);
        }
        catch (const std::regex_error& error)
        {
            std::cerr << expectedPath << ":" << line.lineNumber << ": not a regular expression: " << error.what() << "\n";
            return false;
        }
        m_Anchored = line.text[0] == '^' && line.text.find('|') == std::string::npos;
        return true;
    }
    // A log line the expected line is: the same text, else one the pattern holds in.
    bool Is(const std::string& logLine) const { return m_Line->isPattern ? SearchLine(logLine, m_Pattern, m_Anchored) : logLine == m_Line->text; }
    // A log line holding the text, else one the pattern holds in.
    bool IsIn(const std::string& logLine) const
    {
        return m_Line->isPattern ? SearchLine(logLine, m_Pattern, m_Anchored) : logLine.find(m_Line->text) != std::string::npos;
    }

private:
    const ExpectedLine* m_Line = nullptr;
    std::regex m_Pattern;
    bool m_Anchored = false;
};

// Whether every expected line appears in order; prints the first one missing.
bool MatchLines(const Expectations& expected, const std::vector<std::string>& log, const std::string& expectedPath, const char* what)
{
    size_t at = 0;
    for (const ExpectedLine& line : expected.lines)
    {
        LineMatcher matcher;
        if (!matcher.Prepare(line, expectedPath))
            return false;
        size_t found = at;
        while (found < log.size() && !matcher.Is(log[found]))
            ++found;
        if (found == log.size())
        {
            std::cerr << expectedPath << ":" << line.lineNumber << ": expected " << (line.isPattern ? "a line matching " : "the line ")
                      << "\"" << line.text << "\" was not found in " << what << "\n";
            PrintAround(log, at, what);
            return false;
        }
        at = found + 1;
    }
    return true;
}

// Whether no line holds any of the absent texts; prints the first one found.
bool MatchAbsentLines(const Expectations& expected, const std::vector<std::string>& log, const std::string& expectedPath, const char* what)
{
    for (const ExpectedLine& line : expected.absentLines)
    {
        for (size_t i = 0; i < log.size(); ++i)
        {
            if (log[i].find(line.text) == std::string::npos)
                continue;
            std::cerr << expectedPath << ":" << line.lineNumber << ": \"" << line.text << "\" should be absent but is in " << what << "\n";
            PrintAround(log, i, what);
            return false;
        }
    }
    return true;
}

// Whether each of the once texts or patterns is held by exactly one line; prints the first that is not.
bool MatchOnceLines(const Expectations& expected, const std::vector<std::string>& log, const std::string& expectedPath, const char* what)
{
    for (const ExpectedLine& line : expected.onceLines)
    {
        LineMatcher matcher;
        if (!matcher.Prepare(line, expectedPath))
            return false;
        const size_t count = size_t(std::count_if(log.begin(), log.end(), [&](const std::string& logLine) { return matcher.IsIn(logLine); }));
        if (count == 1)
            continue;
        std::cerr << expectedPath << ":" << line.lineNumber << ": " << (line.isPattern ? "a line matching " : "") << "\"" << line.text
                  << "\" should be in one line of " << what << " but is in " << count << "\n";
        return false;
    }
    return true;
}

// The PNG image the player wrote at path; false, saying so, when there is none.
bool ReadWrittenImage(const std::string& path, golden::Image& image)
{
    if (golden::ReadPng(path, image))
        return true;
    std::cerr << path << ": no PNG image was written there\n";
    return false;
}

// The images the player wrote, each against its golden image.
bool MatchImages(const Expectations& expected, const std::string& scenario, const std::string& work)
{
    for (const auto& image : expected.images)
    {
        golden::Image got;
        if (!ReadWrittenImage(work + "/" + image.second, got))
            return false;
        std::string name = image.first.substr(image.first.find_last_of('/') + 1);
        name = name.substr(0, name.find_last_of('.'));
        std::string message;
        const bool matches = golden::CompareWithStored(got, scenario + "/" + image.first, work, name, message);
        if (!message.empty())
            std::cerr << message << "\n";
        if (!matches)
            return false;
    }
    return true;
}
}

// The pixels asked of the images the player wrote.
bool MatchPixels(const Expectations& expected, const std::string& scenarioExpected, const std::string& work)
{
    const int kTolerance = 2;
    for (const ExpectedPixel& pixel : expected.pixels)
    {
        golden::Image got;
        const std::string written = work + "/" + pixel.file;
        if (!ReadWrittenImage(written, got))
            return false;
        if (pixel.x < 0 || pixel.y < 0 || pixel.x >= got.width || pixel.y >= got.height)
        {
            std::cerr << scenarioExpected << ":" << pixel.lineNumber << ": pixel (" << pixel.x << ", " << pixel.y << ") is outside the "
                      << got.width << " x " << got.height << " image " << written << "\n";
            return false;
        }
        const uint8_t* at = &got.rgba[(size_t(pixel.y) * size_t(got.width) + size_t(pixel.x)) * 4];
        for (int c = 0; c < 3; ++c)
        {
            if (std::abs(int(at[c]) - pixel.rgb[c]) <= kTolerance)
                continue;
            std::cerr << scenarioExpected << ":" << pixel.lineNumber << ": pixel (" << pixel.x << ", " << pixel.y << ") of " << written << " is "
                      << int(at[0]) << " " << int(at[1]) << " " << int(at[2]) << ", not " << pixel.rgb[0] << " " << pixel.rgb[1] << " "
                      << pixel.rgb[2] << "\n";
            return false;
        }
    }
    return true;
}

uint32_t WordAt(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes[at + size_t(i)]);
    return value;
}

// The WAVE files the player wrote: their length, and headers that say it (a 44-byte header: "RIFF",
// the length after it, "WAVE", the format chunk, "data" and the data's length).
bool MatchWaveFiles(const Expectations& expected, const std::string& work)
{
    for (const auto& wave : expected.waveFiles)
    {
        const std::string path = work + "/" + wave.first;
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (bytes.size() != wave.second)
        {
            std::cerr << path << " is " << bytes.size() << " bytes long, not " << wave.second << "\n";
            return false;
        }
        if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0 || bytes.compare(36, 4, "data") != 0)
        {
            std::cerr << path << " has no 44-byte WAVE header\n";
            return false;
        }
        const uint32_t riff = WordAt(bytes, 4), data = WordAt(bytes, 40);
        const uint32_t frameBytes = uint32_t(uint8_t(bytes[32])) | (uint32_t(uint8_t(bytes[33])) << 8);
        if (riff != bytes.size() - 8 || data != bytes.size() - 44 || frameBytes == 0 || data % frameBytes != 0)
        {
            std::cerr << path << ": its header says " << riff << " bytes after the RIFF tag and " << data << " bytes of data in frames of "
                      << frameBytes << ", its length " << bytes.size() << "\n";
            return false;
        }
    }
    return true;
}

int main(int argc, char** argv)
{
    if (argc != 6)
    {
        std::cerr << "usage: " << argv[0] << " <data builder> <player> <scenario folder> <work folder> <time limit in seconds>\n";
        return 2;
    }
    const std::string builder = argv[1], player = argv[2], scenario = argv[3], work = argv[4], limit = argv[5];
    Expectations expected;
    if (!ReadExpectations(scenario + "/expected.txt", expected))
        return 1;
    std::error_code code;
    std::filesystem::create_directories(work, code);
    if (code)
    {
        std::cerr << work << ": cannot be made\n";
        return 1;
    }
    const std::string data = work + "/Data";
    const std::string buildOutput = work + "/build.txt";
    const std::string game = expected.gameFolder.empty() ? scenario : scenario + "/" + expected.gameFolder;
    RunChildrenWithoutSymbolization();
    const int built = Run({builder, game, data}, buildOutput);
    const std::vector<std::string> buildLog = ReadLines(buildOutput);
    if (expected.buildFails)
    {
        if (built != expected.buildExitCode)
        {
            std::cerr << "the data builder exited with " << built << ", not " << expected.buildExitCode << "\n";
            PrintAround(WithNamedSanitizerFrames(buildLog, work), 0, "the builder's output");
            return 1;
        }
        return MatchLines(expected, buildLog, scenario + "/expected.txt", "the builder's output") ? 0 : 1;
    }
    if (built != 0)
    {
        std::cerr << "the data builder failed (exit code " << built << ")\n";
        PrintEnd(WithNamedSanitizerFrames(buildLog, work), 150, "the builder's output");
        return 1;
    }
    for (const auto& truncation : expected.truncations)
    {
        if (truncate((data + "/" + truncation.first).c_str(), truncation.second) != 0)
        {
            std::cerr << data << "/" << truncation.first << ": cannot be truncated\n";
            return 1;
        }
    }
    for (const std::vector<std::string>& patch : expected.patches)
    {
        if (!PatchFile(data + "/" + patch[0], patch[1], patch[2]))
            return 1;
    }
    for (const std::string& plugin : expected.nativePlugins)
    {
        const char* folder = std::getenv("TOLVA_SCENARIO_NATIVE_PLUGINS");
        const std::string from = std::string(folder != nullptr ? folder : ".") + "/" + plugin;
        std::filesystem::create_directories(data + "/Plugins", code);
        if (code || !std::filesystem::copy_file(from, data + "/Plugins/" + plugin, std::filesystem::copy_options::overwrite_existing, code))
        {
            std::cerr << from << ": cannot be put into the data folder's plug-ins\n";
            return 1;
        }
    }
    // The game's preferences, user data (the download cache) and caches (the program binaries)
    // start empty, in the work folder, and stay apart from every other run; the GL driver keeps
    // its own shader cache where it was, shared by every run.
    const std::string preferences = work + "/preferences";
    const std::string userData = work + "/userdata";
    const std::string caches = work + "/cache";
    for (const std::string& folder : {preferences, userData, caches})
    {
        std::filesystem::remove_all(folder, code);
        if (code)
            break;
    }
    if (code)
    {
        std::cerr << preferences << ", " << userData << ", " << caches << ": cannot be emptied\n";
        return 1;
    }
    if (std::getenv("MESA_SHADER_CACHE_DIR") == nullptr)
    {
        const char* userCache = std::getenv("XDG_CACHE_HOME");
        const char* home = std::getenv("HOME");
        if (userCache != nullptr && userCache[0] == '/')
            setenv("MESA_SHADER_CACHE_DIR", userCache, 1);
        else if (home != nullptr && home[0] == '/')
            setenv("MESA_SHADER_CACHE_DIR", (std::string(home) + "/.cache").c_str(), 1);
    }
    // The software rasteriser starts a thread per core and meets them all at a barrier for every
    // scene it draws: with the suite's players running side by side, one thread descheduled holds
    // up each draw of every player, and a paced game on a loaded machine drew so slowly that it met
    // its time limit. Two threads a player, as the stored images were drawn with.
    if (std::getenv("LP_NUM_THREADS") == nullptr)
        setenv("LP_NUM_THREADS", "2", 1);
    setenv("XDG_CONFIG_HOME", preferences.c_str(), 1);
    setenv("XDG_DATA_HOME", userData.c_str(), 1);
    setenv("XDG_CACHE_HOME", caches.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const auto& variable : expected.environment)
    {
        std::string value = variable.second;
        for (size_t at; (at = value.find("{work}")) != std::string::npos;)
            value.replace(at, 6, work);
        for (size_t at; (at = value.find("{scenario}")) != std::string::npos;)
            value.replace(at, 10, scenario);
        setenv(variable.first.c_str(), value.c_str(), 1);
    }
    const std::string logPath = work + "/output_log.txt";
    std::remove(logPath.c_str());
    std::vector<std::string> command = {player};
    if (expected.withGraphics)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    else
        command.push_back("-batchmode");
    command.insert(command.end(), {"-datafolder", data, "-logfile", logPath});
    command.insert(command.end(), expected.playerArguments.begin(), expected.playerArguments.end());
    const unsigned playerLimit = expected.timeLimit != 0 ? expected.timeLimit : unsigned(std::atoi(limit.c_str()));
    const std::string preload = PlayerPreload(expected.withGraphics);
    const double started = MonotonicSeconds();
    // A game meant to quit by itself that overruns the limit shows where its threads stood.
    const std::string stacksPath = expected.timeLimit == 0 ? work + "/player-stacks.txt" : std::string();
    const int exitCode = Run(command, work + "/player.txt", playerLimit, preload.c_str(), expected.fileSizeLimit, stacksPath);
    const double playerSeconds = MonotonicSeconds() - started;
    const std::vector<std::string> log = ReadLines(logPath);
    const std::vector<std::string> playerOutput = ReadLines(work + "/player.txt");
    const bool matches = MatchLines(expected, log, scenario + "/expected.txt", "the player's log") &&
                         MatchAbsentLines(expected, log, scenario + "/expected.txt", "the player's log") &&
                         MatchOnceLines(expected, log, scenario + "/expected.txt", "the player's log") &&
                         MatchAbsentLines(expected, playerOutput, scenario + "/expected.txt", "the player's own output");
    if (matches && exitCode != expected.exitCode)
    {
        std::cerr << "the player exited with " << exitCode << ", not " << expected.exitCode << "\n";
        PrintAround(log, log.size() > 15 ? log.size() - 15 : 0, "the end of the player's log");
    }
    if (matches && exitCode == expected.exitCode && MatchImages(expected, scenario, work) &&
        MatchPixels(expected, scenario + "/expected.txt", work) && MatchWaveFiles(expected, work))
    {
        if (expected.secondRun == nullptr)
            return 0;
        // The same player again, over what the first run left in its folders.
        const Expectations& second = *expected.secondRun;
        const std::string secondLogPath = work + "/output_log_second.txt";
        std::remove(secondLogPath.c_str());
        std::vector<std::string> secondCommand = command;
        std::replace(secondCommand.begin(), secondCommand.end(), logPath, secondLogPath);
        const int secondExit =
            Run(secondCommand, work + "/player_second.txt", playerLimit, preload.c_str(), expected.fileSizeLimit, stacksPath);
        const std::vector<std::string> secondLog = ReadLines(secondLogPath);
        const std::vector<std::string> secondOutput = ReadLines(work + "/player_second.txt");
        const char* what = "the second run's log";
        const bool secondMatches = MatchLines(second, secondLog, scenario + "/expected.txt", what) &&
                                   MatchAbsentLines(second, secondLog, scenario + "/expected.txt", what) &&
                                   MatchOnceLines(second, secondLog, scenario + "/expected.txt", what) &&
                                   MatchAbsentLines(second, secondOutput, scenario + "/expected.txt", "the second run's own output");
        if (secondMatches && secondExit == second.exitCode)
            return 0;
        std::cerr << "the second run exited with " << secondExit << (secondMatches ? ", not " + std::to_string(second.exitCode) : "") << "\n";
        PrintEnd(WithNamedSanitizerFrames(secondOutput, work), 150, "the second run's own output");
        return 1;
    }
    // What the player printed itself ends with what ended it: a sanitizer's report, a signal's.
    std::cerr << "the player ran " << std::fixed << std::setprecision(1) << playerSeconds << " of its " << playerLimit
              << " seconds and exited with " << exitCode << "\n";
    PrintEnd(WithNamedSanitizerFrames(playerOutput, work), 150, "the player's own output");
    return 1;
}
