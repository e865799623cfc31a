/*
 * Fetches URLs into a caller's buffer with a libcurl that is opened at run time. NetInit loads the
 * library and fills the function table gCurl, which every later call goes through; a session wraps
 * one curl handle carrying the fixed options, and NetFetchUrl adds those of a single transfer.
 * While curl runs, it calls back into Receive for data and Progress for cancelling, both working
 * on a cNetTransfer on the fetch's stack.
 */
#include "platform/net/Net.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>
#include <cstring>

struct cNetSession
{
    CURL* m_Curl;
};

namespace
{
    // The first says that a start was tried, the second that it succeeded. A failed start is
    // remembered and not tried again.
    bool gNetStarted = false;
    bool gNetWorking = false;

    // The transfer library and the TLS, Kerberos and LDAP libraries it brings are opened
    // the first time the network is wanted, not at start-up: a game that never downloads
    // spends neither the time to load them nor the memory they take.
    struct cCurl
    {
        CURLcode (*m_GlobalInit)(long flags);
        CURL* (*m_Init)();
        CURLcode (*m_SetOpt)(CURL* curl, CURLoption option, ...);
        CURLcode (*m_Perform)(CURL* curl);
        CURLcode (*m_GetInfo)(CURL* curl, CURLINFO info, ...);
        void (*m_Cleanup)(CURL* curl);
    };
    // Complete only once OpenCurl has returned true; after a failure it may hold addresses from a
    // closed library.
    cCurl gCurl;

    template <class tFunction> bool Find(void* library, const char* name, tFunction* function)
    {
        *function = reinterpret_cast<tFunction>(dlsym(library, name));
        return *function != nullptr;
    }

    bool OpenCurl()
    {
        // RTLD_NOW resolves the library's symbols here, so a missing one fails the start and not a
        // later transfer. On success the handle stays open, since gCurl points into the library.
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return false;
        if (Find(library, "curl_global_init", &gCurl.m_GlobalInit) && Find(library, "curl_easy_init", &gCurl.m_Init) &&
            Find(library, "curl_easy_setopt", &gCurl.m_SetOpt) && Find(library, "curl_easy_perform", &gCurl.m_Perform) &&
            Find(library, "curl_easy_getinfo", &gCurl.m_GetInfo) && Find(library, "curl_easy_cleanup", &gCurl.m_Cleanup))
            return true;
        dlclose(library);
        return false;
    }

    // Atomic because the limit can be set on one thread while another starts a fetch.
    std::atomic<int> gTransferSeconds{NET_TRANSFER_SECONDS};

    struct cNetTransfer
    {
        uint8_t* m_Buffer;
        uint32_t m_Capacity;
        uint32_t m_Length;
        bool m_Cut;
        bool (*m_Cancel)(void*);
        void* m_Context;
    };

    // With a capacity of 100, 90 bytes held and 16 arriving, 10 are kept, m_Cut is set and 10 is
    // returned; curl sees fewer than 16 and ends with CURLE_WRITE_ERROR. A body that fits exactly
    // doesn't set m_Cut.
    size_t Receive(char* data, size_t size, size_t count, void* user)
    {
        cNetTransfer* transfer = static_cast<cNetTransfer*>(user);
        size_t bytes = size * count;
        size_t room = transfer->m_Capacity - transfer->m_Length;
        size_t kept = bytes < room ? bytes : room;
        memcpy(transfer->m_Buffer + transfer->m_Length, data, kept);
        transfer->m_Length += (uint32_t)kept;
        // The rest of a cut body is not wanted: a short count stops the transfer there, so a
        // body that never ends cannot keep it going.
        if (kept < bytes)
            transfer->m_Cut = true;
        return kept;
    }

    // Any result but 0 makes curl stop with CURLE_ABORTED_BY_CALLBACK, which NetFetchUrl reports
    // as cancelled.
    int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        cNetTransfer* transfer = static_cast<cNetTransfer*>(user);
        return transfer->m_Cancel && transfer->m_Cancel(transfer->m_Context) ? 1 : 0;
    }
}

bool NetInit()
{
    if (!gNetStarted)
    {
        gNetStarted = true;
        gNetWorking = OpenCurl() && gCurl.m_GlobalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    }
    return gNetWorking;
}

