#pragma once
// Mailing a published set to the maker: its text file, and the ground picture of its first
// level when it has one, handed to the player's mail program on a worker thread so the
// game goes on while the composer is open. The worker shares only the cursor-released
// flag (the mail is running while it is set) and the two result flags below; the
// level-set manager reads them once per tick and clears the result it has shown.

#include "level/RLevelSetHost.h"

#include <atomic>
#include <cstdint>

// The maker's address, replaced by $QUANDRELIX_MAIL_TO.
#define RMAIL_ADDRESS "levelsets@quandrelix.example"
#define RMAIL_ADDRESS_MAX 256
#define RMAIL_EXIT_WAIT_MS 3000   // the most the end of the game waits for the mail program

extern std::atomic<uint8_t> gMailFailed;
extern std::atomic<uint8_t> gMailSent;
// Why the last mail failed (an eMailResult of platform/mail), set before gMailFailed.
extern std::atomic<uint8_t> gMailFailure;

// The reason a mail failed, in plain words for the player.
const char* MailFailureText(int failure);

// The mail program behind the message: one attempt at handing it over, with every
// failure reported through the error printer.
class cRMapiMailer
{
public:
    // Subject and note as given, the text file and the ground picture (empty for none) as
    // absolute paths. False when an error was reported. The text file stays: the mail
    // program reads it after it has taken the message, and the player keeps the copy.
    bool SendLevelSet(const char* subject, const char* text, const char* textPath, const char* groundPath);

    int m_Result = 0;   // the eMailResult of the last attempt

private:
    void ReportError(const char* text);

    bool m_Error = false;
};

// Main thread: sets the cursor-released flag and starts MailThread on a copy of the job.
// A finished worker is joined first; false (nothing started) while one is running.
bool StartMailThread(const cRMailJob& job);
// Main thread: waits for a running worker to finish; with a limit (milliseconds, 0 or
// more), a worker still waiting for the mail program then is let go for good and touches
// nothing of the game again. For the end of the game, whatever the mail program does.
void WaitMailThread(int milliseconds = -1);
// The worker: clears mail sent, sends, asks the window back, clears the cursor-released
// flag, then sets mail failed or mail sent.
void MailThread(cRMailJob job);
