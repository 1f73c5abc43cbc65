/*
 * Checks that HeldNotes keeps note numbers as an ascending set: duplicates collapse, indexing
 * outside the held range gives 0, removing an absent note changes nothing, and numbers outside 0
 * to 127 are never stored.
 */
#include "engine/arpeggiator/HeldNotes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Copies the notes in iteration order, so each comparison also checks the ordering.
std::vector<int> contents (const HeldNotes& held)
{
    return { held.begin(), held.end() };
}

TEST (HeldNotes, KeepsEachNoteOnceInAscendingOrder)
{
    HeldNotes held;
    for (int note : { 67, 60, 64, 60, 72, 0, 127 })
        held.add (note);

    EXPECT_EQ (contents (held), (std::vector<int> { 0, 60, 64, 67, 72, 127 }));
    EXPECT_EQ (held[1], 60);
    EXPECT_EQ (held[6], 0); // outside the held range
    EXPECT_EQ (held[-1], 0);

    held.removeValue (64);
    held.removeValue (65); // not held
    EXPECT_EQ (contents (held), (std::vector<int> { 0, 60, 67, 72, 127 }));
    EXPECT_TRUE (held.contains (67));
    EXPECT_FALSE (held.contains (64));

    held.clearQuick();
    EXPECT_TRUE (held.isEmpty());
}

TEST (HeldNotes, HoldsTheWholeKeyboardAndIgnoresOtherNumbers)
{
    HeldNotes held;
    // Adding in descending order, past -1 down to -3 and then 128, must still leave exactly 0 to
    // 127 in order.
    for (int note = 127; note >= -3; --note)
        held.add (note);
    held.add (128);

    ASSERT_EQ (held.size(), 128);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ (held[i], i);
}
} // namespace
