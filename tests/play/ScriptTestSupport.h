/*
 * Lets a test run board scripts with no real game shell behind them. The engine asks the host for
 * the level, the play state and various conditions, and the host answers from plain fields that a
 * test sets beforehand. Moves and shots are noted and then passed on to the real play screen,
 * while the other actions end as strings or numbers in vectors for the test to compare. The
 * fixture joins the two before a test and parts them afterwards, because the engine is one static
 * object that outlives the host.
 */
#pragma once
// A board with a script engine on a recording script host: the host hands the engine the
// board's level and play screen, starts the play screen's scripted moves and shots, and
// records the rest (letterbox, level messages, error boxes, looks, sounds, stars).

#include "core/RBorderManager.h"
#include "play/RScriptEngine.h"
#include "play/RSpeech.h"
#include "shell/Config.h"
#include "tests/game/BorderTestSupport.h"
#include "tests/play/BoardTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NullHosts.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

class RecordingScriptHost : public cRNullScriptHost
{
public:
    cRLevel* Level() override { return m_Level; }
    bool BoardBuilt() override { return m_Built; }
    // Without a play screen the state reads as 0 and a write to it is dropped, so the engine can
    // be stepped with no board behind it.
    int32_t PlayState() override { return m_Play ? m_Play->m_PlayState : 0; }
    void SetPlayState(int32_t state) override
    {
        if (m_Play)
            m_Play->m_PlayState = state;
    }
    bool IntroMessage() override { return m_Intro; }
    void HideHudButtons() override { m_Calls.push_back("hide hud"); }
    void ShowHudButtons() override { m_Calls.push_back("show hud"); }
    void StartLetterbox() override { m_Calls.push_back("letterbox on"); }
    void StopLetterbox() override { m_Calls.push_back("letterbox off"); }
    float LetterboxFade() override { return m_Letterbox; }
    bool AutoPlay() override { return m_AutoPlay; }
    bool AttractDemo() override { return m_Demo; }
    bool SpeechEndPressed() override { return m_Pressed; }
    cRBorderManager* Borders() override { return m_Borders; }
    bool ScriptMove(cRSquare* object, cRSquare* target, int slot) override
    {
        // Noted before the play screen decides, so a refused move is listed too; only the returned
        // value tells the two apart. Needs m_Play to be set.
        m_Calls.push_back("move " + std::to_string(slot));
        return m_Play->ScriptMove(object, target);
    }
    void ScriptShoot(cRSquare* object, cRSquare* target, float strength, int slot) override
    {
        m_Calls.push_back("shoot " + std::to_string(slot));
        m_Play->ScriptShoot(object, target, strength);
    }
    void LookAt(cRSquare& object, cRSquare* target) override { Look("look at", object, target); }
    void LookOff(cRSquare& object) override { Look("look off", object, nullptr); }
    void LookCamera(cRSquare& object) override { Look("look camera", object, nullptr); }
    void Bulge(cRSquare& object) override { Look("bulge", object, nullptr); }
    void Spin(cRSquare& object) override { Look("spin", object, nullptr); }
    // std::to_string writes a float with six decimals, so a happiness of 0.5 on square (2, 3) is
    // recorded as "happy 0.500000 2,3".
    void Happy(cRSquare& object, float happiness) override { Look("happy " + std::to_string(happiness), object, nullptr); }
    void Sleep(cRSquare& object, bool closed) override { Look(closed ? "sleep" : "wake", object, nullptr); }
    void Kill(cRSquare& object) override { Look("kill", object, nullptr); }
    void Birth(cRSquare& target, int kind) override { Look("birth " + std::to_string(kind), target, nullptr); }
    void Eek(cRSquare& object) override { Look("eek", object, nullptr); }
    void PowerShoot(cRSquare& from, cRSquare& to, int orb) override
    {
        Look("power star " + std::to_string(orb), from, &to);
    }
    void ActivateOrb(cRSquare* from, cRSquare* other, int orb) override
    {
        // The two squares are noted only as present or absent: orb 2 with both gives "activate 2
        // from other", with neither just "activate 2".
        m_Calls.push_back("activate " + std::to_string(orb) + (from ? " from" : "") + (other ? " other" : ""));
    }
    bool PowerStarFlying() override { return m_StarFlying; }
    void EndPowerStars() override { m_Calls.push_back("end stars"); }
    void PlaySound(int effect) override { m_Sounds.push_back(effect); }
    int32_t LevelCount() override { return m_LevelCount; }
    const char* SetStem() override { return "Story"; }
    int32_t CurrentLevel() override { return m_CurrentLevel; }
    void StoreProgress() override { m_Calls.push_back("store progress"); }
    void ReloadBrightness() override { m_Calls.push_back("brightness"); }
    bool FileExists(const char* path) override
    {
        // The question is kept whatever the answer, so a test can check which paths were tried and
        // in what order. Just the one path in m_Existing is reported as found.
        m_Asked.push_back(path);
        return m_Existing == path;
    }
    void ErrorBox(const char* caption, const char* text) override
    {
        m_Boxes.push_back(caption);
        m_BoxTexts.push_back(text);
    }
    cRSpeech* Speech() override { return &m_Speech; }

