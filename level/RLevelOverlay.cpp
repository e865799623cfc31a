// The skirt's node operations and the outline node's fade.

#include "level/RLevelOverlay.h"

#include "gdx/G0.h"
#include "gdx/RObject.h"
#include "level/level.h"

namespace
{
    void Show(cRBod& node, bool shown)
    {
        if (shown)
            node.m_Flags &= ~RBOD_HIDDEN;
        else
            node.m_Flags |= RBOD_HIDDEN;
    }
}

cRLevelOverlay::cRLevelOverlay() : m_Level(nullptr)
{
}

// Can be called again while linked: nodes already in the list are not added twice. The skirt
// starts hidden and at zero alpha, and the outline node brings it up later.
void cRLevelOverlay::Link()
{
    if (!m_Level)
        return;
    cRLevelHost& host = *m_Level->m_Host;
    const bool skirting = (host.OptionWord() & RSKIRT_OPTION) != 0;
    Show(m_Ground, !skirting);
    Show(*this, false);
    if (cRBodList* list = host.NodeList())
    {
        // The ground first, so the skirt is drawn over it.
        cRBod* anchor = &m_Level->m_Anchors[RANCHOR_SKIRT];
        // Both nodes go in directly behind the anchor, so the one added last ends up first:
        // anchor, ground, skirt.
        if (!(m_Flags & RBOD_LINKED))
            list->AddAfter(this, anchor);
        if (!(m_Ground.m_Flags & RBOD_LINKED))
            list->AddAfter(&m_Ground, anchor);
    }
    SetAlpha(0.0f);
}

void cRLevelOverlay::Unlink()
{
    if (!m_Level)
        return;
    cRBodList* list = m_Level->m_Host->NodeList();
    if (!list)
        return;
    if (m_Ground.m_Flags & RBOD_LINKED)
        list->Remove(&m_Ground);
    if (m_Flags & RBOD_LINKED)
        list->Remove(this);
}

// Fades only the vertices above RSKIRT_RAISED and turns them white; the lower ones keep their
// colour. An uploaded mesh is changed in its vertex buffer, and a failed lock leaves it as it was.
void cRLevelOverlay::SetAlpha(float a)
{
    cRObject* mesh = m_Object;
    if (!mesh)
        return;
    // The fraction is cut: 0.5 gives 127, which makes the vertex colour 0x7FFFFFFF.
    const uint32_t alpha = uint32_t(a * 255.0f) & 0xFF;
    if (mesh->IsUploaded())
    {
        if (!mesh->m_VertexBuffer)
            return;
        void* data = nullptr;
        if (DX_FAILED(mesh->m_VertexBuffer->Lock(&data)) || !data)
            return;
        cGDXVertex* vertices = static_cast<cGDXVertex*>(data);
        // The smaller of the two counts, so the loop stays inside the locked buffer even if they
        // differ.
        const int count = mesh->m_BufferVertexCount < mesh->m_VertexBuffer->m_Count ? mesh->m_BufferVertexCount
                                                                                     : mesh->m_VertexBuffer->m_Count;
        for (int i = 0; i < count; i++)
            if (vertices[i].y > RSKIRT_RAISED)
                vertices[i].m_Colour = 0x00FFFFFFu | alpha << 24;
        mesh->m_VertexBuffer->Unlock();
        return;
    }
    // Before the upload the mesh's own colours stand in for the buffer.
    if (!mesh->m_Colours)
        return;
    for (int i = 0; i < mesh->m_VertexCount; i++)
        if (mesh->m_Vertices[i].y > RSKIRT_RAISED)
        {
            cRColour32& c = mesh->m_Colours[i];
            c.r = c.g = c.b = 255;
            c.a = uint8_t(alpha);
        }
}

void cRLevelOverlay::Process()
{
    if (!m_Level)
        return;
    cRLevelHost& host = *m_Level->m_Host;
    if (host.EditorActive())
        return;
    if (host.CapturingThumbnail())
    {
        SetAlpha(0.0f);
        return;
    }
    const float divisor = host.SpeedDivisor();
    // Dividing by the speed divisor shortens the step per call. The offsets are brought back by 1
    // once they pass it, so they do not grow without end.
    m_TextureUOffset += RSKIRT_SCROLL_U / divisor;
    m_TextureVOffset += RSKIRT_SCROLL_V / divisor;
    if (m_TextureUOffset > 1.0f)
        m_TextureUOffset -= 1.0f;
    if (m_TextureVOffset > 1.0f)
        m_TextureVOffset -= 1.0f;
}

// Process has no way out of ROUTLINE_OFF, so the outline stays dark until other code sets m_State.
cROutlineNode::cROutlineNode() : m_State(ROUTLINE_OFF), m_Value(0.0f), m_Target(0.0f), m_Level(nullptr)
{
}

