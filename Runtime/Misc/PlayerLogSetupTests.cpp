/*
 * Runs SetupPlayerLog against real files in a folder named after the process, and checks the path
 * it returns, what it empties and what it leaves untouched. The fixture's Setup stores the
 * switches, installs them as the command line and calls SetupPlayerLog; TearDown removes the files
 * and resets the command line. The current log file and its lock outlive a call, so a second Setup
 * in one test starts from what the first left.
 */
#include "Runtime/Misc/PlayerLogSetup.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Logging/LogFile.h"
#include "Runtime/Logging/TestFixtures/TempFiles.h"
#include "Runtime/Utilities/CommandLine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>


namespace
{
    class PlayerLogSetupTest : public LogCapture
    {
    protected:
        void SetUp() override
        {
            LogCapture::SetUp();
            m_Folder = ::testing::TempDir() + "playerlog_" + std::to_string(getpid());
            mkdir(m_Folder.c_str(), 0700);
        }
        void TearDown() override
        {
            // rmdir only removes an empty folder, so a test that makes a file under another name
            // must unlink it itself.
            for (const char* name : {"output_log.txt", "chosen.txt", "cleaned.txt", "other.txt", "link.txt"})
                unlink((m_Folder + "/" + name).c_str());
            rmdir(m_Folder.c_str());
            SetupArgv(0, nullptr);
            CleanupLogPrinters();
            LogCapture::TearDown();
        }
        TolvaStr Setup(std::initializer_list<const char*> arguments)
        {
            // Kept in a member, so the array handed to SetupArgv lives as long as the test.
            m_Arguments.assign(arguments.begin(), arguments.end());
            SetupArgv(static_cast<int>(m_Arguments.size()), m_Arguments.data());
            return SetupPlayerLog(m_Folder);
        }
        TolvaStr InFolder(const char* name) const { return m_Folder + "/" + name; }

        TolvaStr m_Folder;
        std::vector<const char*> m_Arguments;
    };
}

TEST_F(PlayerLogSetupTest, ChoosesThePathFromTheSwitches)
{
    const TolvaStr chosen = InFolder("chosen.txt");
    EXPECT_EQ(InFolder("output_log.txt"), Setup({"player"}));
    EXPECT_EQ("", Setup({"player", "-nolog"}));
    EXPECT_EQ(chosen, Setup({"player", "-logFile", chosen.c_str()}));
    // Switch names match in any case, and -nolog wins over a given path because it is looked at
    // first.
    EXPECT_EQ("", Setup({"player", "-logfile", chosen.c_str(), "-NOLOG"}));
    EXPECT_EQ(InFolder("output_log.txt"), Setup({"player", "-logfile"})) << "a switch without a value keeps the default";
    EXPECT_EQ(InFolder("output_log.txt"), Setup({"player", "-logfile", "-batchmode"}));
    EXPECT_EQ(GetLogFilePath(), Setup({"player", "-logfile", chosen.c_str()}));
}

TEST_F(PlayerLogSetupTest, EmptiesThePreviousLogButLeavesAFileThatIsNotOurs)
{
    TempFiles::Write(InFolder("output_log.txt"), "previous run\n");
    EXPECT_EQ(InFolder("output_log.txt"), Setup({"player"}));
    EXPECT_EQ("", TempFiles::Read(InFolder("output_log.txt")));

    TempFiles::Write(InFolder("other.txt"), "not a log\n");
    // The link's target stands for a file the log must not touch: following the link would empty
    // other.txt.
    ASSERT_EQ(0, symlink(InFolder("other.txt").c_str(), InFolder("link.txt").c_str()));
    EXPECT_EQ("", Setup({"player", "-logfile", InFolder("link.txt").c_str()})) << "a refused path logs to standard output";
    EXPECT_EQ("not a log\n", TempFiles::Read(InFolder("other.txt")));
}

TEST_F(PlayerLogSetupTest, ARefusedLogPathIsNeverWritten)
{
    // A hard link to another file is refused; neither the refusal's warning nor any later line
    // may reach the file behind it. Run in a child whose log starts unopened.
    TempFiles::Write(InFolder("other.txt"), "not a log\n");
    // A hard link looks like a regular file to lstat, so a check for symbolic links alone would
    // not catch it.
    ASSERT_EQ(0, link(InFolder("other.txt").c_str(), InFolder("link.txt").c_str()));
    const TolvaStr linked = InFolder("link.txt");
    m_Arguments = {"player", "-logfile", linked.c_str()};
    // The child exits with 0 only if the returned and current paths are empty and the log is
    // stdout after one more printed line; the parent then reads the file behind the link.
    EXPECT_EXIT(
        {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            close(null);
            SetConsoleWriteHook(nullptr);
            CloseLogFile();
            SetupArgv(static_cast<int>(m_Arguments.size()), m_Arguments.data());
            const bool refused = SetupPlayerLog(m_Folder).empty() && GetLogFilePath().empty();
            printf_console("a later line\n");
            std::exit(refused && GetLogFile() == stdout ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ("not a log\n", TempFiles::Read(InFolder("other.txt")));
}

TEST_F(PlayerLogSetupTest, CleanedLogFileReceivesTheMessages)
{
    const TolvaStr cleaned = InFolder("cleaned.txt");
    TempFiles::Write(cleaned, "stale\n");
    Setup({"player", "-nolog", "-cleanedLogFile", cleaned.c_str()});
    DebugStringToFile("hello", 0, "a.cpp", 1, 4);
    // The stale text is gone, and the message is followed by a blank line.
    EXPECT_EQ("hello\n\n", TempFiles::Read(cleaned));
}

TEST_F(PlayerLogSetupTest, ALogAnotherRunningPlayerWritesIsLeftAloneAndThisPlayerWritesItsOwn)
{
    const TolvaStr shared = InFolder("output_log.txt");
    TempFiles::Write(shared, "the other player's line\n");
    // The other player holds the lock of its log, as every running player does.
    const int other = open(shared.c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    // An flock lock belongs to the open file description, so this separate descriptor blocks
    // SetupPlayerLog even within one process.
    ASSERT_EQ(0, flock(other, LOCK_EX | LOCK_NB));

    // The suffix goes before the extension: process 1234 would get output_log_1234.txt.
    const TolvaStr own = InFolder(("output_log_" + std::to_string(getpid()) + ".txt").c_str());
    TempFiles::Write(own, "a previous run of this pid\n");
    EXPECT_EQ(own, Setup({"player"}));
    EXPECT_EQ("the other player's line\n", TempFiles::Read(shared));
    EXPECT_EQ("", TempFiles::Read(own)) << "its own log starts empty";
    const std::string note = "Another running player writes the log '" + std::string(shared.c_str()) + "'; this one writes '" +
                             std::string(own.c_str()) + "'.";
    EXPECT_EQ(1u, ConsoleLinesContaining(note.c_str()));

    // Once the other player has ended, the log is the usual one again.
    close(other);
    CloseLogFile();
    // Closing the descriptor above released the other lock; SetupPlayerLog drops this player's own
    // lock before it tries the shared log again.
    EXPECT_EQ(shared, Setup({"player"}));
    EXPECT_EQ("", TempFiles::Read(shared));
    unlink(own.c_str());
}
