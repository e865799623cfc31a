#include "game/RRecordedRun.h"

#include "core/RMainLoop.h"
#include "game/RGame.h"
#include "gdx/G0.h"
#include "gdx/GPictures.h"
#include "shell/RInput.h"
#include "shell/RLog.h"
#include "shell/RPointer.h"
#include "shell/RShell.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // A recording comes from outside: only a regular file is read, and only as much as a
    // recording that reads can hold, so that a device, a pipe or a huge file is refused
    // before it takes the machine's memory or waits for a writer.
    bool ReadRecordingFile(const char* path, std::string& text, std::string& error)
    {
        const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
        {
            error = "cannot be read";
            return false;
        }
        struct stat status;
        bool ok = fstat(fd, &status) == 0;
        if (!ok)
            error = "cannot be read";
        else if (!S_ISREG(status.st_mode))
        {
            error = "is not a file";
            ok = false;
        }
        else if ((uint64_t)status.st_size > RRECORD_FILE_MAX)
        {
            error = "is longer than a recording can be (" + std::to_string(RRECORD_FILE_MAX) + " bytes)";
            ok = false;
        }
        char buffer[65536];
        while (ok)
        {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                if (n < 0)
                    error = "cannot be read";
                ok = n == 0;
                break;
            }
            // The file may grow while it is read.
            if (text.size() + (size_t)n > RRECORD_FILE_MAX)
            {
                error = "is longer than a recording can be (" + std::to_string(RRECORD_FILE_MAX) + " bytes)";
                ok = false;
                break;
            }
            text.append(buffer, (size_t)n);
        }
        close(fd);
        return ok;
    }

    const cRBorder* FindShownBorder(const cRRecordedEvent& event)
    {
        if (!gGame)
            return nullptr;
        for (const cRBorder& border : gGame->m_BorderManager.m_Borders)
        {
            if (!border.IsLive() || (border.m_BorderFlags & RBORDER_HIDDEN) || border.m_Alpha <= 0.0f)
                continue;
            if (event.m_Text.empty() ? border.IsSprite() && border.m_SpriteSlot == event.m_Code
                                     : RecordingNamesBorder(border, event.m_Text))
                return &border;
        }
        return nullptr;
    }

    // The play screen waits for the player's turn, with no script in front of it.
    bool TurnWaits()
    {
        return gGame && gGame->m_Screen.GetState() == SCREEN_PLAY_RUN &&
               gGame->m_PlayScreen.m_PlayState == RPLAY_INPUT && !gGame->m_PlayScreen.ScriptRunning();
    }
}

bool RecordingNamesBorder(const cRBorder& border, const std::string& name)
{
    if (name == border.m_Text)
        return true;
    if (const char* mark = strchr(border.m_Text, '>');
        mark && name.compare(0, std::string::npos, border.m_Text, (size_t)(mark - border.m_Text)) == 0)
        return true;
    // A tooltip's lines are broken as a caption's are.
    const char* tip = border.m_ToolTip.m_Text;
    return tip[0] && name.compare(0, std::string::npos, tip, strcspn(tip, ">\n")) == 0;
}

bool SaveRenderedFrame(const char* path)
{
    // A shot replaces only an earlier picture: never a file of another kind, nor a link.
    struct stat info;
    if (lstat(path, &info) == 0)
    {
        char start[8] = {};
        const int fd = S_ISREG(info.st_mode) ? open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        const bool read = fd >= 0 && ::read(fd, start, sizeof start) == (ssize_t)sizeof start;
        if (fd >= 0)
            close(fd);
        if (!read || (memcmp(start, "BM", 2) != 0 && memcmp(start, "\x89PNG\r\n\x1a\n", 8) != 0))
        {
            RShellError("Screen Grab to %s refused: a file that is not a picture has that name", path);
            return false;
        }
    }
    cD3DSurface* surface = nullptr;
    if (DX_FAILED(GDX.m_Device->GetRenderTarget(&surface)) || !surface)
    {
        RShellError("No picture to save to %s", path);
        return false;
    }
    const bool saved = !DX_FAILED(DXSaveSurfaceToFile(path, DXIFF_BMP, surface));
    surface->Release();
    if (!saved)
        RShellError("Screen Grab to %s Failed", path);
    return saved;
}

