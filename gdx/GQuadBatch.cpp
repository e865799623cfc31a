/*
 * Gathers textured quads in locked vertex buffers and draws them in groups, and also draws sprites
 * singly. Both batches share one life cycle: a begin call locks the buffer, each added quad writes
 * four vertices, and a change of texture or blend mode, or a full buffer, draws what waits and
 * locks again. A final flush command draws the rest and leaves the batch closed, and quads offered
 * to a closed batch are dropped. Single sprites go between BeginSpritePass and EndSpritePass, and
 * take their tint from a pixel shader constant or, without pixel shaders, from a prepared quad
 * chosen by alpha.
 */
#include "gdx/G0.h"
#include "gdx/GView.h"
#include "gdx/RSprite.h"
#include "shell/RLog.h"

#include <cmath>
#include <cstring>

namespace
{
    // Copies the four bytes in memory order, which gives the vertex colour word without reading
    // the struct through a pointer of another type.
    uint32_t Word(const cRColour32& c)
    {
        uint32_t word;
        memcpy(&word, &c, sizeof word);
        return word;
    }

    // A missing colour counts as white, so the texture shows unchanged.
    cRColour32 Colour32(const cRColour* colour)
    {
        cRColour32 c;
        if (colour)
            c.SetFromColour(*colour);
        else
            c.SetWhite();
        return c;
    }

    // Rounds to the nearest whole number before clamping: 127.5 becomes 128, 300 becomes 255 and
    // -4 becomes 0.
    uint8_t Byte(float value)
    {
        long v = lrintf(value);
        return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }

    // One axis of the matrix times s. Axes are rows of four floats, so row 1 is read from elements
    // 4, 5 and 6.
    cRVector Along(const cRMatrix& m, int row, float s)
    {
        return {m.m[row * 4] * s, m.m[row * 4 + 1] * s, m.m[row * 4 + 2] * s};
    }

    // a + b * k; a k of -1 subtracts.
    cRVector Sum(const cRVector& a, const cRVector& b, float k)
    {
        return {a.x + b.x * k, a.y + b.y * k, a.z + b.z * k};
    }

    // Built on the first call and shared from then on.
    const cRMatrix& Identity()
    {
        static cRMatrix identity = [] {
            cRMatrix m;
            m.SetIdentity();
            return m;
        }();
        return identity;
    }
}

// --- both batches -------------------------------------------------------------------------

void cGDX::DrawFailed()
{
    ReportFailure();
    RShellError("Draw Primitive Failed");
}

// Locks the batch's buffer and forgets the previous group. A null texture and a blend mode of -1
// mean "nothing chosen", and FlushBatch then leaves the device's setting alone. The data pointer
// starts null, so a lock that hands nothing back leaves the batch marked closed.
void cGDX::OpenBatch(int batch)
{
    cGDXBatch& b = m_Batches[batch];
    b.m_Texture = nullptr;
    b.m_BlendMode = -1;
    b.m_Count = 0;
    void* data = nullptr;
    m_BatchVertices[batch]->Lock(&data);
    b.m_Write = static_cast<cGDXVertex*>(data);
}

// m_Write doubles as the record of the lock, so closing twice unlocks once. Count, texture and
// blend mode survive, because FlushBatch closes first and then draws from them.
void cGDX::CloseBatch(int batch)
{
    cGDXBatch& b = m_Batches[batch];
    if (b.m_Write)
        m_BatchVertices[batch]->Unlock();
    b.m_Write = nullptr;
}

