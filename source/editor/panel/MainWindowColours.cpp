#include "editor/panel/ColourArithmetic.h"
#include "editor/panel/MainWindow.h"

namespace
{
constexpr juce::uint32 modMixPurple = 0xff3300bb;

struct KnobColours
{
    juce::Colour pitch, width, modMix;
};

KnobColours knobColoursFor (bool dark)
{
    // The light scheme's purple is the dark one lightened, as red and orange are.
    const auto purple = juce::Colour (modMixPurple).withSaturation (0.9f).withAlpha ((juce::uint8) 255);

    if (dark)
        return { juce::Colour (0xffaa0000), juce::Colour (0xffbb8800), purple };

    return { juce::Colour (0xffc65555), juce::Colour (0xffd1af55), quenlor::lightenColour (purple, 0.6666667f) };
}

bool isEffectKnob (int index) { return index >= param::delay && index <= param::mix; }
} // namespace

/** A knob's text box, which the slider makes anew whenever its style or colours change, takes
    font12. */
void MainWindow::setTextBoxFont (juce::Slider& knob)
{
    if (knob.getTextBoxPosition() == juce::Slider::NoTextBox || knob.getSliderStyle() == juce::Slider::IncDecButtons)
        return;

    for (auto* child : knob.getChildren())
        if (auto* textBox = dynamic_cast<juce::Label*> (child))
            textBox->setFont (font12);
}

/** Puts the scheme chosen by darkTheme into the three look-and-feels and sets the colours that
    the schemes do not carry. Derives everything from darkTheme, so it may run at any time. */
void MainWindow::applyColourScheme()
{
    if (lookV2 == nullptr || lookV1 == nullptr || lookToolbar == nullptr)
        return;

    const auto scheme = darkTheme ? quenlor::darkColourScheme() : quenlor::lightColourScheme();
    lookV2->loadColourScheme (scheme);
    lookV1->loadColourScheme (scheme);
    lookToolbar->loadColourScheme (scheme);

    font14.setBold (! darkTheme);
    font12.setBold (! darkTheme);

    const auto fixed = knobColoursFor (darkTheme);
    const auto& colours = lookV2->getColourScheme();
    const auto thumb = colours.getColour (quenlor::ColourScheme::defaultFill);
    const auto effectBackground = colours.getColour (quenlor::ColourScheme::windowBackground);
    const auto captionColour = lookV2->findColour (juce::Label::textColourId);
    auto* rotaryLook = darkTheme ? static_cast<juce::LookAndFeel*> (lookV2.get()) : lookV1.get();

    for (int i = 0; i < numParameters; ++i)
    {
        if (auto* caption = knobLabels[(size_t) i].get())
            caption->setColour (juce::Label::textColourId, captionColour);

        auto* knob = knobs[(size_t) i].get();

        if (knob == nullptr)
            continue;

        if (knob->getSliderStyle() == juce::Slider::RotaryHorizontalVerticalDrag && &knob->getLookAndFeel() != rotaryLook)
            knob->setLookAndFeel (rotaryLook);

        knob->setColour (juce::Slider::thumbColourId, thumb);

        if (i == param::qt1)
            knob->setColour (juce::Slider::backgroundColourId, fixed.pitch);
        else if (i == param::hr1)
            knob->setColour (juce::Slider::backgroundColourId, fixed.width);
        else if (i == param::pl1)
            knob->setColour (juce::Slider::backgroundColourId, fixed.modMix);
        else if (isEffectKnob (i))
            knob->setColour (juce::Slider::backgroundColourId, effectBackground);

        setTextBoxFont (*knob);
    }

    // The layout pass sets this caption's font too; both follow the scheme in force.
    if (auto* rateCaption = knobLabels[param::arprate].get())
        rateCaption->setFont (font12);

    const auto toolbarButtons = lookV2->isColourSpecified (juce::TextButton::buttonColourId)
                                    ? lookV2->findColour (juce::TextButton::buttonColourId)
                                    : juce::Colour (0xff000000);

    for (auto* child : presetsToolbar.getChildren())
        child->setColour (juce::TextButton::buttonColourId, toolbarButtons);

    // These draw from colours they took or pictures they buffered: the change draws them again.
    for (juce::Component* c : { static_cast<juce::Component*> (&arpView), static_cast<juce::Component*> (&xyPad), static_cast<juce::Component*> (&pitchBendCombo),
                                static_cast<juce::Component*> (&modWheelCombo), static_cast<juce::Component*> (&voicesCombo),
                                static_cast<juce::Component*> (&pitchBendCaption), static_cast<juce::Component*> (&modWheelCaption),
                                static_cast<juce::Component*> (&voicesCaption), static_cast<juce::Component*> (&helpButton) })
        c->sendLookAndFeelChange();

    topBackground.darkTheme = darkTheme;
    topBackground.repaint();
    arpBackground.darkTheme = darkTheme;
    arpBackground.repaint();

    waveView.needsRedraw = true;
    waveView.repaint();

    bpmLabel.setColour (juce::Label::backgroundColourId, juce::Colour (darkTheme ? 0x25aaaaaa : 0x25111111));
}
