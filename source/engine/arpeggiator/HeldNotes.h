#pragma once

#include <algorithm>
#include <array>

/** The notes held for the arpeggiator: ascending MIDI note numbers, each at most once.
    It behaves as the framework's sorted set of int, but its room for all 128 notes is part
    of the object, so adding and removing on the audio thread never allocates (the
    framework's set gives its storage back on removal and takes it again on the next add). */
class HeldNotes
{
public:
    /** Adds a note number 0..127 if it is not held yet; other numbers are ignored. */
    void add (int note) noexcept
    {
        if (note < 0 || note >= capacity)
            return;

        auto* end = notes.begin() + count;
        auto* place = std::lower_bound (notes.begin(), end, note);

        if (place != end && *place == note)
            return;

        std::move_backward (place, end, end + 1);
        *place = note;
        ++count;
    }

    void removeValue (int note) noexcept
    {
        auto* end = notes.begin() + count;
        auto* place = std::lower_bound (notes.begin(), end, note);

        if (place == end || *place != note)
            return;

        std::move (place + 1, end, place);
        --count;
    }

    void clearQuick() noexcept { count = 0; }

    bool isEmpty() const noexcept { return count == 0; }
    int size() const noexcept { return count; }
    bool contains (int note) const noexcept { return std::binary_search (begin(), end(), note); }

    /** The note at `index` in ascending order; 0 outside the held range. */
    int operator[] (int index) const noexcept { return (index >= 0 && index < count) ? notes[(size_t) index] : 0; }

    const int* begin() const noexcept { return notes.data(); }
    const int* end() const noexcept { return notes.data() + count; }

private:
    static constexpr int capacity = 128;
    std::array<int, capacity> notes {};
    int count = 0;
};
