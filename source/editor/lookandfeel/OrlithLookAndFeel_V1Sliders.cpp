// Rotary knobs, linear track and bar sliders, their layout, buttons and text boxes.

#include "editor/lookandfeel/OrlithLookAndFeel_V1.h"

#include "editor/lookandfeel/BarSliderGeometry.h"
#include "editor/lookandfeel/KnobShapes.h"

namespace quenlor
{
namespace
{
    // Colour of the value ring, the pointer and the bar marker of a disabled slider. The opaque
    // variant below is used only for the small knob's line.
    constexpr juce::uint32 disabledGrey = 0x80808080;
    constexpr juce::uint32 disabledOpaqueGrey = 0xff808080;

    // Draws the large knob in layers, each painted over the last. First the knob image, inset by d
    // plus one pixel. Then the value ring from rotaryStartAngle to angle, then the pointer with
    // its shadow, and last a cap disc in the background colour at the centre. For w = 100, d is
    // 8.9, so the image fills an 80.2 square whose corner is 9.9 in, and the cap radius is 21.9.
    void drawLargeKnob (juce::Graphics& g, const juce::Image& knobImage, juce::Rectangle<float> box,
                        float radius, float angle, float rotaryStartAngle, juce::Slider& slider)
    {
        const auto w = box.getWidth();
        const auto h = box.getHeight();
        const auto centre = box.getCentre();
        // This is the same inset drawRotarySlider uses for its shadow disc, so the image lies over
        // that shadow, one pixel further in.
        const auto d = w * 0.089f;
        const auto enabled = slider.isEnabled();
        // When KnobShapes::isLive is false for the slider, its ring and pointer are drawn at 0.9
        // opacity instead of full.
        const auto alpha = KnobShapes::isLive (slider) ? 1.0f : 0.9f;

        // At full opacity, whatever colour the shadow left in the context.
        g.setOpacity (1.0f);

        // When knobImage is not valid, no image is drawn and the ring and pointer go straight over
        // the shadow disc. jmax keeps the image size at zero rather than negative when the box is
        // smaller than the insets.
        if (knobImage.isValid())
            g.drawImage (knobImage, { box.getX() + d + 1.0f, box.getY() + d + 1.0f,
                                      juce::jmax (w - 2.0f * d - 2.0f, 0.0f), juce::jmax (h - 2.0f * d - 2.0f, 0.0f) });

        g.setColour (enabled ? slider.findColour (juce::Slider::rotarySliderFillColourId).withAlpha (alpha)
                             : juce::Colour (disabledGrey));
        g.fillPath (KnobShapes::valueRing (centre, radius, rotaryStartAngle, angle));

        const auto pointer = KnobShapes::pointer (centre, radius, w, angle);

        if (enabled)
        {
            // Only an enabled knob gets the pointer shadow. It is drawn before the fill so that
            // the pointer covers its inner part.
            juce::DropShadow (juce::Colours::black, 4, {}).drawForPath (g, pointer);
            g.setColour (slider.findColour (juce::Slider::thumbColourId).withAlpha (alpha));
        }
        else
        {
            g.setColour (juce::Colour (disabledGrey));
        }

        g.fillPath (pointer);

        // The cap is filled last and covers the middle of the ring and pointer paths. It has no
        // disabled colour of its own.
        const auto capRadius = 0.219f * w;
        g.setColour (slider.findColour (juce::Slider::backgroundColourId));
        g.fillEllipse (juce::Rectangle<float> (2.0f * capRadius, 2.0f * capRadius).withCentre (centre));
    }

    // The small knob is a disc inset by one pixel in the brightened outline colour, with a line
    // from the centre towards the value angle. The line is built pointing up from the origin to
    // (0, -radius), then rotated by angle and moved to the box centre, so angle 0 points straight
    // up.
    void drawSmallKnob (juce::Graphics& g, juce::Rectangle<float> box, float radius, float angle, juce::Slider& slider)
    {
        g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId).brighter (0.5f));
        g.fillEllipse (box.getX() + 1.0f, box.getY() + 1.0f,
                       juce::jmax (box.getWidth() - 2.0f, 0.0f), juce::jmax (box.getHeight() - 2.0f, 0.0f));

        // When enabled, the line uses the thumb colour, at 0.9 alpha if the slider is not live,
        // then darkened by 0.9. When disabled, it uses opaque grey.
        g.setColour (slider.isEnabled()
                         ? slider.findColour (juce::Slider::thumbColourId).withAlpha (KnobShapes::isLive (slider) ? 1.0f : 0.9f).darker (0.9f)
                         : juce::Colour (disabledOpaqueGrey));

