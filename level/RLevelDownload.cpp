/*
 * Fetches the server's index and then, one at a time, the listed level set texts and ground
 * pictures that are not on disk yet. StartDownload clears the shared words and starts a worker
 * thread, which runs DownloadLevelSets and ends in RDOWNLOAD_ENDING. Worker and main thread meet
 * in gDownload: the worker sets a state and sleeps in Wait until another thread replaces it.
 * Cancel and the time limit both pass through Cancelled, which the fetches receive as a callback.
 * StopDownload has to answer the pending waits itself before it can join the thread.
 */
#include "level/RLevelDownload.h"

#include "level/RWorker.h"
#include "platform/net/Net.h"
#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RPictureReaders.h"
#include "shell/RString.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

cRDownloadWords gDownload;

namespace
{
    cRWorker gDownloadWorker;
    // Atomic because SetDownloadWait may change it while the worker reads it between two sleeps.
    std::atomic<int> gWaitMilliseconds{RDOWNLOAD_WAIT_MS};

    // The worker's own buffers: the index and one listed file at a time.
    char gIndex[RDOWNLOAD_INDEX_MAX + 1];
    // One buffer is enough, as StartDownload refuses a second worker while one runs.
    uint8_t gFile[RDOWNLOAD_FILE_MAX];

    void Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

    // Sleeps while the state still holds the value the worker set.
    void Wait(int32_t state)
    {
        // The state is looked at once per interval, so with the default of 1,000 ms an answer can
        // go unnoticed for up to a second.
        while (gDownload.m_State.load() == state)
            Sleep(gWaitMilliseconds.load());
    }

    // The end of the whole download: a server that trickles many files stops at it.
    std::chrono::steady_clock::time_point gDeadline;

    // Tells the fetches and the entry loop to stop. A cancel leaves m_Stopped alone, while the
    // deadline records itself there; a caller that gets true looks at m_Cancel to tell the two
    // apart.
    bool Cancelled(void*)
    {
        if (gDownload.m_Cancel.load())
            return true;
        if (std::chrono::steady_clock::now() < gDeadline)
            return false;
        gDownload.m_Stopped = RDOWNLOAD_STOPPED_TIME;
        return true;
    }

    void BaseUrl(char* out, uint32_t outSize)
    {
        const char* url = getenv("QUANDRELIX_DOWNLOAD_URL");
        // An empty variable counts as unset, so the address has at least one character and
        // out[length - 1] below is valid.
        Rstrlcpy(out, outSize, url && url[0] ? url : RDOWNLOAD_URL);
        size_t length = strlen(out);
        // The slash is added only where it and the terminator fit: with 512 bytes, an address of
        // 510 characters takes it and one of 511 does not.
        if (out[length - 1] != '/' && length + 1 < outSize)
            strcat(out, "/");
    }

    // The worker's failure with the chooser's answer waited for.
    bool Fail(int32_t state)
    {
        // Set before the state, so a thread that sees the failure state also finds m_Failed set.
        gDownload.m_Failed = 1;
        gDownload.m_State = state;
        Wait(state);
        return false;
    }
}

// Finds the two quotes, then gathers the digits behind them: "A.txt" 1 2, gives version 12 and
// leaves at on the comma. When it returns false, name and version are not written.
bool ReadIndexEntry(const char* text, uint32_t length, uint32_t* at, char* name, uint32_t nameSize,
                    int32_t* version)
{
    uint32_t i = *at;
    while (i < length && text[i] != '"')
        i++;
    uint32_t start = i + 1;
    uint32_t end = start;
    while (end < length && text[end] != '"')
        end++;
    // A missing quote ends the scan for good: at moves to length, so a further call returns false
    // too.
    if (start >= length || end >= length)
    {
        *at = length;
        return false;
    }
    uint32_t size = end - start;
    if (size < nameSize)
    {
        memcpy(name, text + start, size);
        name[size] = 0;
    }
    else
        name[0] = 0;
    int32_t value = 0;
    // The test keeps each step inside 32 bits: 214748363 * 10 + 9 is 2147483639, while a larger
    // value followed by another digit becomes 2147483647 and stays there.
    for (i = end + 1; i < length && (text[i] == ' ' || (text[i] >= '0' && text[i] <= '9')); i++)
        if (text[i] != ' ')
            value = value > 214748363 ? 2147483647 : value * 10 + (text[i] - '0');
    *version = value;
    *at = i;
    return true;
}

