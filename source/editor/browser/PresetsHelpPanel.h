#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlor
{
/** A translucent overlay of the presets panel with three hints placed over the controls they
    explain. A click anywhere on it, its "X" or Escape fades it out. */
class PresetsHelpPanel : public juce::Component,
                         public juce::KeyListener
{
public:
    PresetsHelpPanel();
    ~PresetsHelpPanel() override;

    /** Fades the overlay in when hidden and out when visible. */
    void toggleVisible();

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;

    juce::Label filterHint;
    juce::Label editHint;
    juce::Label autoloadHint;
    juce::TextButton closeButton { "X" };

    /** Inset of the autoload hint at both sides, so that its text ends where the presets
        panel's "autoload selected" toggle begins; set by the presets panel's layout. */
    int hintOffset = 0;
    int bandHeight = 18;
    int fadeMilliseconds = 120;

    static constexpr juce::uint32 overlayColour = 0xc0008080;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsHelpPanel)
};
} // namespace quenlor
