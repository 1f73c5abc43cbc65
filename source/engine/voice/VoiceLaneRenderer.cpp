/*
 * Mixes a sub-block of voices by rendering each voice into its own row and then adding the rows
 * into the buffer. Voices that reach the same group kind at the same sample run together in two-
 * or four-lane groups. prepare must run first: it sizes the rows, the per-voice candidates and
 * rendered lengths, the groups and their interleaved envelope and amplitude inputs, and none of
 * these grow later. renderAll renders each voice alone up to the point where it may join.
 * formGroupsAndRun then repeatedly picks one bucket of candidates with the same kind and start
 * sample, and runBucket or runMovingBucket packs them into groups for the SSE2 or AVX2 kernels and
 * hands each lane's state back to its voice.
 */
#include "engine/voice/VoiceLaneRenderer.h"

#include "engine/voice/SynthVoiceMPE.h"

#include <algorithm>

// Allocates every buffer for the largest case, so rendering never allocates; a negative voice
// count gives empty buffers, and a block size below 1 counts as 1.
void VoiceLaneRenderer::prepare (int maxVoices, int maxBlockSize)
{
    capacity = std::max (0, maxVoices);
    rowLength = std::max (1, maxBlockSize);
    hasAvx2 = processorHasAvx2();
    rows.assign ((size_t) capacity * (size_t) rowLength, 0.0f);
    rendered.assign ((size_t) capacity, 0);

    // The groups of one kind at a time: at most one per two voices.
    const auto maxGroups = (size_t) (capacity + 1) / 2;
    // Groups fill to their width before a new one opens, and the narrowest width is 2, so 7 voices
    // need at most (7 + 1) / 2 = 4 groups.
    groups.assign (maxGroups, VoiceLaneGroup {});
    // Each group owns a slice of 2 * maxLanes * rowLength floats: its envelope inputs first, then
    // its amplitude inputs, each interleaved by lane.
    laneInputs.assign (maxGroups * 2 * VoiceLaneGroup::maxLanes * (size_t) rowLength, 0.0f);
    candidates.assign ((size_t) capacity, Candidate {});
    // Moving groups record which voice sits in each lane, at group * maxLanes + lane, so that a
    // lane that stops can shorten that voice's rendered length.
    movingVoices.assign (maxGroups * VoiceLaneGroup::maxLanes, 0);
}

bool VoiceLaneRenderer::processorHasAvx2() noexcept
{
    return voiceLanesAvx2Available();
}

// Gives 0 when the kernels are not built or the mode is off, and 2 for the SSE2 mode. Otherwise it
// gives 4 only if the processor has AVX2, so the AVX2 mode falls back to two lanes on a processor
// without it.
int VoiceLaneRenderer::getLaneWidth() const noexcept
{
    if (! steadyLanesBuilt)
        return 0;

    switch (mode.load (std::memory_order_relaxed))
    {
        case VoiceLaneMode::off:    return 0;
        case VoiceLaneMode::sse2:   return 2;
        case VoiceLaneMode::avx2:
        case VoiceLaneMode::automatic:
        default:                     return hasAvx2 ? 4 : 2;
    }
}

// Returns false without touching the buffer or any voice when lanes are off, when there are more
// voices than prepare allowed for, or when the sub-block is longer than a row.
bool VoiceLaneRenderer::renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int numSamples,
                                       juce::MPESynthesiserVoice* const* voices, int numVoices) noexcept
{
    const int width = getLaneWidth();

    // The whole sub-block at once, or none of it (the voices then render it one after another
    // on their own paths).
    if (width == 0 || numVoices > capacity || numSamples > rowLength)
        return false;

    renderAll (buffer, startSample, numSamples, voices, numVoices, width);
    return true;
}

