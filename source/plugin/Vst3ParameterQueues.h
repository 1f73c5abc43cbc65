#pragma once

// Compiled into the VST3 wrapper only (cmake/Vst3Wrapper.cmake), by way of the block splitter:
// it needs the VST3 SDK's types, which the wrapper has included before it.

#include <algorithm>
#include <optional>
#include <vector>

namespace quenlor::vst3
{
/** The parameter changes a VST3 host sends with one block, read at any sample of it.

    For each parameter that changes, the host sends a queue of points (a sample offset in the
    block and a normalised value) that trace its automation as straight lines: from the
    parameter's value before the block, which stands at the sample before the block's first,
    to the first point, from each point to the next, and level after the last.

    The framework's wrapper set each parameter to its last point's value before the block, so
    that a change anywhere in a long block acted from its start. This keeps the queues instead
    and sets the parameters to their lines' values at the samples asked for, in order, and to
    their last points' values when the block ends. It never takes memory on the audio thread. */
class ParameterQueues
{
public:
    /** How the wrapper sets a parameter from the audio thread without telling the host, whose
        automation the change is. */
    using Setter = void (*) (juce::AudioProcessorParameter&, float normalisedValue);

    explicit ParameterQueues (Setter setterToUse) noexcept : setter (setterToUse) {}

    /** Message thread: room for the queues of `maxParameters` parameters. */
    void prepare (int maxParameters)
    {
        lines.clear();
        lines.reserve ((size_t) std::max (0, maxParameters));
    }

    /** Audio thread, before the block: the queue of `parameter`, whose value is still the one
        before the block. A queue without points leaves its parameter alone. */
    void add (Steinberg::Vst::IParamValueQueue& queue, juce::AudioProcessorParameter& parameter) noexcept
    {
        const auto numPoints = queue.getPointCount();

        if (numPoints <= 0)
            return;

        // More queues than parameters: a host that sends one parameter twice. The extra one acts
        // as the framework had it act, from the block's start.
        if (lines.size() == lines.capacity())
        {
            if (const auto last = pointOf (queue, numPoints - 1))
                setter (parameter, (float) last->value);

            return;
        }

        Line line { &queue, &parameter, numPoints, 0, { -1.0, (double) parameter.getValue() }, {} };
        line.next = pointOf (queue, 0).value_or (line.previous);
        lines.push_back (line);
    }

    /** Whether a parameter moves after the block's first sample: then the samples at which it
        is read matter. */
    bool moveInsideTheBlock() const noexcept
    {
        return std::any_of (lines.begin(), lines.end(), [] (const Line& line)
        {
            const auto last = pointOf (*line.queue, line.numPoints - 1);
            return last.has_value() && last->offset > 0.0;
        });
    }

    /** Sets every parameter with a queue to its line's value at `offset`. Within a block the
        offsets asked for never go back. */
    void setValuesAt (int offset) noexcept
    {
        for (auto& line : lines)
            setter (*line.parameter, (float) line.valueAt (offset));
    }

    /** Sets every parameter with a queue to its last point's value, where it stays after the
        block, and forgets the queues. */
    void endBlock() noexcept
    {
        for (const auto& line : lines)
            if (const auto last = pointOf (*line.queue, line.numPoints - 1))
                setter (*line.parameter, (float) last->value);

        lines.clear();
    }

private:
    struct Point
    {
        double offset, value;
    };

    static std::optional<Point> pointOf (Steinberg::Vst::IParamValueQueue& queue, Steinberg::int32 index) noexcept
    {
        Steinberg::int32 offset = 0;
        Steinberg::Vst::ParamValue value = 0.0;

        if (queue.getPoint (index, offset, value) != Steinberg::kResultTrue)
            return std::nullopt;

        return Point { (double) offset, value };
    }

    /** One parameter's line through the block, walked forward. */
    struct Line
    {
        Steinberg::Vst::IParamValueQueue* queue;
        juce::AudioProcessorParameter* parameter;
        Steinberg::int32 numPoints;

        /** The index of `next` in the queue; numPoints once the walk has passed the last. */
        Steinberg::int32 nextIndex;

        /** The last point at or before the offset asked for last (before the first point, the
            value before the block, at the sample before it), and the point after that one. */
        Point previous, next;

        double valueAt (int offset) noexcept
        {
            while (nextIndex < numPoints && next.offset <= offset)
            {
                previous = next;
                ++nextIndex;

                if (nextIndex < numPoints)
                    next = pointOf (*queue, nextIndex).value_or (previous);
            }

            if (nextIndex >= numPoints)
                return previous.value;

            // previous.offset <= offset < next.offset
            return previous.value + (next.value - previous.value) * (offset - previous.offset) / (next.offset - previous.offset);
        }
    };

    const Setter setter;
    std::vector<Line> lines;
};
} // namespace quenlor::vst3
