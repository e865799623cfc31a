// The board tip. For now it is made idle and tilts nothing.

#include "play/RBoardTip.h"

void cRBoardTip::Init() { m_State = RBOARDTIP_IDLE; }
void cRBoardTip::StartTip(int direction) { m_Direction = direction; }
void cRBoardTip::DeflectAtCorner(int /*x*/, int /*y*/, int /*side*/, int /*tileA*/, int /*tileB*/) {}
