#include "engine/voice/SynthVoiceMPE.h"

#include "engine/dsp/DspHelpers.h"
#include "engine/parameters/SweepLength.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float stolenReleaseSeconds = 0.004f;

// Ramp lengths.
constexpr double glideRampSeconds = 0.04;
constexpr double shiftRampSeconds = 0.01;
constexpr double shiftRiseSecondsPerSemitone = 0.002;   // "shift Hz" rising while a note sounds
constexpr double filterFadeSeconds = 0.01;
constexpr double levelGlideSeconds = 0.02;     // "Gain", "depth 2", "gain depth", "Reso", "env Filter"
constexpr float secondsPerMillisecond = 0.001f;

/** "A" and "D" are lengthened by this, so that neither is ever 0 s. */
constexpr float attackDecayOffset = 0.0014f;
constexpr float lowestSustain = 0.001f;                           // below it, no sustain
constexpr float fastEnvelopeCurve = 0.001f, slowEnvelopeCurve = 0.1f, leastEnvelopeCurve = 1e-9f;

// The note: A4 is note 69 at 440 Hz.
constexpr double concertAHz = 440.0;
constexpr int concertANote = 69;
constexpr float oneTwelfth = 0.083333336f;

// 14-bit velocities (0..16383) to gains.
constexpr float perSquaredVelocity = 3.725745e-09f;               // about 1 / 16383^2
constexpr float perVelocity = 6.103888e-05f;                      // 1 / 16383

// The sweep: "Start" and "End" span six octaves around the note; "Time" sets its length.
constexpr float sweepSpanSemitones = 72.0f, sweepLowestSemitone = 36.0f;

constexpr float lfoPitchDepthScale = 0.2f;                        // times "pitch depth" cubed

// The pitch wheel, 0..16383, to -1..1 times the bend range in semitones.
constexpr double wheelStep = 0.00012208, wheelCentre = 1.00002035;
constexpr int centredWheel = 8192;
constexpr float semitoneRatio = 1.0594631f;                       // 2^(1/12)

// The band filters: "Reso" 0..1 gives a Q of 0.71 to 7.1.
constexpr float inverseSqrt2 = 0.70710677f;
constexpr float filterDrive = 1.2f;
constexpr float lowestFilterHz = 20.0f, nyquistMarginHz = 10.0f;

/** Above this rate the margin below Nyquist grows with the rate, so that the tangent of the
    highest cutoff stays where it is at this rate (about 1528): at 192 kHz a margin of 10 Hz
    gives a tangent of 6112, whose square swamps the filter's single precision and lets it
    diverge at high resonance. */
constexpr float marginRateHz = 48000.0f;

// Their intervals around the note as frequency ratios, 2^(semitones / 12).
constexpr float sevenSemitonesDown = 0.66741992708f, fiveSemitonesDown = 0.74915355f;
constexpr float fiveSemitonesUp = 1.3348398f, sevenSemitonesUp = 1.4983071f, seventeenSemitonesUp = 2.6696796f;

// The saturator: p = 2.9 y, then p - 0.145 p^7, limited to +-0.855.
constexpr float saturatorDrive = 2.9f, saturatorDriveSquared = 8.410001f;
constexpr float saturatorSeventhScale = 0.145f, saturatorLimit = 0.855f;
} // namespace

std::array<float, 128> SynthVoiceState::defaultKeyGain() noexcept
{
    std::array<float, 128> keyGain;

    for (size_t i = 0; i < keyGain.size(); ++i)
        keyGain[i] = 1.0f - (float) i / 127.0f;

    return keyGain;
}

SynthVoiceMPE::SynthVoiceMPE() = default;

void SynthVoiceMPE::resetToNewVoice() noexcept
{
    clearCurrentNote();
    stolen = false;
    noteOnTime = 0;
    static_cast<SynthVoiceState&> (*this) = SynthVoiceState();

    // The filters keep their storage; their state and cutoff go back to the framework's start.
    for (auto* filter : { &bandFilter1, &bandFilter2 })
    {
        filter->reset();
        filter->setCutoffFrequency (1000.0f);
    }
}

//==============================================================================
void SynthVoiceMPE::prepareVoice (double requestedRate, int /*blockSize*/, int /*numChannels*/, bool shouldGlide)
{
    // The last block's values came before this prepare; a silent voice still holds them.
    applyPendingParameters();

    // Every rate below divides by it.
    const double rate = usableSampleRate (requestedRate);

    sampleRate = (float) rate;
    envelope.sampleRate = sampleRate;
    envelope.rate = sampleRate;
    envelope.recalculateEnvelope();

    oscillator.setVoiceSampleRate (sampleRate);

    dcBlocker.state = 0.0f;
    dcBlocker.previousInput = 0.0f;
    dcBlocker.coefficient = 1.0f - dcBlockerHz / sampleRate;

    lfo.setLfoSampleRate (sampleRate);
    lfoRateSet = std::numeric_limits<float>::quiet_NaN(); // the increment follows the new rate

    glideOn = shouldGlide;
    glideSmoother.reset ((int) std::floor (glideRampSeconds * rate));
    shiftSmoother.reset ((int) std::floor (shiftRampSeconds * rate));

    oscillator.oversampled = true;
    oscillator.setOscillatorSampleRate (oscillator.baseRate);

    for (auto* filter : { &bandFilter1, &bandFilter2 })
    {
        filter->prepare (rate);
        filter->setResonance (initialFilterResonance);
    }

    gainSmoother.reset ((int) std::floor (levelGlideSeconds * rate));
    filterGainCompSmoother.reset ((int) std::floor (filterFadeSeconds * rate));
    depth2Smoother.reset ((int) std::floor (levelGlideSeconds * rate));
    gainDepthSmoother.reset ((int) std::floor (levelGlideSeconds * rate));
    envFilterGlide.reset ((int) std::floor (levelGlideSeconds * rate));
    envFilter = envFilterGlide.getTargetValue();
    resonanceGlide.reset ((int) std::floor (levelGlideSeconds * rate));
    resonanceGlide.setCurrentAndTargetValue (initialFilterResonance);

    filterResonance = initialFilterResonance;
    highestFilterHz = sampleRate * 0.5f - nyquistMarginHz * std::max (1.0f, sampleRate / marginRateHz);
    filterBlend.reset ((int) std::floor (filterFadeSeconds * rate));
    setCurrentSampleRate (rate);

    keyGain = defaultKeyGain();
    keyNumSet = gainAtKeySet = std::numeric_limits<float>::quiet_NaN();
}