void VoiceLaneRenderer::renderAll (juce::AudioBuffer<float>& buffer, int startSample, int numSamples,
                                    juce::MPESynthesiserVoice* const* voices, int numVoices, int width) noexcept
{
    numCandidates = 0;

    // Each voice on its own path up to the sample after which it may join a group (a voice
    // that cannot turn steady may join a moving group at once). No voice's samples depend on
    // another's (each random LFO draws from its own generator), so the groups may run afterwards.
    for (int v = 0; v < numVoices; ++v)
    {
        // Cleared first, so that an inactive voice adds nothing and no length from the previous
        // sub-block is reused.
        rendered[(size_t) v] = 0;
        auto& voice = *static_cast<SynthVoiceMPE*> (voices[v]);

        if (! voice.isActive())
            continue;

        // A voice that can join from its first sample renders nothing here; the bucket that takes
        // it sets its rendered length later.
        if (const int kind = voice.groupKindBeforeRun(); kind >= 0)
        {
            candidates[(size_t) numCandidates++] = { v, 0, kind };
            continue;
        }

        // Renders on the voice's own path into the start of its row and returns how many samples
        // it wrote. A voice that finishes the sub-block, or is no longer active, does not become a
        // candidate.
        const int done = voice.renderIntoRow (rowOf (v), startSample, numSamples, true);
        rendered[(size_t) v] = done;

        if (done < numSamples && voice.isActive())
            candidates[(size_t) numCandidates++] = { v, done, voice.groupKind() };
    }

    formGroupsAndRun (startSample, numSamples, voices, width);

    // The rows in voice order, as the voices would have added their samples.
    for (int v = 0; v < numVoices; ++v)
    {
        const int length = rendered[(size_t) v];

        if (length == 0)
            continue;

        const float* row = rowOf (v);

        // The same row is added to every channel, starting at startSample.
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto* out = buffer.getWritePointer (channel, startSample);

            for (int i = 0; i < length; ++i)
                out[i] += row[i];
        }
    }
}

// Each pass takes the first unplaced candidate and packs its key as kind + groupKinds * from, so
// kind 1 from sample 3 gives 1 + 3 * groupKinds, which the runners decode with % and /. The whole
// bucket then goes to the steady or the moving runner, by kind. Each runner marks every member of
// its bucket placed, the first candidate included, so each pass places at least one candidate and
// the loop ends.
void VoiceLaneRenderer::formGroupsAndRun (int startSample, int numSamples, juce::MPESynthesiserVoice* const* voices, int width) noexcept
{
    // Voices of one kind that turned steady at the same sample run together; usually all of
    // them did so after the sub-block's first sample. A key of -1 marks a candidate as placed.
    while (true)
    {
        int key = -1;

        for (int n = 0; n < numCandidates && key < 0; ++n)
            if (candidates[(size_t) n].kind >= 0)
                key = candidates[(size_t) n].kind + SynthVoiceMPE::groupKinds * candidates[(size_t) n].from;

        if (key < 0)
            return;

        if (key % SynthVoiceMPE::groupKinds < SynthVoiceMPE::steadyGroupKinds)
            runBucket (voices, key, startSample, numSamples, width);
        else
            runMovingBucket (voices, key, startSample, numSamples, width);
    }
}

// Renders the rest of the sub-block, from the candidate's join sample, into the matching place in
// its row; the rendered length is that start plus what the voice wrote.
void VoiceLaneRenderer::renderAlone (SynthVoiceMPE& voice, const Candidate& c, int startSample, int numSamples) noexcept
{
    float* row = rowOf (c.voice) + c.from;
    rendered[(size_t) c.voice] = c.from + voice.renderIntoRow (row, startSample + c.from, numSamples - c.from, false, true);
}

