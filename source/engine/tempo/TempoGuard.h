#pragma once

#include <cmath>

/** Keeps the last tempo that can divide: a tempo of 0, below 0, infinite or NaN (from the
    host, the tempo file or the tempo field) leaves the last usable one in force. */
class TempoGuard
{
public:
    /** Offers a new tempo and returns the one in force. */
    double update (double bpm) noexcept
    {
        if (std::isfinite (bpm) && bpm > 0.0)
            usable = bpm;

        return usable;
    }

    double get() const noexcept { return usable; }

private:
    double usable = 120.0;
};
