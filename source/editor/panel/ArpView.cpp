#include "editor/panel/ArpView.h"

#include "editor/panel/ColourArithmetic.h"
#include "editor/widgets/ValueTextReader.h"

namespace quenlor
{
namespace
{
constexpr const char* modeNames[] = { "up", "down", "up&down", "down&up", "random", "chord" };
constexpr const char* veloPatternNames[] = { "off", "first", "odd", "even", "random" };

/** The entry (integer part of value) mod the list's length; a negative value counts back
    from the end rather than reading before the list. */
template <size_t size>
juce::String entryOf (const char* const (&names)[size], double value)
{
    const auto count = (juce::int64) size;
    const auto index = (((juce::int64) value) % count + count) % count;
    return names[index];
}

constexpr int columnWidth = 84, captionHeight = 14, sliderHeight = 27;
constexpr int textBoxWidth = 84, textBoxHeight = 14;
} // namespace

ArpView::ArpView (juce::AudioProcessorValueTreeState* state) : valueTreeState (state)
{
    setPaintingIsUnclipped (true);

    for (int i = firstParameter; i <= lastParameter; ++i)
        addParameterControls (i);

    sendLookAndFeelChange();
}

ArpView::~ArpView()
{
    // The bindings go before the sliders they bind.
    for (auto& attachment : attachments)
        attachment.reset();

    captions.clear();
    sliders.clear();
}

void ArpView::addParameterControls (int i)
{
    const auto& row = parameterTable[i];

    auto* caption = captions.add (new NameDisplay ({}));
    caption->setMinimumHorizontalScale (0.5f);
    caption->setText (row.name, juce::dontSendNotification);
    caption->setJustificationType (juce::Justification::centred);

    if (i != hiddenParameter)
        addAndMakeVisible (caption);

    auto* slider = sliders.add (new SliderKnob());
    slider->setComponentID (row.id);
    slider->setDoubleClickReturnValue (true, row.def);
    slider->setPaintingIsUnclipped (true);
    slider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    slider->setSliderStyle (juce::Slider::LinearHorizontal);
    addAndMakeVisible (slider);

    // A tree without this parameter binds nothing and the slider moves freely.
    if (valueTreeState != nullptr && attachments[(size_t) i] == nullptr)
        attachments[(size_t) i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (*valueTreeState, row.id, *slider);

    // Set after the binding, which installs the parameter's own text.
    if (i == param::arpmode)
        slider->textFromValueFunction = modeText;

    if (i == param::arpVelo)
    {
        slider->textFromValueFunction = veloPatternText;
        veloPatternIndex = i - firstParameter;
    }

    readOwnTextsBack (*slider);
    slider->updateText();
}

juce::String ArpView::modeText (double value) { return entryOf (modeNames, value); }

juce::String ArpView::veloPatternText (double value) { return entryOf (veloPatternNames, value); }

void ArpView::resized()
{
    const auto a = (getWidth() - 252) / 4;
    const auto lowerRow = 49;

    struct Cell
    {
        int index, x, y;
    };

    // Mode, Velo Pattern and Rate xN across the top; ST jump below Mode; Flam or Swing below
    // Rate xN, placed but hidden.
    for (auto cell : { Cell { 0, a, 4 }, Cell { 1, 2 * a + columnWidth, 4 }, Cell { 2, 3 * a + 2 * columnWidth, 4 },
                       Cell { 3, 3 * a + 2 * columnWidth, lowerRow }, Cell { 4, a, lowerRow } })
    {
        captions[cell.index]->setBounds (cell.x, cell.y, columnWidth, captionHeight);

        auto* slider = sliders[cell.index];
        slider->setBounds (cell.x, cell.y + captionHeight, columnWidth, sliderHeight);
        slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, textBoxWidth, textBoxHeight);

        if (cell.index == hiddenParameter - firstParameter)
            slider->setVisible (false);
    }

    const juce::Font textBoxFont (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain);

    for (auto* slider : sliders)
        for (auto* child : slider->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                label->setFont (textBoxFont);
}

void ArpView::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto shade = scaleColour (findColour (juce::Slider::thumbColourId, true), 0.5263158f);

    g.setGradientFill (juce::ColourGradient (shade.withAlpha ((juce::uint8) 255), 0.0f, 0.0f,
                                             shade.withAlpha ((juce::uint8) 204), 0.0f, (float) h / 2.0f, false));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 4.0f);

    // A hairline between the two rows.
    g.setColour (findColour (juce::Label::textColourId, true).withAlpha ((juce::uint8) 128));

    if (w > 0)
        g.fillRect (0, juce::roundToInt ((double) h / 2.0), w, 1);
}

void ArpView::setShown (bool show)
{
    if (shown == show)
        return;

    shown = show;
    setVisible (show);
    toFront (show);
    sendLookAndFeelChange();

    if (show)
    {
        // The animator leaves alone a view that is already visible and opaque: start it from
        // transparent so that the fade runs.
        setAlpha (0.0f);
        juce::Desktop::getInstance().getAnimator().fadeIn (this, fadeInMilliseconds);
    }
}
} // namespace quenlor
