#pragma once
// A view: one camera's picture in a rectangle of the render target, with the sprite layer
// it draws and whether it runs the 2D pass. The game object keeps eight.

#include <cstdint>

#define RVIEW_ACTIVE 0x1
#define RVIEW_NO_MESHES 0x2
#define RVIEW_SPRITE_BATCH 0x4   // sprites through the sprite batch
#define RVIEW_2D 0x8             // the print queue is drawn after this view
#define RVIEW_MIRRORED 0x10
#define RVIEW_NO_SPRITES 0x20

class cRCamera;

class cRView
{
public:
    int32_t m_Spare;
    int32_t m_Priority;            // highest first
    uint32_t m_Flags;              // RVIEW_..., the layer mask in the top byte
    float m_X, m_Y, m_Width, m_Height;   // fractions of the render target
    float m_Aspect;
    float m_FieldOfView;           // radians
    cRCamera* m_Camera;
    uint8_t m_Fog;
    uint8_t m_ClearDepth;
    int32_t m_SpriteLayer;
    float m_Near, m_Far;

    cRView()
        : m_Spare(0), m_Priority(0), m_Flags(0), m_X(0.0f), m_Y(0.0f), m_Width(1.0f), m_Height(1.0f),
          m_Aspect(1.3333334f), m_FieldOfView(0.8725f), m_Camera(nullptr), m_Fog(0), m_ClearDepth(0),
          m_SpriteLayer(0), m_Near(2.0f), m_Far(120.0f)
    {
    }

    // Stores the camera and makes the view active.
    void SetCamera(cRCamera* camera);
};

#define RVIEW_MAX 8   // the views of the game object

// The active views of the array in drawing order: the highest priority first, equal
// priorities in array order. Returns how many were put in order (at most RVIEW_MAX).
int RViewDrawingOrder(cRView* views, int count, cRView** order);
