#pragma once
// The level-complete panel: the comment on the result, the Actions and Work used against
// the stored optimum, the star-point total and the buttons that lead on; the once-only
// tips panel; the message shown when the Tutorial is done. The texts are chosen by the
// plain functions below so that each rule can be tried on its own.

#include <cstddef>
#include <cstdint>

class cRBorder;

// Comment kinds, as the result comment takes them.
#define RCOMMENT_WATCHED 0
#define RCOMMENT_FIRST 1
#define RCOMMENT_PERFECT 2
#define RCOMMENT_CLOSE 3
#define RCOMMENT_FAR 4
#define RCOMMENT_OWN_REPLAY 5
#define RCOMMENT_IMPROVED 6

#define RCOMPLETE_MARGIN_MAX 12       // the most Actions or Work a close result may be over
#define RCOMPLETE_TITLE_WIDTH_MAX 600.0f
#define RCOMPLETE_TEXT 256
#define RCOMPLETE_PASS_PRICE 2        // what going on past an unsolved level costs

// The line under Actions and Work that compares them with the optimum.
struct cRResultLine
{
    uint8_t m_Made;               // a line is shown
    uint8_t m_Improvement;        // a new optimum: gold frames and the gold star
    uint8_t m_Perfect;            // equal to the optimum
    int32_t m_Kind;               // RCOMMENT_...
    char m_Text[RCOMPLETE_TEXT];
    const char* m_ToolTip;
};

// By the grading result (RGRADE_...) and what it saved, the stored optimum and the attempt.
cRResultLine PickResultLine(int grade, int saving, int optimumActions, int optimumWork, int actions, int work);
// Over the optimum by no more than half of it (at most 12) is close, else far.
int MarginKind(int optimum, int used);

// The panel's main button.
struct cRMainButton
{
    uint8_t m_PassOffered;        // continuing costs a pass
    uint8_t m_Inactive;           // a pass the player cannot pay for
    const char* m_Text;
    const char* m_ToolTip;
    const char* m_InactiveToolTip;   // or null
};

struct cRMainButtonInput
{
    uint8_t m_Progress;           // the player's progress byte of the level
    int32_t m_Set;
    uint8_t m_TestPlay;           // played from the editor
    uint8_t m_LastLevel;          // the set's last level
    int32_t m_StarPoints;
    uint8_t m_BonusRunning;
};
cRMainButton PickMainButton(const cRMainButtonInput& in);

// "Total Star Points %i" with " Complete" once every built-in level is perfect, or the
// set's own total for the player's sets.
void StarTotalText(char* text, size_t size, int set, const char* setName, int starScore, int builtinLevels,
                   int starPoints);
// "%i Golds & %i Silvers>..." of the totals' tooltip, each word singular for exactly 1.
void StarTotalToolTip(char* text, size_t size, int golds, int silvers, int solutions, int passes, int hints);

// The panel's state and borders (the border manager nulls a pointer when it kills its
// border), and the two small panels.
struct cRLevelComplete
{
    uint8_t m_Perfect;
    uint8_t m_Improvement;
    float m_PulseTimer, m_PulseRate;
    int32_t m_Actions, m_Work;    // the attempt's, as the level ended
    cRBorder* m_Title;
    cRBorder* m_Spacer;
    cRBorder* m_ActionsBorder;
    cRBorder* m_WorkBorder;
    cRBorder* m_Result;
    cRBorder* m_Total;
    cRBorder* m_Main;
    cRBorder* m_Replay;
    cRBorder* m_TryAgain;
    cRBorder* m_Bonus;
    int32_t m_CommentKind;        // RCOMMENT_...

    cRBorder* m_TipTitle;
    cRBorder* m_TipText;
    cRBorder* m_TipOk;

    cRBorder* m_TutorialTitle;
    cRBorder* m_TutorialText;
    cRBorder* m_TutorialOk;
};