// --- the run ------------------------------------------------------------------------------

cRRecordedRun::~cRRecordedRun()
{
    if (m_RecordFile)
        fclose(m_RecordFile);
    if (m_Fake)
        InputUseFake(nullptr);
}

bool cRRecordedRun::Open(const char* playback, const char* record)
{
    if (playback && *playback)
    {
        std::string text, error;
        if (!ReadRecordingFile(playback, text, error))
        {
            RShellError("The recording %s %s", playback, error.c_str());
            return false;
        }
        if (!ReadRecording(text.data(), text.size(), m_Events, error, &m_Seed))
        {
            RShellError("Recording %s: %s", playback, error.c_str());
            return false;
        }
        m_Fake = std::make_unique<cInputFake>();
        memset(m_Fake.get(), 0, sizeof(cInputFake));
        m_Fake->m_Focused = true;
        InputUseFake(m_Fake.get());
        // The pointer is the recording's from the first tick, (320, 240) until it moves: the
        // display's own pointer stands elsewhere on every display.
        m_Pointed = true;
    }
    if (record && *record)
    {
        m_RecordFile = fopen(record, "wb");
        if (!m_RecordFile)
        {
            RShellError("Cannot write the recording %s", record);
            return false;
        }
    }
    return true;
}

int cRRecordedRun::WarmUpCount(int wallClockCount)
{
    const int count = Playing() ? m_Seed : wallClockCount;
    if (m_RecordFile)
        fprintf(m_RecordFile, "seed %d\n", count);
    return count;
}

void cRRecordedRun::BeforePoll(int32_t tick)
{
    m_PollTick = tick;
    if (!m_Fake)
        return;
    // Waits and typing push later events past their written ticks: the run itself is bound.
    if (tick > RRECORD_TICK_MAX)
    {
        if (!m_Failed)
            RShellError("Recording: ended at tick %d, as long as a run can be", RRECORD_TICK_MAX);
        m_Failed = true;
        m_Ended = true;
        gMainLoop.m_Quit = true;
        return;
    }
    while (m_Next < m_Events.size())
    {
        const cRRecordedEvent& event = m_Events[m_Next];
        const int32_t due = event.m_Relative ? m_LastDone + event.m_Tick : event.m_Tick;
        if (due > tick)
            return;
        if (m_WaitStart < 0)
            m_WaitStart = tick;
        if (!Apply(event, tick))
        {
            // A hand-made wait for what a changed fade or screen never brings ends the run.
            if (tick - m_WaitStart >= RRECORD_WAIT_TICKS)
            {
                RShellError("Recording: gave up on \"%s\" after %d ticks", RecordingLine(event).c_str(),
                            RRECORD_WAIT_TICKS);
                m_Failed = true;
                m_Ended = true;
                gMainLoop.m_Quit = true;
            }
            return;
        }
        m_LastDone = event.m_Kind >= RRECORD_WAIT_SCREEN || event.m_Kind == RRECORD_TYPE ? tick : due;
        m_WaitStart = -1;
        m_Next++;
    }
}

bool cRRecordedRun::Apply(const cRRecordedEvent& event, int32_t tick)
{
    switch (event.m_Kind)
    {
    case RRECORD_POINT:
        m_PointerX = event.m_X;
        m_PointerY = event.m_Y;
        m_Pointed = true;
        return true;
    case RRECORD_SQUARE:
        PointAtSquare((int)event.m_X, (int)event.m_Y);
        return true;
    case RRECORD_BUTTON:
        // The window's button messages, as the window procedure latches them.
        if (event.m_Down)
            gMainLoop.m_ButtonEvent[0][event.m_Code] = 1;
        gMainLoop.m_ButtonHeld[0][event.m_Code] = event.m_Down ? 1 : 0;
        m_Fake->m_Mouse.m_Buttons[event.m_Code] = event.m_Down ? INPUT_HELD : 0;
        return true;
    case RRECORD_KEY:
        m_Fake->m_Keys[event.m_Code] = event.m_Down ? INPUT_HELD : 0;
        return true;
    case RRECORD_BORDER:
        PointAtBorder(event);
        return true;
    case RRECORD_TYPE:
        return Type(event.m_Text, tick);
    case RRECORD_SHOT:
        m_Shot = event.m_Text;
        return true;
    case RRECORD_END:
        m_EndAfterFrame = true;
        return true;
    case RRECORD_WAIT_SCREEN:
        return gGame && gGame->m_Screen.GetState() == event.m_Code;
    case RRECORD_WAIT_BORDER:
        return FindShownBorder(event) != nullptr;
    default:
        return TurnWaits();
    }
}