// A set listed twice in one index is fetched once (names match without regard to case, as
// the files do).
static bool FetchedAlready(const char* name)
{
    // Relies on a name that DownloadNameIsPlain has accepted: at least five characters, the last
    // four being the extension.
    const size_t stem = strlen(name) - 4;
    const int32_t count = gDownload.m_FetchedCount.load();
    for (int32_t i = 0; i < count; i++)
        if (strlen(gDownload.m_Fetched[i]) == stem && RShellStartsWithNoCase(name, gDownload.m_Fetched[i]))
            return true;
    return false;
}

// Decodes the whole picture only to learn whether that succeeds; the rows themselves are freed
// again.
static bool JpegDecodes(const char* name, const void* data, uint32_t length)
{
    int width = 0, height = 0;
    unsigned char* rows = RShellDecodeJpeg(data, length, name, &width, &height);
    free(rows);
    return rows != nullptr;
}

// picture is written before the last checks, so its value counts only when the result is true.
bool DownloadNameIsPlain(const char* name, bool* picture)
{
    size_t length = strlen(name);
    // An extension and one more character make five; the test also keeps length - 4 below from
    // wrapping around.
    if (length < 5 || name[0] == '.')
        return false;
    // Bytes from 0x80 up are refused either way: a signed char makes them negative, an unsigned
    // one puts them above 0x7e.
    for (const char* c = name; *c; c++)
        if (*c < 0x20 || *c > 0x7e || *c == '/' || *c == '\\')
            return false;
    const char* extension = name + length - 4;
    *picture = Rstriequal(extension, ".jpg");
    if (!*picture && !(Rstriequal(extension, ".txt") && length - 4 <= RDOWNLOAD_SET_STEM_MAX))
        return false;
    // A listed picture's name has a list row's room, as every name in a game folder does.
    if (length >= RSHELL_FILE_NAME_MAX)
        return false;
    return RShellCheckOutsideName(name);
}

void SetDownloadWait(int milliseconds) { gWaitMilliseconds = milliseconds; }

int DownloadWait() { return gWaitMilliseconds.load(); }