        juce::Path line;
        // The line is a fifth of the radius thick, for example 3 px for a radius of 15.
        line.addLineSegment ({ 0.0f, 0.0f, 0.0f, -radius }, 0.2f * radius);
        g.fillPath (line, juce::AffineTransform::rotation (angle).translated (box.getCentreX(), box.getCentreY()));
    }

    bool isTwoValue (juce::Slider::SliderStyle style)
    {
        return style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical;
    }

    bool isThreeValue (juce::Slider::SliderStyle style)
    {
        return style == juce::Slider::ThreeValueHorizontal || style == juce::Slider::ThreeValueVertical;
    }

    // Both bar styles; createSliderTextBox uses this test to give bar sliders their own text
    // colour.
    bool isBarStyle (juce::Slider::SliderStyle style)
    {
        return style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
    }

    // True only when zero lies strictly inside the range. A range such as -1..0 or 0..1 gives
    // false, so its track starts at the track start.
    bool rangeSpansZero (const juce::Slider& slider)
    {
        return slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;
    }

    /** The slider's own dark background track with a thin frame around it. */
    void drawBackgroundTrack (juce::Graphics& g, juce::Point<float> start, juce::Point<float> end,
                              float trackWidth, juce::Slider& slider)
    {
        juce::Path track;
        track.startNewSubPath (start);
        track.lineTo (end);

        const auto background = slider.findColour (juce::Slider::backgroundColourId);
        // The stroke is 1.5 times the value track's width, so a dark edge shows on both sides of
        // the value line. For trackWidth 2 it is 3 wide.
        g.setColour (background.darker (0.9f).withAlpha ((juce::uint8) 255));
        g.strokePath (track, { 1.5f * trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::square });

        g.setColour (background.brighter (0.1f).withAlpha (0.9f));
        // The frame is 2 px beyond the bounds of the bare line, not of the stroke. A horizontal
        // track has zero-height bounds, so its frame is 4 high and just encloses the 3-wide
        // stroke.
        g.drawRect (track.getBounds().expanded (2.0f), 0.4f);
    }

    // Draws a rounded thumb centred on the position, 0.7 of thumbSize along the track and
    // thumbSize across it. It has a shadow, a darkened fill, a near-black outline, and a 2-pixel
    // line across it in the thumb colour marking the exact position. For thumbSize 12 on a
    // horizontal slider, the thumb is 8.4 wide and 12 tall.
    void drawTrackThumb (juce::Graphics& g, juce::Point<float> centre, float thumbSize, bool horizontal,
                         juce::Slider& slider)
    {
        const auto thumb = horizontal ? juce::Rectangle<float> (0.7f * thumbSize, thumbSize).withCentre (centre)
                                      : juce::Rectangle<float> (thumbSize, 0.7f * thumbSize).withCentre (centre);
        constexpr float cornerSize = 0.9f;

        juce::Path shape;
        shape.addRoundedRectangle (thumb, cornerSize);
        // The shadow comes before the fill so the fill covers its inner part.
        juce::DropShadow (juce::Colours::black.withAlpha (0.9f), 4, { 1, 1 }).drawForPath (g, shape);

        const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);
        g.setColour (thumbColour.darker (0.5f));
        g.fillPath (shape);

        g.setColour (juce::Colour (0xff111111));
        g.strokePath (shape, juce::PathStrokeType (0.5f));

        g.setColour (thumbColour);
        // The position line spans the thumb's full extent across the track and is centred on the
        // position along it.
        g.fillRect (horizontal ? juce::Rectangle<float> (centre.x - 1.0f, thumb.getY(), 2.0f, thumbSize)
                               : juce::Rectangle<float> (thumb.getX(), centre.y - 1.0f, thumbSize, 2.0f));
    }
} // namespace

//==============================================================================
void OrlithLookAndFeel_V1::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPosProportional, float rotaryStartAngle,
                                             float rotaryEndAngle, juce::Slider& slider)
{
    // KnobShapes::geometry supplies the box, the radius and the value angle. knob.isLarge then
    // chooses between the two knob drawings.
    const auto knob = KnobShapes::geometry (x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle);
    const auto& box = knob.box;

    // The shadow disc lies under both knob sizes. It is inset by 8.9 % of the width on each side,
    // so a 100-wide box gets a disc 82.2 across.
    const auto d = box.getWidth() * 0.089f;
    juce::Path shadowDisc;
    shadowDisc.addEllipse (box.getX() + d, box.getY() + d, box.getWidth() - 2.0f * d, box.getHeight() - 2.0f * d);
    juce::DropShadow (juce::Colour (0xe6000000), 1, {}).drawForPath (g, shadowDisc);

    if (knob.isLarge())
        drawLargeKnob (g, knobImage, box, knob.radius, knob.angle, rotaryStartAngle, slider);
    else
        drawSmallKnob (g, box, knob.radius, knob.angle, slider);
}