// The buffer must be unlocked before the device may draw from it, hence the close at the top.
// Afterwards GDX_BATCH_FLUSH leaves the batch empty and closed, while any other command locks it
// again for the next quads.
void cGDX::FlushBatch(int batch, int command)
{
    cGDXBatch& b = m_Batches[batch];
    CloseBatch(batch);
    if (b.m_Texture)
        SetTexture(b.m_Texture, false);
    if (b.m_BlendMode != -1)
        SetBlendMode(b.m_BlendMode);
    DXRESULT r = m_Device->SetStreamSource(0, m_BatchVertices[batch]->m_Buffer, sizeof(cGDXVertex));
    if (!DX_FAILED(r))
        r = m_Device->SetVertexShader(GDX_VERTEX_FORMAT);
    if (!DX_FAILED(r))
        r = m_Device->SetIndices(m_BatchIndices[batch]->m_Buffer, 0);
    // Each quad is 4 vertices and 2 triangles: 3 waiting quads draw 12 vertices as 6 triangles.
    if (!DX_FAILED(r))
        r = m_Device->DrawIndexedPrimitive(DXPT_TRIANGLELIST, 0, 4 * b.m_Count, 0, 2 * b.m_Count);
    if (DX_FAILED(r))
        DrawFailed();
    // The figures are added even when the draw failed. m_DrawCalls grows by the number of quads,
    // not by one; the actual draws of the 2D batch are counted in m_BatchFlushes.
    gFrameStats.m_Primitives += 2 * b.m_Count;
    gFrameStats.m_DrawCalls += b.m_Count;
    if (batch == GDX_BATCH_2D)
        gFrameStats.m_BatchFlushes++;
    if (command == GDX_BATCH_FLUSH)
    {
        b.m_Texture = nullptr;
        b.m_BlendMode = -1;
        b.m_Count = 0;
    }
    else
        OpenBatch(batch);
}

// --- the 2D batch -------------------------------------------------------------------------

void cGDX::Begin2DBatch()
{
    // A batch still open is unlocked first so the buffer is not locked twice; quads waiting in it
    // are lost, not drawn.
    CloseBatch(GDX_BATCH_2D);
    OpenBatch(GDX_BATCH_2D);
}

// Adds one quad to the 2D batch or, for another command, ends the batch. The corners are worked
// out here on the processor, so quads of different shape, turn and shift can share one draw.
void cGDX::DrawQuad(const cGDXQuad& quad)
{
    cGDXBatch& b = m_Batches[GDX_BATCH_2D];
    if (quad.m_Command != GDX_BATCH_ADD)
    {
        // A flush with nothing waiting only closes, which avoids a draw of zero triangles.
        if (quad.m_Command == GDX_BATCH_FLUSH && b.m_Write && b.m_Count > 0)
            FlushBatch(GDX_BATCH_2D, GDX_BATCH_FLUSH);
        else
            CloseBatch(GDX_BATCH_2D);
        return;
    }
    // Quads only reach the screen inside a 2D pass.
    if (!b.m_Write)
        return;
    // The group is tested before the quad is stored: the quad that differs, or the 17th of a kind,
    // first sends off those waiting and then starts a new group.
    if (b.m_Count > 0 && (quad.m_Texture != b.m_Texture || quad.m_BlendMode != b.m_BlendMode))
        FlushBatch(GDX_BATCH_2D, GDX_BATCH_ADD);
    else if (b.m_Count >= GDX_BATCH_QUADS)
        FlushBatch(GDX_BATCH_2D, GDX_BATCH_ADD);
    // This has to follow the flush, which still needs the old texture and blend mode and resets
    // both when it reopens the batch.
    b.m_Texture = quad.m_Texture;
    b.m_BlendMode = quad.m_BlendMode;

    cRColour32 top = Colour32(quad.m_Colours[0]);
    cRColour32 bottom = top;
    if (quad.m_BlendMode == 1 && quad.m_Colours[0])
    {
        // Alpha-blended panels get a darker lower edge.
        const cRColour& c = *quad.m_Colours[0];
        bottom.SetRGBA(c.r * 0.266f, c.g * 0.266f, c.b * 0.266f, c.a);
    }

    cGDXPoint p[4];
    // Three shapes follow from this: axis-aligned (angle 0, width not 0), turned (angle not 0) and
    // free corners (both 0).
    bool axisAligned = quad.m_Angle == 0.0f && quad.m_Width != 0.0f;
    float x = quad.m_Corners[0].x, y = quad.m_Corners[0].y;
    float w = quad.m_Width, h = quad.m_Height;
    if (axisAligned)
    {
        p[0] = {x, y};
        p[1] = {x + w, y};
        p[2] = {x + w, y + h};
        p[3] = {x, y + h};
    }
    else if (quad.m_Angle != 0.0f)
    {
        // The square whose diagonal is the rectangle's, turned by the angle.
        float a = quad.m_Angle;
        // A 6 by 8 quad has half sides 3 and 4, so r is 5 and every corner lies 5 from the middle.
        // An angle of 5π/4 makes s and c both about -3.54, which puts corner 1 at the upper left
        // and corner 2 at the upper right.
        float mx = x + w * 0.5f, my = y + h * 0.5f;
        float r = Rsqrt(w * 0.5f * (w * 0.5f) + h * 0.5f * (h * 0.5f));
        float s = r * Rsin(a), c = r * Rcos(a);
        p[0] = {mx + s, my + c};
        p[1] = {mx - c, my + s};
        p[2] = {mx - s, my - c};
        p[3] = {mx + c, my - s};
    }
    else
        memcpy(p, quad.m_Corners, sizeof p);
    bool free = !axisAligned && quad.m_Angle == 0.0f;
    if (m_Turn.m_On && !free)
    {
        // The cosine scales each corner's distance from the centre: with centre x 320 and a cosine
        // of 0.5, a corner at 420 moves to 370. Angle 0 changes nothing, and a quarter turn
        // flattens the quad onto the centre line. Free quads are left out.
        float cx = Rcos(m_Turn.m_AngleX), cy = Rcos(m_Turn.m_AngleY);
        for (cGDXPoint& corner : p)
            corner = {m_Turn.m_X + cx * (corner.x - m_Turn.m_X), m_Turn.m_Y + cy * (corner.y - m_Turn.m_Y)};
    }
    // Applied after the turn, so the shift itself is not squeezed.
    if (m_Shift.m_On && axisAligned)
        for (cGDXPoint& corner : p)
            corner.x += m_Shift.m_X;

    uint32_t colours[4] = {Word(top), Word(top), Word(bottom), Word(bottom)};
    // Corner colours replace the darkened lower edge as well, and a null one becomes white.
    if (axisAligned && (quad.m_Flags & GDX_QUAD_CORNER_COLOURS))
        for (int i = 0; i < 4; i++)
            colours[i] = Word(Colour32(quad.m_Colours[i]));
    const float u[4] = {quad.m_U0, quad.m_U1, quad.m_U1, quad.m_U0};
    const float v[4] = {quad.m_V0, quad.m_V0, quad.m_V1, quad.m_V1};
    // m_Write stays at the first vertex of the buffer and the count gives the place: with 4 quads
    // waiting, the fifth starts at vertex 16.
    cGDXVertex* out = b.m_Write + 4 * b.m_Count;
    for (int i = 0; i < 4; i++)
        out[i] = {p[i].x, p[i].y, 0.0f, colours[i], u[i], v[i]};
    b.m_Count++;
}