bool DownloadLevelSets()
{
    gDownload.m_State = RDOWNLOAD_STARTING;
    gDownload.m_Stopped = RDOWNLOAD_STOPPED_NOT;
    // The limit is set once for the whole run, so time spent waiting for the chooser's answers
    // counts against it too.
    gDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(RDOWNLOAD_UPDATE_MS);
    int32_t pictures = 0;
    cNetSession* session = NetOpenSession(RDOWNLOAD_AGENT);
    if (!session)
        return Fail(RDOWNLOAD_NO_SESSION);
    gDownload.m_State = RDOWNLOAD_CONNECTING;
    char base[RDOWNLOAD_URL_MAX];
    BaseUrl(base, sizeof(base));
    // Percent-encoding can turn one character into three, as a space into %20, hence three times a
    // name's room after the base.
    char url[RDOWNLOAD_URL_MAX + 3 * RSHELL_FILE_NAME_MAX];
    snprintf(url, sizeof(url), "%sIndex.txt", base);
    cNetFetch fetch;
    eNetResult result = NetFetchUrl(session, url, gIndex, RDOWNLOAD_INDEX_MAX, Cancelled, nullptr, &fetch);
    bool done = false;
    if (result == NET_FAILED)
        Fail(RDOWNLOAD_NO_SERVER);
    else if (gDownload.m_Cancel.load())
        gDownload.m_State = RDOWNLOAD_CLOSED;
    else
    {
        gDownload.m_State = RDOWNLOAD_INDEX_OPEN;
        Wait(RDOWNLOAD_INDEX_OPEN);
        gDownload.m_State = RDOWNLOAD_READING_INDEX;
        uint32_t length = fetch.m_Length;
        // An empty index is reported like a missing session. One that starts with '<' is markup,
        // such as a web server's error page, and not a list of names.
        if (length == 0)
            Fail(RDOWNLOAD_NO_SESSION);
        else if (gDownload.m_Cancel.load())
            gDownload.m_State = RDOWNLOAD_CLOSED;
        else if (gIndex[0] == '<')
            Fail(RDOWNLOAD_FAILED);
        else
        {
            // The whole index counts, its last byte too.
            gIndex[length] = 0;
            // Counted apart from m_FetchedCount, which the chooser may lower as it takes names off
            // the end.
            int32_t newSets = 0;
            bool failed = false;
            char name[RSHELL_FILE_NAME_MAX];
            int32_t version;
            // ReadIndexEntry has already moved at past the entry when the body runs, so continue
            // goes on to the next one.
            for (uint32_t at = 0;
                 !failed && !gDownload.m_Cancel.load() && ReadIndexEntry(gIndex, length, &at, name, sizeof(name), &version);)
            {
                bool picture = false;
                if (!name[0] || !DownloadNameIsPlain(name, &picture))
                {
                    RShellLog("LevelSet Web entry skipped: not a level set text or ground picture name\n");
                    continue;
                }
                RShellLog("LevelSet Web %s - Version %i\n", name, version);
                char path[RSHELL_PATH_MAX];
                char setFile[RSHELL_PATH_MAX];
                // Caves.txt is saved as Levels/_WCaves.txt but looked for as Levels/_WCaves.qzt; a
                // picture is looked for under the path it is saved to.
                snprintf(path, sizeof(path), picture ? "Levels/Custom/%s" : "Levels/_W%s", name);
                Rstrlcpy(setFile, sizeof(setFile), path);
                if (!picture)
                    memcpy(setFile + strlen(setFile) - 3, "qzt", 3);
                // Only presence counts: the version is logged but not compared, so a raised
                // version does not fetch an existing file again.
                if (RShellFileExists(setFile, true) || (!picture && FetchedAlready(name)))
                    continue;
                // m_Fetched has no row past this limit. The entry is skipped without ending the
                // loop, as later pictures may still be fetched.
                if (!picture && gDownload.m_FetchedCount.load() >= RDOWNLOAD_FETCHED_MAX)
                {
                    RShellLog("LevelSet Web %s waits for the next update\n", name);
                    continue;
                }
                if (picture && pictures >= RDOWNLOAD_PICTURES_MAX)
                {
                    RShellLog("LevelSet Web %s waits for the next update\n", name);
                    gDownload.m_Stopped = RDOWNLOAD_STOPPED_PICTURES;
                    continue;
                }
                // Stopping here is no failure: failed stays false, so after a time stop the sets
                // saved so far are still announced.
                if (Cancelled(nullptr))
                    break;
                if (picture)
                    pictures++;
                gDownload.m_State = picture ? RDOWNLOAD_FETCHING_PICTURE : RDOWNLOAD_FETCHING_SET;
                // The name without its extension (names here hold no folders).
                Rstrlcpy(gDownload.m_CurrentName, sizeof(gDownload.m_CurrentName), name);
                size_t stem = strlen(name) - 4;
                if (stem < sizeof(gDownload.m_CurrentName))
                    gDownload.m_CurrentName[stem] = 0;

                Rstrlcpy(url, sizeof(url), base);
                NetEncodeUrlPart(name, url, sizeof(url));
                result = NetFetchUrl(session, url, gFile, sizeof(gFile), Cancelled, nullptr, &fetch);
                if (result == NET_FAILED)
                {
                    Fail(RDOWNLOAD_NO_SERVER);
                    failed = true;
                    break;
                }
                if (result == NET_CANCELLED)
                    break;
                // A picture is kept only when it decodes whole: one cut or false is not saved,
                // so the next update fetches it again.
                if (picture && fetch.m_Length > 0 && !fetch.m_Cut && !JpegDecodes(name, gFile, fetch.m_Length))
                {
                    RShellLog("LevelSet Web %s is not a whole picture: not kept\n", name);
                    continue;
                }
                // A file cut at the block's size, or one that could not be saved, is no set.
                if (fetch.m_Length == 0 || fetch.m_Cut || !RShellSaveFile(path, gFile, fetch.m_Length, false, false))
                {
                    if (fetch.m_Cut)
                        RShellLog("LevelSet Web %s is larger than %u bytes\n", name, (unsigned)RDOWNLOAD_FILE_MAX);
                    Fail(RDOWNLOAD_FAILED);
                    failed = true;
                    break;
                }
                if (!picture)
                {
                    newSets++;
                    int32_t count = gDownload.m_FetchedCount.load();
                    // The row is filled before the count goes up, so a reader that goes by the
                    // count finds a whole name. A set's stem has at most 31 characters and fits
                    // the row.
                    memcpy(gDownload.m_Fetched[count], gDownload.m_CurrentName, RDOWNLOAD_NAME_SIZE);
                    gDownload.m_FetchedCount = count + 1;
                }
                gDownload.m_State = RDOWNLOAD_SAVED;
                Wait(RDOWNLOAD_SAVED);
            }
            if (!failed)
            {
                if (!gDownload.m_Cancel.load())
                {
                    if (newSets > 0)
                    {
                        // Stored before the state that tells the chooser to look at it.
                        gDownload.m_NewSetCount = newSets;
                        gDownload.m_State = RDOWNLOAD_NEW_SETS;
                        Wait(RDOWNLOAD_NEW_SETS);
                    }
                    else
                    {
                        gDownload.m_State = RDOWNLOAD_NO_NEW_SETS;
                        Wait(RDOWNLOAD_NO_NEW_SETS);
                    }
                }
                gDownload.m_State = RDOWNLOAD_CLOSED;
                // Also reached when a cancel or the time limit cut the loop short; a failure
                // leaves done false.
                done = true;
            }
        }
    }
    NetCloseSession(session);
    return done;
}

