#pragma once
// The level thumbnail capture: renders both pictures of every level of some level sets
// inside the game, one step per tick of its screen state, with nothing presented. The
// sets, the level grid and the screens it switches are the game's: it reaches them through
// its host.

#include <cstdint>

class cRTga;

#define RTHUMBNAIL_IDLE 0
#define RTHUMBNAIL_LOAD 1
#define RTHUMBNAIL_WAIT 2
#define RTHUMBNAIL_GRAB 3
#define RTHUMBNAIL_FIRST_TICK 4
#define RTHUMBNAIL_FINISHING 5

#define RTHUMBNAIL_BLUR_OWNER "Fast Thumbnail"
// A picture whose frame could not be grabbed waits this many more frames before the capture
// goes on without it.
#define RTHUMBNAIL_RETRIES 3
#define RTHUMBNAIL_SIDE 64   // the level pictures' width and height, at 32 bits

// What the capture asks of the game.
class cRThumbnailHost
{
public:
    // The title scene's creatures and render nodes out of the pictures, and back.
    virtual void HideTitleScene() = 0;
    virtual void ShowTitleScene() = 0;
    virtual bool LoadSet(int set) = 0;
    virtual void SaveSet() = 0;
    virtual int LoadedLevelCount() = 0;
    virtual int ScreenState() = 0;
    virtual void SetScreenState(int state) = 0;
    // The grid an empty level with its models placed, its current level index 0.
    virtual void ResetLevel() = 0;
    virtual int CurrentLevel() = 0;
    virtual void SetCurrentLevel(int level) = 0;
    // The backdrop's mode word 2, the screen's level-view byte and the editor's mode byte
    // 1 while on; all 0 and the editor's picture byte too when off.
    virtual void SetCaptureLook(bool on) = 0;
    // The editor's picture byte, which the model placement reads.
    virtual void SetPicturePass(int pass) = 0;
    // The current level loaded into the grid, its models placed for the pass, linked with
    // its empty parts hidden, and the screen camera and view on the level's own camera.
    virtual void LoadLevelForPicture() = 0;
    // The level's picture 0 (A) or 1 (B), RTHUMBNAIL_SIDE square at 32 bits; after B the
    // pixels it shares with A are cleared.
    virtual cRTga* LevelPicture(int picture) = 0;
    virtual void MaskSecondPicture() = 0;
    // The level stored back into the set, its cell nodes unlinked.
    virtual void StoreLevel() = 0;
    virtual void ShowPointer(bool shown) = 0;
    virtual void PushModal() = 0;
    virtual void PopModal() = 0;
    // A picture of the frame just rendered (32 bits, tracked: the caller frees it); null
    // when it could not be grabbed or nothing was drawn into it.
    virtual cRTga* GrabFrame() = 0;

protected:
    ~cRThumbnailHost() = default;
};

class cRThumbnail
{
public:
    // Every tick of a capture is drawn.
    bool IsRunning() const { return m_State != RTHUMBNAIL_IDLE; }
    // The second picture of a level is being taken.
    bool SecondLook() const { return IsRunning() && m_Pass == 1; }

    // The sets first to last (-1: first only) into screen state 51.
    void Start(cRThumbnailHost* host, int first, int last);
    // One step; the screen state machine runs it every tick of state 51.
    void Process();
    // Puts back what Start changed; runs after the last grab.
    void Finish();

    int32_t m_State;        // RTHUMBNAIL_...
    uint8_t m_Pass;         // 0 the first picture of a level, 1 the second
    uint8_t m_SavedMotionBlur;
    int32_t m_FirstSet, m_LastSet, m_CurrentSet;
    int32_t m_SavedScreenState;
    cRThumbnailHost* m_Host;
    int32_t m_Retries;      // frames waited again for this picture
    uint8_t m_Made[18 + RTHUMBNAIL_SIDE * RTHUMBNAIL_SIDE * 4];   // the picture made of the last grab

private:
    bool Grab();
};
