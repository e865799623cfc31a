// Frames drawn into a texture and laid over the back buffer: motion blur and the picture
// captures; the screen grab that saves that texture; the pixel shader that carries the tint.

#include "gdx/G0.h"
#include "gdx/GPictures.h"

#include "shell/Config.h"
#include "shell/RFile.h"
#include "shell/RLog.h"
#include "shell/RMemory.h"
#include "shell/RString.h"
#include "shell/RTga.h"

#include <algorithm>
#include <cstring>

// The floor for each side, applied after rounding down, so a smaller window still gets 512.
#define GDX_RENDER_TEXTURE_MIN 512
// Replaces the computed size altogether, and so goes below the minimum above.
#define GDX_SMALL_RENDER_TEXTURE 128
#define GDX_TEST_SHADER "Source/PixelShaderTest.txt"

// The flag doubles as a lock. Switching on while it is already on is refused, even for the same
// owner, and the message names both. Switching off asks for no owner and frees the lock. Except on
// a refusal the opacity mode returns to 0.
void cGDX::SetMotionBlur(bool on, const char* owner)
{
    if (on)
    {
        if (m_MotionBlurLock)
        {
            RShellError("Attempt to alter locked Motion Blur Flag. New %s    Old %s", owner, m_MotionBlurOwner);
            return;
        }
        Rstrlcpy(m_MotionBlurOwner, sizeof m_MotionBlurOwner, owner);
        m_MotionBlurLock = 1;
        gConfig.m_MotionBlur = 1;
        gConfig.m_Options |= ROPTION_MOTIONBLUR;
    }
    else
    {
        m_MotionBlurLock = 0;
        gConfig.m_MotionBlur = 0;
        gConfig.m_Options &= ~ROPTION_MOTIONBLUR;
    }
    gConfig.m_MotionBlurOpacity = 0;
}

// The largest power of two not above value, or 0 for values below 1. For 1000, p doubles up to 512
// and stops, as 512 exceeds 500. Comparing with value / 2 keeps p * 2 from overflowing.
int cGDX::RoundDownPow2(int value)
{
    if (value < 1)
        return 0;
    int p = 1;
    while (p <= value / 2)
        p *= 2;
    return p;
}