//==============================================================================
void OrlithLookAndFeel_V1::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPos, float minSliderPos, float maxSliderPos,
                                             juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Bar styles take their own path and are never faded by alpha. Every other style is drawn as a
    // track and then has its alpha set from its enabled state.
    if (slider.isBar())
    {
        drawLinearBarSlider (g, x, y, width, height, sliderPos, slider);
        return;
    }

    drawLinearTrackSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);

    // Late for this paint, which the framework has begun at the slider's alpha; the next one
    // shows it. The panel's sliders have applied it when their state changed.
    fadeTrackSliderByState (slider);
}

// Sets alpha 1 for an enabled slider and 0.4 for a disabled one. Bar, increment-decrement and
// rotary sliders are left unchanged.
void OrlithLookAndFeel_V1::fadeTrackSliderByState (juce::Slider& slider)
{
    if (slider.isBar() || slider.getSliderStyle() == juce::Slider::IncDecButtons || slider.isRotary())
        return;

    slider.setAlpha (slider.isEnabled() ? 1.0f : 0.4f);
}

// Draws the background track, then a value track, then a thumb unless the style is two-value. Two-
// and three-value styles also get pointers at their minimum and maximum positions. A three-value
// value track runs from the minimum to the thumb; a single-value one runs from the start, or from
// zero, to the position.
void OrlithLookAndFeel_V1::drawLinearTrackSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                  float sliderPos, float minSliderPos, float maxSliderPos,
                                                  juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto horizontal = slider.isHorizontal();
    const auto twoValues = isTwoValue (style);
    const auto threeValues = isThreeValue (style);
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    // The value track is at most 2 px wide and at most a quarter of the slider's thickness. For
    // example, a 6 px tall horizontal slider gets 1.5.
    const auto trackWidth = juce::jmin (2.0f, 0.25f * (horizontal ? fh : fw));
    // A vertical track starts at the bottom, so its value line grows upward.
    const auto start = horizontal ? juce::Point<float> (fx, fy + fh * 0.5f) : juce::Point<float> (fx + fw * 0.5f, fy + fh);
    const auto end = horizontal ? juce::Point<float> (fx + fw, fy + fh * 0.5f) : juce::Point<float> (fx + fw * 0.5f, fy);

    drawBackgroundTrack (g, start, end, trackWidth, slider);

    // Multi-value positions are local to the track (the framework's convention for them).
    auto along = [horizontal, fw, fh] (float pos) { return horizontal ? juce::Point<float> (pos, fh * 0.5f)
                                                                      : juce::Point<float> (fw * 0.5f, pos); };
    juce::Point<float> minPoint, maxPoint, thumbPoint;

    if (twoValues || threeValues)
    {
        minPoint = along (minSliderPos);
        maxPoint = along (maxSliderPos);
        thumbPoint = along (sliderPos);
    }
    else
    {
        // A single-value track starts at the track start, in the same absolute coordinates that
        // sliderPos uses here.
        minPoint = start;
        maxPoint = horizontal ? juce::Point<float> (sliderPos, fy + fh * 0.5f) : juce::Point<float> (fx + fw * 0.5f, sliderPos);

        // Over a range through zero a wide slider's track grows from the position of zero,
        // which the framework passes as both the minimum and the maximum position.
        if (rangeSpansZero (slider) && width > height)
            minPoint = { (minSliderPos + maxSliderPos) * 0.5f, maxPoint.y };
    }

    // A three-value line ends at the thumb, the current value. A two-value line runs from the
    // minimum to the maximum and has no thumb.
    const auto valueEnd = threeValues ? thumbPoint : maxPoint;
    juce::Path valueTrack;
    valueTrack.startNewSubPath (minPoint);
    valueTrack.lineTo (valueEnd);
    g.setColour (slider.findColour (juce::Slider::trackColourId).withSaturation (0.5f));
    g.strokePath (valueTrack, { trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::square });

    // The thumb size is twice getSliderThumbRadius, so it is never more than 12.
    if (! twoValues)
        drawTrackThumb (g, valueEnd, 2.0f * (float) getSliderThumbRadius (slider), horizontal, slider);

    // Single-value sliders end here. Only multi-value styles get the min and max pointers.
    if (! (twoValues || threeValues))
        return;

    const auto pointerColour = slider.findColour (juce::Slider::thumbColourId);
    const auto sr = juce::jmin (trackWidth, 0.4f * (horizontal ? fh : fw));
    const auto size = 2.0f * trackWidth;

    if (horizontal)
    {
        // The pointers sit on opposite sides of the track. The minimum pointer is above it with
        // direction 2, pointing down at the track. The maximum pointer is below it with direction
        // 4, a full turn, pointing up. jmax and jmin keep both inside the slider's height.
        drawPointer (g, minSliderPos - sr, juce::jmax (0.0f, fy + fh * 0.5f - size), size, pointerColour, 2);
        drawPointer (g, maxSliderPos - trackWidth, juce::jmin (fy + fh - size, fy + fh * 0.5f), size, pointerColour, 4);
    }
    else
    {
        // On a vertical slider, the minimum pointer sits to the left and points right (direction
        // 1), and the maximum pointer sits to the right and points left (direction 3).
        drawPointer (g, juce::jmax (0.0f, fx + fw * 0.5f - size), minSliderPos - trackWidth, size, pointerColour, 1);
        drawPointer (g, juce::jmin (fx + fw - size, fx + fw * 0.5f), maxSliderPos - sr, size, pointerColour, 3);
    }
}