void SynthVoiceMPE::setGlide (bool shouldGlide) noexcept
{
    if (shouldGlide && ! glideOn)
        glideSmoother.setCurrentAndTargetValue (noteFrequency);

    glideOn = shouldGlide;
}

//==============================================================================
void SynthVoiceMPE::applyParameters (const VoiceParameters& p, int blockLength) noexcept
{
    if (! isActive())
    {
        // Nothing of a silent voice depends on when it hears the values, only on the last
        // ones it heard: keep them for the next note start.
        pendingParameters = p;
        hasPendingParameters = true;
        return;
    }

    hasPendingParameters = false;

    // The push writes the sweep end and the gate pitch without the LFO, so the block's first
    // sample would take a pitch step there and the second one back. A sounding voice goes on
    // from where its last sample left them instead: the coupled-form sines keep their
    // amplitude only while their increment moves smoothly, and two steps at every block
    // pumped them up until the output ran to infinity.
    const auto last = getLfoPitchTargets();
    pitchGlideSamples = blockLength;
    applyNow (p);
    pitchGlideSamples = 0;
    keepLfoPitchTargets (last);
}

float SynthVoiceMPE::nextGain() noexcept
{
    return gainSmoother.getNextValue();
}

void SynthVoiceMPE::advanceDepthGlides() noexcept
{
    if (depth2Smoother.isSmoothing())
        lfoDepth2 = depth2Smoother.getNextValue();

    if (gainDepthSmoother.isSmoothing())
        lfoGainDepth = gainDepthSmoother.getNextValue();
}

void SynthVoiceMPE::settleGlides() noexcept
{
    gainSmoother.setCurrentAndTargetValue (gain);
    filterGainCompSmoother.setCurrentAndTargetValue (filterGainComp);
    depth2Smoother.setCurrentAndTargetValue (depth2Smoother.getTargetValue());
    gainDepthSmoother.setCurrentAndTargetValue (gainDepthSmoother.getTargetValue());
    lfoDepth2 = depth2Smoother.getTargetValue();
    lfoGainDepth = gainDepthSmoother.getTargetValue();
    settleFilterGlides();

    // Only a glide under way changes anything: settled values stand as the last sample left
    // them (the LFO's pitch depth may have moved the sweep end there).
    if (pitchGlides())
    {
        pitchGlide.settle();
        startGlide.settle();
        endGlide.settle();
        pitch = pitchGlide.current;
        start = startGlide.current;
        end = endGlide.current;
        applyPitchValues();
        oscillator.updateOscillatorMode();
    }
}

void SynthVoiceMPE::advancePitchGlides() noexcept
{
    pitch = pitchGlide.next();
    start = startGlide.next();
    end = endGlide.next();
    applyPitchValues();
}

void SynthVoiceMPE::applyPitchValues() noexcept
{
    oscillator.pitch = std::clamp (pitch, 0.0f, 1.0f);
    oscillator.sweepStartSemitones = sweepSpanSemitones * start - sweepLowestSemitone;
    setSweepEnd (end);
}

void SynthVoiceMPE::setSweepEnd (float endValue) noexcept
{
    oscillator.sweepEndSemitones = sweepSpanSemitones * std::clamp (endValue, 0.0f, 1.0f) - sweepLowestSemitone;

    if (oscillator.sweepEndSemitones != sweepEndSet)
    {
        sweepEndSet = oscillator.sweepEndSemitones;
        oscillator.sweepEndRatio = std::pow (2.0f, sweepEndSet / 12.0f);
    }
}

bool SynthVoiceMPE::silenceIfNotFinite() noexcept
{
    // Every sample of the voice passes the DC blocker: a sample that was not finite leaves its
    // state so for good.
    if (std::isfinite (dcBlocker.state) && std::isfinite (dcBlocker.previousInput))
        return false;

    clearCurrentNote();
    envelope.state = VoiceEnvelope::idleState;
    envelope.level = 0.0f;
    envelope.keyDown = false;
    oscillator.resetOscillator();
    oscillator.widthSmoother.state = 0.0;
    widthInput = std::numeric_limits<float>::quiet_NaN();
    widthSettled = false;
    bandFilter1.reset();
    bandFilter2.reset();
    dcBlocker.state = dcBlocker.previousInput = 0.0f;
    saturatorHistory[0] = saturatorHistory[1] = 0.0f;
    satPositive = satActive = false;
    return true;
}

SynthVoiceMPE::LfoPitchTargets SynthVoiceMPE::getLfoPitchTargets() const noexcept
{
    return { lfoPitchDepth != 0.0f, lfoOn && sendDepth2,
             oscillator.sweepEndSemitones, oscillator.sweepEndRatio, oscillator.pitch };
}

