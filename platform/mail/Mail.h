#pragma once
// The mail layer: a message with attachments handed to the desktop's mail program through
// "xdg-email", which opens the player's composer with it filled in. The program is started
// with an argument vector (never through a shell), so subjects, bodies and file names
// reach it unchanged. MailSend waits for "xdg-email" to return; call it on a worker.

#define MAIL_ATTACHMENTS_MAX 4

struct cMailMessage
{
    const char* m_Subject;
    const char* m_Body;
    const char* m_To;                                // the recipient's address
    int m_AttachmentCount;
    const char* m_Attachments[MAIL_ATTACHMENTS_MAX]; // absolute paths
};

enum eMailResult
{
    MAIL_SENT = 0,     // the composer has the message (the player sends it from there)
    MAIL_NO_PROGRAM,   // "xdg-email" is not on the path or cannot be started
    MAIL_NO_LOGON,     // it found no mail program to hand the message to (its exit 3)
    MAIL_NOT_SENT,     // any other failure
};

eMailResult MailSend(const cMailMessage& message);
