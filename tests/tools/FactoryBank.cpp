/*
 * Holds a bank of 24 factory sounds as data, each with a name, a category, a playing description
 * and its parameter changes, which factorySounds builds once and returns by reference. The helpers
 * invert the curves in their own comments to turn musical units into parameter values: interval
 * (12) gives 48 / 72 ≈ 0.667, sweepSeconds (6.3f) gives cbrt (1) = 1, lfoHz (4.6f) gives log10
 * (46) / 2 ≈ 0.83 and fixedGateHz (800) gives ln 80 / ln 1600 ≈ 0.594. A semitone count outside
 * -36 to 36 falls outside 0 to 1. Other values are written as they stand, and some lie outside 0
 * to 1, such as hphertz 20, volume2 -10 and arpjump -12.
 */
#include "FactoryBank.h"

#include <cmath>

namespace nemora::factory
{
namespace
{
using namespace param;

// "Pitch" at 1 in PitchTrack 1 runs the gate an octave above the note.
constexpr float gateOctaveUp = 1.0f;

// "Pitch" in PitchTrack 2 picks a row of the ratio table: row k sits at (k + 0.5) / 11.
constexpr float ratio2 = 6.5f / 11.0f, ratio3 = 7.5f / 11.0f, ratio4 = 8.5f / 11.0f, ratio5 = 9.5f / 11.0f;

// "LFO" in its steps; "2B Filter" steps the same way through the types 1 to 4.
constexpr float sine = 0.25f, triangle = 0.5f, random = 1.0f;
// Type n is n / 4, so filterType1 is 0.25 and filterType4 is 1.0, the same quarter steps as the
// LFO shapes above; in this table only bpfilter1 takes these values, while envfilter1 and
// qafilter1 take plain amounts.
constexpr float filterType1 = 0.25f, filterType2 = 0.5f, filterType3 = 0.75f, filterType4 = 1.0f;

/** "Start" or "End" for an interval in semitones (-36 to 36). */
constexpr float interval (float semitones) { return (semitones + 36.0f) / 72.0f; }

/** "Time" for a sweep of about that many seconds (it is Time³ · 6.3 s). */
float sweepSeconds (float seconds) { return std::cbrt (seconds / 6.3f); }

/** "Rate" (LFO) for a frequency in Hz (0.1 · 100^Rate). */
float lfoHz (float hz) { return std::log10 (hz / 0.1f) / 2.0f; }

/** "Pitch" in PitchTrack 0 for a fixed gate frequency in Hz (10 · 1600^Pitch). */
float fixedGateHz (float hz) { return std::log (hz / 10.0f) / std::log (1600.0f); }
} // namespace

// The table is a function-local static, so it is built on the first call only, and C++ makes that
// first initialisation safe across threads; every later call returns the same vector. Entries keep
// their written order and are not sorted by category: Crystal Bell, a Keys sound, sits among the
// plucks. Every entry ends its list with mwtarget, whose value is another parameter's identifier
// rather than an amount, naming the parameter that the description gives to the mod wheel, such as
// hr1 for Sub Foundation or pt1 for Drop 808.
const std::vector<FactorySound>& factorySounds()
{
    // Each sound lists its changes from the default state, a group to a line: oscillator,
    // envelope and level, filters and saturator, LFO, arpeggiator, space effect, playing.
    static const std::vector<FactorySound> sounds {
        { "Sub Foundation", "Bass",
          "Mono sub bass, nearly a sine, with a short glide between overlapping notes. Play it from C1 to C3. "
          "Mod wheel: Width, from a pure sine to a buzzing edge.",
          { { hr1, 0.12f },
            { attack1, 0.003f }, { decay1, 0.6f }, { sustain1, 0.85f }, { release1, 0.12f }, { volume1, 0.34f }, { velocity1, 0.5f },
            { hphertz, 20 },
            { numvoices, 1 }, { gliderate, 60 }, { mwtarget, hr1 } } },

        { "Grit Bass", "Bass",
          "Growling mono bass with a saturated bite that closes as the note decays; velocity opens it. "
          "Mod wheel: Mod Mix, adding a hollow square.",
          { { qt1, gateOctaveUp }, { hr1, 0.75f }, { env2harmonics, 0.4f }, { velo2harmonics, 1 },
            { squaredenv, 1 }, { attack1, 0.002f }, { decay1, 0.35f }, { sustain1, 0.5f }, { release1, 0.08f }, { volume2, -10 },
            { velocity1, 0.4f },
            { crap, 1 },
            { numvoices, 1 }, { gliderate, 40 }, { mwtarget, pl1 } } },

        { "Formant Bass", "Bass",
          "Talking bass: two resonant band-pass filters follow the note and open with the envelope. "
          "Mod wheel: Reso.",
          { { hr1, 0.7f }, { pl1, 0.5f },
            { attack1, 0.002f }, { decay1, 0.4f }, { sustain1, 0.3f }, { release1, 0.1f }, { volume1, 0.244f },
            { bpfilter1, filterType2 }, { envfilter1, 0.3f }, { qafilter1, 0.7f }, { fffilter1, 7 },
            { numvoices, 4 }, { mwtarget, qafilter1 } } },

        { "Drop 808", "Bass",
          "Boomy bass that drops an octave into the note and rings out; hold for the long tail. "
          "Mod wheel: Time, the length of the drop.",
          { { ps1, interval (12) }, { pt1, sweepSeconds (0.1f) }, { hr1, 0.2f },
            { attack1, 0.001f }, { decay1, 1.5f }, { sustain1, 0 }, { release1, 0.3f }, { hphertz, 20 }, { volume2, -12 },
            { crap, 1 },
            { numvoices, 4 }, { mwtarget, pt1 } } },

        { "Square Lead", "Lead",
          "Mono square lead with glide on overlapping notes and a light echo; pitch bend spans a whole tone. "
          "Mod wheel: vibrato depth, from none to a wild siren at the top.",
          { { pl1, 1.0f }, { hr1, 0.69f },
            { attack1, 0.005f }, { decay1, 0.3f }, { sustain1, 0.8f }, { release1, 0.15f }, { volume1, 0.215f },
            { lfowave, sine }, { lforate, lfoHz (4.6f) },
            { fxon, 1 }, { delay, 0.45f }, { regen, 0.3f }, { mix, 0.2f },
            { numvoices, 1 }, { gliderate, 90 }, { pbrange, 2 }, { mwtarget, lfoend } } },

        { "Harmonic Scream", "Lead",
          "Biting, saturated lead whose gate runs at three times the note, with a slow width sweep and glide. "
          "Mod wheel: depth 2, the depth of the sweep.",
          { { md1, 2 }, { qt1, ratio3 }, { hr1, 0.6f }, { pl1, 0.3f }, { env2harmonics, 0.5f },
            { volume1, 0.7f }, { volume2, -10 },
            { crap, 1 },
            { lfowave, triangle }, { lforate, lfoHz (0.63f) }, { lfoquantize, 0.3f },
            { fxon, 1 }, { delay, 0.7f }, { regen, 0.35f }, { mix, 0.25f },
            { numvoices, 1 }, { gliderate, 120 }, { mwtarget, lfoquantize } } },

        { "Breath Flute", "Lead",
          "Soft, breathy lead with a gentle vibrato; play slowly. "
          "Mod wheel: gain depth, a tremolo.",
          { { hr1, 0.1f }, { ss1, 1 }, { sv1, 0.08f },
            { attack1, 0.06f }, { decay1, 0.4f }, { sustain1, 0.9f }, { release1, 0.25f }, { volume1, 0.251f },
            { lfowave, sine }, { lforate, lfoHz (5.0f) }, { lfoend, 0.25f },
            { fxon, 1 }, { shimmer, 0.8f }, { mix, 0.25f },
            { numvoices, 4 }, { mwtarget, lfovolume } } },

        { "Glass Pad", "Pad",
          "Slow, glassy pad with an octave gate, slow width motion and a wide echo-reverb. Hold chords. "
          "Mod wheel: mix of the space effect.",
          { { md1, 2 }, { qt1, ratio2 }, { hr1, 0.45f }, { pl1, 0.15f }, { oscfix, 0.001f },
            { attack1, 0.9f }, { decay1, 2.0f }, { sustain1, 0.8f }, { release1, 2.5f }, { velocity1, 0.3f },
            { volume1, 0.282f },
            { lfowave, sine }, { lforate, lfoHz (0.5f) }, { lfoquantize, 0.4f },
            { fxon, 1 }, { delay, 0.6f }, { regen, 0.5f }, { mod, 0.5f }, { shimmer, 0.5f }, { mix, 0.4f },
            { mwtarget, mix } } },

        { "Shimmer Halo", "Pad",
          "Airy pad drowned in octave-up shimmer and long feedback; slow attack and release. "
          "Mod wheel: shim, from plain echoes to shimmering reverb.",
          { { hr1, 0.25f },
            { attack1, 1.5f }, { decay1, 2.0f }, { sustain1, 1.0f }, { release1, 4.0f }, { volume1, 0.429f },
            { lfowave, random }, { lforate, lfoHz (0.4f) }, { lfoend, 0.2f },
            { fxon, 1 }, { delay, 0.8f }, { regen, 0.7f }, { mod, 0.7f }, { shimmer, 0.9f }, { mix, 0.6f },
            { mwtarget, shimmer } } },

        { "Dark Vowel Pad", "Pad",
          "Dark, vocal pad: resonant band-pass filters drift slowly with the LFO. "
          "Mod wheel: LFO rate.",
          { { hr1, 0.9f }, { pl1, 0.3f },
            { attack1, 0.6f }, { decay1, 1.0f }, { sustain1, 0.9f }, { release1, 2.0f }, { volume1, 0.142f },
            { bpfilter1, filterType3 }, { qafilter1, 0.8f }, { envfilter1, 0 }, { fffilter1, 12 },
            { lfowave, triangle }, { lforate, lfoHz (0.32f) }, { lfoshift, 0.5f },
            { fxon, 1 }, { delay, 0.5f }, { regen, 0.4f }, { shimmer, 0.6f }, { mix, 0.3f },
            { mwtarget, lforate } } },

        { "Tine Keys", "Keys",
          "Electric-piano keys: velocity sets loudness and brightness, the tone mellows as it decays. "
          "Mod wheel: gain depth, a tremolo.",
          { { md1, 2 }, { qt1, ratio4 }, { hr1, 0.35f }, { env2harmonics, 0.8f }, { velo2harmonics, 1 },
            { attack1, 0.002f }, { decay1, 1.8f }, { sustain1, 0.15f }, { release1, 0.4f }, { volume1, 0.377f }, { velocity1, 0.6f },
            { lfowave, sine }, { lforate, lfoHz (3.2f) },
            { mwtarget, lfovolume } } },

        { "Drawbar Organ", "Keys",
          "Organ with an octave drawbar, instant on and off, and a little vibrato. "
          "Mod wheel: LFO rate, from slow to fast rotor.",
          { { md1, 2 }, { qt1, ratio2 }, { pl1, 0.4f }, { hr1, 0.5f },
            { squaredenv, 1 }, { attack1, 0.005f }, { decay1, 0.1f }, { sustain1, 1.0f }, { release1, 0.05f },
            { volume1, 0.192f },
            { lfowave, sine }, { lforate, lfoHz (6.3f) }, { lfoend, 0.2f },
            { mwtarget, lforate } } },

        { "Clav Funk", "Keys",
          "Percussive clavinet: a filter snap that follows velocity; play short funky chords. "
          "Mod wheel: Reso.",
          { { pl1, 0.7f }, { hr1, 0.8f }, { velo2harmonics, 1 },
            { squaredenv, 1 }, { attack1, 0.001f }, { decay1, 0.35f }, { sustain1, 0 }, { release1, 0.05f },
            { velocity1, 0.8f }, { volume1, 0.352f },
            { bpfilter1, filterType1 }, { envfilter1, 1.0f }, { qafilter1, 0.6f },
            { mwtarget, qafilter1 } } },

        { "Glass Pluck", "Pluck",
          "Bright pluck that darkens as it fades, with a dotted-eighth echo in time. "
          "Mod wheel: mix of the echo.",
          { { qt1, gateOctaveUp }, { hr1, 0.5f }, { env2harmonics, 1.0f },
            { squaredenv, 1 }, { decay1, 0.6f }, { sustain1, 0 }, { release1, 0.5f }, { velocity1, 0.4f },
            { volume1, 0.653f },
            { fxon, 1 }, { fxsync, 1 }, { delay, 0.9f }, { regen, 0.45f }, { shimmer, 0.2f }, { mix, 0.3f },
            { mwtarget, mix } } },

        { "Kalimba", "Pluck",
          "Thumb-piano pluck with a woody third-harmonic ring and a short room. "
          "Mod wheel: Width, brighter.",
          { { md1, 2 }, { qt1, ratio3 }, { hr1, 0.4f }, { pl1, 0.1f }, { env2harmonics, 0.5f },
            { squaredenv, 1 }, { decay1, 0.9f }, { sustain1, 0 }, { release1, 0.9f }, { velocity1, 0.5f },
            { volume1, 0.613f },
            { fxon, 1 }, { shimmer, 0.8f }, { mix, 0.2f },
            { mwtarget, hr1 } } },

        { "Crystal Bell", "Keys",
          "Bell with a bright fifth-harmonic ring that beats slowly, fading into shimmering space; play "
          "single notes or open fifths. Mod wheel: mix of the space effect.",
          { { md1, 2 }, { qt1, ratio5 }, { hr1, 0.7f }, { pl1, 0.1f }, { oscfix, 0.005f },
            { decay1, 3.5f }, { sustain1, 0 }, { release1, 3.0f }, { volume1, 0.302f },
            { fxon, 1 }, { delay, 0.7f }, { regen, 0.5f }, { shimmer, 0.6f }, { mix, 0.35f },
            { mwtarget, mix } } },

        { "Harp Pluck", "Pluck",
          "Harp-like pluck: band-pass filters follow the note and close as it fades; velocity sets level and "
          "brightness. Play broken chords. Mod wheel: Reso.",
          { { md1, 2 }, { qt1, ratio2 }, { hr1, 0.6f }, { velo2harmonics, 1 },
            { decay1, 1.2f }, { sustain1, 0 }, { release1, 1.0f }, { velocity1, 0.6f }, { volume1, 0.173f },
            { bpfilter1, filterType4 }, { envfilter1, 0.5f }, { qafilter1, 0.4f },
            { fxon, 1 }, { shimmer, 1.0f }, { mix, 0.2f },
            { mwtarget, qafilter1 } } },

        { "Tom Drop", "Drum",
          "Tuned tom with a quick pitch drop and a touch of noise; play it down the keyboard for fills. "
          "Mod wheel: Time, the length of the drop.",
          { { ps1, interval (7) }, { pt1, sweepSeconds (0.05f) }, { hr1, 0.3f }, { ss1, 1 }, { sv1, 0.1f },
            { squaredenv, 1 }, { decay1, 0.5f }, { sustain1, 0 }, { release1, 0.3f }, { volume1, 0.719f }, { velocity1, 0.7f },
            { fxon, 1 }, { shimmer, 1.0f }, { mix, 0.15f },
            { mwtarget, pt1 } } },

        { "Octave Up Arp", "Arp",
          "Hold a chord: it runs upwards in sixteenths, every second pass an octave higher, with one accent "
          "per pass and an echo in time. Mod wheel: Width.",
          { { qt1, gateOctaveUp }, { hr1, 0.6f }, { env2harmonics, 0.7f },
            { squaredenv, 1 }, { decay1, 0.18f }, { sustain1, 0 }, { release1, 0.1f }, { volume1, 0.505f }, { velocity1, 0.5f },
            { arpon, 1 }, { arpmode, 0 }, { arprate, 3 }, { arpjump, 12 }, { arpVelo, 1 },
            { fxon, 1 }, { fxsync, 1 }, { delay, 0.9f }, { regen, 0.35f }, { mix, 0.25f },
            { mwtarget, hr1 } } },

        { "Random Glitter", "Arp",
          "Hold a chord: its notes sparkle in random order in sixteenth triplets, with random accents. "
          "Mod wheel: mix of the shimmer.",
          { { md1, 2 }, { qt1, ratio5 }, { hr1, 0.5f },
            { decay1, 0.25f }, { sustain1, 0 }, { release1, 0.3f }, { volume1, 0.332f }, { velocity1, 0.7f },
            { arpon, 1 }, { arpmode, 4 }, { arprate, 1 }, { arpVelo, 2 },
            { fxon, 1 }, { delay, 0.5f }, { regen, 0.5f }, { shimmer, 0.9f }, { mix, 0.4f },
            { mwtarget, mix } } },

        { "Swing Bounce", "Arp",
          "Hold a chord: it bounces up and down in swung sixteenths, every other pass an octave down. "
          "Mod wheel: D, from clipped blips to long notes.",
          { { pl1, 0.5f }, { hr1, 0.7f },
            { decay1, 0.2f }, { sustain1, 0.2f }, { release1, 0.08f }, { velocity1, 0.4f }, { volume1, 0.45f }, { volume2, -2 },
            { crap, 1 },
            { arpon, 1 }, { arpmode, 2 }, { arprate, 6 }, { arpmult, 2 }, { arpshift, 30 }, { arpjump, -12 },
            { arpVelo, 3 },
            { mwtarget, decay1 } } },

        { "Laser Zap", "FX",
          "A falling laser shot with echoes; hit keys in any register, and bend it an octave either way. "
          "Mod wheel: Time, the length of the fall.",
          { { ps1, interval (36) }, { pe1, interval (-12) }, { pt1, sweepSeconds (0.27f) }, { hr1, 0.5f },
            { decay1, 0.4f }, { sustain1, 0 }, { release1, 0.2f }, { volume1, 0.668f },
            { fxon, 1 }, { delay, 0.5f }, { regen, 0.6f }, { mix, 0.4f },
            { pbrange, 12 }, { mwtarget, pt1 } } },

        { "Riser Storm", "FX",
          "A noisy riser that climbs four octaves over six seconds into shimmer; hold one key. "
          "Mod wheel: Noise Vol.",
          { { ps1, interval (-24) }, { pe1, interval (24) }, { pt1, sweepSeconds (6.3f) }, { ss1, 1 }, { sv1, 0.3f },
            { attack1, 1.2f }, { sustain1, 1.0f }, { release1, 2.0f }, { volume1, 0.352f },
            { lfowave, random }, { lforate, lfoHz (1.6f) }, { lfovolume, 0.4f },
            { fxon, 1 }, { delay, 0.7f }, { regen, 0.7f }, { shimmer, 0.8f }, { mix, 0.5f },
            { mwtarget, sv1 } } },

        { "Metal Ring", "FX",
          "Metallic, ring-modulated lo-fi tones: the gate runs at a fixed 800 Hz whatever the key. "
          "Mod wheel: Pitch, the gate frequency.",
          { { md1, 0 }, { qt1, fixedGateHz (800) }, { hr1, 0.6f }, { pl1, 0.3f }, { oversmpld, 0 },
            { decay1, 1.2f }, { sustain1, 0.3f }, { release1, 0.8f }, { volume1, 0.313f },
            { fxon, 1 }, { delay, 0.3f }, { regen, 0.4f }, { shimmer, 0.5f }, { mix, 0.3f },
            { mwtarget, qt1 } } },
    };

    // The reference points at the static table, which lives until the program ends, so callers can
    // hold it or iterate it without copying; nothing here changes the table after it is built.
    return sounds;
}
} // namespace nemora::factory
