#pragma once
// The network layer: whole files fetched over HTTP(S) into the caller's buffer, for the
// level-set download worker. One session is one connection cache with the game's agent
// name and the system's proxy (the usual proxy variables of the environment); a session
// belongs to the thread that opened it.
//
// A fetch never hangs on a dead or hostile server: it gives up when the connection is not
// made within NET_CONNECT_SECONDS, when fewer than NET_SLOW_BYTES a second arrive for
// NET_STALL_SECONDS, and when the whole transfer takes longer than its limit
// (NET_TRANSFER_SECONDS); it stops taking bytes once the buffer is full.

#include <cstdint>

#define NET_CONNECT_SECONDS 20
#define NET_STALL_SECONDS 30
#define NET_SLOW_BYTES 64
#define NET_TRANSFER_SECONDS 120

struct cNetSession;

// The outcome of a fetch.
enum eNetResult
{
    NET_READ = 0,      // the server answered; see the status and the bytes read
    NET_FAILED,        // no connection, a broken transfer or a bad address
    NET_CANCELLED,     // the cancel check said stop
};

struct cNetFetch
{
    uint32_t m_Length;    // bytes put into the buffer; 0 when the status is 400 or more
    int m_Status;         // the HTTP status, 0 when no answer came
    bool m_Cut;           // the body was longer than the buffer: m_Length bytes were kept
};

// Prepares the library; main thread, before any other thread opens a session. Later
// calls do nothing. False when the library cannot start (no session can then be opened).
bool NetInit();

// A session with that agent name; null when none can be made.
cNetSession* NetOpenSession(const char* agent);
void NetCloseSession(cNetSession* session);

// The longest a whole transfer may take from the next fetch on, NET_TRANSFER_SECONDS until
// set; tests shorten it.
void NetSetTransferLimit(int seconds);

// GETs url (http or https only; redirects followed within those) into buffer. cancel (may
// be null) is asked while the transfer runs; true stops it. An answer of 400 or more
// counts as nothing read. A body longer than capacity keeps its first capacity bytes and
// the rest is not taken (an endless body ends there). A transfer over its time limit failed.
eNetResult NetFetchUrl(cNetSession* session, const char* url, void* buffer, uint32_t capacity,
                       bool (*cancel)(void* context), void* context, cNetFetch* fetch);

// Appends text to out percent-encoded for a URL path (all but letters, digits and
// "-._~"). False, with out holding what fitted, when outSize is too small.
bool NetEncodeUrlPart(const char* text, char* out, uint32_t outSize);