// --- sprites one by one -------------------------------------------------------------------

void cGDX::BeginSpritePass(const cRView* view)
{
    // DrawSprite is given positions already in the camera's frame, so the view must do nothing
    // during the pass.
    m_Device->SetTransform(DXTS_VIEW, Identity().m);
    m_Device->SetTransform(DXTS_WORLD, Identity().m);
    m_SpriteWorld.SetIdentity();
    memset(&m_SpriteMaterial, 0, sizeof m_SpriteMaterial);
    // With the other material colours zero, a lit sprite gets its colour from the emissive term
    // alone, whatever lights are set.
    m_SpriteMaterial.m_Emissive = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Device->SetMaterial(m_SpriteMaterial);
    SetTextureStageState(0, DXTSS_ADDRESSU, DXTADDRESS_CLAMP);
    SetTextureStageState(0, DXTSS_ADDRESSV, DXTADDRESS_CLAMP);
    SetTextureStageState(0, DXTSS_TEXTURETRANSFORMFLAGS, DXTTFF_DISABLE);
    m_Device->SetVertexShader(GDX_VERTEX_FORMAT);
    SetCullMode(0);
    m_SpriteMirrored = view && (view->m_Flags & RVIEW_MIRRORED);
    // A mirrored view turns the depth comparison round. A null view counts as not mirrored.
    SetRenderState(DXRS_ZFUNC, m_SpriteMirrored ? DXCMP_GREATER : DXCMP_LESSEQUAL);
}