void SynthVoiceMPE::keepLfoPitchTargets (const LfoPitchTargets& last) noexcept
{
    // Only where the LFO goes on moving them; otherwise the values just pushed stand.
    if (last.sweepEndMoved && lfoPitchDepth != 0.0f)
    {
        oscillator.sweepEndSemitones = sweepEndSet = last.sweepEndSemitones;
        oscillator.sweepEndRatio = last.sweepEndRatio;
    }

    if (last.gatePitchMoved && lfoOn && sendDepth2)
    {
        oscillator.pitch = last.gatePitch;
        oscillator.updateOscillatorMode();
    }
}

void SynthVoiceMPE::applyPendingParameters() noexcept
{
    if (hasPendingParameters)
    {
        hasPendingParameters = false;
        applyNow (pendingParameters);
    }
}

void SynthVoiceMPE::applyMove (const VoiceParameters& p, VoiceSetter setter, int blockLength) noexcept
{
    if (! isActive())
    {
        pendingParameters = p;
        hasPendingParameters = true;
        return;
    }

    // Only the moved value's setter runs: the others would re-aim the envelope, say, at a
    // sample where nothing of theirs changed.
    const auto last = getLfoPitchTargets();
    pitchGlideSamples = blockLength;
    applySetter (setter, p);
    pitchGlideSamples = 0;
    keepLfoPitchTargets (last);
}

void SynthVoiceMPE::applyNow (const VoiceParameters& p) noexcept
{
    for (int setter = 0; setter < numVoiceSetters; ++setter)
        applySetter ((VoiceSetter) setter, p);
}

void SynthVoiceMPE::applySetter (VoiceSetter setter, const VoiceParameters& p) noexcept
{
    switch (setter)
    {
        case VoiceSetter::ampEnvelope:    setAmpEnvelope (p.attack, p.decay, p.sustain, p.release, p.velo); break;
        case VoiceSetter::bandFilter:     setBandFilter (p.gain, p.bandFilter, p.reso, p.sat); break;
        case VoiceSetter::oscillator:     setOscillatorParameters (p.pitchTrack, p.width, p.pitch, p.start, p.end, p.time); break;
        case VoiceSetter::lfo:            setLfoParameters (p.lfoWave, p.lfoRate, p.lfoPitchDepth, p.lfoDepth2, p.lfoMixDepth, p.lfoGainDepth, p.lfoShiftDepth); break;
        case VoiceSetter::fastEnv:        setFastEnv (p.fastEnv, p.send2Width, p.envHar); break;
        case VoiceSetter::oversampling:   setOversampling (p.oversampled); break;
        case VoiceSetter::beating:        setBeating (p.beating); break;
        case VoiceSetter::keyGainCurve:   setKeyGainCurve (p.keyNum, p.gainAtKey); break;
        case VoiceSetter::veloHar:        setVeloHar (p.veloHar); break;
        case VoiceSetter::modMix:         setModMix (p.modMix); break;
        case VoiceSetter::shift:          setShift (p.shift); break;
        case VoiceSetter::envFilter:      setEnvFilter (p.envFilter); break;
        case VoiceSetter::noise:          setNoise (p.noise, p.noiseVol); break;
        case VoiceSetter::glideTime:      setGlideTime (p.glide); break;
        case VoiceSetter::pitchBendRange: setPitchBendRange (p.pitchBend); break;
        case VoiceSetter::none:           break;
    }
}

void SynthVoiceMPE::setAmpEnvelope (float attack, float decay, float sustain, float release, float newVelo) noexcept
{
    // One recalculation with the final values leaves the same state as one per field.
    envelope.rate = (float) getSampleRate();
    envelope.attack = attack + attackDecayOffset;
    envelope.decay = decay + attackDecayOffset;
    envelope.sustain = sustain < lowestSustain ? 0.0f : sustain;
    releaseTime = release;
    velo = newVelo;
    envelope.release = stolen ? stolenReleaseSeconds : release;
    envelope.recalculateEnvelope();
}

void SynthVoiceMPE::setBandFilter (float newGain, float bandFilter, float reso, float sat) noexcept
{
    gain = newGain;
    gainSmoother.setTargetValue (gain);
    filterMode = (int32_t) (4.0f * bandFilter);
    filterGainComp = filterMode != 0 ? 2.0f : 1.0f;
    filterGainCompSmoother.setTargetValue (filterGainComp);

    const float q = (6.0f * reso * reso + 3.0f * reso + 1.0f) * inverseSqrt2;
    resonanceGlide.setTargetValue (q);

    if (! resonanceGlide.isSmoothing())
        applyResonance (q);

    satOn = sat > 0.0f;
}

void SynthVoiceMPE::applyResonance (float q) noexcept
{
    if (q != filterResonance)
    {
        filterResonance = q;
        bandFilter1.setResonance (q);
        bandFilter2.setResonance (q);
    }
}

void SynthVoiceMPE::setOscillatorParameters (float pitchTrack, float newWidth, float newPitch, float newStart, float newEnd, float time) noexcept
{
    // A sounding voice glides to new pitch-like values across the push's block, from where
    // it stands; otherwise they are taken as they are.
    pitchGlide.moveTo (newPitch, pitchGlideSamples);
    startGlide.moveTo (newStart, pitchGlideSamples);
    endGlide.moveTo (newEnd, pitchGlideSamples);
    pitch = pitchGlide.current;
    start = startGlide.current;
    end = endGlide.current;

    oscillator.pitchMode = (int32_t) (pitchTrack + 0.5f);
    oscillator.widthSquared = std::clamp (newWidth * newWidth, 0.0f, 1.0f);
    applyPitchValues();
    oscillator.updateOscillatorMode();

    oscillator.sweepIncrement = 1.0f / SweepLength::samples (time, sampleRate);

    width = newWidth;
}