// Character i is pressed at step 2i and released at step 2i + 1, a step every
// RRECORD_TYPE_GAP ticks from the start of the typing; done once the last is released.
bool cRRecordedRun::Type(const std::string& text, int32_t tick)
{
    const int32_t elapsed = tick - m_WaitStart;
    if (elapsed % RRECORD_TYPE_GAP != 0)
        return false;
    const int32_t step = elapsed / RRECORD_TYPE_GAP;
    const size_t index = (size_t)step / 2;
    if (index >= text.size())
        return true;
    int32_t code = 0;
    bool shift = false;
    TypedKey(text[index], &code, &shift);
    const uint8_t state = step % 2 == 0 ? INPUT_HELD : 0;
    m_Fake->m_Keys[code] = state;
    if (shift)
        m_Fake->m_Keys[INPUT_KEY_LSHIFT] = state;
    return false;
}

void cRRecordedRun::PointAtBorder(const cRRecordedEvent& event)
{
    const cRBorder* border = FindShownBorder(event);
    if (!border)
    {
        RShellWarning("Recording: no border \"%s\" shown; skipped", RecordingLine(event).c_str());
        return;
    }
    if (border->m_BorderFlags & RBORDER_CIRCLE)
    {
        m_PointerX = border->m_CircleX;
        m_PointerY = border->m_CircleY;
    }
    else
    {
        m_PointerX = border->m_ScreenX + border->m_Width * 0.5f;
        m_PointerY = border->m_ScreenY + border->m_Height * 0.5f;
    }
    m_Pointed = true;
}

void cRRecordedRun::PointAtSquare(int x, int y)
{
    cRLevel& level = gGame->m_Level;
    if (!level.IsInside(x, y))
    {
        RShellWarning("Recording: no square (%d, %d) on the level", x, y);
        return;
    }
    // The middle of the square's top, where the pointer picks it: a raised square's foot
    // stands on the screen over a square nearer the camera.
    const cRSquare& square = *level.Square(x, y);
    cRVector top = square.Position();
    top.y = square.m_Height * 0.5f;
    float sx = 0.0f, sy = 0.0f;
    if (RShellWorldToScreen(top, &sx, &sy, &gGame->m_Screen.m_Camera))
    {
        m_PointerX = sx;
        m_PointerY = sy;
        m_Pointed = true;
    }
}

void cRRecordedRun::AfterPoll()
{
    if (m_Fake && m_Pointed)
    {
        RShellSetPointerPos(0, m_PointerX, m_PointerY);
        // The run's pointer is over the game, wherever the display's cursor is.
        gCursorInside = 1;
    }
}

void cRRecordedRun::Write(const cRRecordedEvent& event)
{
    fprintf(m_RecordFile, "%s\n", RecordingLine(event).c_str());
}

// The pointer, the buttons and the keys where they changed since the tick before.
void cRRecordedRun::AfterTick()
{
    if (!m_RecordFile)
        return;
    const int32_t tick = m_PollTick;
    const cRInputSlot& input = gInputSlots[0];
    if (input.m_PointerX != m_RecordedX || input.m_PointerY != m_RecordedY)
    {
        m_RecordedX = input.m_PointerX;
        m_RecordedY = input.m_PointerY;
        Write({tick, RRECORD_POINT, m_RecordedX, m_RecordedY, 0, false, false, {}});
    }
    static const uint32_t kButtons[3] = {RPAD_MOUSE_LEFT, RPAD_MOUSE_RIGHT, RPAD_MOUSE_MIDDLE};
    const uint32_t held = gGame->m_MousePoll[0].m_State.m_Held;
    for (int b = 0; b < 3; b++)
    {
        const bool down = (held & kButtons[b]) != 0;
        if (down != m_ButtonsDown[b])
        {
            m_ButtonsDown[b] = down;
            Write({tick, RRECORD_BUTTON, 0.0f, 0.0f, b, down, false, {}});
        }
    }
    for (int code = 0; code < INPUT_KEY_COUNT; code++)
    {
        const bool down = RShellKeyDown(code);
        if (down != m_KeysDown[code])
        {
            m_KeysDown[code] = down;
            Write({tick, RRECORD_KEY, 0.0f, 0.0f, code, down, false, {}});
        }
    }
    fflush(m_RecordFile);
}