// The option must be on; while the editor is active, its own skirting switch must be on as well.
// Reads m_Level unchecked, so callers test it first, as Process does.
bool cROutlineNode::Wanted() const
{
    cRLevelHost& host = *m_Level->m_Host;
    if (!(host.OptionWord() & RSKIRT_OPTION))
        return false;
    return !host.EditorActive() || host.EditorSkirting();
}

// Advances the outline's state by one call, then applies m_Value to the node's colour and the
// skirt's alpha. The title scene overrides the visibility chosen by the states: it hides both
// nodes and passes the value to the host.
void cROutlineNode::Process()
{
    if (!m_Level)
        return;
    cRLevelHost& host = *m_Level->m_Host;
    const uint32_t options = host.OptionWord();
    // In high detail the outline sinks further as the camera rises: at a height of 25 it lies at
    // -0.05.
    m_Matrix.m[13] = (options & RSKIRT_HIGH_DETAIL) ? -0.025f - 0.001f * host.CameraHeight() : 0.0f;
    cRLevelOverlay* skirt = m_Level->m_Overlay;
    const bool wanted = Wanted();

    switch (m_State)
    {
    case ROUTLINE_OFF:
        m_Value = 0.0f;
        Show(*this, false);
        break;

    case ROUTLINE_START:
        if (!wanted)
        {
            m_State = ROUTLINE_LEAVING;
            break;
        }
        m_State = ROUTLINE_FADE_IN;
        m_Target = 1.0f;
        Show(*this, true);
        [[fallthrough]];
    case ROUTLINE_FADE_IN:
        if (!wanted)
        {
            m_State = ROUTLINE_LEAVING;
            break;
        }
        // Each call closes a fixed share of the gap, which alone would approach the target without
        // reaching it. Hence the snap: inside ROUTLINE_SNAP the value is set to the target and the
        // fade ends.
        m_Value += (m_Target - m_Value) * ROUTLINE_FADE_IN_RATE;
        if (m_Value > m_Target - ROUTLINE_SNAP && m_Value < m_Target + ROUTLINE_SNAP)
        {
            m_Value = m_Target;
            m_State = ROUTLINE_SHOWN;
        }
        break;

    case ROUTLINE_SHOWN:
        m_Target = m_Value = 1.0f;
        if (skirt)
            Show(*skirt, true);
        if (host.EditorActive() && !host.EditorSkirting())
        {
            m_State = ROUTLINE_HIDDEN;
            m_Target = m_Value = 0.0f;
            Show(*this, false);
        }
        else if (!(options & RSKIRT_OPTION))
            m_State = ROUTLINE_LEAVING;
        break;

    case ROUTLINE_LEAVING:
        if (wanted)
        {
            m_State = ROUTLINE_START;
            break;
        }
        // Falls through within the same call, so the value is cut to 0 and the node hidden at
        // once, without easing.
        m_State = ROUTLINE_FADE_OUT;
        m_Target = 0.0f;
        [[fallthrough]];
    case ROUTLINE_FADE_OUT:
        if (wanted)
        {
            m_State = ROUTLINE_START;
            break;
        }
        m_State = ROUTLINE_HIDDEN;
        m_Target = m_Value = 0.0f;
        Show(*this, false);
        break;

    case ROUTLINE_HIDDEN:
        Show(*this, false);
        if (wanted)
            m_State = ROUTLINE_START;
        break;

    case ROUTLINE_LEVEL_LEFT:
        m_Target = 0.0f;
        m_State = ROUTLINE_LEVEL_FADE;
        break;

    case ROUTLINE_LEVEL_FADE:
        // With a target of 0 the value shrinks by the same share each call, and below
        // ROUTLINE_SNAP the state turns to off.
        m_Value += (m_Target - m_Value) * ROUTLINE_LEVEL_FADE_RATE;
        if (m_Value < ROUTLINE_SNAP)
            m_State = ROUTLINE_OFF;
        break;
    }

    if (host.CapturingThumbnail())
        m_Value = m_Target = 0.0f;
    m_Colour.a = m_Value;
    if (host.TitleSceneRunning())
    {
        Show(*this, false);
        if (skirt)
            Show(*skirt, false);
        host.ShowTitleOutline(m_Value);
    }
    else if (m_Value != 1.0f && skirt)
    {
        // The alpha is written even when the skirt is then hidden for being under the snap width,
        // so the mesh does not keep an older, stronger value.
        Show(*skirt, true);
        skirt->SetAlpha(m_Value);
        if (m_Value < ROUTLINE_SNAP)
            Show(*skirt, false);
    }
}
