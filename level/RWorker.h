#pragma once
// The thread of a background job (a download, a mail). A worker still running when the
// process ends some other way than the game's own shutdown (which joins it) is let go
// rather than ending the process on the spot.

#include <thread>

struct cRWorker
{
    ~cRWorker()
    {
        if (m_Thread.joinable())
            m_Thread.detach();
    }
    std::thread m_Thread;
};