// Fills the inner area with the background colour and frames it. It then asks
// computeBarSliderGeometry for the filled part and the marker, given sliderPos and the slider
// minimum. When there is no fill it stops there, leaving the text justification and the marker as
// they were.
void OrlithLookAndFeel_V1::drawLinearBarSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                float sliderPos, juce::Slider& slider)
{
    // One pixel comes off each side for the frame. jmax keeps a component narrower than 2 px at
    // zero size.
    const auto innerWidth = (float) juce::jmax (width - 2, 0);
    const auto innerHeight = (float) juce::jmax (height - 2, 0);

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.fillRect (juce::Rectangle<float> ((float) x + 1.0f, (float) y + 1.0f, innerWidth, innerHeight));

    g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId));
    g.drawRoundedRectangle ((float) x, (float) y, innerWidth + 2.0f, innerHeight + 2.0f, 2.0f, 1.0f);

    const auto geometry = computeBarSliderGeometry (x, y, width, height, sliderPos, slider.getMinimum());

    if (! geometry.hasFill)
        return;

    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.fillRect (geometry.filled);

    // Keep the value text clear of the marker: it moves to the side the marker is not on.
    if (width > height && slider.getNumChildComponents() > 0)
        if (auto* textBox = dynamic_cast<juce::Label*> (slider.getChildComponent (0)))
            textBox->setJustificationType (sliderPos > (float) (width / 2) ? juce::Justification::centredLeft
                                                                          : juce::Justification::centredRight);

    // Only an enabled marker gets a shadow, drawn before the marker so the marker covers it.
    if (slider.isEnabled())
    {
        juce::DropShadow (juce::Colours::black.withAlpha (0.9f), 4, { 1, 1 })
            .drawForRectangle (g, geometry.marker.toNearestInt());
        g.setColour (slider.findColour (juce::Slider::thumbColourId));
    }
    else
    {
        g.setColour (juce::Colour (disabledGrey));
    }

    g.fillRoundedRectangle (geometry.marker, 2.0f);
}

// Builds a house shape pointing up: a tip at top centre, sides sloping down to 0.6 of size, and a
// square base. It then rotates the shape by direction quarter turns clockwise about the square's
// centre, so 0 or 4 point up, 1 right, 2 down and 3 left.
void OrlithLookAndFeel_V1::drawPointer (juce::Graphics& g, float x, float y, float size,
                                        juce::Colour colour, int direction)
{
    juce::Path p;
    p.startNewSubPath (x + size * 0.5f, y);
    p.lineTo (x + size, y + size * 0.6f);
    p.lineTo (x + size, y + size);
    p.lineTo (x, y + size);
    p.lineTo (x, y + size * 0.6f);
    p.closeSubPath();

    p.applyTransform (juce::AffineTransform::rotation ((float) direction * juce::MathConstants<float>::halfPi,
                                                       x + size * 0.5f, y + size * 0.5f));
    g.setColour (colour);
    g.fillPath (p);
}

// Half the slider's thickness across its track, capped at 6 and truncated. For example, a 9 px
// tall horizontal slider gives 4 and a 40 px one gives 6.
int OrlithLookAndFeel_V1::getSliderThumbRadius (juce::Slider& slider)
{
    const auto thickness = slider.isHorizontal() ? slider.getHeight() : slider.getWidth();
    return juce::jmin (6, (int) ((float) thickness * 0.5f));
}

