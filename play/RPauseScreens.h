#pragma once
// The two small screens that stand over a level being played: the pause screen ("Paused"
// and "Continue"; the level and its sound hold meanwhile) and the restart question the
// play screen opens on a right click of its Undo button. Each is a pair of screen states:
// Build runs in the start state and hands over to the run state, Process runs every tick,
// Close takes the screen down and goes back to the state it was opened from. While either
// is open the game's world-paused flag is set.

#include <cstdint>

class cRBorder;
struct cRPlayWorld;

#define RPAUSE_KEY_ESC 11                 // the edit code of the Escape key

class cRPauseScreen
{
public:
    // A modal level over the level's borders, the two borders, the run state, the world
    // paused and every sound held. The state to go back to is the one it was opened in;
    // whoever opens it through its start state sets the return state first.
    void Build();
    // A click on "Continue" (or Escape) closes.
    void Process();
    // The borders killed, the modal level popped, the world and the sound going again and
    // the remembered state set.
    void Close();

    int32_t m_ReturnState;
    cRBorder* m_Paused;
    cRBorder* m_Continue;
    cRPlayWorld* m_Game;
};

class cRRestartScreen
{
public:
    // Every other border inactive; the question with "Restart" and "Continue" fading in as
    // one framed group; the run state and the world paused. The play screen sets the
    // return state before it opens the screen.
    void Build();
    // A press on either button fades the three out; "Restart" closes and asks the play
    // screen for a restart, "Continue" (or Escape) only closes.
    void Process();
    void Close();

    int32_t m_ReturnState;
    cRBorder* m_Question;
    cRBorder* m_Restart;
    cRBorder* m_Continue;
    cRPlayWorld* m_Game;
};