void SynthVoiceMPE::setLfoParameters (float wave, float rate, float pitchDepth, float depth2, float mixDepth, float gainDepth, float shiftDepth) noexcept
{
    lfoOn = true;

    // The tables are the same every time they are filled: fill them when they change.
    switch ((int) (4.0f * wave))
    {
        case 1:
            lfo.setShapeOnly (LFO::sinus);

            if (lfoTable != LfoTable::voiceSine)
            {
                auto* table = lfo.getTable();

                for (int i = 0; i < LFO::tableSize; ++i)
                    table[i] = std::sin ((float) i / 256.0f * (float) twoPi);

                lfoTable = LfoTable::voiceSine;
            }
            break;

        case 2:
            useLfoTable (LFO::triangle, LfoTable::triangle);
            break;

        case 3:
            useLfoTable (LFO::square, LfoTable::square);
            break;

        case 4:
            lfo.setShapeOnly (LFO::random);
            break;

        default:
            lfoOn = false;
            break;
    }

    if (rate != lfoRateSet)
    {
        lfoRateSet = rate;
        lfo.setLfoFrequency (LFO::rateToHz (rate));
    }

    if (lfoOn)
    {
        lfoPitchDepth = lfoPitchDepthScale * pitchDepth * pitchDepth * pitchDepth;
        depth2Smoother.setTargetValue (depth2 * depth2);
        lfoMixDepth = mixDepth * mixDepth;
        gainDepthSmoother.setTargetValue (gainDepth * gainDepth);
        lfoShiftDepth = shiftDepth;
    }
    else
    {
        lfoPitchDepth = lfoMixDepth = lfoShiftDepth = 0.0f;
        depth2Smoother.setTargetValue (0.0f);
        gainDepthSmoother.setTargetValue (0.0f);
    }

    // Held values are taken as they are; moving ones glide sample by sample from here.
    lfoDepth2 = depth2Smoother.getCurrentValue();
    lfoGainDepth = gainDepthSmoother.getCurrentValue();
}

void SynthVoiceMPE::useLfoTable (int shape, LfoTable table) noexcept
{
    if (lfoTable != table)
        lfo.setLfoShape (shape);
    else
        lfo.setShapeOnly (shape);

    lfoTable = table;
}

void SynthVoiceMPE::setFastEnv (float newFastEnv, float send2Width, float newEnvHar) noexcept
{
    fastEnv = newFastEnv > 0.0f;
    envelope.curve = std::max (fastEnv ? fastEnvelopeCurve : slowEnvelopeCurve, leastEnvelopeCurve);
    envelope.recalculateEnvelope();
    sendDepth2 = send2Width > 0.0f;
    envHar = newEnvHar;
}

void SynthVoiceMPE::setOversampling (float oversampled) noexcept
{
    oscillator.oversampled = oversampled > 0.0f;
    oscillator.setOscillatorSampleRate (oscillator.baseRate);
}

void SynthVoiceMPE::setBeating (float beating) noexcept
{
    oscillator.beating = beating;
}

void SynthVoiceMPE::setKeyGainCurve (float keyNum, float gainAtKey) noexcept
{
    if (keyNum == keyNumSet && gainAtKey == gainAtKeySet)
        return;

    keyNumSet = keyNum;
    gainAtKeySet = gainAtKey;
    const int lastTracked = (int) keyNum;

    for (int j = 0; j < (int) keyGain.size(); ++j)
    {
        const float k = j < lastTracked ? std::max (1.0f - (float) j / keyNum, gainAtKey) : gainAtKey;
        keyGain[(size_t) j] = (1.0f - (float) j / 127.0f) * k;
    }
}

void SynthVoiceMPE::setVeloHar (float value) noexcept
{
    veloHar = value > 0.0f;
}

void SynthVoiceMPE::setModMix (float modMix) noexcept
{
    modMixSquared = modMix * modMix;
    oscillator.modMix = modMix;
}

void SynthVoiceMPE::setShift (float shiftSemitones) noexcept
{
    if (shiftSemitones == shiftSet)
        return;

    shiftSet = shiftSemitones;

    // The glide's length goes with the move, so the smoother is given it afresh, from where
    // it stands (its reset would jump to the last target).
    const float now = shiftSmoother.getCurrentValue();
    shiftSmoother.reset (shiftGlideSteps (shiftSemitones));
    shiftSmoother.setCurrentAndTargetValue (now);
    shiftSmoother.setTargetValue (std::pow (2.0f, shiftSemitones / 12.0f));
}

int SynthVoiceMPE::shiftGlideSteps (float shiftSemitones) const noexcept
{
    const double rate = getSampleRate();
    const auto shortest = (int) std::floor (shiftRampSeconds * rate);

    // A band-pass whose centre rises fast carries the ringing it holds up with it, where its
    // steps grow with the frequency: at high "Reso" a jump up zaps. So a sounding voice's
    // filters rise no faster than a semitone in shiftRiseSecondsPerSemitone; small moves (a
    // ramp, the wheel) and falls, whose ringing goes down, keep the short glide.
    if (pitchGlideSamples <= 0)
        return shortest;

    const double rise = (double) shiftSemitones - 12.0 * std::log2 ((double) shiftSmoother.getCurrentValue());
    return std::max (shortest, (int) std::floor (rise * shiftRiseSecondsPerSemitone * rate));
}

void SynthVoiceMPE::setEnvFilter (float value) noexcept
{
    envFilterGlide.setTargetValue (value);

    if (! envFilterGlide.isSmoothing())
        envFilter = value;
}

