/*
 * Turns a message into an "xdg-email" command line, runs it and translates its exit code into an
 * eMailResult.
 */
#include "platform/mail/Mail.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

eMailResult MailSend(const cMailMessage& message)
{
    if (message.m_AttachmentCount < 0 || message.m_AttachmentCount > MAIL_ATTACHMENTS_MAX)
        return MAIL_NOT_SENT;
    // Seven places are needed without attachments: the program, four for subject and body, the
    // recipient and the closing null. Each attachment adds two.
    const char* arguments[8 + 2 * MAIL_ATTACHMENTS_MAX];
    int count = 0;
    arguments[count++] = "xdg-email";
    arguments[count++] = "--subject";
    arguments[count++] = message.m_Subject;
    arguments[count++] = "--body";
    arguments[count++] = message.m_Body;
    for (int i = 0; i < message.m_AttachmentCount; i++)
    {
        arguments[count++] = "--attach";
        arguments[count++] = message.m_Attachments[i];
    }
    arguments[count++] = message.m_To;
    arguments[count] = nullptr;

    pid_t child;
    // Passes on this process's environment, where the child finds the desktop session.
    int error = posix_spawnp(&child, "xdg-email", nullptr, nullptr, const_cast<char* const*>(arguments), environ);
    if (error != 0)
        return MAIL_NO_PROGRAM;
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR means wait again.
    pid_t waited;
    do
        waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited < 0 || !WIFEXITED(status))
        return MAIL_NOT_SENT;
    switch (WEXITSTATUS(status))
    {
    case 0:
        return MAIL_SENT;
    case 3:
        return MAIL_NO_LOGON;
    default:
        return MAIL_NOT_SENT;
    }
}
