/*
 * Draws a second knob style and restyles button captions, popup-menu items and slider text boxes,
 * building on OrlithLookAndFeel_V1. Its rotary drawing uses the same KnobShapes geometry to pick a
 * large or small knob, but paints neither a knob image nor a shadow disc. Each instance starts in
 * the dark scheme, and makeMessageBoxLook makes a fresh instance that takes on the scheme of the
 * panel look a component draws with.
 */
#include "editor/lookandfeel/OrlithLookAndFeel_V2.h"

#include "editor/lookandfeel/KnobShapes.h"

namespace quenlor
{
namespace
{
    constexpr juce::uint32 disabledGrey = 0x80808080;
    constexpr juce::uint32 disabledOpaqueGrey = 0xff808080;

    /** Menu text takes this share of the row height. */
    constexpr float menuFontProportion = 0.952381f;

    // The large knob is a value ring, a pointer and a centre disc 0.46 of the box width in the
    // background colour, with a faint dark outline. An enabled pointer gets a 20 px black shadow.
    // A knob that is not live uses alpha 230 of 255 for its ring and pointer.
    void drawLargeKnob (juce::Graphics& g, juce::Rectangle<float> box, float radius,
                        float startAngle, float angle, juce::Slider& slider)
    {
        const auto centre = box.getCentre();
        const auto w = box.getWidth();
        const auto enabled = slider.isEnabled();
        const auto alpha = (juce::uint8) (KnobShapes::isLive (slider) ? 255 : 230);

        g.setColour (enabled ? slider.findColour (juce::Slider::rotarySliderFillColourId).withAlpha (alpha)
                             : juce::Colour (disabledGrey));
        g.fillPath (KnobShapes::valueRing (centre, radius, startAngle, angle));

        const auto pointer = KnobShapes::pointer (centre, radius, w, angle);

        if (enabled)
        {
            juce::DropShadow (juce::Colour (0xff000000), 20, {}).drawForPath (g, pointer);
            g.setColour (slider.findColour (juce::Slider::thumbColourId).withAlpha (alpha));
        }
        else
        {
            g.setColour (juce::Colour (disabledGrey));
        }

        g.fillPath (pointer);

        const auto disc = juce::Rectangle<float> (0.46f * w, 0.46f * w).withCentre (centre);
        g.setColour (slider.findColour (juce::Slider::backgroundColourId));
        g.fillEllipse (disc);
        g.setColour (juce::Colour (0x88111111));
        g.drawEllipse (disc, 0.1f);
    }

