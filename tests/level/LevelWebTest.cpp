// The download of new sets from a loopback server, answered as the chooser answers, and
// the mail worker handing a published set to a stand-in mail program.

#include "level/RLevelDownload.h"
#include "level/RLevelMail.h"
#include "platform/net/Net.h"
#include "shell/RPointer.h"
#include "tests/shell/FileTestSupport.h"
#include "tests/shell/PictureFixtures.h"
#include "tests/support/FakeMailProgram.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttp.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace
{
    // SetUp builds the download address from this prefix, Serve stores answers under it and the
    // tests compare whole request paths against it, so all three have to use the same value.
    const char kWeb[] = "/Quandrelix2/LevelsWeb/";

    std::string SetText()
    {
        // Binary mode keeps the line ends as they are on disk, because the tests compare the
        // downloaded copy with this text byte for byte.
        std::ifstream in(std::string(QX_SOURCE_DIR) + "/tools/levels/_0.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A ground picture as a server holds one: a small JPEG that decodes.
    std::string GroundPicture()
    {
        // The pixel function packs three values into one number. The largest are 15 * 9 = 135 and
        // 7 * 20 = 140, both below 256, so none carries into its neighbour.
        fixtures::Bytes jpeg =
            fixtures::MakeJpeg(16, 8, 3, [](int x, int y) { return uint32_t(x * 9 + (y * 20 << 8) + (0x40 << 16)); });
        return std::string(jpeg.begin(), jpeg.end());
    }

    // What one run left behind, copied out of the shared gDownload so that a test can check it
    // after the worker has ended.
    struct cRun
    {
        std::vector<int32_t> m_States;   // every state seen or answered, in order
        int32_t m_Result = 0;            // the state the chooser answered last
        // Filled, like the count below, when the run reaches RDOWNLOAD_NEW_SETS. After any other
        // result the list stays empty and the count 0.
        std::vector<std::string> m_Fetched;
        int32_t m_NewSets = 0;
        bool m_Failed = false;
    };

    class DownloadTest : public TempFolderTest
    {
    protected:
        void SetUp() override
        {
            TempFolderTest::SetUp();
            SetDownloadWait(1);
            // The last argument makes this replace a value already in the environment, so the
            // download goes to the loopback server whatever the caller had set.
            setenv("QUANDRELIX_DOWNLOAD_URL", m_Server.Url(kWeb).c_str(), 1);
            std::filesystem::create_directories("Levels/Custom");
        }
        void TearDown() override
        {
            unsetenv("QUANDRELIX_DOWNLOAD_URL");
            // The wait is set for the whole process and outlives the fixture, so the normal value
            // is put back for tests that run later.
            SetDownloadWait(RDOWNLOAD_WAIT_MS);
            TempFolderTest::TearDown();
        }

        // A test may call this again for the same name between two runs; the later answer is then
        // the one it expects to be served.
        void Serve(const std::string& name, const std::string& body, int status = 200)
        {
            m_Server.Put(kWeb + name, body, status);
        }

        // The chooser's part; cancel is set when the worker first waits in cancelAt.
        cRun Run(int32_t cancelAt = 0)
        {
            cRun run;
            EXPECT_TRUE(StartDownload());
            // Plays the other side of the handshake by polling m_State and answering the states
            // where the worker waits. RDOWNLOAD_ENDING is the one way out, so a worker that never
            // gets there keeps the test here.
            for (;;)
            {
                int32_t state = gDownload.m_State.load();
                // Equal looks in a row become one entry, so the list does not depend on how often
                // the loop came round. A state that passes between two looks is missed, so tests
                // should check the states that wait for an answer.
                if (run.m_States.empty() || run.m_States.back() != state)
                    run.m_States.push_back(state);
                if (state == RDOWNLOAD_ENDING)
                    break;
                if (state == cancelAt)
                    gDownload.m_Cancel = 1;
                // The answer is noted as a state too: the worker may wait in the same state
                // again before the next look, and two waits must not read as one.
                if (state == RDOWNLOAD_INDEX_OPEN)
                    run.m_States.push_back(gDownload.m_State = RDOWNLOAD_INDEX_GO);
                else if (state == RDOWNLOAD_SAVED)
                    run.m_States.push_back(gDownload.m_State = RDOWNLOAD_SAVED_GO);
                else if (state == RDOWNLOAD_NEW_SETS || state == RDOWNLOAD_NO_NEW_SETS || state >= RDOWNLOAD_NO_SESSION)
                {
                    // The names and the count are taken before the answer below lets the worker go
                    // on.
                    if (state == RDOWNLOAD_NEW_SETS)
                    {
                        for (int32_t i = 0; i < gDownload.m_FetchedCount.load(); i++)
                            run.m_Fetched.push_back(gDownload.m_Fetched[i]);
                        run.m_NewSets = gDownload.m_NewSetCount.load();
                    }
                    run.m_Result = state;
                    gDownload.m_Finished = 1;
                    gDownload.m_State = RDOWNLOAD_RESULT;
                    gDownload.m_Finished = 0;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            StopDownload();
            run.m_Failed = gDownload.m_Failed.load() != 0;
            return run;
        }

        // Every file written, as relative paths; nothing may be outside Levels.
        std::vector<std::string> Files()
        {
            std::vector<std::string> files;
            for (const std::string& name : Tree())
                if (std::filesystem::is_regular_file(name))
                    files.push_back(name);
            return files;
        }

        // Built anew with the fixture for each test, and before SetUp asks for its address. The
        // request list therefore starts empty, and tests can compare it whole.
        LoopbackHttp m_Server;
    };
}

// A set and a picture take different paths: Castle.txt is saved as Levels/_WCastle.txt, while
// Moon.jpg keeps its name and goes to Levels/Custom.
TEST_F(DownloadTest, NewSetsAndPicturesAreFetched)
{
    Serve("Index.txt", "\"Castle.txt\" 3\r\n\"Moon.jpg\" 1\r\n");
    Serve("Castle.txt", SetText());
    Serve("Moon.jpg", GroundPicture());
    LogCapture log;
    cRun run = Run();
    EXPECT_EQ(run.m_Result, RDOWNLOAD_NEW_SETS);
    EXPECT_FALSE(run.m_Failed);
    // Two files were fetched but the count is 1, because pictures are not counted as new sets. The
    // list below gives the set without its extension.
    EXPECT_EQ(run.m_NewSets, 1);
    EXPECT_EQ(run.m_Fetched, std::vector<std::string>{"Castle"});
    EXPECT_EQ(ReadRaw("Levels/_WCastle.txt"), SetText());
    EXPECT_EQ(ReadRaw("Levels/Custom/Moon.jpg"), GroundPicture());
    std::vector<int32_t> waits;
    for (int32_t state : run.m_States)
        if (state == RDOWNLOAD_INDEX_OPEN || state == RDOWNLOAD_SAVED || state == RDOWNLOAD_NEW_SETS)
            waits.push_back(state);
    // One wait for the index (3), one after each of the two saved files (9, 9), then the result
    // (12). The plain numbers also make the test fail if the constants are renumbered.
    EXPECT_EQ(waits, (std::vector<int32_t>{3, 9, 9, 12}));
    EXPECT_EQ(run.m_States.back(), RDOWNLOAD_ENDING);
    std::string text = log.Text();
    EXPECT_NE(text.find("LevelSet Web Castle.txt - Version 3\n"), std::string::npos);
    EXPECT_NE(text.find("LevelSet Web Moon.jpg - Version 1\n"), std::string::npos);
}

TEST_F(DownloadTest, APictureIsKeptOnlyWhenItDecodes)
{
    const std::string whole = GroundPicture();
    struct cCase
    {
        const char* m_What;
        std::string m_Bytes;
    } cases[] = {
        {"cut", whole.substr(0, whole.size() - 20)},
        {"cut after its header", whole.substr(0, 200)},
        {"not a picture", std::string(300, '\x5a')},
    };
    for (const cCase& c : cases)
    {
        // This also removes the Levels/Custom folder that SetUp made, so the download has to
        // create it again before it can keep a picture.
        std::filesystem::remove_all("Levels");
        Serve("Index.txt", "\"Moon.jpg\" 1\n");
        Serve("Moon.jpg", c.m_Bytes);
        Run();
        EXPECT_FALSE(std::filesystem::exists("Levels/Custom/Moon.jpg")) << c.m_What;
        // The next update fetches it again, and keeps it when it is whole.
        Serve("Moon.jpg", whole);
        // This run can fetch the picture because the refused one left no file; a file already
        // there would be skipped, as the next test shows.
        Run();
        EXPECT_EQ(ReadRaw("Levels/Custom/Moon.jpg"), whole) << c.m_What;
    }
}

TEST_F(DownloadTest, ListedFilesAlreadyThereAreSkipped)
{
    Serve("Index.txt", "\"Castle.txt\" 7\n\"Moon.jpg\"\n");
    // The index lists Castle.txt, yet a Castle set under the other extension counts as present,
    // and the listed version 7 does not cause a new fetch.
    WriteRaw("Levels/_WCastle.qzt", "set");
    WriteRaw("Levels/Custom/Moon.jpg", "old");
    cRun run = Run();
    EXPECT_EQ(run.m_Result, RDOWNLOAD_NO_NEW_SETS);
    // The index is the single request, so the skipped files were not even asked for.
    EXPECT_EQ(m_Server.Requests(), std::vector<std::string>{std::string(kWeb) + "Index.txt"});
    EXPECT_EQ(ReadRaw("Levels/Custom/Moon.jpg"), "old");
}

TEST_F(DownloadTest, FailuresEndInTheirStates)
{
    // Where a later file fails, Moon.jpg is listed first, so the case also shows what happens to
    // files saved before the failure. An index with text but no entry gives RDOWNLOAD_FAILED, an
    // empty one RDOWNLOAD_NO_SESSION.
    struct cCase
    {
        const char* m_What;
        std::string m_Index;
        int m_IndexStatus;
        int32_t m_Result;
    } cases[] = {
        {"error page", "<html>busy</html>", 200, RDOWNLOAD_FAILED},
        {"no index", "", 404, RDOWNLOAD_NO_SESSION},
        {"empty index", "", 200, RDOWNLOAD_NO_SESSION},
        {"missing listed file", "\"Moon.jpg\" 1\n\"Gone.txt\" 1\n", 200, RDOWNLOAD_FAILED},
        {"oversized file", "\"Moon.jpg\" 1\n\"Big.txt\" 1\n", 200, RDOWNLOAD_FAILED},
    };
    for (const cCase& c : cases)
    {
        // Without this, Moon.jpg from an earlier case would still be there and be skipped, and the
        // check on it would prove nothing.
        std::filesystem::remove_all("Levels");
        Serve("Index.txt", c.m_Index, c.m_IndexStatus);
        Serve("Moon.jpg", GroundPicture());
        // One byte over the limit, the smallest body that has to be refused.
        Serve("Big.txt", std::string(RDOWNLOAD_FILE_MAX + 1, 'x'));
        cRun run = Run();
        EXPECT_EQ(run.m_Result, c.m_Result) << c.m_What;
        EXPECT_TRUE(run.m_Failed) << c.m_What;
        // What was fetched before stays; the failed file is not there, cut or whole.
        bool listed = c.m_Index.find("Moon") != std::string::npos;
        // The picture must exist in the last two cases, whose index names it, and must be absent
        // in the first three.
        EXPECT_EQ(std::filesystem::exists("Levels/Custom/Moon.jpg"), listed) << c.m_What;
        EXPECT_FALSE(std::filesystem::exists("Levels/_WGone.txt")) << c.m_What;
        EXPECT_FALSE(std::filesystem::exists("Levels/_WBig.txt")) << c.m_What;
    }
}

TEST_F(DownloadTest, AServerThatIsNotThereIsTheFrameworksException)
{
    // Replaces the address from SetUp with one where nothing listens; TearDown removes it. A
    // server that answers 404 for the index gives RDOWNLOAD_NO_SESSION instead.
    setenv("QUANDRELIX_DOWNLOAD_URL", LoopbackHttp::ClosedUrl(kWeb).c_str(), 1);
    cRun run = Run();
    EXPECT_EQ(run.m_Result, RDOWNLOAD_NO_SERVER);
    EXPECT_TRUE(run.m_Failed);
}

TEST_F(DownloadTest, CancelInTheFirstWaitClosesAfterTheAnswer)
{
    Serve("Index.txt", "\"Castle.txt\" 3\n");
    Serve("Castle.txt", SetText());
    // The worker alone, so the state it leaves behind can be read before the thread ends.
    NetInit();
    // This test calls DownloadLevelSets directly and not through StartDownload, so it clears by
    // hand what an earlier test may have left in the shared gDownload.
    gDownload.m_Cancel = 0;
    gDownload.m_FetchedCount = 0;
    std::atomic<bool> done{false};
    // Starts as true so that the check for false below can pass only if the worker really returned
    // false. This and left are plain variables, read after the join.
    bool processed = true;
    int32_t left = 0;
    std::thread worker([&] {
        processed = DownloadLevelSets();
        left = gDownload.m_State.load();
        done = true;
    });
    bool answered = false;
    while (!done.load())
    {
        // Set afresh on each pass, because a failed compare_exchange_strong overwrites it with the
        // state it found.
        int32_t state = RDOWNLOAD_INDEX_OPEN;
        if (gDownload.m_State.load() == state)
        {
            // Cancel is raised while the worker waits, then 20 ms pass, many times the wait of 1
            // that SetUp chose, so the worker has had time to notice it.
            gDownload.m_Cancel = 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Cancel alone does not end the wait: the answer does.
            EXPECT_EQ(gDownload.m_State.load(), RDOWNLOAD_INDEX_OPEN);
            // The exchange answers only if the worker is still waiting. A plain store could
            // overwrite a state the worker had already moved on to.
            answered = gDownload.m_State.compare_exchange_strong(state, RDOWNLOAD_INDEX_GO);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(processed);
    EXPECT_EQ(left, RDOWNLOAD_CLOSED);
    // Castle.txt was never requested: the cancel took effect after the index was answered and
    // before the first listed file.
    EXPECT_EQ(m_Server.Requests(), std::vector<std::string>{std::string(kWeb) + "Index.txt"});
    EXPECT_FALSE(std::filesystem::exists("Levels/_WCastle.txt"));
    gDownload.m_Cancel = 0;
}

TEST_F(DownloadTest, HostileNamesStayInLevels)
{
    // With its extension this name is 200 characters long, far over the 31 before the extension
    // that DownloadNameIsPlain accepts.
    std::string longName(196, 'a');
    Serve("Index.txt", "\"../../a.jpg\" 1\n\"../../../b.txt\" 1\n\"/abs/c.txt\" 1\n\"d/e.txt\" 1\n\"d\\\\e.txt\" 1\n"
                       "\"C:f.txt\" 1\n\"x.jar\" 1\n\"" + longName + ".txt\" 1\n\"" + longName + ".jpg\" 1\n"
                       "\".hidden.txt\" 1\n\"tab\there.txt\" 1\n\"A b $(c);d.txt\" 2\n");
    // Bodies are ready for these names, so one that was wrongly let through would be fetched and
    // show up in the file and request lists.
    for (const char* name : {"../../a.jpg", "../../../b.txt", "abs/c.txt", "d/e.txt", "C:f.txt", "x.jar"})
        Serve(name, "bad");
    // The request carries the name percent-encoded, a space as %20 and $ as %24, while the file on
    // disk keeps the characters as listed.
    Serve("A%20b%20%24%28c%29%3Bd.txt", SetText());
    cRun run = Run();
    EXPECT_EQ(run.m_Result, RDOWNLOAD_NEW_SETS);
    EXPECT_EQ(run.m_Fetched, std::vector<std::string>{"A b $(c);d"});
    EXPECT_EQ(Files(), std::vector<std::string>{"Levels/_WA b $(c);d.txt"});
    EXPECT_EQ(m_Server.Requests(),
              (std::vector<std::string>{std::string(kWeb) + "Index.txt", std::string(kWeb) + "A%20b%20%24%28c%29%3Bd.txt"}));
}

TEST_F(DownloadTest, TheLastEntryCountsWithoutANewline)
{
    // The picture entry ends at its closing quote, with neither version nor newline. The set
    // before it is what makes the result RDOWNLOAD_NEW_SETS, since pictures do not count.
    Serve("Index.txt", "\"Castle.txt\" 3\n\"Moon.jpg\"");
    Serve("Castle.txt", SetText());
    Serve("Moon.jpg", GroundPicture());
    cRun run = Run();
    EXPECT_EQ(run.m_Result, RDOWNLOAD_NEW_SETS);
    EXPECT_EQ(ReadRaw("Levels/Custom/Moon.jpg"), GroundPicture());
}

TEST_F(DownloadTest, AHundredNewSetsAtATime)
{
    std::string index;
    // The <= lists one set more than the limit: with 100 the names run from Set1000 to Set1100,
    // and the last must be left out.
    for (int i = 0; i <= RDOWNLOAD_FETCHED_MAX; i++)
    {
        std::string name = "Set" + std::to_string(1000 + i) + ".txt";
        index += "\"" + name + "\" 1\n";
        // The body is not a real level set, yet the file is expected to be kept: unlike a picture,
        // a set is not refused for its content here.
        Serve(name, "text");
    }
    Serve("Index.txt", index);
    cRun run = Run();
    EXPECT_EQ(run.m_Result, RDOWNLOAD_NEW_SETS);
    EXPECT_EQ(run.m_NewSets, RDOWNLOAD_FETCHED_MAX);
    ASSERT_EQ(run.m_Fetched.size(), size_t(RDOWNLOAD_FETCHED_MAX));
    EXPECT_EQ(run.m_Fetched.back(), "Set1099");
    EXPECT_TRUE(std::filesystem::exists("Levels/_WSet1099.txt"));
    EXPECT_FALSE(std::filesystem::exists("Levels/_WSet1100.txt"));
}

TEST_F(DownloadTest, AHundredPicturesAtATimeAndTheRestNextTime)
{
    std::string index = "\"Castle.txt\" 1\n";
    // Again one more than the limit, Ground1000 to Ground1100. Reaching the limit ends the
    // pictures but not the sets listed after them.
    for (int i = 0; i <= RDOWNLOAD_PICTURES_MAX; i++)
    {
        std::string name = "Ground" + std::to_string(1000 + i) + ".jpg";
        index += "\"" + name + "\" 1\n";
        Serve(name, GroundPicture());
    }
    // A set listed after the pictures still comes, and once though listed twice.
    index += "\"Moss.txt\" 1\n\"MOSS.txt\" 1\n";
    Serve("Index.txt", index);
    Serve("Castle.txt", SetText());
    Serve("Moss.txt", SetText());
    cRun run = Run();
    EXPECT_EQ(run.m_Result, RDOWNLOAD_NEW_SETS);
    // Moss appears once, under its first spelling, so MOSS.txt was taken as the same set.
    EXPECT_EQ(run.m_Fetched, (std::vector<std::string>{"Castle", "Moss"}));
    EXPECT_EQ(gDownload.m_Stopped.load(), RDOWNLOAD_STOPPED_PICTURES);
    EXPECT_TRUE(std::filesystem::exists("Levels/Custom/Ground1099.jpg"));
    EXPECT_FALSE(std::filesystem::exists("Levels/Custom/Ground1100.jpg"));
    int moss = 0;
    for (const std::string& request : m_Server.Requests())
        moss += request.find("oss.txt") != std::string::npos;
    EXPECT_EQ(moss, 1);

    // The second run skips the pictures already on disk, so the single one left over fits under
    // the limit and m_Stopped goes back to RDOWNLOAD_STOPPED_NOT.
    run = Run();
    EXPECT_EQ(gDownload.m_Stopped.load(), RDOWNLOAD_STOPPED_NOT);
    EXPECT_TRUE(std::filesystem::exists("Levels/Custom/Ground1100.jpg"));
}

TEST(DownloadIndex, EntriesAndNames)
{
    // Text before a quote is skipped, and digits up to the next quote join into one version, so "1
    // 2 ," gives 12. No digits give 0, a number too large stops at 2147483647, and a name without
    // its closing quote ends the reading.
    const char text[] = "x \"A.txt\" 1 2 ,\"B.jpg\"9\n\"C.txt\"\"D.txt\" 99999999999\n\"open";
    uint32_t at = 0;
    char name[8];
    int32_t version;
    std::vector<std::pair<std::string, int32_t>> entries;
    // The length leaves out the terminating zero, and at carries the reading position from one
    // call to the next.
    while (ReadIndexEntry(text, sizeof(text) - 1, &at, name, sizeof(name), &version))
        entries.push_back({name, version});
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, int32_t>>{
                           {"A.txt", 12}, {"B.jpg", 9}, {"C.txt", 0}, {"D.txt", 2147483647}}));

    // Too small for the eight characters of Long.txt. The name then comes back empty, not cut
    // short, while the entry still counts and its version 5 is read.
    char small[4];
    at = 0;
    ASSERT_TRUE(ReadIndexEntry("\"Long.txt\" 5", 12, &at, small, sizeof(small), &version));
    EXPECT_STREQ(small, "");
    EXPECT_EQ(version, 5);

    // The last two rows mark the length limit: 31 characters before the extension pass and 32 do
    // not. The extension is matched without regard to case, as MOON.JPG shows.
    struct cCase
    {
        const char* m_Name;
        bool m_Plain;
        bool m_Picture;
    } cases[] = {
        {"Castle.txt", true, false}, {"Moon.jpg", true, true}, {"MOON.JPG", true, true},
        {"x.jar", false, false}, {"x.txt.exe", false, false}, {".txt", false, false}, {".a.txt", false, false},
        {"a/b.txt", false, false}, {"a\\b.txt", false, false}, {"C:f.txt", false, false}, {"..", false, false},
        {"a\x7f.txt", false, false}, {"a\xc3\xa9.txt", false, false},
        {"0123456789012345678901234567890.txt", true, false}, {"01234567890123456789012345678901.txt", false, false},
    };
    for (const cCase& c : cases)
    {
        bool picture = false;
        EXPECT_EQ(DownloadNameIsPlain(c.m_Name, &picture), c.m_Plain) << c.m_Name;
        if (c.m_Plain)
        {
            // The picture flag is compared for accepted names alone; for a refused name the test
            // expects nothing of it.
            EXPECT_EQ(picture, c.m_Picture) << c.m_Name;
        }
    }
}

// --- mail ----------------------------------------------------------------------------------

namespace
{
    class MailWorkerTest : public TempFolderTest
    {
    protected:
        void TearDown() override
        {
            // The worker is waited for before the flags are cleared. The other way round, a late
            // worker could raise one again and the next test would see it.
            WaitMailThread();
            gMailSent = 0;
            gMailFailed = 0;
            unsetenv("QUANDRELIX_MAIL_TO");
            TempFolderTest::TearDown();
        }

        cRMailJob Job(int attachments)
        {
            cRMailJob job;
            memset(&job, 0, sizeof(job));
            // Quotes, $( ) and ; mean something to a command shell. The tests expect the text to
            // reach the mail program unchanged, as one argument.
            strcpy(job.m_Subject, "Quandrelix 2 Level Set \"A b $(c);d\"");
            strcpy(job.m_Body, "Here is my set\r\nPlease publish it.");
            WriteRaw("A b $(c);d.txt", "set text");
            WriteRaw("Levels/Custom/Moon.jpg", "JPEG");
            // Both attachment slots are filled below whatever the count, so a job with a count of
            // 1 also shows that the second slot is ignored.
            job.m_AttachmentCount = attachments;
            strcpy(job.m_Attachments[0], (m_Folder / "A b $(c);d.txt").c_str());
            strcpy(job.m_Attachments[1], (m_Folder / "Levels/Custom/Moon.jpg").c_str());
            return job;
        }

        // Starts the worker and waits for its result as the manager screen does.
        void Mail(const cRMailJob& job)
        {
            // The loop below ends on either flag, so one still raised from an earlier mail would
            // end it at once. Tests that mail repeatedly and check a flag clear it first.
            ASSERT_TRUE(StartMailThread(job));
            while (!gMailSent.load() && !gMailFailed.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            WaitMailThread();
            // Zero means the worker ended within the wait and was not left behind.
            EXPECT_EQ(gCursorReleased.load(), 0);
        }
    };
}

TEST_F(MailWorkerTest, TheSetGoesToTheMailProgram)
{
    setenv("QUANDRELIX_MAIL_TO", "maker@example.org", 1);
    for (int attachments : {1, 2})
    {
        FakeMailProgram program(0);
        gMailSent = 0;
        cRMailJob job = Job(attachments);
        Mail(job);
        EXPECT_EQ(gMailSent.load(), 1);
        EXPECT_EQ(gMailFailed.load(), 0);
        // The order is part of the check: subject, body, one --attach pair for each file, and the
        // address last.
        std::vector<std::string> expected = {"--subject", job.m_Subject, "--body", job.m_Body,
                                             "--attach", job.m_Attachments[0]};
        if (attachments == 2)
        {
            expected.push_back("--attach");
            expected.push_back(job.m_Attachments[1]);
        }
        expected.push_back("maker@example.org");
        EXPECT_EQ(program.Arguments(), expected);
        // The mail program reads the file later, and the player keeps it.
        EXPECT_EQ(ReadRaw("A b $(c);d.txt"), "set text");
    }
}

TEST_F(MailWorkerTest, AMailProgramThatDoesNotReturnIsLeftToItselfAtTheEnd)
{
    FakeMailProgram program(0, 1.5);
    // The Mail helper does not fit here, since it waits for a result and expects the cursor not to
    // be released.
    ASSERT_TRUE(StartMailThread(Job(1)));
    // The end of the game waits a little, then goes on without the mail program.
    WaitMailThread(50);
    // Shows that the wait of 50 gave up while the mail program was still busy.
    EXPECT_EQ(gCursorReleased.load(), 1);
    // When it returns at last, the worker touches nothing of the game.
    for (int i = 0; i < 300 && program.Arguments().empty(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above looks for up to 300 * 10 ms = 3 s; without arguments the program never
    // started and the checks below would mean nothing.
    ASSERT_FALSE(program.Arguments().empty());
    // Gives the left-behind worker time to come back and raise a flag, if it were going to.
    // Checked at once, the zeros would prove little.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(gMailSent.load(), 0);
    EXPECT_EQ(gMailFailed.load(), 0);
    EXPECT_EQ(gCursorReleased.load(), 1);
    // TearDown does not clear this one, and the Mail call below expects it to be 0.
    gCursorReleased = 0;
    // And a mail after it starts as any other.
    FakeMailProgram next(0);
    Mail(Job(1));
    EXPECT_EQ(gMailSent.load(), 1);
}

TEST_F(MailWorkerTest, FailuresAreReported)
{
    // Each exit value has its own message, and 4 must log two. Every listed message has to appear
    // with its prefix and line end, so a longer line that merely starts the same does not pass.
    struct cCase
    {
        int m_Exit;
        std::vector<const char*> m_Errors;
    } cases[] = {
        {-1, {"MAPI not installed on the system"}},
        {3, {"Could not log on to Mail."}},
        {4, {"Level set was not sent.", "Message not sent"}},
    };
    for (const cCase& c : cases)
    {
        FakeMailProgram program(c.m_Exit);
        gMailFailed = 0;
        // Made anew for each case, so a message logged by the case before cannot satisfy this one.
        LogCapture log;
        Mail(Job(1));
        EXPECT_EQ(gMailFailed.load(), 1) << c.m_Exit;
        EXPECT_EQ(gMailSent.load(), 0) << c.m_Exit;
        std::string text = log.Text();
        for (const char* error : c.m_Errors)
            EXPECT_NE(text.find(std::string("***** ERROR ***** ") + error + "\n"), std::string::npos)
                << c.m_Exit << ": " << text;
        EXPECT_EQ(ReadRaw("A b $(c);d.txt"), "set text");
    }
    // The default address when no setting replaces it.
    FakeMailProgram program(0);
    Mail(Job(1));
    EXPECT_EQ(program.Arguments().back(), RMAIL_ADDRESS);
}
