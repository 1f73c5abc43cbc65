#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace nemora::test
{
/** Stands in for a component's image buffer and counts the repaint requests that reach the
    component: its own, and those of its children, which pass on to their parent. Install it
    with `component.setCachedComponentImage (new RepaintCounter())`; the component must be
    visible, as repaints of hidden components are dropped before they get here. */
class RepaintCounter : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++requests; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++requests; return true; }
    void releaseResources() override {}

    int requests = 0;
};

/** Installs a counter on the component and returns it (the component owns it), counting from
    after the repaint that the installation itself asks for. */
inline RepaintCounter& countRepaints (juce::Component& component)
{
    auto* counter = new RepaintCounter();
    component.setCachedComponentImage (counter);
    counter->requests = 0;
    return *counter;
}
} // namespace nemora::test
