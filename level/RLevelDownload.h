#pragma once
// The level-set download: new set texts and ground pictures fetched from the maker's
// server into "Levels/" on a worker thread. The worker and the Level Sets chooser share
// only the words of gDownload and take turns by the state word: the worker sets a state
// and waits while it holds; the chooser answers the states that wait for it (3 with 4,
// 9 with 10, 12 after importing the fetched sets, and 14, 16, 17, 18 with 15) and may set
// cancel at any time. The current name is read in states 7 to 9, the fetched list in 12.

#include <atomic>
#include <cstdint>

#define RDOWNLOAD_AGENT "AppUnknown"
// The server's folder, replaced by $QUANDRELIX_DOWNLOAD_URL; always ends in '/'.
#define RDOWNLOAD_URL "http://levels.quandrelix.example/Quandrelix2/LevelsWeb/"
#define RDOWNLOAD_URL_MAX 512
#define RDOWNLOAD_INDEX_MAX 50000       // bytes of "Index.txt" read
#define RDOWNLOAD_FILE_MAX 500000       // bytes of a listed file; a larger one fails
#define RDOWNLOAD_FETCHED_MAX 100       // new sets in one download; the rest wait for the next
#define RDOWNLOAD_NAME_SIZE 64
#define RDOWNLOAD_SET_STEM_MAX 31       // a set text's name without ".txt": a set name's room
#define RDOWNLOAD_WAIT_MS 1000
#define RDOWNLOAD_PICTURES_MAX 100      // ground pictures in one download; the rest wait for the next
#define RDOWNLOAD_UPDATE_MS 120000      // the most one download takes; the rest waits for the next

enum eRDownloadState
{
    RDOWNLOAD_STARTING = 1,
    RDOWNLOAD_CONNECTING = 2,
    RDOWNLOAD_INDEX_OPEN = 3,        // waits for 4
    RDOWNLOAD_INDEX_GO = 4,
    RDOWNLOAD_READING_INDEX = 5,
    RDOWNLOAD_FETCHING_SET = 7,
    RDOWNLOAD_FETCHING_PICTURE = 8,
    RDOWNLOAD_SAVED = 9,             // waits for 10
    RDOWNLOAD_SAVED_GO = 10,
    RDOWNLOAD_CLOSED = 11,
    RDOWNLOAD_NEW_SETS = 12,         // waits for 15 after the import
    RDOWNLOAD_ENDING = 13,
    RDOWNLOAD_NO_NEW_SETS = 14,      // waits for 15
    RDOWNLOAD_RESULT = 15,
    RDOWNLOAD_NO_SESSION = 16,       // waits for 15
    RDOWNLOAD_NO_SERVER = 17,        // waits for 15
    RDOWNLOAD_FAILED = 18,           // waits for 15
};

struct cRDownloadWords
{
    std::atomic<int32_t> m_State;
    std::atomic<uint8_t> m_Cancel;
    std::atomic<uint8_t> m_Finished;    // the chooser's result waits for OK
    std::atomic<uint8_t> m_Failed;
    char m_CurrentName[RDOWNLOAD_NAME_SIZE];                 // the file fetched, without ".txt"/".jpg"
    char m_Fetched[RDOWNLOAD_FETCHED_MAX][RDOWNLOAD_NAME_SIZE];  // set names: "Levels/_W<name>.txt"
    std::atomic<int32_t> m_FetchedCount;                     // the chooser takes names off the end
    std::atomic<int32_t> m_NewSetCount;
    std::atomic<uint8_t> m_Stopped;     // RDOWNLOAD_STOPPED_*: why files listed were left for the next
};
enum { RDOWNLOAD_STOPPED_NOT = 0, RDOWNLOAD_STOPPED_TIME = 1, RDOWNLOAD_STOPPED_PICTURES = 2 };
extern cRDownloadWords gDownload;

// Main thread. Clears the words, sets state 1 and starts the worker; a finished worker is
// joined first. False (nothing started) while a download runs.
bool StartDownload();
// Main thread, at the end of the game: cancels a running download, answers its waits and
// joins it. Does nothing when none was started.
void StopDownload();
// The worker: runs DownloadLevelSets, waits while finished is set (unless cancelled), ends in 13.
void DownloadThread();
// The download itself; true when the index was gone through.
bool DownloadLevelSets();

// The length of one of the worker's waits; tests shorten it.
void SetDownloadWait(int milliseconds);
int DownloadWait();

// The next index entry from at: a name in double quotes and the version after it (digits,
// spaces ignored; 0 when none). A name that does not fit nameSize comes back empty. False
// when no entry is left.
bool ReadIndexEntry(const char* text, uint32_t length, uint32_t* at, char* name, uint32_t nameSize,
                    int32_t* version);
// True when a listed name may be fetched: a plain printable file name (not starting with
// '.', no folders, no drive) that is a set text ("<name>.txt", a set name's length) or a
// ground picture ("<name>.jpg"); picture tells which.
bool DownloadNameIsPlain(const char* name, bool* picture);