    // Builds the entry from the action and the square's coordinates, then those of the second
    // square if there is one: looking from (1, 2) at (3, 4) becomes "look at 1,2 3,4".
    void Look(const std::string& what, const cRSquare& square, const cRSquare* other)
    {
        std::string call = what + " " + std::to_string(square.m_X) + "," + std::to_string(square.m_Y);
        if (other)
            call += " " + std::to_string(other->m_X) + "," + std::to_string(other->m_Y);
        m_Calls.push_back(call);
    }

    // Borrowed pointers, not owned. The fixture fills in the level and the play screen; m_Borders
    // stays null unless a test sets it.
    cRLevel* m_Level = nullptr;
    cRPlayScreen* m_Play = nullptr;
    cRBorderManager* m_Borders = nullptr;
    bool m_Built = true;
    bool m_Intro = false;
    float m_Letterbox = 1.0f;
    bool m_AutoPlay = false;
    bool m_Demo = false;
    bool m_Pressed = false;
    bool m_StarFlying = false;
    int32_t m_LevelCount = 24;
    int32_t m_CurrentLevel = 3;
    std::string m_Existing;
    cRSpeech m_Speech;
    std::vector<std::string> m_Calls;
    std::vector<int> m_Sounds;
    std::vector<std::string> m_Asked;
    std::vector<std::string> m_Boxes;
    std::vector<std::string> m_BoxTexts;
};

class ScriptTest : public BoardTest
{
public:
    void SetUp() override
    {
        BoardTest::SetUp();
        SetConfigDefaults(&gConfig);
        gConfig.m_CurrentPlayer = 1;
        cRPlayer& player = gConfig.m_Players[1];
        player.Reset(1);
        strcpy(player.m_Name, "Tamsin");
        // Made by the first test that gets here and then reused, so state left in the engine by
        // one test is still there when the next begins.
        if (!s_Engine)
            s_Engine = new cRScriptEngine;
        m_Engine = s_Engine;
        // The host is set before Init, so it is already in place for whatever Init asks of it.
        m_Engine->SetHost(&m_Script);
        m_Engine->Init();
        m_Engine->m_Skip = 0;
        // These pointers may still hold objects of the previous test, whose board is gone, so they
        // are cleared by hand.
        m_Engine->m_Bubble = m_Engine->m_MessageText = m_Engine->m_MessageOk = nullptr;
        m_Host.m_Engine = m_Engine;
        m_Script.m_Level = m_Level.get();
        m_Script.m_Play = m_Play.get();
    }

    // m_Script dies with the fixture while the engine lives on, so the engine must not keep
    // pointing at it.
    void TearDown() override { m_Engine->SetHost(nullptr); }

    cRPlayer& Player() { return gConfig.m_Players[1]; }

    // Slot n of the level with its values (trigger, orb, persist, activator, background,
    // event) and text.
    cRScript& Slot(int n, const char* text, std::vector<int> values = {})
    {
        cRScript& slot = m_Level->m_File.m_Scripts[n];
        // Clears what an earlier use of the slot left, so values not given read as 0. The list
        // must not be longer than m_Values, and the text must fit m_Text with its terminator,
        // since neither copy checks a length.
        memset(&slot, 0, sizeof slot);
        for (size_t i = 0; i < values.size(); i++)
            slot.m_Values[i] = values[i];
        strcpy(slot.m_Text, text);
        return slot;
    }

    // Starts the text as slot 0's script under the number, in the background.
    void Run(const char* text, int number = 0)
    {
        // The fifth value, index 4, is the background flag; the other five stay 0.
        cRScript& slot = Slot(0, text, {0, 0, 0, 0, 1, 0});
        m_Engine->Start(&slot, number);
    }

    // Steps the engine (and the four slots while it runs) this many ticks.
    void Steps(int ticks)
    {
        for (int i = 0; i < ticks; i++)
        {
            m_Engine->Step();
            // Asked after Step, so the tick on which Step ends the script runs no actor slots, and
            // the tick on which it starts one already does.
            if (m_Engine->m_Running)
                for (int slot = 0; slot < RSCRIPT_ACTOR_SLOTS; slot++)
                    m_Engine->RunActorSlot(slot);
        }
    }

    // Needs a current script: m_Current is followed without a check.
    int CurrentId() const { return m_Engine->m_Current->m_Id; }

    static cRScriptEngine* s_Engine;   // one 66 MB engine for the whole suite
    cRScriptEngine* m_Engine = nullptr;
    RecordingScriptHost m_Script;
};

// Being inline, the definition may stand in a header that several test sources include without
// clashing when they are linked.
inline cRScriptEngine* ScriptTest::s_Engine = nullptr;