// Only the view matrix is put back. World matrix, culling and the texture, depth and lighting
// states stay as the last sprite left them.
void cGDX::EndSpritePass()
{
    m_Device->SetTransform(DXTS_VIEW, m_ViewMatrix.m);
}

// Draws one sprite at once by placing a shared quad with the world matrix and picking its part of
// the texture with the texture matrix. BeginSpritePass must have run, since it sets the vertex
// format, the identity view and the mirror flag used here.
void cGDX::DrawSprite(const cRVector& position, cRSprite* sprite)
{
    cRMatrix m;
    m.SetIdentity();
    if (sprite->m_Angle != 0.0f)
        m.RotateWorldZ(sprite->m_Angle);
    m.ScaleAxes(sprite->m_Size);
    if (m_SpriteMirrored)
    {
        // Elements 1, 5 and 9 are the y parts of the three axes, so negating them flips the sprite
        // vertically for a mirrored view.
        m.m[1] = -m.m[1];
        m.m[5] = -m.m[5];
        m.m[9] = -m.m[9];
    }
    // Twelve floats are the three axis rows; the position goes into the fourth row, whose last
    // element is still 1 from the identity.
    memcpy(m_SpriteWorld.m, m.m, 12 * sizeof(float));
    m_SpriteWorld.m[12] = position.x;
    m_SpriteWorld.m[13] = position.y;
    m_SpriteWorld.m[14] = position.z;
    if (sprite->m_Flags & RSPRITE_STRETCH)
        for (int k = 0; k < 3; k++)
        {
            m_SpriteWorld.m[k] *= 1.0f + sprite->m_StretchX;
            m_SpriteWorld.m[4 + k] *= 1.0f + sprite->m_StretchY;
        }
    DXRESULT r = m_Device->SetTransform(DXTS_WORLD, m_SpriteWorld.m);

    // The plain quad's 0-to-1 coordinates mapped into the sprite's rectangle.
    cRMatrix texture;
    texture.SetIdentity();
    texture.m[0] = sprite->m_UScale;
    texture.m[5] = sprite->m_VScale;
    // For two-component coordinates the offset is read from the third row, not the fourth. Scale
    // 0.25 and offset 0.5 take u 0.5 to 0.625.
    texture.m[8] = sprite->m_UOffset;
    texture.m[9] = sprite->m_VOffset;
    if (!DX_FAILED(r))
        r = m_Device->SetTransform(DXTS_TEXTURE0, texture.m);
    SetTextureStageState(0, DXTSS_TEXTURETRANSFORMFLAGS, DXTTFF_COUNT2);

    // The fade is written into the sprite's own colour for the tint calls and undone below;
    // without that, it would build up from frame to frame. Alpha 0.8 at life 0.25 is drawn as 0.6.
    float alpha = sprite->m_Colour.a;
    if (sprite->m_Flags & RSPRITE_FADE)
        sprite->m_Colour.a *= 1.0f - sprite->m_Life;
    if (!m_PixelShaders && (sprite->m_Flags & RSPRITE_LIT))
        SetMaterialTint(sprite->m_Colour);
    else
    {
        SetTint(sprite->m_Colour, false);
        SetRenderState(DXRS_LIGHTING, 0);
    }
    sprite->m_Colour.a = alpha;

    SetRenderState(DXRS_ZWRITEENABLE, (sprite->m_Flags & RSPRITE_NO_DEPTH_WRITE) ? 0 : 1);
    SetRenderState(DXRS_ZENABLE, (sprite->m_Flags & RSPRITE_NO_DEPTH_TEST) ? 0 : 1);
    if (sprite->m_Texture)
        SetTexture(sprite->m_Texture, false);
    SetBlendMode(sprite->m_BlendMode);

    // Read only after the tint was set, because SetTint is what chooses the current alpha quad.
    cDXVertexBuffer* quad = m_PixelShaders ? m_PlainQuad : m_CurrentAlphaQuad;
    if (!DX_FAILED(r))
        r = m_Device->SetStreamSource(0, quad->m_Buffer, sizeof(cGDXVertex));
    if (!DX_FAILED(r))
        r = m_Device->SetIndices(m_BatchIndices[GDX_BATCH_SPRITES]->m_Buffer, 0);
    if (!DX_FAILED(r))
        r = m_Device->DrawIndexedPrimitive(DXPT_TRIANGLELIST, 0, 4, 0, 2);
    if (DX_FAILED(r))
        DrawFailed();
    gFrameStats.m_Primitives += 2;
    gFrameStats.m_DrawCalls++;
}

