#pragma once

#include "platform/CrtRandom.h"

#include <cmath>
#include <cstdint>

/** The smoothed random walk behind the LFO's random shape. */
struct RandomWander
{
    float sampleRate = 48000.0f;
    float sampleTime = 1.0f / 48000.0f;
    float upSlope = 0.1f;
    float downSlope = 0.1f;
    float baseSpeed = 1.9f;
    float speedRange = 0.2f;
    float value = 0.0f;
    float upperTurn = 0.0f;
    float lowerTurn = 0.0f;
    bool rising = true;
    bool wasRising = false;
    double smoothed = 0.0;
    double smoothingCoef = 0.0;
    double lastDifference = 0.0;

    /** The walk's own source of turning points and slopes: what it draws depends only on its
        seed and its own steps, not on what other LFOs have drawn before it. */
    quenlor::platform::CrtRandom random;

    /** One step of the walk, smoothed; draws new turning points and slopes at each turn. */
    float nextWanderValue() noexcept;

    /** smoothingCoef from the current speed range and sample rate. */
    void updateSmoothingCoef() noexcept;
};

/** Wavetable low-frequency oscillator: a 257-point table read with an 8.24 fixed-point phase
    and linear interpolation, or a smoothed random walk for the random shape. */
class LFO
{
public:
    enum Shape : int32_t
    {
        triangle = 0,
        sinus = 1,
        sawtooth = 2,
        square = 3,
        exponent = 4,
        random = 5
    };

    static constexpr int tableSize = 257;

    explicit LFO (float sampleRateToUse);
    virtual ~LFO() = default;

    /** Fills the table for shape s (the random shape and unknown values leave it as it is). */
    /** The frequency of a "Rate" value: 0.1 * 100^rate Hz, from 0.1 to 10 Hz. */
    static float rateToHz (float rate) noexcept { return 0.1f * std::pow (100.0f, rate); }

    void setLfoShape (int s) noexcept;
    void setLfoFrequency (float hz) noexcept;
    void setLfoSampleRate (float rate) noexcept;

    /** Restarts the random shape's draws from `seed`; the walk goes on from where it stands. */
    void seedRandom (uint32_t seed) noexcept { wander.random.seed (seed); }

    /** The value at the present phase, then one step on. */
    float tickLfo() noexcept;

    /** `count` ticks whose values nobody reads (any shape but the random one, whose walk
        must take every step): the phase moves as far as `count` ticks would move it. */
    void skipTicks (int count) noexcept { phase += (uint32_t) count * phaseIncrement; }

    int getShape() const noexcept { return shape; }
    uint32_t getPhaseIncrement() const noexcept { return phaseIncrement; }
    float getSampleRate() const noexcept { return sampleRate; }

    /** Direct access for owners that fill their own table (the voice's per-block sine). */
    float* getTable() noexcept { return table; }
    const float* getTable() const noexcept { return table; }
    void setShapeOnly (int s) noexcept { shape = s; }

    const RandomWander& getWander() const noexcept { return wander; }

private:
    float sampleRate;
    uint32_t phase = 0;
    uint32_t phaseIncrement = 0;
    float table[tableSize] {};
    RandomWander wander;
    int32_t shape = sinus;
};