void cRRecordedRun::AfterFrame()
{
    if (!m_Shot.empty())
    {
        if (!SaveRenderedFrame(m_Shot.c_str()))
            m_Failed = true;
        m_Shot.clear();
    }
    if (m_EndAfterFrame)
    {
        m_Ended = true;
        gMainLoop.m_Quit = true;
    }
}

bool cRRecordedRun::PlayedOut(int32_t tick, int32_t idle) const
{
    return m_Fake && m_Next >= m_Events.size() && !m_EndAfterFrame && tick > m_LastDone + idle;
}

// --- the game's own hooks -----------------------------------------------------------------

bool cRGameRunHooks::Prepare() { return Prepare(getenv("QUANDRELIX_PLAYBACK"), getenv("QUANDRELIX_RECORD")); }

bool cRGameRunHooks::Prepare(const char* playback, const char* record)
{
    m_Active = (playback && *playback) || (record && *record);
    // A recorded run is watched from a terminal: its warnings and errors go to standard error
    // even without the debug log.
    if (m_Active)
        RShellOpenDebugWindow(0, 0, 0, 0, nullptr);
    return m_Run.Open(playback, record);
}

bool cRGameRunHooks::Loaded()
{
    if (m_Active)
    {
        // A screen that hands over to the next within one tick is reported all the same.
        gGame->m_Screen.m_StateWatch = [](void* hooks, int state) {
            static_cast<cRGameRunHooks*>(hooks)->NoteScreen(state);
        };
        gGame->m_Screen.m_StateWatchContext = this;
        NoteScreen(gGame->m_Screen.GetState());
    }
    return true;
}

void cRGameRunHooks::NoteScreen(int state)
{
    if (state == m_Screen)
        return;
    m_Screen = state;
    printf("screen %d tick %d\n", state, gGame->m_TickCounter);
    fflush(stdout);
}

void cRGameRunHooks::BeforePoll()
{
    if (m_Active)
        m_Run.BeforePoll(gGame->m_TickCounter);
}

void cRGameRunHooks::AfterPoll() { m_Run.AfterPoll(); }

bool cRGameRunHooks::AfterTick()
{
    if (!m_Active)
        return false;
    m_Run.AfterTick();
    NoteScreen(gGame->m_Screen.GetState());
    if (!m_Run.Playing())
        return false;
    const bool done = gGame->m_PlayScreen.m_LevelDone != 0;
    if (done && !m_WasDone)
    {
        const cRSolution& attempt = gGame->m_Level.m_Attempt;
        printf("complete actions %d work %d tick %d\n", attempt.m_Actions, attempt.m_Work, gGame->m_TickCounter);
        fflush(stdout);
    }
    m_WasDone = done;
    if (m_Run.PlayedOut(gGame->m_TickCounter))
    {
        printf("incomplete\n");
        fflush(stdout);
        m_Incomplete = true;
        return true;
    }
    return false;
}

bool cRGameRunHooks::OneTickPerPass() { return m_Active; }
bool cRGameRunHooks::PacedToWallClock() { return m_Active && !m_Run.Playing(); }
int cRGameRunHooks::WarmUpCount(int wallClockCount) { return m_Run.WarmUpCount(wallClockCount); }
void cRGameRunHooks::AfterFrame() { m_Run.AfterFrame(); }
int cRGameRunHooks::ExitCode() { return m_Run.Failed() || m_Incomplete ? 1 : 0; }