// Packs every candidate of one steady kind and start sample into groups, filled lane by lane. Each
// voice writes its envelope and amplitude for the run into its group's interleaved inputs, all
// groups run together, and then each lane's state goes back to its voice. Returns the number of
// groups run, or 0 if every member rendered alone.
int VoiceLaneRenderer::runBucket (juce::MPESynthesiserVoice* const* voices, int key, int startSample, int numSamples, int width) noexcept
{
    const int kind = key % SynthVoiceMPE::groupKinds;
    const int from = key / SynthVoiceMPE::groupKinds;
    const int count = numSamples - from;
    int numGroups = 0;
    width = widthFor (kind, from, width);

    for (int n = 0; n < numCandidates; ++n)
    {
        auto& c = candidates[(size_t) n];

        if (c.kind != kind || c.from != from)
            continue;

        c.kind = -1;
        auto& voice = *static_cast<SynthVoiceMPE*> (voices[c.voice]);

        if (numGroups == 0 || groups[(size_t) (numGroups - 1)].usedLanes == width)
        {
            auto& g = openGroup (numGroups, kind, width);
            // Opening group n always uses the same slice of laneInputs, so a group that is dropped
            // and reopened writes to the same place.
            float* inputs = laneInputs.data() + (size_t) numGroups * 2 * VoiceLaneGroup::maxLanes * (size_t) rowLength;
            g.envelope = inputs;
            g.amplitude = inputs + VoiceLaneGroup::maxLanes * rowLength;
            ++numGroups;
        }

        auto& g = groups[(size_t) (numGroups - 1)];
        const int lane = g.usedLanes;
        auto* envelope = const_cast<float*> (g.envelope);
        auto* amplitude = const_cast<float*> (g.amplitude);

        // A note that would end inside the run renders on its own path.
        if (! voice.takeSteadyRun (startSample + from, count, envelope + lane, amplitude + lane, width))
        {
            renderAlone (voice, c, startSample, numSamples);

            // A voice that fails in lane 0 leaves its just-opened group empty, so that group is
            // taken back and the next member reopens it at the same index.
            if (lane == 0)
                --numGroups;

            continue;
        }

        // liveLanes covers exactly the used lanes, so the free lanes filled below are never
        // redone.
        voice.copyIntoLane (g, lane);
        g.rows[lane] = rowOf (c.voice) + from;
        g.voices[lane] = &voice;
        g.usedLanes = lane + 1;
        g.liveLanes = (1 << g.usedLanes) - 1;
        // The kernel writes rows[lane][i] for every i below count, so the row is complete to the
        // end of the sub-block.
        rendered[(size_t) c.voice] = numSamples;
    }

    if (numGroups == 0)
        return 0;

    // Only the last group can have free lanes, since each earlier group was filled to width before
    // the next one opened.
    auto& last = groups[(size_t) (numGroups - 1)];
    fillFreeLanes (last, width);

    // Free lanes also take lane 0's envelope and amplitude for each sample, with stride width: at
    // width 4, lane 3's sample 2 is copied from index 8 to index 11.
    for (int lane = last.usedLanes; lane < width; ++lane)
    {
        auto* envelope = const_cast<float*> (last.envelope);
        auto* amplitude = const_cast<float*> (last.amplitude);

        for (int i = 0; i < count; ++i)
        {
            envelope[i * width + lane] = envelope[i * width];
            amplitude[i * width + lane] = amplitude[i * width];
        }
    }

    // width is 4 only when getLaneWidth allowed AVX2 and widthFor kept four lanes.
    if (width == 4)
        runSteadyLanesAvx2 (groups.data(), numGroups, count);
    else
        runSteadyLanesSse2 (groups.data(), numGroups, count);

    for (int n = 0; n < numGroups; ++n)
    {
        auto& g = groups[(size_t) n];

        for (int lane = 0; lane < g.usedLanes; ++lane)
            static_cast<SynthVoiceMPE*> (g.voices[lane])->takeFromLane (g, lane, count);

        // Each group's redo count was reset when it opened, so only this run's redone samples are
        // added.
        redoneSamples += g.redoneSamples;
        groupedSamples += (long long) count * g.usedLanes;
    }

    return numGroups;
}

// Counts the whole bucket, so it must run before the members are marked placed. One or two members
// give 2 lanes, and three or more keep the width asked for; for example, 3 members at width 4 make
// one group with a single repeated lane.
int VoiceLaneRenderer::widthFor (int kind, int from, int width) const noexcept
{
    // One or two voices fill a two-lane group; four lanes with two or three of them idle
    // cost more than they give.
    int members = 0;

    for (int n = 0; n < numCandidates; ++n)
        members += (candidates[(size_t) n].kind == kind && candidates[(size_t) n].from == from) ? 1 : 0;

    return members <= 2 ? 2 : width;
}

// Resets a group for a new bucket. Bit 1 of the kind selects four wave steps per sample and bit 0
// the threshold gate, so kind 3 is an oversampled threshold gate.
VoiceLaneGroup& VoiceLaneRenderer::openGroup (int index, int kind, int width) noexcept
{
    auto& g = groups[(size_t) index];
    g.lanes = width;
    g.usedLanes = 0;
    g.liveLanes = 0;
    g.steps = (kind & 2) != 0 ? 4 : 1;
    g.thresholdGate = (kind & 1) != 0;
    g.redo = &SynthVoiceMPE::redoLaneSample;
    g.redoneSamples = 0;
    return g;
}

// g.voices[0] must already be set, so at least one member must have joined.
void VoiceLaneRenderer::fillFreeLanes (VoiceLaneGroup& g, int width) noexcept
{
    // Free lanes repeat lane 0, so that they compute ordinary values; their results are
    // dropped and they are never redone.
    for (int lane = g.usedLanes; lane < width; ++lane)
        static_cast<SynthVoiceMPE*> (g.voices[0])->copyIntoLane (g, lane);
}