// Without pixel shaders only alpha counts here: it picks one of the prepared quads, 0.5 giving
// number 128. With them the whole colour goes to the shader, and an unchanged colour is not sent
// again unless force is set.
void cGDX::SetTint(const cRColour& colour, bool force)
{
    if (!m_PixelShaders)
    {
        m_Tint = colour;
        m_CurrentAlphaQuad = m_AlphaQuads[Byte(colour.a * 255.0f)];
        return;
    }
    if (!force && colour.r == m_Tint.r && colour.g == m_Tint.g && colour.b == m_Tint.b && colour.a == m_Tint.a)
        return;
    // The pixel shader multiplies by constant 0.
    m_Tint = colour;
    // Four floats are read from here, so r, g, b and a must lie next to each other in that order.
    m_Device->SetPixelShaderConstant(0, &m_Tint.r, 1);
}

// The material carries red, green and blue through the lighting, and SetTint adds the alpha by its
// choice of quad.
void cGDX::SetMaterialTint(const cRColour& colour)
{
    m_SpriteMaterial.m_Emissive = {colour.r, colour.g, colour.b, 1.0f};
    m_Device->SetMaterial(m_SpriteMaterial);
    SetRenderState(DXRS_LIGHTING, 1);
    SetTint(colour, false);
}

// --- the sprite batch ---------------------------------------------------------------------

void cGDX::BeginSpriteBatch()
{
    m_Device->SetVertexShader(GDX_VERTEX_FORMAT);
    CloseBatch(GDX_BATCH_SPRITES);
    OpenBatch(GDX_BATCH_SPRITES);
    SetTextureStageState(0, DXTSS_TEXTURETRANSFORMFLAGS, DXTTFF_DISABLE);
    SetTextureStageState(0, DXTSS_ADDRESSU, DXTADDRESS_CLAMP);
    SetTextureStageState(0, DXTSS_ADDRESSV, DXTADDRESS_CLAMP);
    // Unlike the single-sprite pass, the batch holds world positions, so the real view matrix is
    // needed.
    m_Device->SetTransform(DXTS_VIEW, m_ViewMatrix.m);
    m_Device->SetTransform(DXTS_WORLD, Identity().m);
    SetCullMode(0);
}

void cGDX::FlushSpriteBatch()
{
    // The null sprite is never looked at, because BatchSprite deals with the command first.
    BatchSprite({0.0f, 0.0f, 0.0f}, nullptr, GDX_BATCH_FLUSH);
}