    void drawSmallKnob (juce::Graphics& g, juce::Rectangle<float> box, float radius, float angle, juce::Slider& slider)
    {
        g.setColour (slider.isEnabled()
                         ? slider.findColour (juce::Slider::thumbColourId)
                               .withAlpha ((juce::uint8) (KnobShapes::isLive (slider) ? 230 : 128))
                         : juce::Colour (disabledOpaqueGrey));

        // A ring from 0.7 r to 0.9 r with a line from the centre to the value angle.
        juce::Path circle;
        circle.addEllipse (-0.8f * radius, -0.8f * radius, 1.6f * radius, 1.6f * radius);

        juce::Path shape;
        juce::PathStrokeType (0.2f * radius, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (shape, circle);
        shape.addLineSegment ({ 0.0f, 0.0f, 0.0f, -radius }, 0.2f * radius);

        // Both the ring and the line are built around the origin. The rotation therefore turns
        // only the line, and the translation moves both to the box centre.
        g.fillPath (shape, juce::AffineTransform::rotation (angle).translated (box.getCentre()));
    }
} // namespace

// Every instance starts dark. makeMessageBoxLook replaces the scheme straight after construction.
OrlithLookAndFeel_V2::OrlithLookAndFeel_V2()
{
    loadColourScheme (darkColourScheme());
}

// Captions use the button's font boldened, in the area from getButtonTextArea, with 0.8 as
// drawButtonCaption's last argument. The highlighted and down flags are ignored.
void OrlithLookAndFeel_V2::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    drawButtonCaption (g, button, getTextButtonFont (button, button.getHeight()).boldened(),
                       getButtonTextArea (button.getWidth(), button.getHeight()), 0.8f);
}

void OrlithLookAndFeel_V2::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                              bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                              bool hasSubMenu, const juce::String& text, const juce::String&,
                                              const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    // A separator is a 1 px line at the row's vertical centre, 5 px in from each side, in the menu
    // text colour at alpha 76.
    if (isSeparator)
    {
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 76));
        g.fillRect (area.getX() + 5, area.getY() + juce::roundToInt ((float) area.getHeight() * 0.5f - 0.5f),
                    juce::jmax (area.getWidth() - 10, 0), 1);
        return;
    }

    // A colour passed in by the caller wins over the menu's text colour, for the frame as well as
    // the text.
    const auto textColour = textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);

    // A thin frame around every item; the highlight, drawn next, covers it.
    g.setColour (textColour.withAlpha ((juce::uint8) 230));
    g.drawRoundedRectangle ((float) area.getX() + 0.5f, (float) area.getY() + 0.5f,
                            (float) juce::jmax (area.getWidth() - 1, 0), (float) juce::jmax (area.getHeight() - 1, 0),
                            2.0f, 0.1f);

    setMenuItemColours (g, area, isActive, isHighlighted, textColour);

    // The side margin is 5 px, or a twentieth of the width when that is smaller. An 80 px wide
    // item gets 4 px.
    auto r = area.reduced (juce::jmin (5, area.getWidth() / 20), 0);
    // jlimit keeps the font height above zero even for a zero-height row.
    const auto fontHeight = juce::jlimit (0.1f, 10000.0f, (float) r.getHeight() * menuFontProportion);

    auto font = getPopupMenuFont().boldened();

    if (! juce::approximatelyEqual (font.getHeight(), fontHeight))
        font.setHeight (fontHeight);

    g.setFont (font);

    // The icon column is as wide as the font is high but never wider than the row. For a 21 px row
    // it is 20 px.
    const auto columnWidth = juce::jmin (r.getWidth(), juce::roundToInt ((float) r.getHeight() * menuFontProportion));
    const auto iconColumn = r.removeFromLeft (columnWidth).toFloat();

    // Shortcut keys are not shown.
    drawMenuItemContent (g, r, iconColumn, juce::roundToInt (0.5f * (float) r.getHeight() * menuFontProportion),
                         icon, isTicked, hasSubMenu, text);
}

// Unlike OrlithLookAndFeel_V1, it draws no shadow disc or knob image before the knob.
void OrlithLookAndFeel_V2::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPosProportional, float rotaryStartAngle,
                                             float rotaryEndAngle, juce::Slider& slider)
{
    const auto knob = KnobShapes::geometry (x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle);

    if (knob.isLarge())
        drawLargeKnob (g, knob.box, knob.radius, rotaryStartAngle, knob.angle, slider);
    else
        drawSmallKnob (g, knob.box, knob.radius, knob.angle, slider);
}

juce::Label* OrlithLookAndFeel_V2::createSliderTextBox (juce::Slider& slider)
{
    // The framework's plain text box, not the base class's bar-slider variant.
    auto* label = juce::LookAndFeel_V2::createSliderTextBox (slider);
    // Every slider text box here takes the bar-slider text colour at alpha 176 of 255, whatever
    // the slider's style.
    label->setColour (juce::Label::textColourId,
                      getColourScheme().getColour (ColourScheme::barSliderText).withAlpha ((juce::uint8) 176));
    label->repaint();
    return label;
}

// Returns null when the component's look-and-feel is not an OrlithLookAndFeel_V1 or a class
// derived from it. Otherwise it makes a new OrlithLookAndFeel_V2 whose dark starting scheme is
// replaced by the panel's. Being shared, it can outlive the panel that supplied the scheme.
std::shared_ptr<juce::LookAndFeel> makeMessageBoxLook (juce::Component& component)
{
    const auto* panelLook = dynamic_cast<OrlithLookAndFeel_V1*> (&component.getLookAndFeel());

    if (panelLook == nullptr)
        return nullptr;

    auto look = std::make_shared<OrlithLookAndFeel_V2>();
    look->loadColourScheme (panelLook->getColourScheme());
    return look;
}
} // namespace quenlor
