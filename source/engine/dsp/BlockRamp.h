#pragma once

/** A setting that moves from one block to the next without a step: at sample `index` of a block
    of `length` samples it lies `(index + 1) / length` of the way from `from` (the last block's
    value) to `to` (this block's), so that the block's last sample has `to` exactly. A setting
    that holds (`from` equal to `to`) gives `to` at every sample. */
inline float blockRampValue (float from, float to, int index, int length) noexcept
{
    if (from == to || index + 1 >= length)
        return to;

    return from + (to - from) * ((float) (index + 1) / (float) length);
}
