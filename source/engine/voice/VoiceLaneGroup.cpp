/*
 * Copies one lane of a VoiceLaneGroup's per-lane arrays into an OscillatorLaneState and back, so
 * that the kernels can roll a lane back and redo its sample on the voice's own path.
 */
#include "engine/voice/VoiceLaneGroup.h"

OscillatorLaneState laneStateOf (const VoiceLaneGroup& g, int lane) noexcept
{
    return { g.cosA[lane], g.sinA[lane], g.cosB[lane], g.sinB[lane],
             g.state1[lane], g.state2[lane], g.held[lane], g.counter[lane],
             g.gateLevel[lane], g.gateClosed[lane] != 0.0f, g.gateReopened[lane] != 0.0f };
}

void setLaneState (VoiceLaneGroup& g, int lane, const OscillatorLaneState& s) noexcept
{
    g.cosA[lane] = s.cosA;
    g.sinA[lane] = s.sinA;
    g.cosB[lane] = s.cosB;
    g.sinB[lane] = s.sinB;
    g.state1[lane] = s.state1;
    g.state2[lane] = s.state2;
    g.held[lane] = s.held;
    g.counter[lane] = s.counter;
    g.gateLevel[lane] = s.gateLevel;
    // The flags become 1 or 0 floats, which the kernels compare with zero to make masks.
    g.gateClosed[lane] = s.gateClosed ? 1.0f : 0.0f;
    g.gateReopened[lane] = s.gateReopened ? 1.0f : 0.0f;
}