//==============================================================================
juce::Slider::SliderLayout OrlithLookAndFeel_V1::getSliderLayout (juce::Slider& slider)
{
    // A text box at the side leaves at least 15 px of width for the slider, and one above or below
    // leaves at least 8 px of height. For example, a 60-wide slider asking for an 80-wide left box
    // gets a 45-wide box.
    const auto position = slider.getTextBoxPosition();
    const auto sideways = position == juce::Slider::TextBoxLeft || position == juce::Slider::TextBoxRight;
    const auto minXSpace = sideways ? 15 : 0;
    const auto minYSpace = sideways ? 0 : 8;

    const auto bounds = slider.getLocalBounds();
    const auto boxWidth = juce::jmax (0, juce::jmin (slider.getTextBoxWidth(), bounds.getWidth() - minXSpace));
    const auto boxHeight = juce::jmax (0, juce::jmin (slider.getTextBoxHeight(), bounds.getHeight() - minYSpace));

    juce::Slider::SliderLayout layout;
    layout.sliderBounds = bounds;

    // A bar slider's text box covers the whole component, drawn over the bar. The bar itself is
    // inset by 1 px on every side.
    if (slider.isBar())
    {
        if (position != juce::Slider::NoTextBox)
            layout.textBoxBounds = bounds;

        layout.sliderBounds.reduce (1, 1);
        return layout;
    }

    if (position != juce::Slider::NoTextBox)
    {
        // The box is centred along the axis it is not placed on, so a box below sits at the
        // horizontal centre. Its size is always the clamped width and height above.
        const auto boxX = position == juce::Slider::TextBoxLeft    ? 0
                        : position == juce::Slider::TextBoxRight   ? bounds.getWidth() - boxWidth
                                                                   : (bounds.getWidth() - boxWidth) / 2;
        const auto boxY = position == juce::Slider::TextBoxAbove   ? 0
                        : position == juce::Slider::TextBoxBelow   ? bounds.getHeight() - boxHeight
                                                                   : (bounds.getHeight() - boxHeight) / 2;
        layout.textBoxBounds = { boxX, boxY, boxWidth, boxHeight };
    }

    switch (position)
    {
        case juce::Slider::TextBoxLeft:   layout.sliderBounds.removeFromLeft (boxWidth); break;
        case juce::Slider::TextBoxRight:  layout.sliderBounds.removeFromRight (boxWidth); break;
        case juce::Slider::TextBoxAbove:  layout.sliderBounds.removeFromTop (boxHeight); break;
        case juce::Slider::TextBoxBelow:  layout.sliderBounds.removeFromBottom (boxHeight); break;
        case juce::Slider::NoTextBox:     break;
    }

    // The track ends are indented by the thumb radius so that a thumb at the minimum or maximum
    // stays inside the component. Styles that are neither horizontal nor vertical, such as rotary
    // ones, are not indented.
    const auto thumbIndent = getSliderThumbRadius (slider);

    if (slider.isHorizontal())
        layout.sliderBounds.reduce (thumbIndent, 0);
    else if (slider.isVertical())
        layout.sliderBounds.reduce (0, thumbIndent);

    return layout;
}

// Creates the increment or decrement button, which the slider takes ownership of. The button is
// given this look-and-feel only if it doesn't already draw with it. Its colours come from the
// scheme's menu background and highlighted fill.
juce::Button* OrlithLookAndFeel_V1::createSliderButton (juce::Slider&, bool isIncrement)
{
    auto* button = new juce::TextButton (juce::String::fromUTF8 (isIncrement ? "\xc2\xbb" : "\xc2\xab"), {});

    if (&button->getLookAndFeel() != this)
        button->setLookAndFeel (this);

    button->setColour (juce::TextButton::buttonColourId, schemeColour (ColourScheme::menuBackground));
    button->setColour (juce::TextButton::textColourOffId, schemeColour (ColourScheme::highlightedFill));
    return button;
}

// Starts from LookAndFeel_V3's text box. Bar sliders also get the scheme's bar-slider text colour
// at full opacity, with a repaint so the new colour shows at once.
juce::Label* OrlithLookAndFeel_V1::createSliderTextBox (juce::Slider& slider)
{
    auto* label = LookAndFeel_V3::createSliderTextBox (slider);

    if (isBarStyle (slider.getSliderStyle()))
    {
        label->setColour (juce::Label::textColourId,
                          schemeColour (ColourScheme::barSliderText).withAlpha ((juce::uint8) 255));
        label->repaint();
    }

    return label;
}
} // namespace quenlor
