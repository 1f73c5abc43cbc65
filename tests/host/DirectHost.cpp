/*
 * Drives the plug-in's VST3 audio processor directly. The constructor finds the component through
 * the instance's extensions and asks it for its audio processor, holding one reference that the
 * destructor releases. render cuts the length into blocks. For each block it gathers the notes
 * that fall inside it, with offsets from the block's start, and refills each parameter's queue
 * through its callback. It then calls process, which wraps the two channel vectors as one output
 * bus. AutomationCurve supplies those points, drawing straight lines between breakpoints.
 */
#include "DirectHost.h"

#include <pluginterfaces/vst/ivstcomponent.h>

#include <algorithm>

namespace nemora::host
{
namespace
{
/** The plug-in's VST3 component, as the host's instance holds it. */
Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin)
{
    // Only a VST3 client sets component. For any other format it stays null, so processor stays
    // null and isValid reports false.
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    plugin.getExtensions (visitor);
    return visitor.component;
}
} // namespace

DirectHost::DirectHost (juce::AudioPluginInstance& plugin)
{
    // A successful queryInterface adds a reference, which the destructor releases.
    if (auto* component = componentOf (plugin))
        component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor);
}

DirectHost::~DirectHost()
{
    if (processor != nullptr)
        processor->release();
}

juce::AudioBuffer<float> DirectHost::render (int numSamples, int blockSize, const std::vector<Note>& notes,
                                             const std::vector<Automation>& automation)
{
    juce::AudioBuffer<float> output (2, numSamples);
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    EventList events;
    // changes refers to queues from here on, so queues is never resized. Each block only clears
    // and refills its points.
    std::vector<ParameterPoints> queues (automation.size());
    ParameterChangeList changes (queues);

    for (size_t i = 0; i < automation.size(); ++i)
        queues[i].id = automation[i].id;

    for (int done = 0; done < numSamples; done += blockSize)
    {
        // The last block may be short: 1000 samples in blocks of 512 give 512, then 488.
        const int n = std::min (blockSize, numSamples - done);
        events.events.clear();

        for (const auto& note : notes)
            if (note.sample >= done && note.sample < done + n)
                events.events.push_back (noteEvent (note, note.sample - done));

        for (size_t i = 0; i < automation.size(); ++i)
        {
            queues[i].points.clear();
            automation[i].pointsIn (done, n, queues[i]);
        }

        // n never exceeds blockSize, the size of left and right.
        process (n, events, &changes, left, right);
        output.copyFrom (0, done, left.data(), n);
        output.copyFrom (1, done, right.data(), n);
    }

    return output;
}

void DirectHost::process (int numSamples, EventList& events, Steinberg::Vst::IParameterChanges* changes,
                          std::vector<float>& left, std::vector<float>& right)
{
    float* channels[] = { left.data(), right.data() };
    Steinberg::Vst::AudioBusBuffers bus {};
    bus.numChannels = 2;
    bus.channelBuffers32 = channels;

    Steinberg::Vst::ProcessData data {};
    data.processMode = Steinberg::Vst::kRealtime;
    data.symbolicSampleSize = Steinberg::Vst::kSample32;
    data.numSamples = numSamples;
    data.numOutputs = 1;
    data.outputs = &bus;
    data.inputEvents = &events;
    data.inputParameterChanges = changes;
    processor->process (data);
}

Steinberg::Vst::Event DirectHost::noteEvent (const Note& note, int offset)
{
    Steinberg::Vst::Event e {};
    e.sampleOffset = offset;
    e.type = note.on ? Steinberg::Vst::Event::kNoteOnEvent : Steinberg::Vst::Event::kNoteOffEvent;

    if (note.on)
    {
        e.noteOn.pitch = (Steinberg::int16) note.pitch;
        // Velocity 100 on MIDI's 0 to 127 scale, normalised as VST3 events carry it.
        e.noteOn.velocity = 100.0f / 127.0f;
        e.noteOn.noteId = -1;
    }
    else
    {
        e.noteOff.pitch = (Steinberg::int16) note.pitch;
        e.noteOff.noteId = -1;
    }

    return e;
}

Steinberg::Vst::ParamID DirectHost::idOf (const juce::AudioProcessorParameter& parameter)
{
    // The framework's hosted parameters name themselves by their VST3 ID, in decimal.
    if (const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
        return (Steinberg::Vst::ParamID) hosted->getParameterID().getLargeIntValue();

    // A parameter that is not a hosted one gets ID 0.
    return 0;
}

//==============================================================================
double AutomationCurve::valueAt (int sample) const
{
    if (breakpoints.empty())
        return 0.0;

    if (sample <= breakpoints.front().first)
        return breakpoints.front().second;

    for (size_t i = 1; i < breakpoints.size(); ++i)
    {
        const auto& [x0, y0] = breakpoints[i - 1];
        const auto& [x1, y1] = breakpoints[i];

        if (sample <= x1)
            return x1 == x0 ? y1 : y0 + (y1 - y0) * (sample - x0) / (x1 - x0);
    }

    return breakpoints.back().second;
}

void AutomationCurve::pointsIn (int start, int numSamples, ParameterPoints& queue) const
{
    const int last = start + numSamples - 1;
    // Starting from the value just before the block means a block where the curve stays level
    // sends no points.
    double sent = valueAt (start - 1);

    for (const auto& [sample, value] : breakpoints)
    {
        if (sample >= start && sample <= last)
        {
            queue.points.push_back ({ sample - start, value });
            sent = value;
        }
    }

    // The end point is added only when the curve moved after the last point sent and no breakpoint
    // already sits on the last sample. For breakpoints (11025, 0.5) and (27409, 0.75) and the
    // block 11264 to 11775, one point goes at offset 511.
    if (valueAt (last) != sent && (queue.points.empty() || queue.points.back().first != numSamples - 1))
        queue.points.push_back ({ numSamples - 1, valueAt (last) });
}

void AutomationCurve::sampledPointsIn (int start, int numSamples, int step, ParameterPoints& queue) const
{
    for (int offset = 0; offset < numSamples; offset += step)
        queue.points.push_back ({ offset, valueAt (start + offset) });

    // back() relies on the loop having pushed offset 0, so numSamples must be positive. With 100
    // samples and a step of 16 the loop ends at 96, so 99 is added.
    if (queue.points.back().first != numSamples - 1)
        queue.points.push_back ({ numSamples - 1, valueAt (start + numSamples - 1) });
}
} // namespace nemora::host