cNetSession* NetOpenSession(const char* agent)
{
    if (!gNetWorking)
        return nullptr;
    CURL* curl = gCurl.m_Init();
    if (!curl)
        return nullptr;
    // The option call is variadic, so numbers must be passed as long: the compiler can't convert
    // them.
    gCurl.m_SetOpt(curl, CURLOPT_USERAGENT, agent);
    // Keeps curl from using signals for its timeouts, which doesn't suit a program with several
    // threads.
    gCurl.m_SetOpt(curl, CURLOPT_NOSIGNAL, 1L);
    gCurl.m_SetOpt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    gCurl.m_SetOpt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    gCurl.m_SetOpt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    gCurl.m_SetOpt(curl, CURLOPT_MAXREDIRS, 5L);
    gCurl.m_SetOpt(curl, CURLOPT_CONNECTTIMEOUT, (long)NET_CONNECT_SECONDS);
    gCurl.m_SetOpt(curl, CURLOPT_LOW_SPEED_LIMIT, (long)NET_SLOW_BYTES);
    gCurl.m_SetOpt(curl, CURLOPT_LOW_SPEED_TIME, (long)NET_STALL_SECONDS);
    // Curl calls Progress only with this switched off.
    gCurl.m_SetOpt(curl, CURLOPT_NOPROGRESS, 0L);
    gCurl.m_SetOpt(curl, CURLOPT_WRITEFUNCTION, Receive);
    gCurl.m_SetOpt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    cNetSession* session = new cNetSession;
    session->m_Curl = curl;
    return session;
}

void NetCloseSession(cNetSession* session)
{
    if (!session)
        return;
    gCurl.m_Cleanup(session->m_Curl);
    delete session;
}

void NetSetTransferLimit(int seconds) { gTransferSeconds = seconds; }

eNetResult NetFetchUrl(cNetSession* session, const char* url, void* buffer, uint32_t capacity,
                       bool (*cancel)(void* context), void* context, cNetFetch* fetch)
{
    memset(fetch, 0, sizeof(*fetch));
    cNetTransfer transfer = {static_cast<uint8_t*>(buffer), capacity, 0, false, cancel, context};
    CURL* curl = session->m_Curl;
    gCurl.m_SetOpt(curl, CURLOPT_URL, url);
    // These point at a local variable, so each fetch has to set them again. The handle itself is
    // reused and keeps its connections between fetches.
    gCurl.m_SetOpt(curl, CURLOPT_WRITEDATA, &transfer);
    gCurl.m_SetOpt(curl, CURLOPT_XFERINFODATA, &transfer);
    gCurl.m_SetOpt(curl, CURLOPT_TIMEOUT, (long)gTransferSeconds.load());
    CURLcode code = gCurl.m_Perform(curl);
    long status = 0;
    gCurl.m_GetInfo(curl, CURLINFO_RESPONSE_CODE, &status);
    fetch->m_Status = (int)status;
    if (code == CURLE_ABORTED_BY_CALLBACK)
        return NET_CANCELLED;
    // A full buffer ends the transfer on purpose: what it holds was read.
    if (code == CURLE_WRITE_ERROR && transfer.m_Cut)
        code = CURLE_OK;
    if (code != CURLE_OK)
        return NET_FAILED;
    // An error page may already lie in the buffer, but its length stays 0: a 404 gives NET_READ,
    // status 404 and no bytes.
    if (status < 400)
    {
        fetch->m_Length = transfer.m_Length;
        fetch->m_Cut = transfer.m_Cut;
    }
    return NET_READ;
}

// out must hold a terminated string beforehand, as writing begins at its end. A space (0x20)
// becomes "%20".
bool NetEncodeUrlPart(const char* text, char* out, uint32_t outSize)
{
    static const char kHex[] = "0123456789ABCDEF";
    size_t at = strlen(out);
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; c++)
    {
        bool plain = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ||
                     *c == '-' || *c == '.' || *c == '_' || *c == '~';
        size_t need = plain ? 1 : 3;
        // Counts the closing zero and the whole escape, so an escape is never split: "%20" needs
        // an outSize of 4.
        if (at + need >= outSize)
            return false;
        if (plain)
            out[at++] = (char)*c;
        else
        {
            out[at++] = '%';
            out[at++] = kHex[*c >> 4];
            out[at++] = kHex[*c & 15];
        }
        out[at] = 0;
    }
    return true;
}
