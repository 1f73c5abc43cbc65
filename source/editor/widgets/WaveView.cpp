/*
 * Renders a short stretch of its own oscillator's output and draws it as one faded line. A paint
 * only renders when the view is marked. Rendering first hands the view's settings to the
 * oscillator, then fills the samples at a rate tied to the width, then builds one path point per
 * pixel column. The last path is kept so that unmarked paints draw it again. Drawing stretches
 * that path to fill the view's height.
 */
#include "editor/widgets/WaveView.h"

#include <cmath>

namespace quenlor
{
WaveView::WaveView()
{
    setPaintingIsUnclipped (true);
    setBufferedToImage (true);

    // The oscillator starts at its base rate; each rendering sets the rate again from the width.
    oscillator.oversampled = false;
    oscillator.setOscillatorSampleRate (oscillator.baseRate);
}

void WaveView::setNeedsRedraw()
{
    needsRedraw = true;
    repaint();
}

void WaveView::paint (juce::Graphics& g)
{
    // Rendering happens inside paint so that it uses the size the view has at that paint.
    if (needsRedraw)
        render();

    // A paint without a mark (the framework rebuilds the buffered image at every change of the
    // display scale, and after a resize) shows the last rendering again.
    if (hasRendering)
        drawLine (g, (float) getWidth(), (float) getHeight());

    // Cleared after drawing, so a render that was asked for before this paint is not done twice.
    needsRedraw = false;
}

void WaveView::render()
{
    const auto viewWidth = (float) getWidth();
    applySettings (viewWidth);
    renderSamples (viewWidth);
    buildLine (getWidth(), getHeight());
    hasRendering = true;
}

void WaveView::applySettings (float viewWidth)
{
    // Four samples per pixel column: a 240 px view renders at 960.
    oscillator.setOscillatorSampleRate (4.0f * viewWidth);

    oscillator.pitch = juce::jlimit (0.0f, 1.0f, pitch);
    oscillator.updateOscillatorMode();
    oscillator.widthSquared = juce::jlimit (0.0f, 1.0f, width * width);
    oscillator.updateOscillatorMode();
    // Adding 0.5 before truncating rounds to the nearest mode, so 1.6 becomes 2 and 0.4 becomes 0.
    oscillator.pitchMode = (int32_t) (pitchMode + 0.5f);
    // Each setting is followed by its own mode update, in this order.
    oscillator.updateOscillatorMode();

    oscillator.beating = beating;
    oscillator.modMix = modMix;
    oscillator.noiseLevel = noiseLevel;
    oscillator.noiseOn = noiseOn;

    // Reset before the pitch is set, so each rendering starts from the same phase and shows the
    // same stretch for the same settings.
    oscillator.resetOscillator();
    // The pitch value is a twelfth of the width, which is a 48th of the rate set above, until the
    // cap of 8000 is reached; the drawn shape therefore does not depend on the width. At 240 px
    // the value is 20.
    oscillator.updateOscillatorPitch (juce::jmin (viewWidth * 0.083333336f, maxDrawingFrequency));
}

void WaveView::renderSamples (float viewWidth)
{
    // Four per column plus four spare: 964 samples for 240 px. A negative width gives an empty
    // vector.
    samples.resize ((size_t) juce::jmax (0, (int) (4.0f * viewWidth + 4.0f)));

    for (auto& value : samples)
    {
        value = 0.5f - 0.5f * oscillator.nextOscillatorSample();

        // Tiny outputs snap to exactly 0 so that near-silent noise does not give a path with a
        // height.
        if (value >= -1.0e-8f && value <= 1.0e-8f)
            value = 0.0f;
    }
}

void WaveView::buildLine (int columns, int height)
{
    line.clear();

    // Every fourth sample from index 1 is used; at 240 columns the last one read is index 957 of
    // 964.
    for (int i = 0; i < columns && (size_t) (4 * i + 1) < samples.size(); ++i)
    {
        const auto value = samples[(size_t) (4 * i + 1)];

        // The line ends at the first NaN, so a broken output leaves a shorter line and not a gap.
        if (std::isnan (value))
            break;

        // Rows run from 0.5 to height - 0.5, so the top and bottom of the value range fall on
        // pixel centres.
        const auto y = (float) (height - 1) * value + 0.5f;

        if (i == 0)
            line.startNewSubPath ((float) i, y);
        else
            line.lineTo ((float) i, y);
    }
}

void WaveView::drawLine (juce::Graphics& g, float w, float h) const
{
    const auto textColour = getLookAndFeel().isColourSpecified (juce::Label::textColourId)
                                ? getLookAndFeel().findColour (juce::Label::textColourId)
                                : juce::Colours::black;

    // Fully transparent at both ends and the label's text colour in the middle, so the line and
    // the centre rule fade out at the sides.
    juce::ColourGradient fade (juce::Colour (0x00000000), 0.0f, 0.0f, juce::Colour (0x00000000), w, 0.0f, false);
    fade.addColour (0.5, textColour);
    g.setGradientFill (fade);

    g.drawLine (0.0f, h / 2.0f, w, h / 2.0f, 0.5f);

    const auto area = line.getBounds();
    const juce::PathStrokeType stroke (0.9f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    // A line without height or width (all samples equal, a view one pixel wide, no valid
    // sample) has no scale to fit by: it shows as a flat line.
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
    {
        juce::Path flat;
        flat.startNewSubPath (0.0f, h / 2.0f);
        flat.lineTo (w, h / 2.0f);
        g.strokePath (flat, stroke);
        return;
    }

    auto fitted = line;
    // Proportions are not kept: the path fills the full width, and the height less one pixel at
    // the top and one at the bottom.
    fitted.applyTransform (fitted.getTransformToScaleToFit (0.0f, 1.0f, w, juce::jmax (h - 2.0f, 0.0f), false));
    g.strokePath (fitted, stroke);
}
} // namespace quenlor
