#include "common/CaseName.h"
#include "common/ProcessorHarness.h"
#include "common/TestPlayHead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <ostream>
#include <set>

using namespace nemora::test;

namespace
{
constexpr int C4 = 60, E4 = 64, G4 = 67;
const std::vector<int> cMajor { C4, E4, G4 };
constexpr int playedVelocity = 100;

/** One event the arpeggiator wrote, at its absolute sample position. */
struct ArpEvent
{
    juce::int64 time;
    bool on;
    int note;
    int velocity;
};

std::vector<TimedMidi> press (const std::vector<int>& notes, juce::int64 at)
{
    std::vector<TimedMidi> events;

    for (auto note : notes)
        events.push_back ({ at, juce::MidiMessage::noteOn (1, note, (juce::uint8) playedVelocity) });

    return events;
}

std::vector<TimedMidi> release (const std::vector<int>& notes, juce::int64 at)
{
    std::vector<TimedMidi> events;

    for (auto note : notes)
        events.push_back ({ at, juce::MidiMessage::noteOff (1, note) });

    return events;
}

std::vector<TimedMidi> operator+ (std::vector<TimedMidi> a, const std::vector<TimedMidi>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

/** Drives the processor's transport and arpeggiator stage block by block, with MIDI of its
    own and an optional play head, and collects the events the arpeggiator writes. */
class ArpRig
{
public:
    explicit ArpRig (double rate = 48000.0, int block = 64) : harness (rate, block)
    {
        set (param::arpon, 1.0f);
    }

    ~ArpRig() { processor().setPlayHead (nullptr); }

    RarorAvezaAudioProcessor& processor() { return harness.processor(); }
    void set (int index, float value) { harness.setParameter (index, value); }

    void usePlayHead (TestPlayHead& head)
    {
        playHead = &head;
        processor().setPlayHead (&head);
    }

    /** Runs the next numSamples; `input` holds events at absolute sample positions. */
    std::vector<ArpEvent> run (juce::int64 numSamples, const std::vector<TimedMidi>& input = {})
    {
        std::vector<ArpEvent> written;
        juce::MidiBuffer midi;

        for (const auto end = position + numSamples; position < end;)
        {
            const int n = (int) std::min<juce::int64> (harness.getBlockSize(), end - position);
            midi.clear();

            for (const auto& event : input)
                if (event.sample >= position && event.sample < position + n)
                    midi.addEvent (event.message, (int) (event.sample - position));

            processor().runTransportAndArpeggiator (n, midi);

            for (const auto event : midi)
            {
                const auto message = event.getMessage();
                written.push_back ({ position + event.samplePosition, message.isNoteOn(), message.getNoteNumber(),
                                     message.getVelocity() });
            }

            if (playHead != nullptr)
                playHead->advance (n, harness.getSampleRate());

            position += n;
        }

        return written;
    }

    ProcessorHarness harness;
    TestPlayHead* playHead = nullptr;
    juce::int64 position = 0;
};

std::vector<ArpEvent> noteOns (const std::vector<ArpEvent>& events)
{
    std::vector<ArpEvent> ons;
    std::copy_if (events.begin(), events.end(), std::back_inserter (ons), [] (const auto& e) { return e.on; });
    return ons;
}

std::vector<int> notesOf (const std::vector<ArpEvent>& events)
{
    std::vector<int> notes;

    for (const auto& e : events)
        notes.push_back (e.note);

    return notes;
}

std::vector<juce::int64> intervalsBetween (const std::vector<ArpEvent>& events)
{
    std::vector<juce::int64> intervals;

    for (size_t i = 1; i < events.size(); ++i)
        intervals.push_back (events[i].time - events[i - 1].time);

    return intervals;
}

//==============================================================================
struct OrderCase
{
    const char* name;
    int mode;
    int jump;
    std::vector<int> expected;
};

void PrintTo (const OrderCase& c, std::ostream* os) { *os << c.name; }

class ArpNoteOrder : public ::testing::TestWithParam<OrderCase> {};

// Held C4-E4-G4 from a fresh start (index 0, direction not set), on sixteenths.
TEST_P (ArpNoteOrder, PlaysTheHeldChordInModeOrder)
{
    const auto& c = GetParam();
    ArpRig rig;
    rig.set (param::arpmode, (float) c.mode);
    rig.set (param::arpjump, (float) c.jump);
    rig.set (param::arprate, 3.0f);

    const auto ons = noteOns (rig.run (6000 * 13, press (cMajor, 0)));
    ASSERT_GE (ons.size(), c.expected.size());
    const auto played = notesOf (ons);
    EXPECT_EQ (std::vector<int> (played.begin(), played.begin() + (long) c.expected.size()), c.expected);
}

INSTANTIATE_TEST_SUITE_P (
    Modes, ArpNoteOrder,
    ::testing::Values (
        OrderCase { "up", 0, 0, { 64, 67, 60, 64, 67, 60, 64, 67, 60, 64, 67, 60 } },
        // The pass ends at the top, the direction flips, and the next pass is transposed.
        OrderCase { "up_jump_12", 0, 12, { 64, 67, 72, 76, 79, 60, 64, 67, 72, 76, 79, 60 } },
        OrderCase { "down", 1, 0, { 64, 60, 67, 64, 60, 67, 64, 60, 67, 64, 60, 67 } },
        OrderCase { "down_jump_12", 1, 12, { 64, 60, 79, 76, 72, 67, 64, 60, 79, 76, 72, 67 } },
        OrderCase { "up_then_down", 2, 0, { 64, 67, 67, 64, 60, 60, 64, 67, 67, 64, 60, 60 } },
        OrderCase { "up_then_down_jump_12", 2, 12, { 64, 67, 79, 76, 72, 60, 64, 67, 79, 76, 72, 60 } },
        OrderCase { "down_then_up", 3, 0, { 64, 60, 60, 64, 67, 67, 64, 60, 60, 64, 67, 67 } },
        OrderCase { "down_then_up_jump_12", 3, 12, { 64, 60, 72, 76, 79, 67, 64, 60, 72, 76, 79, 67 } },
        OrderCase { "up_jump_minus_5", 0, -5, { 64, 67, 55, 59, 62, 60, 64, 67, 55, 59, 62, 60 } }),
    CaseName());

struct RandomCase
{
    const char* name;
    int jump;
    std::set<int> allowed;
};

void PrintTo (const RandomCase& c, std::ostream* os) { *os << c.name; }

class ArpRandomMode : public ::testing::TestWithParam<RandomCase> {};

TEST_P (ArpRandomMode, PlaysOnlyHeldNotesAndEveryOneOfThem)
{
    const auto& c = GetParam();
    ArpRig rig;
    rig.set (param::arpmode, 4.0f);
    rig.set (param::arpjump, (float) c.jump);
    rig.set (param::arprate, 0.0f); // 1/32: 3000 samples

    const auto played = notesOf (noteOns (rig.run (3000 * 200, press (cMajor, 0))));
    ASSERT_GE (played.size(), 190u);

    for (auto note : played)
        EXPECT_EQ (c.allowed.count (note), 1u) << note;

    for (auto note : cMajor)
        EXPECT_NE (std::find (played.begin(), played.end(), note), played.end()) << note;
}

INSTANTIATE_TEST_SUITE_P (Modes, ArpRandomMode,
                          ::testing::Values (RandomCase { "no_jump", 0, { 60, 64, 67 } },
                                             RandomCase { "jump_12", 12, { 60, 64, 67, 72, 76, 79 } }),
                          CaseName());

//==============================================================================
struct VelocityCase
{
    const char* name;
    int pattern;
    std::vector<int> expected;
};

void PrintTo (const VelocityCase& c, std::ostream* os) { *os << c.name; }

class ArpVelocityPattern : public ::testing::TestWithParam<VelocityCase> {};

// Upwards over C4-E4-G4; the accent follows the index before each step (0, 1, 2, 0, ...).
TEST_P (ArpVelocityPattern, AccentsTheSteps)
{
    const auto& c = GetParam();
    ArpRig rig;
    rig.set (param::arpVelo, (float) c.pattern);
    rig.set (param::arprate, 3.0f);

    const auto ons = noteOns (rig.run (6000 * 7, press (cMajor, 0)));
    ASSERT_GE (ons.size(), c.expected.size());

    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ (ons[i].velocity, c.expected[i]) << "step " << i;
}

INSTANTIATE_TEST_SUITE_P (Patterns, ArpVelocityPattern,
                          ::testing::Values (VelocityCase { "all_accented", 0, { 127, 127, 127, 127, 127, 127 } },
                                             VelocityCase { "first_of_pass", 1, { 127, 34, 34, 127, 34, 34 } },
                                             VelocityCase { "even_index", 2, { 127, 34, 127, 127, 34, 127 } },
                                             VelocityCase { "odd_index", 3, { 34, 127, 34, 34, 127, 34 } }),
                          CaseName());

TEST (ArpVelocityPattern, RandomAccentsUseBothVelocities)
{
    ArpRig rig;
    rig.set (param::arpVelo, 4.0f);
    rig.set (param::arprate, 0.0f);

    std::set<int> velocities;

    for (const auto& on : noteOns (rig.run (3000 * 100, press (cMajor, 0))))
        velocities.insert (on.velocity);

    EXPECT_EQ (velocities, (std::set<int> { 34, 127 }));
}

bool operator== (const ArpEvent& a, const ArpEvent& b)
{
    return a.time == b.time && a.on == b.on && a.note == b.note && a.velocity == b.velocity;
}

void PrintTo (const ArpEvent& e, std::ostream* os)
{
    *os << (e.on ? "on " : "off ") << e.note << " v" << e.velocity << " at " << e.time;
}

// The random order and the random accents start their numbers afresh at every prepare: the
// same keys give the same steps, with the same accents, after a second prepare and in another
// processor with blocks of another size, so that a bounce plays what was played.
TEST (ArpRandomChoices, RepeatAfterPrepareAtAnyBlockSize)
{
    const auto steps = [] (ArpRig& rig)
    {
        rig.set (param::arpmode, 4.0f);
        rig.set (param::arpVelo, 4.0f);
        rig.set (param::arprate, 0.0f);
        return rig.run (3000 * 60, press ({ 48, 55, 60, 64, 67, 72 }, 100));
    };

    ArpRig first (48000.0, 64);
    const auto played = steps (first);
    ASSERT_GE (noteOns (played).size(), 55u);

    std::set<int> notes, velocities;

    for (const auto& on : noteOns (played))
    {
        notes.insert (on.note);
        velocities.insert (on.velocity);
    }

    ASSERT_EQ (notes.size(), 6u) << "the order must be random over every held note";
    ASSERT_EQ (velocities, (std::set<int> { 34, 127 }));

    first.processor().prepareToPlay (48000.0, 64);
    first.position = 0;
    EXPECT_EQ (steps (first), played) << "after a second prepare";

    ArpRig other (48000.0, 7);
    EXPECT_EQ (steps (other), played) << "another processor, blocks of 7";
}

//==============================================================================
struct StepCase
{
    const char* name;
    double rate;
    int division;        // "Rate arp"
    int multiplier;      // "Rate xN "
    int expectedStep;    // samples at 120 BPM
};

void PrintTo (const StepCase& c, std::ostream* os) { *os << c.name; }

class ArpStepLength : public ::testing::TestWithParam<StepCase> {};

// Steps fall on a grid of whole samples; an event that would land on the first sample of the
// next block is written on the last sample of this one, so single steps may be one sample off.
TEST_P (ArpStepLength, StepsAreTheDivisionAtTheInternalTempo)
{
    const auto& c = GetParam();
    ArpRig rig (c.rate, 64);
    rig.set (param::arprate, (float) c.division);
    rig.set (param::arpmult, (float) c.multiplier);

    const int steps = 12;
    const auto ons = noteOns (rig.run ((juce::int64) c.expectedStep * (steps + 1), press (cMajor, 0)));
    ASSERT_GE (ons.size(), (size_t) steps);

    for (auto interval : intervalsBetween (ons))
        EXPECT_NEAR ((double) interval, c.expectedStep, 1.0);

    EXPECT_NEAR ((double) (ons[steps - 1].time - ons[0].time), (double) c.expectedStep * (steps - 1), 1.0);
}

INSTANTIATE_TEST_SUITE_P (
    Divisions, ArpStepLength,
    ::testing::Values (StepCase { "d1_32", 48000.0, 0, 1, 3000 }, StepCase { "d1_16T", 48000.0, 1, 1, 4000 },
                       StepCase { "d1_32D", 48000.0, 2, 1, 4500 }, StepCase { "d1_16", 48000.0, 3, 1, 6000 },
                       StepCase { "d1_8T", 48000.0, 4, 1, 8000 }, StepCase { "d1_16D", 48000.0, 5, 1, 9000 },
                       StepCase { "d1_8", 48000.0, 6, 1, 12000 }, StepCase { "d1_4T", 48000.0, 7, 1, 16000 },
                       StepCase { "d1_8D", 48000.0, 8, 1, 18000 }, StepCase { "d1_4", 48000.0, 9, 1, 24000 },
                       // "Rate xN " divides the step; fractions of a sample round up.
                       StepCase { "d1_32_x12", 48000.0, 0, 12, 250 }, StepCase { "d1_16T_x7", 48000.0, 1, 7, 572 },
                       StepCase { "d1_16_x11", 48000.0, 3, 11, 546 }, StepCase { "d1_8D_x5", 48000.0, 8, 5, 3600 },
                       StepCase { "d1_4_x3", 48000.0, 9, 3, 8000 },
                       // 5512.5 samples at 44.1 kHz.
                       StepCase { "d1_16_at_44k1", 44100.0, 3, 1, 5513 }),
    CaseName());

struct SwingCase
{
    const char* name;
    float swing;              // "Flam or Swing"
    juce::int64 oddStep;      // the step after an even one
    juce::int64 evenStep;
};

void PrintTo (const SwingCase& c, std::ostream* os) { *os << c.name; }

class ArpSwing : public ::testing::TestWithParam<SwingCase> {};

// On the internal tempo every second step is longer (or shorter) by 100 times the swing.
TEST_P (ArpSwing, AlternatesTheStepLengths)
{
    const auto& c = GetParam();
    ArpRig rig;
    rig.set (param::arpshift, c.swing);
    rig.set (param::arprate, 6.0f); // 1/8: 12000 samples

    const auto intervals = intervalsBetween (noteOns (rig.run (12000 * 12, press (cMajor, 0))));
    ASSERT_GE (intervals.size(), 6u);

    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR ((double) intervals[i], (double) (i % 2 == 0 ? c.oddStep : c.evenStep), 1.0) << "interval " << i;
}

INSTANTIATE_TEST_SUITE_P (Amounts, ArpSwing,
                          ::testing::Values (SwingCase { "none", 0.0f, 12000, 12000 },
                                             SwingCase { "plus_50", 50.0f, 18000, 12000 },
                                             SwingCase { "minus_50", -50.0f, 6000, 12000 },
                                             SwingCase { "plus_20", 20.0f, 14400, 12000 }),
                          CaseName());

//==============================================================================
const double infinity = std::numeric_limits<double>::infinity();
const double notANumber = std::numeric_limits<double>::quiet_NaN();

/** Every note-on lies within two blocks after a boundary of the host's step grid, and every
    boundary in the stretch has its note-on. */
void expectStepsOnHostGrid (const std::vector<ArpEvent>& ons, juce::int64 from, juce::int64 to, int step, int block)
{
    std::vector<juce::int64> boundaries;

    for (auto boundary = (from + step - 1) / step * step; boundary + 2 * block <= to; boundary += step)
        boundaries.push_back (boundary);

    std::vector<ArpEvent> inRange;
    std::copy_if (ons.begin(), ons.end(), std::back_inserter (inRange),
                  [&] (const auto& e) { return e.time >= boundaries.front() && e.time < boundaries.back() + 2 * block; });

    ASSERT_EQ (inRange.size(), boundaries.size());

    for (size_t i = 0; i < boundaries.size(); ++i)
    {
        EXPECT_GE (inRange[i].time, boundaries[i]);
        EXPECT_LT (inRange[i].time, boundaries[i] + 2 * block);
    }
}

TEST (ArpHostSync, PlayingHostPutsStepsOnItsGrid)
{
    ArpRig rig (48000.0, 512);
    TestPlayHead head (120.0, true);
    rig.usePlayHead (head);
    rig.processor().internalBpm = 90.0f; // must not matter while the host plays
    rig.set (param::arprate, 3.0f);

    const auto ons = noteOns (rig.run (48000 * 3, press (cMajor, 0)));
    expectStepsOnHostGrid (ons, 0, 48000 * 3, 6000, 512);

    // The order goes on over the passes as on the internal tempo.
    const auto played = notesOf (ons);
    ASSERT_GE (played.size(), 6u);
    EXPECT_EQ (std::vector<int> (played.begin(), played.begin() + 6), (std::vector<int> { 64, 67, 60, 64, 67, 60 }));
}

TEST (ArpHostSync, StoppedHostRunsOnTheInternalTempo)
{
    ArpRig rig (48000.0, 64);
    TestPlayHead head (60.0, false);
    rig.usePlayHead (head);
    rig.set (param::arprate, 3.0f);

    for (auto interval : intervalsBetween (noteOns (rig.run (6000 * 10, press (cMajor, 0)))))
        EXPECT_NEAR ((double) interval, 6000.0, 1.0);
}

TEST (ArpHostSync, FollowsATempoChange)
{
    ArpRig rig (48000.0, 512);
    TestPlayHead head (120.0, true);
    rig.usePlayHead (head);
    rig.set (param::arprate, 3.0f);

    rig.run (48000, press (cMajor, 0));
    head.setBpm (90.0);
    const auto ons = noteOns (rig.run (48000 * 2));

    // 48000 * 60 / (90 * 4) = 8000 samples a sixteenth.
    expectStepsOnHostGrid (ons, 48000, 48000 * 3, 8000, 512);
}

// A host that loops back (or locates) starts the grid afresh from its new position: the step
// on the loop's start sounds on the first sample there, and a start in the middle of a step
// waits for the next boundary.
TEST (ArpHostSync, FollowsAJumpOfTheHostPosition)
{
    ArpRig rig (44100.0, 512);
    TestPlayHead head (120.0, true);
    rig.usePlayHead (head);
    rig.set (param::arprate, 3.0f); // a sixteenth: 5512.5 samples, 0.25 quarter notes

    rig.run (44100, press (cMajor, 0));

    // Back to the bar's start.
    head.info.setPpqPosition (0.0);
    head.info.setTimeInSamples (0);
    const auto looped = noteOns (rig.run (6000));
    ASSERT_FALSE (looped.empty());
    EXPECT_EQ (looped.front().time, 44100);

    // To 0.1 quarter notes past a boundary: the next one is 0.15 quarter notes (3307.5 samples) on.
    head.info.setPpqPosition (8.1);
    const auto located = noteOns (rig.run (6000));
    ASSERT_FALSE (located.empty());
    EXPECT_EQ (located.front().time, 44100 + 6000 + 3308);
}

class ArpUnusableHostTempo : public ::testing::TestWithParam<double> {};

TEST_P (ArpUnusableHostTempo, KeepsTheLastUsableTempo)
{
    ArpRig rig (48000.0, 512);
    TestPlayHead head (120.0, true);
    rig.usePlayHead (head);
    rig.set (param::arprate, 3.0f);

    rig.run (48000, press (cMajor, 0));
    head.setBpm (GetParam());
    const auto ons = noteOns (rig.run (48000 * 2));

    // The play head advances its quarter notes at the tempo it reports: keep ppq sane.
    expectStepsOnHostGrid (ons, 48000, 48000 * 3, 6000, 512);
}

INSTANTIATE_TEST_SUITE_P (Tempi, ArpUnusableHostTempo, ::testing::Values (0.0, -30.0, infinity, notANumber),
                          [] (const auto& testInfo) { return "case_" + std::to_string (testInfo.index); });

class ArpUnusableInternalTempo : public ::testing::TestWithParam<float> {};

TEST_P (ArpUnusableInternalTempo, KeepsTheLastUsableTempo)
{
    ArpRig rig;
    rig.set (param::arprate, 3.0f);
    rig.run (6000, press (cMajor, 0));
    rig.processor().internalBpm = GetParam();

    for (auto interval : intervalsBetween (noteOns (rig.run (6000 * 8))))
        EXPECT_NEAR ((double) interval, 6000.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P (Tempi, ArpUnusableInternalTempo,
                          ::testing::Values (0.0f, -120.0f, std::numeric_limits<float>::infinity(),
                                             std::numeric_limits<float>::quiet_NaN()),
                          [] (const auto& testInfo) { return "case_" + std::to_string (testInfo.index); });

//==============================================================================
/** The note-ons and note-offs written at `time`, as sets of notes. */
std::pair<std::set<int>, std::set<int>> eventsAt (const std::vector<ArpEvent>& events, juce::int64 time)
{
    std::set<int> ons, offs;

    for (const auto& e : events)
        if (e.time == time)
            (e.on ? ons : offs).insert (e.note);

    return { ons, offs };
}

// On the host's grid the held chord stays: every step releases the whole previous chord
// before it strikes the next one.
TEST (ArpChordMode, EveryStepReleasesThePreviousChord)
{
    ArpRig rig (48000.0, 512);
    TestPlayHead head (120.0, true);
    rig.usePlayHead (head);
    rig.set (param::arpmode, 5.0f);
    rig.set (param::arprate, 3.0f);

    const auto events = rig.run (48000 * 2, press (cMajor, 0));
    std::set<juce::int64> stepTimes;

    for (const auto& e : events)
        stepTimes.insert (e.time);

    ASSERT_GE (stepTimes.size(), 10u);
    const std::set<int> chord (cMajor.begin(), cMajor.end());

    for (auto time : stepTimes)
    {
        const auto [ons, offs] = eventsAt (events, time);
        EXPECT_EQ (ons, chord) << "at " << time;
        EXPECT_EQ (offs, time == *stepTimes.begin() ? std::set<int>() : chord) << "at " << time;
    }
}

// On the internal tempo the held set is emptied after each block: the chord sounds at the
// steps that fall in the block of its note-ons (every one of them), and the next step releases
// all of it.
TEST (ArpChordMode, FreeRunningChordSoundsInItsBlockAndIsReleasedWhole)
{
    ArpRig rig (48000.0, 512);
    rig.set (param::arpmode, 5.0f);
    rig.set (param::arprate, 0.0f);
    rig.set (param::arpmult, 12.0f); // 250 samples: twice inside the first block

    const auto events = rig.run (48000, press (cMajor, 0));
    const std::set<int> chord (cMajor.begin(), cMajor.end());

    ASSERT_EQ (events.size(), 12u);
    EXPECT_EQ (eventsAt (events, 250), std::make_pair (chord, std::set<int>()));
    EXPECT_EQ (eventsAt (events, 500), std::make_pair (chord, chord));
    EXPECT_EQ (eventsAt (events, 750), std::make_pair (std::set<int>(), chord));
}

//==============================================================================
class ArpNotesEnd : public ::testing::TestWithParam<int> {};

// Whatever the mode, with a jump that pushes notes below 0 (they wrap to 7 bits), every note
// the arpeggiator starts gets its note-off once the keys are up.
TEST_P (ArpNotesEnd, EveryStartedNoteIsReleased)
{
    ArpRig rig (48000.0, 512);
    TestPlayHead head (120.0, true);
    rig.usePlayHead (head);
    rig.set (param::arpmode, (float) GetParam());
    rig.set (param::arpjump, -12.0f);
    rig.set (param::arprate, 0.0f);

    const std::vector<int> low { 2, 5, 9 };
    const auto events = rig.run (48000 * 2, press (low, 0) + release (low, 40000));
    std::map<int, int> balance;

    for (const auto& e : events)
        balance[e.note] += e.on ? 1 : -1;

    ASSERT_FALSE (balance.empty());

    for (const auto& [note, count] : balance)
        EXPECT_EQ (count, 0) << "note " << note;
}

INSTANTIATE_TEST_SUITE_P (Modes, ArpNotesEnd, ::testing::Range (0, 6),
                          [] (const auto& testInfo) { return "mode_" + std::to_string (testInfo.param); });

// The played notes never stay in the buffer: only the arpeggiator's own events come out.
TEST (Arpeggiator, TakesThePlayedNotesOut)
{
    ArpRig rig;
    rig.set (param::arprate, 0.0f);
    const auto events = rig.run (48000, press (cMajor, 10) + release (cMajor, 30000));

    for (const auto& e : events)
        EXPECT_TRUE (e.velocity == 127 || ! e.on) << e.note << " at " << e.time;
}

// A note-on of a note already held restarts the count without adding the note twice.
TEST (Arpeggiator, RepeatedNoteOnRestartsTheCount)
{
    ArpRig rig;
    rig.set (param::arprate, 3.0f);
    rig.run (4000, press (cMajor, 0));
    const auto ons = noteOns (rig.run (6000 * 4, press ({ E4 }, 4000)));

    ASSERT_GE (ons.size(), 3u);
    EXPECT_EQ (rig.processor().getArpeggiator().getHeldNotes().size(), 3);
    // Without the restart the first step would come at 6000.
    EXPECT_EQ (ons.front().time, 4000 + 6000);
}

//==============================================================================
enum class Silencer { switchOff, allNotesOff, allSoundOff };

struct SilenceCase
{
    const char* name;
    Silencer how;
    bool hostPlaying;
};

void PrintTo (const SilenceCase& c, std::ostream* os) { *os << c.name; }

class ArpLeavesNothingSounding : public ::testing::TestWithParam<SilenceCase> {};

// Through the whole processor: a transposed arpeggio over held keys, then the arpeggiator
// switched off (keys released later) or a host's stop (controller 123 or 120, keys still
// down). No voice may go on sounding, and the arpeggiator plays nothing more.
TEST_P (ArpLeavesNothingSounding, AfterTheArpeggiatorStops)
{
    const auto& c = GetParam();
    ProcessorHarness harness (48000.0, 512);
    TestPlayHead head (120.0, c.hostPlaying);
    auto& processor = harness.processor();
    processor.setPlayHead (&head);

    harness.setParameter (param::arpon, 1.0f);
    harness.setParameter (param::arpjump, 12.0f);
    harness.setParameter (param::arprate, 3.0f);

    std::vector<TimedMidi> keys = press (cMajor, 0);
    juce::int64 at = 0;

    // Play until the arpeggiator sounds a transposed note, which no key release would end.
    for (; at < 48000 * 4 && processor.getArpeggiator().getLastNote() < 72; at += 512)
    {
        harness.render (512, keys);
        head.advance (512, 48000.0);
        keys.clear();
    }

    ASSERT_GE (processor.getArpeggiator().getLastNote(), 72);

    std::vector<TimedMidi> stop;

    if (c.how == Silencer::switchOff)
        harness.setParameter (param::arpon, 0.0f);
    else
        stop.push_back ({ at + 100, juce::MidiMessage::controllerEvent (1, c.how == Silencer::allNotesOff ? 123 : 120, 0) });

    harness.render (512, stop);
    head.advance (512, 48000.0);
    at += 512;

    if (c.how == Silencer::switchOff)
        for (auto& key : release (cMajor, 0))
            stop.push_back ({ at + 10, key.message });

    // A second of blocks: nothing starts again, and the release tails end.
    for (int block = 0; block < 94; ++block, at += 512)
    {
        harness.render (512, block == 0 ? stop : std::vector<TimedMidi>());
        head.advance (512, 48000.0);
    }

    EXPECT_EQ (processor.getSynth().countActiveVoices(), 0);
    EXPECT_TRUE (processor.getArpeggiator().getHeldNotes().isEmpty());
    EXPECT_FALSE (harness.midiLeftInBuffer);
    processor.setPlayHead (nullptr);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, ArpLeavesNothingSounding,
    ::testing::Values (SilenceCase { "switched_off", Silencer::switchOff, false },
                       SilenceCase { "switched_off_host_playing", Silencer::switchOff, true },
                       SilenceCase { "all_notes_off", Silencer::allNotesOff, false },
                       SilenceCase { "all_notes_off_host_playing", Silencer::allNotesOff, true },
                       SilenceCase { "all_sound_off", Silencer::allSoundOff, false }),
    CaseName());
} // namespace