void SynthVoiceMPE::setNoise (float noise, float noiseVol) noexcept
{
    oscillator.noiseLevel = noiseVol;
    oscillator.noiseOn = noise > 0.0f;
}

void SynthVoiceMPE::setGlideTime (float ms) noexcept
{
    glideMs = ms;

    if (! glideSmoother.isSmoothing())
        glideSmoother.reset ((int) std::floor (getSampleRate() * (double) ms * (double) secondsPerMillisecond));

    glideSamples = std::floor (ms * secondsPerMillisecond * sampleRate);
}

void SynthVoiceMPE::setPitchBendRange (float semitones) noexcept
{
    pitchBendRange = semitones;
}

void SynthVoiceMPE::pitchBendRatio (int wheelValue) noexcept
{
    // A silent voice has not applied this block's values yet; its range is among them.
    const float range = hasPendingParameters ? pendingParameters.pitchBend : pitchBendRange;

    if (wheelValue == bendWheelSet && range == bendRangeSet)
        return;

    bendWheelSet = wheelValue;
    bendRangeSet = range;

    if (wheelValue == centredWheel)
    {
        oscillator.bendRatio = 1.0f;
        return;
    }

    const double exponent = ((double) wheelValue * wheelStep - wheelCentre) * (double) range;
    oscillator.bendRatio = std::pow (semitoneRatio, (float) exponent);
}

//==============================================================================
void SynthVoiceMPE::updateNotePitch() noexcept
{
    const auto note = getCurrentlyPlayingNote();

    if (note.midiChannel < 1 || note.midiChannel > 16 || note.initialNote >= 128)
        return;

    const int n = note.initialNote;
    const auto v = (float) note.noteOnVelocity.as14BitInt();

    noteFrequency = (float) (concertAHz * std::pow (2.0, (n - concertANote) / 12.0));
    lastNoteIndex = n;
    velocityGain = (v * v * velo * perSquaredVelocity + (1.0f - velo)) * keyGain[(size_t) n];
    widthVelocityFactor = veloHar ? v * perVelocity : 1.0f;

    if (glideOn)
        applyGlide (n);

    currentNote = (float) n;
}

void SynthVoiceMPE::applyGlide (int noteNumber) noexcept
{
    if (retriggering)
    {
        // Glide from where the pitch stands; the wider the interval, the more of the ramp is
        // skipped, and from six semitones on the pitch jumps.
        glideSmoother.setTargetValue (noteFrequency);
        const auto steps = (int) (2.0f * std::abs (currentNote - (float) noteNumber) * oneTwelfth * glideSamples);
        glideSmoother.skip (steps);
    }
    else if (! glideSmoother.isSmoothing())
    {
        glideSmoother.setCurrentAndTargetValue (noteFrequency);
    }
}

void SynthVoiceMPE::noteStarted()
{
    applyPendingParameters();
    settleGlides();
    retriggering = false;
    stolen = false;
    updateNotePitch();
    envelope.startEnvelope();
    oscillator.resetOscillator();

    // Seeded in the order the notes start, so that what the LFO and the noise draw does not
    // depend on the order in which the voices render their stretches, nor on the clock.
    if (noteSeeds != nullptr)
    {
        const auto seed = noteSeeds->next();
        lfo.seedRandom (seed);
        oscillator.seedNoise ((juce::int64) seed);
    }
}

void SynthVoiceMPE::retriggerNote()
{
    applyPendingParameters();
    retriggering = true;
    updateNotePitch();
    envelope.startEnvelope();
}

void SynthVoiceMPE::noteStopped (bool allowTailOff)
{
    envelope.release = stolen ? stolenReleaseSeconds : releaseTime;
    envelope.recalculateEnvelope();
    envelope.releaseEnvelope();

    if (! allowTailOff)
    {
        clearCurrentNote();
        stolen = true;
    }
}

//==============================================================================
void SynthVoiceMPE::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    const int numChannels = output.getNumChannels();
    auto* const* channels = output.getArrayOfWritePointers();
    bool steady = false;

    for (int i = startSample; i < startSample + numSamples; ++i)
    {
        if (envelope.isIdle())
        {
            clearCurrentNote();
            return;
        }

        const float out = renderNextSample (i, steady);

        for (int channel = 0; channel < numChannels; ++channel)
            channels[channel][i] += out;
    }
}

float SynthVoiceMPE::renderNextSample (int /*sampleInBlock*/, bool& steady) noexcept
{
    const float gainNow = nextGain();

    if (steady)
        return renderSteadySample (gainNow);

    const float frequency = glideOn ? glideSmoother.getNextValue() : noteFrequency;
    oscillator.updateOscillatorPitch (frequency);

    const float lfoValue = lfo.tickLfo();
    const float envelopeLevel = envelope.tickEnvelope();
    const float out = renderSample (lfoValue, envelopeLevel, gainNow);

    // After one full sample of this run the rest may take the short way.
    steady = skipUnchangedWork && isSteady();
    return out;
}

//==============================================================================
int SynthVoiceMPE::renderIntoRow (float* row, int startSample, int numSamples, bool stopWhenGroupable, bool steady) noexcept
{
    for (int n = 0; n < numSamples; ++n)
    {
        if (envelope.isIdle())
        {
            clearCurrentNote();
            return n;
        }

        row[n] = renderNextSample (startSample + n, steady);
        rowEndedSteady = steady;

        if (stopWhenGroupable && groupKind() >= 0)
            return n + 1;
    }

    return numSamples;
}

