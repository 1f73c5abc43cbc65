#include "editor/widgets/SliderXY.h"

#include <cmath>
#include <optional>

namespace quenlor
{
namespace
{
juce::Colour opaque (juce::Colour c) { return c.withAlpha ((juce::uint8) 255); }

/** Where `offset` lies along the handle's travel, limited to 0..1. A pad no larger than its
    handle leaves no travel: 0 then, rather than a not-a-number that would reach the
    parameters. */
float proportionOfTravel (float offset, float travel)
{
    return travel > 0.0f ? juce::jlimit (0.0f, 1.0f, offset / travel) : 0.0f;
}
} // namespace

SliderXY::SliderXY()
{
    setPaintingIsUnclipped (true);
    startTimer (timerIntervalMs);
    setInterceptsMouseClicks (true, false);
    setAlwaysOnTop (true);
    setOpaque (true);
    // The pad does not take the computer's keys: they stay with the host (or the field being
    // typed into); the arrow keys move it when a key press is handed to it.
    setWantsKeyboardFocus (false);
    lookAndFeelChanged();
}

SliderXY::~SliderXY()
{
    stopTimer();
    endGesture();
}

void SliderXY::setupPad()
{
    setBounds (600, 23, 161, 161);
    handleSize = 0.1f * (float) getWidth();
    handleHalf = handleSize * 0.5f;
    repaint();
}

void SliderXY::setHandlePosition (float x, float y)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto cx = juce::jlimit (handleHalf, w - handleHalf, x);
    const auto cy = juce::jlimit (handleHalf, h - handleHalf, y);
    handleBounds = { cx - handleHalf, cy - handleHalf, handleSize, handleSize };

    normX = proportionOfTravel (x - handleHalf, w - handleSize);
    normY = 1.0f - proportionOfTravel (y - handleHalf, h - handleSize);
    repaint();
}

//==============================================================================
void SliderXY::mouseDown (const juce::MouseEvent& e)
{
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    handleX = (float) e.x;
    handleY = (float) e.y;
    setHandlePosition (handleX, handleY);

    beginGesture();

    pulse = 0.01f;
    repaintHandle();
}

void SliderXY::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mouseWasDraggedSinceMouseDown())
        return;

    handleX = e.position.x;
    handleY = e.position.y;
    setHandlePosition (handleX, handleY);
}

void SliderXY::mouseUp (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);

    // The timer writes only every 40 ms: hand the release point to the parameters before the
    // gesture closes, or the last stretch of a quick drag would be lost.
    writeParameters();
    endGesture();

    pulse = 0.0f;
    repaintHandle();
}

std::optional<juce::Point<float>> SliderXY::arrowStep (const juce::KeyPress& key) const
{
    const auto mods = key.getModifiers();

    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return {};

    // A step across is a 24th of the handle's travel, a step up or down a fifth of it.
    const auto stepX = ((float) getWidth() - handleSize) * 0.041666668f;
    const auto stepY = ((float) getHeight() - handleSize) * 0.2f;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey)     return juce::Point<float> (0.0f, -stepY);
    if (code == juce::KeyPress::downKey)   return juce::Point<float> (0.0f, stepY);
    if (code == juce::KeyPress::leftKey)   return juce::Point<float> (-stepX, 0.0f);
    if (code == juce::KeyPress::rightKey)  return juce::Point<float> (stepX, 0.0f);
    return {};
}

bool SliderXY::keyPressed (const juce::KeyPress& key)
{
    const auto step = arrowStep (key);

    // Start from where the handle is drawn: while free it shows the parameters, so a key
    // steps from their values rather than from an old mouse position.
    const bool held = isHeld();
    const auto start = held ? juce::Point<float> (handleX, handleY) : handleBounds.getCentre();
    const auto target = start + step.value_or (juce::Point<float>());

    handleX = juce::jlimit (handleHalf, (float) getWidth() - handleHalf, target.x);
    handleY = juce::jlimit (handleHalf, (float) getHeight() - handleHalf, target.y);
    setHandlePosition (handleX, handleY);

    // While the mouse holds the pad its timer writes; otherwise the key is one gesture.
    if (step.has_value() && ! held && hasParameters())
    {
        beginGesture();
        writeParameters();
        endGesture();
    }

    return step.has_value();
}

//==============================================================================
void SliderXY::beginGesture()
{
    endGesture();

    if (! hasParameters())
        return;

    gestureX = xParameter;
    gestureY = yParameter;
    gestureX->beginChangeGesture();
    gestureY->beginChangeGesture();
}

void SliderXY::endGesture()
{
    if (gestureX != nullptr)
        gestureX->endChangeGesture();

    if (gestureY != nullptr)
        gestureY->endChangeGesture();

    gestureX = gestureY = nullptr;
}

void SliderXY::writeParameters()
{
    if (gestureX == nullptr || gestureY == nullptr)
        return;

    gestureX->setValueNotifyingHost (normX);
    gestureY->setValueNotifyingHost (normY);
}

