#pragma once
// The play screen's head-up display: the level title with its completion bar, the Exit,
// Undo, Solution and Options buttons, the Actions/Work text, the formation picture, and
// the borders of the level's messages.

class cRBorder;

#define RPLAY_MESSAGES 7
#define RPLAY_INTRO_MESSAGE_SLOT 5

struct cRPlayHud
{
    cRBorder* m_Title;
    cRBorder* m_Exit;
    cRBorder* m_Undo;
    cRBorder* m_Solution;
    cRBorder* m_Pattern;
    cRBorder* m_ActionsWork;
    cRBorder* m_Options;
    cRBorder* m_Messages[RPLAY_MESSAGES];   // by message slot; null for a slot not in use
    cRBorder* m_IntroOk;
    cRBorder* m_IntroText;
};