// Works like runBucket, but for voices whose settings move every sample. The kind is shifted down
// by steadyGroupKinds, so openGroup reads the same gate and step bits. Each voice begins its
// moving run in its lane, and runMoving then steps the groups one sample at a time. The rendered
// length is set to the whole sub-block here, and runMoving shortens it if the voice stops.
int VoiceLaneRenderer::runMovingBucket (juce::MPESynthesiserVoice* const* voices, int key, int startSample, int numSamples, int width) noexcept
{
    const int kind = key % SynthVoiceMPE::groupKinds;
    const int from = key / SynthVoiceMPE::groupKinds;
    width = widthFor (kind, from, width);
    int numGroups = 0;

    for (int n = 0; n < numCandidates; ++n)
    {
        auto& c = candidates[(size_t) n];

        if (c.kind != kind || c.from != from)
            continue;

        c.kind = -1;

        if (numGroups == 0 || groups[(size_t) (numGroups - 1)].usedLanes == width)
            openGroup (numGroups++, kind - SynthVoiceMPE::steadyGroupKinds, width);

        auto& g = groups[(size_t) (numGroups - 1)];
        auto& voice = *static_cast<SynthVoiceMPE*> (voices[c.voice]);
        const int lane = g.usedLanes;

        voice.beginMovingRun (g, lane);
        // Unlike a steady row, this one starts at the sub-block's first sample, because runMoving
        // indexes rows by the sample's place in the sub-block, from `from` on.
        g.rows[lane] = rowOf (c.voice);
        g.voices[lane] = &voice;
        g.usedLanes = lane + 1;
        g.liveLanes |= 1 << lane;
        rendered[(size_t) c.voice] = numSamples;
        movingVoices[(size_t) lane + (size_t) VoiceLaneGroup::maxLanes * (size_t) (numGroups - 1)] = c.voice;
    }

    if (numGroups == 0)
        return 0;

    fillFreeLanes (groups[(size_t) (numGroups - 1)], width);
    runMoving (numGroups, startSample, from, numSamples, width);
    return numGroups;
}

// For each sample from `from` on, every live voice first does its work up to the oscillator and
// fills its lane. The kernel then steps all groups at once, and every still-live voice finishes
// the sample from its lane's output into its row. A voice whose startLaneSample returns false
// leaves the live mask for the rest of the sub-block. Once no lane in any group is live, the loop
// stops early.
void VoiceLaneRenderer::runMoving (int numGroups, int startSample, int from, int numSamples, int width) noexcept
{
    const auto voiceIn = [this] (int group, int lane) -> SynthVoiceMPE&
    {
        return *static_cast<SynthVoiceMPE*> (groups[(size_t) group].voices[lane]);
    };

    for (int i = from; i < numSamples; ++i)
    {
        int live = 0;

        // Each voice's work up to its oscillator, the lanes' steps, then the work after.
        for (int n = 0; n < numGroups; ++n)
        {
            auto& g = groups[(size_t) n];
            // Cleared each sample, so that only the tangents asked for in this sample are
            // computed.
            g.tangentsWanted = 0;

            for (int lane = 0; lane < g.usedLanes; ++lane)
            {
                if (((g.liveLanes >> lane) & 1) == 0)
                    continue;

                if (! voiceIn (n, lane).startLaneSample (startSample + i))
                {
                    g.liveLanes &= ~(1 << lane);
                    // A voice that stops at i = 10 keeps samples 0 to 9 of its row.
                    rendered[(size_t) movingVoices[(size_t) lane + (size_t) VoiceLaneGroup::maxLanes * (size_t) n]] = i;
                }
            }

            live |= g.liveLanes;
        }

        if (live == 0)
            break;

        if (width == 4)
            stepMovingLanesAvx2 (groups.data(), numGroups);
        else
            stepMovingLanesSse2 (groups.data(), numGroups);

        for (int n = 0; n < numGroups; ++n)
        {
            auto& g = groups[(size_t) n];

            for (int lane = 0; lane < g.usedLanes; ++lane)
                if (((g.liveLanes >> lane) & 1) != 0)
                    g.rows[lane][i] = voiceIn (n, lane).finishLaneSample (g.oscillatorOut[lane]);
        }
    }

    for (int n = 0; n < numGroups; ++n)
    {
        auto& g = groups[(size_t) n];

        for (int lane = 0; lane < g.usedLanes; ++lane)
            if (((g.liveLanes >> lane) & 1) != 0)
                voiceIn (n, lane).endMovingRun();

        redoneSamples += g.redoneSamples;
        // Counts the full span for every used lane, including lanes that stopped early.
        movingSamples += (long long) (numSamples - from) * g.usedLanes;
    }
}
