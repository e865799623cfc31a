/*
 * Hands a level set to the player's mail program on a worker thread and reports the outcome
 * through atomic flags. StartMailThread marks the mail as busy and starts MailThread, which sends
 * through a cRMapiMailer and then publishes success or failure. One mail runs at a time.
 * WaitMailThread either joins the worker or, when its limit runs out, detaches it; the mutex makes
 * sure that worker and game agree on which of the two happened.
 */
#include "level/RLevelMail.h"

#include "core/RMainLoop.h"
#include "level/RWorker.h"
#include "platform/mail/Mail.h"
#include "shell/RLog.h"
#include "shell/RPointer.h"
#include "shell/RString.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

std::atomic<uint8_t> gMailFailed{0};
std::atomic<uint8_t> gMailSent{0};
std::atomic<uint8_t> gMailFailure{0};

namespace
{
    cRWorker gMailWorker;
    std::atomic<uint8_t> gMailBusy{0};   // from the start until the worker's last word
    // The end of the game waits for the worker's last word under this lock, and leaves a
    // worker still with the mail program to itself: then the worker touches nothing more.
    std::mutex gMailEnd;
    std::condition_variable gMailDone;
    bool gMailLeft = false;
}

// The text goes in as an argument, not as the format, so a percent sign in it is printed as it
// stands.
void cRMapiMailer::ReportError(const char* text)
{
    m_Error = true;
    RShellError("%s", text);
}

bool cRMapiMailer::SendLevelSet(const char* subject, const char* text, const char* textPath, const char* groundPath)
{
    char address[RMAIL_ADDRESS_MAX];
    const char* to = getenv("QUANDRELIX_MAIL_TO");
    // A variable that is set but empty counts as unset.
    Rstrlcpy(address, sizeof(address), to && to[0] ? to : RMAIL_ADDRESS);
    cMailMessage message = {subject, text, address, 1, {textPath}};
    if (groundPath && groundPath[0])
        message.m_Attachments[message.m_AttachmentCount++] = groundPath;
    m_Error = false;
    const eMailResult result = MailSend(message);
    m_Result = result;
    switch (result)
    {
    case MAIL_SENT:
        break;
    case MAIL_NO_PROGRAM:
        ReportError("MAPI not installed on the system");
        break;
    case MAIL_NO_LOGON:
        ReportError("Could not log on to Mail.");
        break;
    case MAIL_NOT_SENT:
        ReportError("Level set was not sent.");
        ReportError("Message not sent");
        break;
    }
    return !m_Error;
}

const char* MailFailureText(int failure)
{
    switch (failure)
    {
    case MAIL_NO_PROGRAM:
        return "No mail program could be started (xdg-email is missing).";
    case MAIL_NO_LOGON:
        return "No mail program is set up on this computer.";
    default:
        return "The mail program did not take the message.";
    }
}

void MailThread(cRMailJob job)
{
    gMailSent = 0;
    cRMapiMailer mailer;
    bool sent = mailer.SendLevelSet(job.m_Subject, job.m_Body, job.m_AttachmentCount > 0 ? job.m_Attachments[0] : "",
                                    job.m_AttachmentCount > 1 ? job.m_Attachments[1] : "");
    // Held to the end of the function, so the waiting side cannot give up between the test of
    // gMailLeft and the last flag.
    std::lock_guard<std::mutex> lock(gMailEnd);
    if (gMailLeft)
    {
        gMailLeft = false;
        gMailBusy = 0;
        return;
    }
    // The mail program brings the window back itself: with the flag still up this does nothing.
    SoftwareMaximizeWindow();
    gCursorReleased = 0;
    if (sent)
        gMailSent = 1;
    else
    {
        gMailFailure = uint8_t(mailer.m_Result);
        gMailFailed = 1;
    }
    gMailBusy = 0;
    gMailDone.notify_all();
}

bool StartMailThread(const cRMailJob& job)
{
    if (gMailBusy.load())
    {
        RShellWarning("A level set is being mailed already: this one is not sent");
        return false;
    }
    // A finished thread stays joinable, and assigning over a joinable std::thread ends the
    // program.
    if (gMailWorker.m_Thread.joinable())
        gMailWorker.m_Thread.join();
    // Raised before the thread exists, so a wait that begins at once does not take the new worker
    // for a finished one.
    gMailBusy = 1;
    gCursorReleased = 1;
    gMailWorker.m_Thread = std::thread(MailThread, job);
    return true;
}

void WaitMailThread(int milliseconds)
{
    if (!gMailWorker.m_Thread.joinable())
        return;
    {
        std::unique_lock<std::mutex> lock(gMailEnd);
        // The predicate covers a worker that finished before the wait began, and spurious
        // wake-ups. A negative limit skips the timed wait altogether.
        if (milliseconds >= 0 &&
            !gMailDone.wait_for(lock, std::chrono::milliseconds(milliseconds), [] { return gMailBusy.load() == 0; }))
        {
            RShellLog("The mail program has not returned: the game ends without it\n");
            gMailLeft = true;
            gMailWorker.m_Thread.detach();
            return;
        }
    }
    // Joined after the lock is released: the worker needs gMailEnd to finish, so joining under it
    // would deadlock.
    gMailWorker.m_Thread.join();
}