// The batch builds its quads from the sprite's own world position; the position argument
// (the camera-frame one DrawSprite takes) is not needed.
void cGDX::BatchSprite(const cRVector&, cRSprite* sprite, int command)
{
    cGDXBatch& b = m_Batches[GDX_BATCH_SPRITES];
    if (command != GDX_BATCH_ADD)
    {
        if (command == GDX_BATCH_FLUSH && b.m_Write && b.m_Count > 0)
            FlushBatch(GDX_BATCH_SPRITES, GDX_BATCH_FLUSH);
        else
            CloseBatch(GDX_BATCH_SPRITES);
        return;
    }
    if (!b.m_Write || !sprite)
        return;
    if (b.m_Count > 0 && (sprite->m_Texture != b.m_Texture || sprite->m_BlendMode != b.m_BlendMode))
        FlushBatch(GDX_BATCH_SPRITES, GDX_BATCH_ADD);
    else if (b.m_Count >= GDX_BATCH_QUADS)
        FlushBatch(GDX_BATCH_SPRITES, GDX_BATCH_ADD);
    b.m_Texture = sprite->m_Texture;
    b.m_BlendMode = sprite->m_BlendMode;

    uint32_t flags = sprite->m_Flags;
    SetRenderState(DXRS_ZWRITEENABLE, (flags & RSPRITE_NO_DEPTH_WRITE) ? 0 : 1);
    if (flags & RSPRITE_SCROLL)
    {
        cRMatrix texture;
        texture.SetIdentity();
        texture.m[8] = sprite->m_ScrollU;
        // With wrapping on, 1 - ScrollV looks the same as -ScrollV, so v scrolls the opposite way
        // to u: 0.25 gives an offset of 0.75.
        texture.m[9] = 1.0f - sprite->m_ScrollV;
        m_Device->SetTransform(DXTS_TEXTURE0, texture.m);
        SetTextureStageState(0, DXTSS_TEXTURETRANSFORMFLAGS, DXTTFF_COUNT2);
        SetTextureStageState(0, DXTSS_ADDRESSU, DXTADDRESS_WRAP);
        SetTextureStageState(0, DXTSS_ADDRESSV, DXTADDRESS_WRAP);
    }
    else
    {
        SetTextureStageState(0, DXTSS_TEXTURETRANSFORMFLAGS, DXTTFF_DISABLE);
        SetTextureStageState(0, DXTSS_ADDRESSU, DXTADDRESS_CLAMP);
        SetTextureStageState(0, DXTSS_ADDRESSV, DXTADDRESS_CLAMP);
    }

    const cRColour& c = sprite->m_Colour;
    float a = (flags & RSPRITE_FADE) ? (1.0f - sprite->m_Life) * c.a : c.a;
    cRColour32 colour;
    // These bytes are cut off, not rounded or clamped, so the products must stay within 0 to 1:
    // full red at half fade gives 127, where Byte would give 128.
    if ((flags & RSPRITE_FADE) && sprite->m_Texture && !(sprite->m_Texture->m_Flags & RTEXTURE_ALPHA))
    {
        // A picture without alpha fades by darkening instead.
        colour.r = static_cast<uint8_t>(a * c.r * 255.0f);
        colour.g = static_cast<uint8_t>(a * c.g * 255.0f);
        colour.b = static_cast<uint8_t>(a * c.b * 255.0f);
    }
    else
    {
        colour.r = Byte(c.r * 255.0f);
        colour.g = Byte(c.g * 255.0f);
        colour.b = Byte(c.b * 255.0f);
    }
    colour.a = Byte(a * 255.0f);
    uint32_t word = Word(colour);

    // The camera's own axes make the quad face the viewer; turning a copy about its third axis
    // spins the sprite in the picture plane.
    cRMatrix axes = m_CameraMatrix;
    if (sprite->m_Angle != 0.0f)
        axes.RotateZ(-sprite->m_Angle);
    float stretchX = (flags & RSPRITE_STRETCH) ? 1.0f + sprite->m_StretchX : 1.0f;
    float stretchY = (flags & RSPRITE_STRETCH) ? 1.0f + sprite->m_StretchY : 1.0f;
    // The size is a half extent: the corners lie at plus and minus this vector, so size 2 spans 4
    // units along a unit axis.
    cRVector right = Along(axes, 0, sprite->m_Size * stretchX);
    cRVector up = Along(axes, 1, sprite->m_Size * stretchY);
    // The depth offset moves the quad along the camera's third axis without touching the sprite's
    // stored position.
    cRVector centre = Sum(sprite->m_Position, Along(axes, 2, 1.0f), sprite->m_DepthOffset);
    // The direction from the centre to the fourth corner. An m_FourthCorner of 1 completes the
    // rectangle, and 0 pulls that corner into the centre.
    cRVector diagonal = Sum(right, up, -1.0f);

    float u0 = sprite->m_UOffset, v0 = sprite->m_VOffset;
    float u1 = u0 + sprite->m_UScale, v1 = v0 + sprite->m_VScale;
    const cRVector corners[4] = {Sum(Sum(centre, right, 1.0f), up, 1.0f), Sum(Sum(centre, right, -1.0f), up, 1.0f),
                                 Sum(Sum(centre, right, -1.0f), up, -1.0f),
                                 Sum(centre, diagonal, sprite->m_FourthCorner)};
    const float u[4] = {u0, u1, u1, u0};
    const float v[4] = {v0, v0, v1, v1};
    cGDXVertex* out = b.m_Write + 4 * b.m_Count;
    for (int i = 0; i < 4; i++)
        out[i] = {corners[i].x, corners[i].y, corners[i].z, word, u[i], v[i]};
    b.m_Count++;
}
