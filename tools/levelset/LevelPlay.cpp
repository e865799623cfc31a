#include "LevelPlay.h"

#include "LevelRecording.h"
#include "LevelSetTool.h"
#include "LevelView.h"

#include "core/RMainLoop.h"
#include "game/RGame.h"
#include "game/RProgram.h"
#include "gdx/font.h"
#include "platform/input/Input.h"
#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RInput.h"
#include "shell/RLog.h"
#include "shell/RPointer.h"
#include "shell/RString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

#define RPLAY_TOOL_AFTER 300
#define RPLAY_TOOL_IDLE 1800   // ticks after a recording's last event for the level to complete
#define RPLAY_TOOL_NAME "Player"

namespace
{
    struct cRPlayOptions
    {
        std::string m_Set, m_Level, m_Input, m_Record, m_Shot;
        int m_After = RPLAY_TOOL_AFTER;
    };

    bool ReadOptions(const std::vector<std::string>& arguments, cRPlayOptions& options)
    {
        options.m_Set = arguments[0];
        options.m_Level = arguments[1];
        for (size_t i = 2; i < arguments.size(); i += 2)
        {
            if (i + 1 >= arguments.size())
                return false;
            const std::string& name = arguments[i];
            const std::string& value = arguments[i + 1];
            if (name == "--input")
                options.m_Input = value;
            else if (name == "--record")
                options.m_Record = value;
            else if (name == "--shot")
                options.m_Shot = value;
            else if (name == "--after")
            {
                char* end = nullptr;
                long n = strtol(value.c_str(), &end, 10);
                if (*end || n < 0 || n > RRECORD_TICK_MAX)
                    return false;
                options.m_After = (int)n;
            }
            else
                return false;
        }
        return true;
    }

    bool ReadWholeFile(const std::string& path, std::string& text)
    {
        FILE* file = fopen(path.c_str(), "rb");
        if (!file)
            return false;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        const bool ok = !ferror(file);
        fclose(file);
        return ok;
    }

    // Screens after which a played level is over: the main menu, the level choice, the editor.
    bool EndsThePlay(int state)
    {
        return state == SCREEN_MAIN_MENU_RUN || state == SCREEN_MAIN_MENU || state == SCREEN_EDITOR_RUN ||
               state == SCREEN_EDITOR || state == SCREEN_LEVEL_CHOICE || state == SCREEN_LEVEL_CHOICE_RUN ||
               state == SCREEN_FADE_TO_LEVEL_CHOICE;
    }

    // The level played as a player plays it, with the recording fed to the input layer's
    // fake and the input written down as it changes.
    class cRLevelPlayer : public cRProgramHooks
    {
    public:
        explicit cRLevelPlayer(const cRPlayOptions& options) : m_Options(options) {}

        bool Prepare()
        {
            if (!m_Options.m_Input.empty())
            {
                std::string text, error;
                if (!ReadWholeFile(m_Options.m_Input, text))
                {
                    RShellError("Cannot read the recording %s", m_Options.m_Input.c_str());
                    return false;
                }
                if (!ReadRecording(text.data(), text.size(), m_Events, error))
                {
                    RShellError("Recording %s: %s", m_Options.m_Input.c_str(), error.c_str());
                    return false;
                }
                m_Fake = std::make_unique<cInputFake>();
                memset(m_Fake.get(), 0, sizeof(cInputFake));
                m_Fake->m_Focused = true;
                InputUseFake(m_Fake.get());
            }
            if (!m_Options.m_Record.empty())
            {
                m_RecordFile = fopen(m_Options.m_Record.c_str(), "wb");
                if (!m_RecordFile)
                {
                    RShellError("Cannot write the recording %s", m_Options.m_Record.c_str());
                    return false;
                }
            }
            return true;
        }

        ~cRLevelPlayer() override
        {
            if (m_RecordFile)
                fclose(m_RecordFile);
            if (m_Fake)
                InputUseFake(nullptr);
        }