// Sends drawing into the render texture, making it and its companions on the first call. With
// prepareOnly they are made but the device keeps its present target. ComposeRenderTexture ends
// what this starts.
void cGDX::BeginRenderTexture(bool prepareOnly)
{
    if (m_RenderTexture)
    {
        if (prepareOnly)
            return;
        m_RenderActive = 1;
        if (DX_FAILED(m_Device->SetRenderTarget(m_RenderSurface, m_RenderDepth)))
            RShellLog("***SetRenderTarget Failed***\n");
        // Only depth is cleared when the texture already exists, so the new frame is drawn over
        // the colours of the previous one.
        m_Device->Clear(DXCLEAR_ZBUFFER, 0, 1.0f, 0);
        return;
    }

    int w, h;
    if (!gConfig.m_FullScreen || !ChosenMode(&w, &h))
        WindowedSize(&w, &h);
    if (w > m_MaxTextureWidth)
        w = m_MaxTextureWidth;
    if (h > m_MaxTextureHeight)
        h = m_MaxTextureHeight;
    // An 800 by 600 window gives 512 by 512, and 1280 by 1024 gives 1024 by 1024 where the device
    // allows it.
    w = RoundDownPow2(w);
    h = RoundDownPow2(h);
    if (w < GDX_RENDER_TEXTURE_MIN)
        w = GDX_RENDER_TEXTURE_MIN;
    if (h < GDX_RENDER_TEXTURE_MIN)
        h = GDX_RENDER_TEXTURE_MIN;
    if (m_SmallRenderTexture)
        w = h = GDX_SMALL_RENDER_TEXTURE;
    // Short of video memory the texture halves, and stays halved, down to one pixel.
    for (;;)
    {
        DXRESULT r = m_Device->CreateTexture(w, h, 1, DXUSAGE_RENDERTARGET, DXFMT_A8R8G8B8, DXPOOL_DEFAULT,
                                             &m_RenderTexture);
        if (!DX_FAILED(r))
            break;
        m_RenderTexture = nullptr;
        // Only a lack of video memory is worth another try at a smaller size; any other error, or
        // failure at one pixel, gives up with m_RenderTexture null, so a later call starts over.
        if (r != DXERR_OUTOFVIDEOMEMORY || (w == 1 && h == 1))
        {
            RShellError("Render Texture cannot be made (%i x %i)", w, h);
            return;
        }
        RShellLog("*** Out of Texture Memory down sizing display ***\n");
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    RShellLog("Render Texture %i %i\n", w, h);
    m_RenderWidth = w;
    m_RenderHeight = h;

    // Made at the size the texture finally got, since a depth surface must not be smaller than the
    // target it serves.
    DXRESULT r = m_Device->CreateDepthStencilSurface(w, h, DXFMT_D16, DXMULTISAMPLE_NONE, &m_RenderDepth);
    if (DX_FAILED(r))
    {
        m_RenderDepth = nullptr;
        RShellLog("***CreateDepthStencilSurface( RenderTextureZBuffer) Failed***\n");
        if (r == DXERR_OUTOFVIDEOMEMORY)
            RShellLog("*** Reason out of video memory ***\n");
        // Half a set is not kept: the texture goes too, which also makes the next call try
        // everything again.
        ReleaseRenderTargets();
        return;
    }
    if (DX_FAILED(m_RenderTexture->GetSurfaceLevel(0, &m_RenderSurface)))
    {
        m_RenderSurface = nullptr;
        RShellError("GetSurfaceLevel Failed");
        ReleaseRenderTargets();
        return;
    }

    // The opacity is baked into the fan's vertices here, so a changed mode shows only after the
    // texture has been dropped and rebuilt. Mode 1 gives 0.34 * 255, cut to 86, and so the colour
    // 0x56FFFFFF. Modes outside 0 to 3 count as opaque.
    const float opacities[4] = {1.0f, 0.34f, 1.0f, 0.03f};
    int mode = gConfig.m_MotionBlurOpacity;
    float a = mode >= 0 && mode < 4 ? opacities[mode] : 1.0f;
    uint32_t colour = static_cast<uint32_t>(a * 255.0f) << 24 | 0xFFFFFF;
    m_Fan = m_VertexBuffers.Acquire(5, GDX_VERTEX_FORMAT, false);
    m_FanIndices = m_IndexBuffers.Acquire(12, false);
    void* data;
    if (!DX_FAILED(m_Fan->Lock(&data)))
    {
        // The four corners of the 640 by 480 virtual screen and its middle, with texture
        // coordinates that spread the whole picture over it.
        const cGDXVertex fan[5] = {{0, 0, 0, colour, 0, 0},     {640, 0, 0, colour, 1, 0},
                                   {640, 480, 0, colour, 1, 1}, {0, 480, 0, colour, 0, 1},
                                   {320, 240, 0, colour, 0.5f, 0.5f}};
        memcpy(data, fan, sizeof fan);
        m_Fan->Unlock();
    }
    if (!DX_FAILED(m_FanIndices->Lock(&data)))
    {
        // Four triangles, each from one screen edge to the middle vertex 4.
        const uint16_t triangles[12] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
        memcpy(data, triangles, sizeof triangles);
        m_FanIndices->Unlock();
    }

    if (prepareOnly)
        return;
    // The device's own surfaces must be fetched before SetRenderTarget replaces them. The
    // references are held until ReleaseRenderTargets.
    if (DX_FAILED(m_Device->GetDepthStencilSurface(&m_SavedDepth)))
    {
        m_SavedDepth = nullptr;
        RShellError("RenderTextureZStencilSurface Failed");
        return;
    }
    m_Device->GetRenderTarget(&m_SavedTarget);
    m_RenderActive = 1;
    if (DX_FAILED(m_Device->SetRenderTarget(m_RenderSurface, m_RenderDepth)))
        RShellLog("***SetRenderTarget Failed***\n");
    // A new texture's contents are undefined, so this first time the colour is cleared as well.
    m_Device->Clear(DXCLEAR_TARGET | DXCLEAR_ZBUFFER, GDX_CLEAR_COLOUR, 1.0f, 0);
}

void cGDX::DropRenderTexture()
{
    if (m_RenderTexture)
        ReleaseRenderTargets();
}

// Ends drawing into the texture and lays it over the back buffer. Without an active render texture
// it does nothing, so it can be called every frame.
void cGDX::ComposeRenderTexture()
{
    if (!m_RenderActive)
        return;
    m_RenderActive = 0;
    // The target changes before the texture is bound, because a surface cannot be drawn to and
    // read from at once.
    if (!m_SavedTarget || DX_FAILED(m_Device->SetRenderTarget(m_SavedTarget, m_SavedDepth)))
        RShellLog("***SetRenderTarget Failed***\n");
    m_Device->Clear(DXCLEAR_ZBUFFER, 0, 1.0f, 0);

    m_Device->SetTexture(0, m_RenderTexture);
    // The texture was bound directly on the device, so the remembered one no longer matches and is
    // forgotten.
    m_CurrentTexture = nullptr;
    SetRenderState(DXRS_FILLMODE, DXFILL_SOLID);
    // The fan is laid out in virtual screen units, so this mapping has to be in place before it is
    // drawn.
    SetVirtualScreen();
    SetTextureStageState(0, DXTSS_ADDRESSU, DXTADDRESS_MIRROR);
    SetTextureStageState(0, DXTSS_ADDRESSV, DXTADDRESS_MIRROR);
    // The picture's colours at the fan's opacity: what the frame left in the render
    // texture's alpha says nothing about how much of it to show.
    SetTextureStageState(0, DXTSS_COLOROP, DXTOP_MODULATE);
    SetTextureStageState(0, DXTSS_COLORARG1, DXTA_TEXTURE);
    SetTextureStageState(0, DXTSS_COLORARG2, DXTA_DIFFUSE);
    SetTextureStageState(0, DXTSS_ALPHAOP, DXTOP_SELECTARG2);
    SetTextureStageState(0, DXTSS_ALPHAARG2, DXTA_DIFFUSE);
    SetRenderState(DXRS_ALPHABLENDENABLE, 1);
    // With an opacity of 0.34 the result is about a third new picture and two thirds of what the
    // back buffer held.
    SetRenderState(DXRS_SRCBLEND, DXBLEND_SRCALPHA);
    SetRenderState(DXRS_DESTBLEND, DXBLEND_INVSRCALPHA);

    m_Device->SetVertexShader(GDX_VERTEX_FORMAT);
    DXRESULT r = m_Device->SetStreamSource(0, m_Fan->m_Buffer, sizeof(cGDXVertex));
    if (!DX_FAILED(r))
        r = m_Device->SetIndices(m_FanIndices->m_Buffer, 0);
    if (!DX_FAILED(r))
        r = m_Device->DrawIndexedPrimitive(DXPT_TRIANGLELIST, 0, 5, 0, 4);
    if (DX_FAILED(r))
        ReportFailure();
    gFrameStats.m_Primitives += 4;
    gFrameStats.m_DrawCalls++;
    // Later draws take their alpha from the picture again.
    SetTextureStageState(0, DXTSS_ALPHAOP, DXTOP_MODULATE);
    SetTextureStageState(0, DXTSS_ALPHAARG1, DXTA_TEXTURE);

    // The fan needed the virtual screen; what is drawn next gets the 3D projection and view back.
    m_Device->SetTransform(DXTS_PROJECTION, m_ProjectionMatrix.m);
    m_Device->SetTransform(DXTS_VIEW, m_ViewMatrix.m);
}

// Gives back whatever part of the set exists, so it also serves a creation that failed midway. The
// texture stands for the whole set: when it is null there is nothing to do.
void cGDX::ReleaseRenderTargets()
{
    if (!m_RenderTexture)
        return;
    // Taken off the device before it goes: drawing back to the back buffer, stage 0 empty.
    if (m_RenderActive && m_SavedTarget)
        m_Device->SetRenderTarget(m_SavedTarget, m_SavedDepth);
    m_RenderActive = 0;
    m_Device->SetTexture(0, nullptr);
    m_CurrentTexture = nullptr;
    if (m_RenderSurface)
        m_RenderSurface->Release();
    if (m_RenderDepth)
        m_RenderDepth->Release();
    // Releases until no reference is left, so the video memory is really given back; no pointer to
    // this texture may be used afterwards.
    while (m_RenderTexture->Release() > 0)
    {
    }
    if (m_Fan)
        m_Fan->Release();
    if (m_FanIndices)
        m_FanIndices->Release();
    if (m_SavedTarget)
        m_SavedTarget->Release();
    if (m_SavedDepth)
        m_SavedDepth->Release();
    // Everything is nulled, so a second call returns at once and BeginRenderTexture builds a new
    // set.
    m_RenderTexture = nullptr;
    m_RenderSurface = m_RenderDepth = m_SavedTarget = m_SavedDepth = nullptr;
    m_Fan = nullptr;
    m_FanIndices = nullptr;
}

// What is saved is the render texture's surface, not the back buffer, so a render texture must
// have been made before.
void cGDX::GrabBackBuffer(const char* fileName)
{
    if (!m_RenderSurface)
    {
        RShellError("Screen Grab from 0 Surface.");
        return;
    }
    if (DX_FAILED(DXSaveSurfaceToFile(fileName, DXIFF_BMP, m_RenderSurface)))
        RShellError("Screen Grab to %s Failed", fileName);
}

// Returns the render texture as a new 32-bit picture, or null after any failure. The caller owns
// it and gives it back with RShellFree, as the failure path here does.
cRTga* cGDX::GrabPicture()
{
    if (!m_RenderSurface)
    {
        RShellError("Screen Grab from 0 Surface.");
        return nullptr;
    }
    cDXSurfaceDesc desc;
    m_RenderSurface->GetDesc(&desc);
    const int w = int(desc.m_Width), h = int(desc.m_Height);
    cRTga* picture = RShellNewTga(w, h, 32);
    if (!picture)
        return nullptr;
    uint8_t* pixels = picture->Pixels();
    if (DX_FAILED(m_Device->ReadSurface(m_RenderSurface, pixels)))
    {
        RShellError("Screen Grab Failed");
        RShellFree(picture);
        return nullptr;
    }
    // The surface's rows come from the top, a picture's from the bottom; what the device
    // holds as alpha means nothing outside it.
    const size_t stride = size_t(w) * 4;
    // Swaps rows in pairs from the outside in: for height 4, row 0 with 3 and row 1 with 2. With
    // an odd height the middle row stays where it is.
    for (int y = 0; y < h / 2; y++)
        std::swap_ranges(pixels + y * stride, pixels + (y + 1) * stride, pixels + (h - 1 - y) * stride);
    // Alpha is the fourth byte of each pixel, so the steps are 3, 7, 11 and so on.
    for (size_t i = 3; i < stride * h; i += 4)
        pixels[i] = 255;
    return picture;
}

// Loads the tint shader, replacing one made earlier. If any step fails, m_PixelShaders is cleared,
// and SetTint and DrawSprite then use the alpha quads.
void cGDX::CreateTestShader()
{
    if (!m_PixelShaders)
        return;
    if (m_PixelShader)
    {
        m_Device->DeletePixelShader(m_PixelShader);
        m_PixelShader = 0;
    }
    uint32_t length = 0;
    char* text = static_cast<char*>(RShellLoadFileAlloc(GDX_TEST_SHADER, &length));
    cDXShaderCode code;
    // Starts as a failure, so a file that cannot be loaded takes the same way out as a text that
    // does not assemble.
    DXRESULT r = DXERR_INVALIDDATA;
    if (text)
    {
        // The file's last two bytes (its line end) are not part of the program.
        if (length >= 2)
            text[length - 2] = text[length - 1] = 0;
        // The length still counts the two zeroed bytes, but the assembler stops at the first zero.
        r = DXAssembleShader(text, length, &code);
        RShellFree(text);
    }
    if (!DX_FAILED(r))
        r = m_Device->CreatePixelShader(code, &m_PixelShader);
    if (DX_FAILED(r))
    {
        RShellWarning("Pixel shader %s not usable: the tint goes through the vertex colours", GDX_TEST_SHADER);
        m_PixelShader = 0;
        m_PixelShaders = 0;
        return;
    }
    // White until the first tint, which always reaches the shader.
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Device->SetPixelShaderConstant(0, white, 1);
    // No ordinary colour has negative parts, so SetTint's comparison cannot mistake the first tint
    // for one already set.
    m_Tint = cRColour(-1.0f, -1.0f, -1.0f, -1.0f);
}