int SynthVoiceMPE::groupKindBeforeRun() const noexcept
{
    // A voice that glides or follows the LFO or the envelope is never steady within a run: it
    // may join a moving group before its first sample.
    const int movingKind = movesEverySample() ? movingGroupKind() : -1;
    return movingKind >= 0 ? steadyGroupKinds + movingKind : -1;
}

int SynthVoiceMPE::groupKind() const noexcept
{
    if (const int steadyKind = rowEndedSteady ? steadyGroupKind() : -1; steadyKind >= 0)
        return steadyKind;

    const int movingKind = movingGroupKind();
    return movingKind >= 0 ? steadyGroupKinds + movingKind : -1;
}

int SynthVoiceMPE::steadyGroupKind() const noexcept
{
    if (! skipUnchangedWork || oscillator.noiseOn || lfo.getShape() == LFO::random || satOn || satActive
        || oscillator.subA.lastSync != 0.0 || oscillator.subB.lastSync != 0.0 || oscillator.getLowRateSteps() != 1
        || ! oscillator.gateIsPlain())
        return -1;

    return (oscillator.oversampled ? 2 : 0) + (oscillator.pitchMode == 1 ? 1 : 0);
}

bool SynthVoiceMPE::takeSteadyRun (int /*startSample*/, int count, float* envelopeLevels, float* amplitudes, int stride) noexcept
{
    // A sustain without a gain ramp: every sample has the same level and amplitude.
    if (envelope.state == VoiceEnvelope::sustainState && envelope.level == envelope.sustainLevel && ! gainSmoother.isSmoothing())
    {
        const float level = envelope.sustainLevel;
        const float amplitude = 1.0f * velocityGain * gain;

        for (int n = 0; n < count; ++n)
        {
            envelopeLevels[n * stride] = level;
            amplitudes[n * stride] = amplitude;
        }

        envelope.level = level;
        lfo.skipTicks (count);
        return true;
    }

    // The envelope and the gain do not depend on the oscillator: they are run first, on a
    // copy, so that a note ending inside the run leaves the voice untouched.
    VoiceEnvelope ahead = envelope;
    auto gainAhead = gainSmoother;

    for (int n = 0; n < count; ++n)
    {
        if (ahead.isIdle())
            return false;

        envelopeLevels[n * stride] = ahead.tickEnvelope();
        amplitudes[n * stride] = 1.0f * velocityGain * gainAhead.getNextValue();
    }

    envelope = ahead;
    gainSmoother = gainAhead;
    lfo.skipTicks (count);
    return true;
}

void SynthVoiceMPE::copyIntoLane (VoiceLaneGroup& g, int lane) noexcept
{
    oscillator.copyIntoLane (g, lane);

    g.filterGainComp[lane] = filterGainComp;
    g.dcState[lane] = dcBlocker.state;
    g.dcPrevious[lane] = dcBlocker.previousInput;
    g.dcCoefficient[lane] = dcBlocker.coefficient;
}

void SynthVoiceMPE::takeFromLane (const VoiceLaneGroup& g, int lane, int count) noexcept
{
    oscillator.takeFromLane (g, lane);

    dcBlocker.state = g.dcState[lane];
    dcBlocker.previousInput = g.dcPrevious[lane];

    // With the saturator off and inactive, the zero-crossing watch only remembers the sign.
    if (count > 0)
        satPositive = g.rows[lane][count - 1] > 0.0f;
}

int SynthVoiceMPE::movingGroupKind() const noexcept
{
    // The oscillator's steps take nothing from the rest of the voice but the settings the
    // sample before them sets, so any voice may have its oscillator stepped in a lane but for
    // noise, the random LFO shape and a pending sync restart. The lanes take one or four wave
    // steps a sample, not the more of a rate below 16 kHz.
    if (oscillator.noiseOn || lfo.getShape() == LFO::random || oscillator.subA.lastSync != 0.0 || oscillator.subB.lastSync != 0.0
        || oscillator.getLowRateSteps() != 1)
        return -1;

    return (oscillator.oversampled ? 2 : 0) + (oscillator.pitchMode == 1 ? 1 : 0);
}

void SynthVoiceMPE::beginMovingRun (VoiceLaneGroup& g, int lane) noexcept
{
    oscillator.bindLane (g, lane);
    movingGroup = &g;
    movingLane = lane;
}

bool SynthVoiceMPE::startLaneSample (int /*sampleInBlock*/) noexcept
{
    if (envelope.isIdle())
    {
        clearCurrentNote();
        endMovingRun();
        return false;
    }

    // renderNextSample's full path up to the oscillator.
    laneSample.gainNow = nextGain();
    oscillator.updateOscillatorPitch (glideOn ? glideSmoother.getNextValue() : noteFrequency);
    laneSample.lfoValue = lfo.tickLfo();
    laneSample.envelopeLevel = envelope.tickEnvelope();
    laneSample.lfoGain = prepareOscillatorSample (laneSample.lfoValue, laneSample.envelopeLevel);
    oscillator.copyParametersIntoLane();

    // The band filters' cutoffs do not depend on the oscillator: they are found now, and the
    // group works out the tangents of the new ones for all its voices at once.
    laneSample.blend = nextFilterBlend();
    laneSample.newCutoffs = 0;

    if (laneSample.blend > 0.0f)
    {
        updateFilterFrequencies (laneSample.envelopeLevel, laneSample.lfoValue);
        requestTangent (0, bandFilter1, filterCutoff1, filterFreq1);
        requestTangent (1, bandFilter2, filterCutoff2, filterFreq2);
    }

    return true;
}