        bool Loaded() override
        {
            cRGame& game = *gGame;
            // A new player in slot 0 when none is there; its once-only tips count as seen so
            // that no tips panel waits for a click the recording does not make.
            const bool fresh = !gConfig.m_Players[0].m_InUse;
            cRPlayer& player = ToolPlayer(RPLAY_TOOL_NAME);
            if (fresh)
            {
                player.m_TipsShown[RPLAYER_TIP_UNDO] = 1;
                player.m_TipsShown[RPLAYER_TIP_HINT] = 1;
            }

            cRLevelSet& sets = game.m_LevelSet;
            const int set = FindSetByStem(sets, m_Options.m_Set);
            if (set < 0 || !sets.LoadSet(set, false))
            {
                RShellError("No level set %s in Levels", m_Options.m_Set.c_str());
                return false;
            }
            const int level = FindSetLevel(sets, m_Options.m_Level);
            if (level < 0)
                return false;
            game.m_Screen.m_CurrentLevel = level;
            game.m_Screen.SetState(SCREEN_PLAY);
            NoteScreen(SCREEN_PLAY);
            // A screen that hands over to the next within one tick is reported all the same.
            game.m_Screen.m_StateWatch = [](void* player, int state) { static_cast<cRLevelPlayer*>(player)->NoteScreen(state); };
            game.m_Screen.m_StateWatchContext = this;
            return true;
        }

        void BeforePoll() override
        {
            // A recorded run draws a frame after every tick: however slow the machine, no tick
            // goes by unseen and the last frame is the last tick's.
            if (m_Fake)
                gPrintEnabled = 1;
            if (m_LevelTick < 0 || !m_Fake)
                return;
            for (; m_Next < m_Events.size() && m_Events[m_Next].m_Tick <= m_LevelTick; m_Next++)
            {
                const cRRecordedEvent& event = m_Events[m_Next];
                switch (event.m_Kind)
                {
                case RRECORD_POINT:
                    m_PointerX = event.m_X;
                    m_PointerY = event.m_Y;
                    m_Pointed = true;
                    break;
                case RRECORD_SQUARE:
                    PointAtSquare((int)event.m_X, (int)event.m_Y);
                    break;
                case RRECORD_BUTTON:
                    // The window's button messages, as the window procedure latches them.
                    if (event.m_Down)
                        gMainLoop.m_ButtonEvent[0][event.m_Code] = 1;
                    gMainLoop.m_ButtonHeld[0][event.m_Code] = event.m_Down ? 1 : 0;
                    m_Fake->m_Mouse.m_Buttons[event.m_Code] = event.m_Down ? INPUT_HELD : 0;
                    break;
                default:
                    m_Fake->m_Keys[event.m_Code] = event.m_Down ? INPUT_HELD : 0;
                    break;
                }
            }
        }

        // The recording's pointer holds over the system cursor's.
        void AfterPoll() override
        {
            if (m_Fake && m_Pointed)
                RShellSetPointerPos(0, m_PointerX, m_PointerY);
        }

        bool AfterTick() override
        {
            cRGame& game = *gGame;
            if (m_LevelTick >= 0)
            {
                Record();
                m_LevelTick++;
            }
            else if (game.m_Screen.GetState() == SCREEN_PLAY_RUN && game.m_PlayScreen.m_PlayState == RPLAY_INPUT)
                m_LevelTick = 0;

            NoteScreen(game.m_Screen.GetState());
            // The level end grades a played level once, on its way to the level-complete panel.
            const int playState = game.m_PlayScreen.m_PlayState;
            if (!m_Graded && game.m_Level.m_GradeResult && (playState == RPLAY_RESULT || playState == RPLAY_TUTORIAL_DONE))
            {
                m_Graded = true;
                printf("grade %d\n", game.m_Level.m_GradeResult);
                fflush(stdout);
            }
            if (m_Remaining < 0 && game.m_PlayScreen.m_LevelDone)
            {
                const cRSolution& attempt = game.m_Level.m_Attempt;
                printf("complete actions %d work %d\n", attempt.m_Actions, attempt.m_Work);
                fflush(stdout);
                m_Remaining = m_Options.m_After;
            }
            if (m_Remaining >= 0 && m_Remaining-- == 0)
                return true;
            // A recording played out whose level never completes ends the run as a failure,
            // instead of waiting for a player who is not there.
            if (m_Remaining < 0 && !m_Events.empty() && m_Next >= m_Events.size() &&
                m_LevelTick > m_Events.back().m_Tick + RPLAY_TOOL_IDLE)
            {
                printf("incomplete\n");
                fflush(stdout);
                m_ExitCode = 1;
                return true;
            }
            return EndsThePlay(game.m_Screen.GetState());
        }

