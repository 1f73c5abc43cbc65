#pragma once

/** A value that moves in equal steps to each new target over the number of samples given with
    it (at once when that is 0 or less) and then holds. Unlike the framework's SmoothedValue,
    every move may take a length of its own; a move to the target already aimed at goes on as
    it was. */
struct LinearGlide
{
    explicit LinearGlide (float initial = 0.0f) noexcept : current (initial), target (initial) {}

    void moveTo (float newTarget, int samples) noexcept
    {
        if (newTarget == target)
            return;

        target = newTarget;

        if (samples <= 0)
        {
            settle();
            return;
        }

        remaining = samples;
        step = (target - current) / (float) samples;
    }

    /** The next sample's value: the last step lands on the target exactly. */
    float next() noexcept
    {
        if (remaining > 1)
        {
            --remaining;
            current += step;
        }
        else
        {
            remaining = 0;
            current = target;
        }

        return current;
    }

    void settle() noexcept
    {
        current = target;
        remaining = 0;
    }

    bool isMoving() const noexcept { return remaining > 0; }

    float current, target;
    float step = 0.0f;
    int remaining = 0;
};
