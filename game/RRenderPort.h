#pragma once
// What the game object's render pass asks of the renderer, one call per renderer call it
// makes. The program draws through cRGdxRenderPort, which forwards each call to GDX; tests
// put a recording port in its place.

#include "shell/RMaths.h"

#include <cstdint>

class cRObject;
class cRSprite;
class cRView;

class cRRenderPort
{
public:
    virtual void ClearFrame() = 0;
    virtual bool RenderTextureWanted() = 0;     // motion blur or the render-texture setting
    virtual void BeginRenderTexture() = 0;
    virtual void DropRenderTexture() = 0;
    virtual void ComposeRenderTexture() = 0;    // the render texture over the back buffer
    virtual void BeginView(cRView* view, bool late) = 0;
    virtual void ClearDepth() = 0;              // to 1.0
    // The object's mirrored mark and first group texture are set by the render pass before
    // the call; pass is the node's late flag.
    virtual void DrawObject(cRObject* object, const cRMatrix& matrix, float scale, float uOffset, float vOffset,
                            float uSize, float vSize, const cRColour& colour, int pass) = 0;
    virtual const cRMatrix& SpriteCamera() = 0; // the camera inverse the last BeginView stored
    virtual void BeginSpriteBatch() = 0;
    virtual void BatchSprite(const cRVector& position, cRSprite* sprite) = 0;
    virtual void FlushSpriteBatch() = 0;
    virtual void BeginSpritePass(cRView* view) = 0;
    virtual void DrawSprite(const cRVector& position, cRSprite* sprite) = 0;
    virtual void EndSpritePass() = 0;
    virtual void Begin2D() = 0;
    virtual void FlushPrint(uint32_t viewFlags) = 0;   // the print entries of the view's layers
    virtual void End2D() = 0;

protected:
    ~cRRenderPort() = default;
};

// The render pass over the real renderer.
class cRGdxRenderPort final : public cRRenderPort
{
public:
    void ClearFrame() override;
    bool RenderTextureWanted() override;
    void BeginRenderTexture() override;
    void DropRenderTexture() override;
    void ComposeRenderTexture() override;
    void BeginView(cRView* view, bool late) override;
    void ClearDepth() override;
    void DrawObject(cRObject* object, const cRMatrix& matrix, float scale, float uOffset, float vOffset, float uSize,
                    float vSize, const cRColour& colour, int pass) override;
    const cRMatrix& SpriteCamera() override;
    void BeginSpriteBatch() override;
    void BatchSprite(const cRVector& position, cRSprite* sprite) override;
    void FlushSpriteBatch() override;
    void BeginSpritePass(cRView* view) override;
    void DrawSprite(const cRVector& position, cRSprite* sprite) override;
    void EndSpritePass() override;
    void Begin2D() override;
    void FlushPrint(uint32_t viewFlags) override;
    void End2D() override;
};

extern cRGdxRenderPort gRenderPort;

// The renderer's RenderGame import: the game object's render through gRenderPort; false
// while there is no game object.
bool RenderGameThroughGdx();
