#pragma once
// A node shown while its switch byte is set.

#include "shell/RBod.h"

#include <cstdint>

class cRSwitchNode : public cRBodMatrix
{
public:
    cRSwitchNode() : m_Switch(0) {}

    // RBOD_ACTIVE follows the switch byte.
    void Process() override;

    uint8_t m_Switch;
};