void SynthVoiceMPE::requestTangent (int index, const BandPassFilter& filter, float& lastCutoff, float frequency) noexcept
{
    // As setFilterCutoff: an unchanged cutoff keeps its coefficients.
    const float cutoff = std::max (frequency, lowestFilterHz);

    if (cutoff != lastCutoff)
    {
        lastCutoff = cutoff;
        const int slot = VoiceLaneGroup::tangentSlot (movingLane, index);
        movingGroup->tangentArgument[slot] = filter.tangentArgument (cutoff);
        movingGroup->tangentsWanted |= 1 << slot;
        laneSample.newCutoffs |= 1 << index;
    }
}

float SynthVoiceMPE::finishLaneSample (float oscillatorOut) noexcept
{
    float x = (laneSample.lfoGain * velocityGain * laneSample.gainNow) * (oscillatorOut * laneSample.envelopeLevel);

    if (laneSample.blend > 0.0f)
    {
        if ((laneSample.newCutoffs & 1) != 0)
            bandFilter1.setCutoffWithTangent (filterCutoff1, movingGroup->tangent[VoiceLaneGroup::tangentSlot (movingLane, 0)]);

        if ((laneSample.newCutoffs & 2) != 0)
            bandFilter2.setCutoffWithTangent (filterCutoff2, movingGroup->tangent[VoiceLaneGroup::tangentSlot (movingLane, 1)]);

        const float y = filterDrive * x;
        x = blendFiltered (x, laneSample.blend, bandFilter1.processSample (y) + bandFilter2.processSample (y));
    }

    return applyDcBlockerAndSaturator (x * nextFilterGainComp());
}

void SynthVoiceMPE::endMovingRun() noexcept
{
    oscillator.unbindLane();
    movingGroup = nullptr;
}

float SynthVoiceMPE::redoLaneSample (void* voicePointer, OscillatorLaneState& s) noexcept
{
    return static_cast<SynthVoiceMPE*> (voicePointer)->oscillator.redoLaneSample (s);
}

bool SynthVoiceMPE::isSteady() const noexcept
{
    // Within one run of a block nothing moves the pitch, the width, Mod Mix or the filters
    // when none of them glides, sweeps or follows the LFO or the envelope, and the last sample
    // found the pitch where it was: every sample would compute the values of the one before.
    // The LFO and the envelope still advance.
    return ! movesEverySample() && oscillator.sweepPosition > 1.0f && ! oscillator.pitchMovedLastSample()
           && ! filterBlend.isSmoothing() && filterBlend.getTargetValue() == 0.0f && ! filterGainCompSmoother.isSmoothing()
           && widthSettled;
}

bool SynthVoiceMPE::movesEverySample() const noexcept
{
    return glideOn || envHar != 0.0f || filterMode != 0 || lfoPitchDepth != 0.0f || lfoDepth2 != 0.0f
           || lfoMixDepth != 0.0f || lfoGainDepth != 0.0f || depthsGlide() || pitchGlides();
}

float SynthVoiceMPE::renderSteadySample (float gainNow) noexcept
{
    lfo.tickLfo();
    const float e = envelope.tickEnvelope();
    const float s = oscillator.nextOscillatorSample();
    const float x = (1.0f * velocityGain * gainNow) * (s * e);
    return applyDcBlockerAndSaturator (x * filterGainComp);
}

void SynthVoiceMPE::updateSweepEnd (float lfoValue) noexcept
{
    // The LFO's pitch depth moves the end of the sweep, and after the sweep the pitch itself.
    oscillator.sweepStartSemitones = sweepSpanSemitones * start - sweepLowestSemitone;
    setSweepEnd ((lfoValue * lfoPitchDepth + 1.0f) * end);
}

float SynthVoiceMPE::renderSample (float lfoValue, float e, float gainNow) noexcept
{
    const float g = prepareOscillatorSample (lfoValue, e);
    const float s = oscillator.nextOscillatorSample();
    return finishSample (s, g, lfoValue, e, gainNow);
}

float SynthVoiceMPE::prepareOscillatorSample (float lfoValue, float e) noexcept
{
    const auto modulation = [lfoValue] (float depth) { return lfoValue * depth + 1.0f; };
    advanceDepthGlides();

    if (pitchGlides())
        advancePitchGlides();

    // Without pitch depth the sweep targets are the block's own, which the push has set.
    if (lfoPitchDepth != 0.0f)
        updateSweepEnd (lfoValue);

    float d = 1.0f;

    if (lfoOn && sendDepth2)
    {
        const float swing = lfoValue > 0.0f ? 1.0f - pitch : pitch;
        oscillator.pitch = std::clamp (pitch + swing * lfoValue * lfoDepth2, 0.0f, 1.0f);
        oscillator.updateOscillatorMode();
    }
    else if (lfoOn)
    {
        d = modulation (lfoDepth2);
    }

    widthLfoFactor = d;

    float w = width;

    if (envHar != 0.0f || (lfoOn && ! sendDepth2))
        w = width * (envHar * e + 1.0f) * d;

    const float scaled = w * widthVelocityFactor;
    w = std::clamp (scaled * scaled, 0.0f, 1.0f);

    // Once the smoother has settled on an unchanged input it stays where it is.
    auto& widthSmoother = oscillator.widthSmoother;

    if (! (w == widthInput && widthSettled && widthSmoother.feedback == widthFeedback))
    {
        const double previous = widthSmoother.state;
        widthSmoother.state = flushDenormal (previous * widthSmoother.feedback + (double) w * widthSmoother.gain);
        widthSettled = widthSmoother.state == previous;
        widthInput = w;
        widthFeedback = widthSmoother.feedback;
    }

    oscillator.widthSquared = (float) widthSmoother.state;
    oscillator.updateOscillatorMode();

    // The LFO acts on Mod Mix with the opposite sign.
    oscillator.modMix = std::clamp (modulation (-lfoMixDepth) * modMixSquared, 0.0f, 1.0f);

    return modulation (lfoGainDepth);
}

