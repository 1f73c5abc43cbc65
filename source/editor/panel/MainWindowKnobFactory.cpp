/*
 * Builds one parameter's control from its table row: a caption above the given bounds, a slider
 * whose style comes from the index sets below, and the slider's binding to the tree's parameter.
 * The style branches are tried in a fixed order (envelope, LFO depth, bar, effect), so an index in
 * two sets takes the first style that matches. The set tests take literal indices or ranges of
 * param constants; the caption's font and text follow the same branch as the slider.
 */
#include "editor/panel/MainWindow.h"

#include "editor/widgets/ValueTextReader.h"

namespace
{
bool isIn (int index, std::initializer_list<int> set)
{
    return std::find (set.begin(), set.end(), index) != set.end();
}

// Index sets of the knob styles.
bool hasWideCaption (int i) { return isIn (i, { 6, 13, 20, 22, 25, 33, 40, 41 }); }
bool isEnvelopeSlider (int i) { return i >= param::attack1 && i <= param::velocity1; }
bool isLfoDepth (int i) { return i >= param::lfoend && i <= param::lfoshift; }
bool isBar (int i) { return isIn (i, { 8, 15, 21, 23, 48, 49, 50, 51, 52 }); }
bool isEffectKnob (int i) { return i >= param::delay && i <= param::fxon; }

constexpr int popupTimeoutMs = 1400;
} // namespace

/** The knob of parameter `index` with its caption above it and its binding; calling it again
    for an index replaces all three. */
quenlor::SliderKnob* MainWindow::makeParameterKnob (int index, juce::Rectangle<int> bounds, int captionHeight)
{
    const auto& row = parameterTable[index];
    const auto i = (size_t) index;
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth();
    const auto lh = captionHeight;

    // An earlier binding of this index goes before the knob it binds.
    knobAttachments[i].reset();

    knobLabels[i] = std::make_unique<quenlor::NameDisplay> (juce::String());
    auto& caption = *knobLabels[i];
    caption.setMinimumHorizontalScale (1.0f);
    caption.setText (row.name, juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    const int wide = hasWideCaption (index) ? 1 : 0;
    // A wide caption grows 12 px on each side: a 40 px knob at x = 100 gets a 64 px caption from x
    // = 88. jmax keeps both sizes from going negative.
    caption.setBounds (x - 12 * wide, y - lh, juce::jmax (0, w + 24 * wide), juce::jmax (0, lh));
    addAndMakeVisible (caption);

    knobs[i] = std::make_unique<quenlor::SliderKnob>();
    auto& knob = *knobs[i];
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setScrollWheelEnabled (true);
    // Envelope sliders sit 2 px higher than their bounds.
    knob.setBounds (isEnvelopeSlider (index) ? bounds.translated (0, -2) : bounds);
    knob.setComponentID (row.id);
    // A double-click sets the table's default value.
    knob.setDoubleClickReturnValue (true, row.def);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, true, w, lh);
    knob.setPaintingIsUnclipped (true);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));

    if (isEnvelopeSlider (index))
    {
        // Envelope sliders are vertical and clipped, and show their value only in a popup that
        // closes 1400 ms after use, so they need no text box.
        knob.setSliderStyle (juce::Slider::LinearVertical);
        knob.setPaintingIsUnclipped (false);
        knob.setPopupDisplayEnabled (true, true, this, popupTimeoutMs);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    }
    else if (isLfoDepth (index))
    {
        caption.setFont (plainFont12);
        caption.setText (juce::CharPointer_UTF8 ("\xe2\x86\x91"), juce::dontSendNotification);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, w, lh);
    }
    else if (isBar (index))
    {
        knob.setSliderStyle (juce::Slider::LinearHorizontal);
        knob.setPaintingIsUnclipped (false);
        knob.setPopupDisplayEnabled (true, true, this, popupTimeoutMs);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // Among the bars, fffilter1 and every index from nfhertz on get the larger caption font.
        caption.setFont (index == param::fffilter1 || index >= param::nfhertz ? font14 : font12);

        if (index == param::sv1)
        {
            // The noise level bar shows no popup, and its caption stays hidden.
            knob.setPopupDisplayEnabled (false, false, this, popupTimeoutMs);
            caption.setVisible (false);
        }
    }
    else if (isEffectKnob (index))
    {
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, w, lh);
        caption.setFont (font12);
    }

    addAndMakeVisible (knob);

    const auto r = (size_t) (index % numParameters);

    // The binding is made only when the tree has a parameter with this id; otherwise the knob
    // stays unbound. Its edits go through the tree's undo manager.
    if (auto* parameter = valueTreeState->getParameter (parameterTable[r].id))
        knobAttachments[r] = std::make_unique<juce::SliderParameterAttachment> (*parameter, knob, valueTreeState->undoManager);

    knob.setNumDecimalPlacesToDisplay (1);
    quenlor::readOwnTextsBack (knob);
    return &knob;
}