void DownloadThread()
{
    DownloadLevelSets();
    // The chooser can hold the thread here through m_Finished, but has to set it before it answers
    // the result state, or the worker may already be past this test.
    if (!gDownload.m_Cancel.load())
        while (gDownload.m_Finished.load())
            Sleep(10);
    // Has to be the worker's last write: StartDownload and StopDownload take this state to mean
    // that a join will not hang on an unanswered wait.
    gDownload.m_State = RDOWNLOAD_ENDING;
}

bool StartDownload()
{
    if (gDownloadWorker.m_Thread.joinable())
    {
        if (gDownload.m_State.load() != RDOWNLOAD_ENDING)
            return false;
        // Assigning over a std::thread that is still joinable terminates the program, so the ended
        // one is joined first.
        gDownloadWorker.m_Thread.join();
    }
    NetInit();
    gDownload.m_Failed = 0;
    // Replaces the last run's RDOWNLOAD_ENDING. Left in place, it would make StopDownload leave
    // its loop at once and join a worker that still waits for an answer.
    gDownload.m_State = RDOWNLOAD_STARTING;
    gDownload.m_Finished = 0;
    gDownload.m_Cancel = 0;
    gDownload.m_FetchedCount = 0;
    gDownload.m_NewSetCount = 0;
    gDownload.m_CurrentName[0] = 0;
    gDownloadWorker.m_Thread = std::thread(DownloadThread);
    return true;
}

void StopDownload()
{
    if (!gDownloadWorker.m_Thread.joinable())
        return;
    gDownload.m_Cancel = 1;
    // Lets DownloadThread out of its final loop, which watches m_Finished and not m_Cancel.
    gDownload.m_Finished = 0;
    // Answer whatever the worker waits for, as the chooser would, until it ends.
    for (;;)
    {
        int32_t state = gDownload.m_State.load();
        if (state == RDOWNLOAD_ENDING)
            break;
        // Each exchange succeeds only while the state is still the one just read. If the worker
        // has moved on, nothing is overwritten and the next turn looks again.
        if (state == RDOWNLOAD_INDEX_OPEN)
            gDownload.m_State.compare_exchange_strong(state, RDOWNLOAD_INDEX_GO);
        else if (state == RDOWNLOAD_SAVED)
            gDownload.m_State.compare_exchange_strong(state, RDOWNLOAD_SAVED_GO);
        else if (state == RDOWNLOAD_NEW_SETS || state == RDOWNLOAD_NO_NEW_SETS || state >= RDOWNLOAD_NO_SESSION)
            gDownload.m_State.compare_exchange_strong(state, RDOWNLOAD_RESULT);
        Sleep(10);
    }
    gDownloadWorker.m_Thread.join();
}