float SynthVoiceMPE::finishSample (float s, float g, float lfoValue, float e, float gainNow) noexcept
{
    float x = (g * velocityGain * gainNow) * (s * e);
    const float blend = nextFilterBlend();

    if (blend > 0.0f)
        x = blendFiltered (x, blend, applyBandFilters (filterDrive * x, e, lfoValue));

    return applyDcBlockerAndSaturator (x * nextFilterGainComp());
}

float SynthVoiceMPE::nextFilterBlend() noexcept
{
    const float target = filterMode > 0 ? 1.0f : 0.0f;

    // Filters faded in anew start empty: what they held when they were faded out would ring.
    if (target > 0.0f && filterBlend.getCurrentValue() == 0.0f && ! filterBlend.isSmoothing())
    {
        bandFilter1.reset();
        bandFilter2.reset();
        settleFilterGlides();
    }

    filterBlend.setTargetValue (target);
    return filterBlend.getNextValue();
}

float SynthVoiceMPE::nextFilterGainComp() noexcept
{
    return filterGainCompSmoother.getNextValue();
}

float SynthVoiceMPE::blendFiltered (float x, float blend, float filtered) noexcept
{
    return filtered * 0.5f * blend + (1.0f - blend) * x;
}

void SynthVoiceMPE::setFilterCutoff (BandPassFilter& filter, float& lastCutoff, float frequency) noexcept
{
    // A new cutoff costs a tangent; an unchanged one gives the same coefficients.
    const float cutoff = std::max (frequency, lowestFilterHz);

    if (cutoff != lastCutoff)
    {
        lastCutoff = cutoff;
        filter.setCutoffFrequency (cutoff);
    }
}

float SynthVoiceMPE::applyBandFilters (float y, float e, float lfoValue) noexcept
{
    updateFilterFrequencies (e, lfoValue);
    setFilterCutoff (bandFilter1, filterCutoff1, filterFreq1);
    setFilterCutoff (bandFilter2, filterCutoff2, filterFreq2);
    return bandFilter1.processSample (y) + bandFilter2.processSample (y);
}

void SynthVoiceMPE::advanceFilterGlides() noexcept
{
    // Before either filter takes its cutoff, on both paths, so that they compute the same.
    if (resonanceGlide.isSmoothing())
        applyResonance (resonanceGlide.getNextValue());

    if (envFilterGlide.isSmoothing())
        envFilter = envFilterGlide.getNextValue();
}

void SynthVoiceMPE::settleFilterGlides() noexcept
{
    // At a new note, and where the filters come back: the glides move only while the filters
    // sound, so filters out of use hold them where they were.
    if (resonanceGlide.isSmoothing())
    {
        resonanceGlide.setCurrentAndTargetValue (resonanceGlide.getTargetValue());
        applyResonance (resonanceGlide.getTargetValue());
    }

    if (envFilterGlide.isSmoothing())
    {
        envFilterGlide.setCurrentAndTargetValue (envFilterGlide.getTargetValue());
        envFilter = envFilterGlide.getTargetValue();
    }
}

void SynthVoiceMPE::updateFilterFrequencies (float e, float lfoValue) noexcept
{
    advanceFilterGlides();
    const float f = oscillator.currentFrequency;
    const float ne = envFilter * e;
    float lo, hi;

    switch (filterMode)
    {
        case 1:
            lo = fiveSemitonesDown * (ne + 1.0f) * f;
            hi = 2.0f * (ne + 1.0f) * f;
            break;

        case 2:
            lo = (sevenSemitonesUp * ne + fiveSemitonesDown) * f;
            hi = (seventeenSemitonesUp * ne + fiveSemitonesUp) * f;
            break;

        case 3:
            lo = sevenSemitonesDown * (4.0f * ne * e + 1.0f) * f;
            hi = sevenSemitonesUp * (4.0f * ne * e + 1.0f) * f;
            break;

        default:
            lo = 0.5f * (2.0f * ne + 1.0f) * f;
            hi = 2.0f * (2.0f * ne + 1.0f) * f;
            break;
    }

    const float r = (lfoValue * lfoShiftDepth + 1.0f) * shiftSmoother.getNextValue();
    const float limit = highestFilterHz;
    filterFreq1 = std::min (limit, r * lo);
    filterFreq2 = std::min (limit, r * hi);
}

float SynthVoiceMPE::applyDcBlockerAndSaturator (float x) noexcept
{
    float y = dcBlocker.coefficient * dcBlocker.state + (x - dcBlocker.previousInput);
    dcBlocker.previousInput = x;
    y = flushDenormal (y);
    dcBlocker.state = y;

    // "Sat" switches on or off only where the signal falls through zero. These stay branches:
    // forms with masks, and with the curve computed at every sample, measured slower here.
    if (y > 0.0f)
    {
        satPositive = true;
    }
    else
    {
        if (satPositive)
            satActive = satOn;

        satPositive = false;
    }

    if (! satActive)
        return y;

    const float p = saturatorDrive * y;
    float shaped;

    if (p < -1.0f)
        shaped = -saturatorLimit;
    else if (p > 1.0f)
        shaped = saturatorLimit;
    else
    {
        const float q = saturatorDriveSquared * y * y * p;
        shaped = p - p * q * (saturatorSeventhScale * q);
    }

    const float out = shaped - 0.5f * saturatorHistory[1];
    saturatorHistory[1] = saturatorHistory[0];
    saturatorHistory[0] = shaped;
    return out;
}