        bool OneTickPerPass() override { return m_Fake != nullptr; }

        void BeforeShutdown() override
        {
            if (!m_Options.m_Shot.empty() && !SaveToolFrame(m_Options.m_Shot.c_str()))
                m_ExitCode = 1;
        }

        int ExitCode() override { return m_ExitCode; }

    private:
        void PointAtSquare(int x, int y)
        {
            cRGame& game = *gGame;
            cRLevel& level = game.m_Level;
            if (!level.IsInside(x, y))
            {
                RShellWarning("Recording: no square (%d, %d) on the level", x, y);
                return;
            }
            float sx = 0.0f, sy = 0.0f;
            if (RShellWorldToScreen(level.Square(x, y)->Position(), &sx, &sy, &game.m_Screen.m_Camera))
            {
                m_PointerX = sx;
                m_PointerY = sy;
                m_Pointed = true;
            }
        }

        // The pointer, the buttons and the keys where they changed since the tick before.
        void Record()
        {
            if (!m_RecordFile)
                return;
            const cRInputSlot& input = gInputSlots[0];
            auto write = [&](const cRRecordedEvent& event) {
                fprintf(m_RecordFile, "%s\n", RecordingLine(event).c_str());
            };
            if (input.m_PointerX != m_RecordedX || input.m_PointerY != m_RecordedY)
            {
                m_RecordedX = input.m_PointerX;
                m_RecordedY = input.m_PointerY;
                write({m_LevelTick, RRECORD_POINT, m_RecordedX, m_RecordedY, 0, false});
            }
            static const uint32_t kButtons[3] = {RPAD_MOUSE_LEFT, RPAD_MOUSE_RIGHT, RPAD_MOUSE_MIDDLE};
            const uint32_t held = gGame->m_MousePoll[0].m_State.m_Held;
            for (int b = 0; b < 3; b++)
            {
                const bool down = (held & kButtons[b]) != 0;
                if (down != m_ButtonsDown[b])
                {
                    m_ButtonsDown[b] = down;
                    write({m_LevelTick, RRECORD_BUTTON, 0.0f, 0.0f, b, down});
                }
            }
            for (int code = 0; code < INPUT_KEY_COUNT; code++)
            {
                const bool down = RShellKeyDown(code);
                if (down != m_KeysDown[code])
                {
                    m_KeysDown[code] = down;
                    write({m_LevelTick, RRECORD_KEY, 0.0f, 0.0f, code, down});
                }
            }
        }

        void NoteScreen(int state)
        {
            if (state == m_Screen)
                return;
            m_Screen = state;
            printf("screen %d\n", state);
            fflush(stdout);
        }

        const cRPlayOptions& m_Options;
        std::vector<cRRecordedEvent> m_Events;
        size_t m_Next = 0;
        std::unique_ptr<cInputFake> m_Fake;
        FILE* m_RecordFile = nullptr;
        int m_LevelTick = -1;     // ticks since the level first waited for an action
        int m_Remaining = -1;     // ticks left after completion
        int m_Screen = -1;
        int m_ExitCode = 0;
        bool m_Graded = false;
        bool m_Pointed = false;
        float m_PointerX = 320.0f, m_PointerY = 240.0f;
        float m_RecordedX = -1.0f, m_RecordedY = -1.0f;
        bool m_ButtonsDown[3] = {};
        bool m_KeysDown[INPUT_KEY_COUNT] = {};
    };
}

int RunPlay(const std::vector<std::string>& arguments)
{
    cRPlayOptions options;
    if (!ReadOptions(arguments, options))
    {
        RShellError("play SET LEVEL [--input REC] [--record REC] [--after N] [--shot FILE]");
        return 2;
    }
    cRLevelPlayer player(options);
    if (!player.Prepare())
        return 1;
    char name[] = "levelset";
    char* argv[] = {name, nullptr};
    return RunProgram(1, argv, player);
}