//==============================================================================
bool SliderXY::isHeld() const
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        auto* under = source.getComponentUnderMouse();

        if (under != nullptr && (under == this || isParentOf (under)) && source.isDragging())
            return true;
    }

    return false;
}

void SliderXY::timerCallback()
{
    if (isHeld())
    {
        writeParameters();
        handleColour = findColour (juce::Slider::thumbColourId);
        stepPulse();
        return;
    }

    if (isShowing() && hasParameters())
        followParameters();
}

void SliderXY::stepPulse()
{
    if (! pulseFalling)
    {
        if (pulse >= 1.0f)
            pulseFalling = true;
        else
            pulse *= 1.6f;
    }
    else
    {
        if (pulse >= 0.01f)
            pulse *= 0.5f;
        else
            pulseFalling = false;
    }
}

void SliderXY::followParameters()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto xv = xParameter->getValue();
    const auto yv = yParameter->getValue();
    normX = xv;
    normY = 1.0f - yv;

    const auto cx = juce::jlimit (handleHalf, w - handleHalf, (w - handleSize) * xv + handleHalf);
    const auto cy = juce::jlimit (handleHalf, h - handleHalf, (h - handleSize) * (1.0f - yv) + handleHalf);
    const juce::Rectangle<float> followed { cx - handleHalf, cy - handleHalf, handleSize, handleSize };

    // Free, the pad draws nothing but the handle that moves: a handle in place needs no paint.
    if (followed == handleBounds)
        return;

    handleBounds = followed;
    repaint();
}

//==============================================================================
void SliderXY::lookAndFeelChanged()
{
    const auto track = findColour (juce::Slider::trackColourId);
    const auto darken = [] (juce::uint8 c) { return (juce::uint8) (int) ((float) c * 0.71428573f); };
    backgroundColour = juce::Colour (darken (track.getRed()), darken (track.getGreen()), darken (track.getBlue()));

    lineColour = opaque (findColour (juce::Slider::textBoxTextColourId));
    outlineColour = opaque (findColour (juce::Slider::rotarySliderFillColourId));
    handleColour = opaque (findColour (juce::Slider::thumbColourId));
    pulse = 0.0f;
    repaint();
}

void SliderXY::repaintHandle()
{
    repaint (handleBounds.toNearestInt());
}

juce::Colour SliderXY::pulsedHandleColour() const
{
    const auto towardsWhite = [this] (juce::uint8 c)
    {
        return (juce::uint8) (int) (255.0f - (255.0f - (float) c) * (1.0f / (pulse + 1.0f)));
    };

    return juce::Colour (towardsWhite (handleColour.getRed()), towardsWhite (handleColour.getGreen()),
                         towardsWhite (handleColour.getBlue()), handleColour.getAlpha());
}

void SliderXY::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (backgroundColour);
    g.fillRect (0.0f, 0.0f, w, h);

    paintGuides (g, w, h);

    g.setColour (juce::Colour (frameColour));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, w, h), 1.0f);

    g.setColour (pulsedHandleColour());
    g.fillRect (handleBounds);

    g.setColour (outlineColour);
    g.drawRect (juce::Rectangle<float> (handleBounds.getX() + 2.0f, handleBounds.getY() + 2.0f,
                                        juce::jmax (handleBounds.getWidth() - 4.0f, 0.0f),
                                        juce::jmax (handleBounds.getHeight() - 4.0f, 0.0f)), 2.0f);
}

void SliderXY::paintGuides (juce::Graphics& g, float w, float h)
{
    g.setColour (lineColour);

    const float dashes[] = { 4.0f, 2.0f, 4.0f, 2.0f };
    g.drawDashedLine ({ 0.0f, 0.0f, w, h }, dashes, 4, 1.0f);
    g.drawDashedLine ({ 0.0f, h, w, 0.0f }, dashes, 4, 1.0f);

    // Circles round the four quarter points, sized and placed from the width alone.
    const auto d = 0.4f * w;

    for (auto [cx, cy] : { std::pair { 0.25f, 0.75f }, std::pair { 0.75f, 0.75f },
                           std::pair { 0.25f, 0.25f }, std::pair { 0.75f, 0.25f } })
        g.drawEllipse (cx * w - d / 2.0f, cy * w - d / 2.0f, d, d, 0.5f);

    const auto diagonal = std::sqrt (2.0f * w * w);
    g.drawEllipse (diagonal / 16.0f, diagonal / 16.0f, juce::jmax (w - diagonal / 8.0f, 0.0f),
                   juce::jmax (h - diagonal / 8.0f, 0.0f), 0.5f);
    g.drawEllipse (0.245f * diagonal, 0.245f * diagonal, juce::jmax (w - 0.49f * diagonal, 0.0f),
                   juce::jmax (h - 0.49f * diagonal, 0.0f), 0.5f);
}
} // namespace quenlor
