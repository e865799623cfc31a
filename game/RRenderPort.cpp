/*
 * Turns the game object's drawing requests into renderer calls. RenderGameThroughGdx hands
 * gRenderPort to the game's Render, which calls back into the port as it draws. The port has no
 * fields of its own: what a Begin call sets up lives in the renderer, so the order of the calls is
 * the render pass's to keep.
 */
#include "game/RRenderPort.h"

#include "game/RGame.h"
#include "gdx/G0.h"
#include "gdx/font.h"
#include "shell/Config.h"

cRGdxRenderPort gRenderPort;

bool RenderGameThroughGdx()
{
    return gGame && gGame->Render(gRenderPort);
}

void cRGdxRenderPort::ClearFrame() { GDX.ClearFrame(); }
// Read from the settings at each call; either one alone is enough.
bool cRGdxRenderPort::RenderTextureWanted() { return gConfig.m_MotionBlur || gConfig.m_RenderTexture; }
void cRGdxRenderPort::BeginRenderTexture() { GDX.BeginRenderTexture(false); }
void cRGdxRenderPort::DropRenderTexture() { GDX.DropRenderTexture(); }
void cRGdxRenderPort::ComposeRenderTexture() { GDX.ComposeRenderTexture(); }
void cRGdxRenderPort::BeginView(cRView* view, bool late) { GDX.BeginView(view, late); }
// With only the z-buffer flag given, the colour argument of 0 does not wipe the picture drawn so
// far.
void cRGdxRenderPort::ClearDepth() { GDX.m_Device->Clear(DXCLEAR_ZBUFFER, 0, 1.0f, 0); }

void cRGdxRenderPort::DrawObject(cRObject* object, const cRMatrix& matrix, float scale, float uOffset, float vOffset,
                                 float uSize, float vSize, const cRColour& colour, int pass)
{
    GDX.DrawObject(object, matrix, scale, uOffset, vOffset, uSize, vSize, colour, pass);
}

// A reference to the renderer's own matrix, so a reference kept across a later BeginView reads the
// new camera.
const cRMatrix& cRGdxRenderPort::SpriteCamera() { return GDX.m_InverseCameraMatrix; }
void cRGdxRenderPort::BeginSpriteBatch() { GDX.BeginSpriteBatch(); }
void cRGdxRenderPort::BatchSprite(const cRVector& position, cRSprite* sprite) { GDX.BatchSprite(position, sprite, 0); }
void cRGdxRenderPort::FlushSpriteBatch() { GDX.FlushSpriteBatch(); }
void cRGdxRenderPort::BeginSpritePass(cRView* view) { GDX.BeginSpritePass(view); }
void cRGdxRenderPort::DrawSprite(const cRVector& position, cRSprite* sprite) { GDX.DrawSprite(position, sprite); }
void cRGdxRenderPort::EndSpritePass() { GDX.EndSpritePass(); }
void cRGdxRenderPort::Begin2D() { GDX.Begin2D(); }
void cRGdxRenderPort::FlushPrint(uint32_t viewFlags) { cRFont::Flush(viewFlags); }
void cRGdxRenderPort::End2D() { GDX.End2D(); }
