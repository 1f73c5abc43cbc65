// The layout pass, which places what depends on the panel's size (the top background and the
// arpeggiator strip), and the panel's own drawing behind its children.

#include "editor/panel/ColourArithmetic.h"
#include "editor/panel/MainWindow.h"

namespace
{
// Factors for scaleColour on the window background: the dark theme fills the panel with the first,
// the light theme with the second.
constexpr float darkPanelShade = 0.71428573f;
constexpr float lightPanelShade = 0.8333333f;

// Places the text by its baseline at y, not inside a box.
void drawLineOfText (juce::Graphics& g, const juce::Font& font, const juce::String& text, float x, float baseline)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, x, baseline);
    glyphs.draw (g);
}
} // namespace

// Reads from lookV2's scheme, so lookV2 must exist before any painting.
juce::Colour MainWindow::schemeColour (quenlor::ColourScheme::Slot slot) const
{
    return lookV2->getColourScheme().getColour (slot);
}

/** The arpeggiator strip sits on the bottom of the effect box. */
juce::Rectangle<int> MainWindow::getArpStripBounds() const
{
    // The strip's top is 38 px above the effect box's bottom edge.
    return { arpStripX, fxBox.getBottom() - 38, arpStripWidth, arpStripHeight };
}

void MainWindow::placeLfoLamps()
{
    for (size_t k = 0; k < lfoLamps.size(); ++k)
    {
        // The 8 px lamp is vertically centred on the LFO row line, its left edge 11 px right of
        // the lamp's x.
        lfoLamps[k].setBounds (lfoLampX[k] + 11, lfoWaveCentre.y - 4, 8, 8);
        addAndMakeVisible (lfoLamps[k]);
    }
}

//==============================================================================
void MainWindow::resized()
{
    topBackground.setBounds (0, 0, getWidth(), juce::jmax (0, panelTop + 96));

    auto* rate = knobs[param::arprate].get();
    auto* rateCaption = knobLabels[param::arprate].get();

    // The rate knob and its caption come from makeParameterKnob. Until they exist, only the top
    // background is placed.
    if (rate == nullptr || rateCaption == nullptr)
        return;

    const auto strip = getArpStripBounds();
    arpBackground.setBounds (strip);

    const int x0 = arpStripX + 122;
    const int rowY = strip.getY() + arpStripHeight - controlHeight + 2;
    // Centres the switch on the row: with controlHeight 24 and switchHeight 16, switchY = rowY +
    // 4.
    const int switchY = rowY + (controlHeight - switchHeight) / 2;
    // Everything after the on switch is measured from its right edge.
    const int x1 = x0 + switchHeight;

    arpOnToggle.setBounds (x0, switchY, switchHeight, switchHeight);

    rateCaption->setBounds (x1 + 5, rowY, 32, controlHeight);
    rateCaption->setText ("rate", juce::dontSendNotification);
    rateCaption->setFont (font12);

    // The knob spans from x1 + 37 to x1 + 148, where the status label begins.
    rate->setBounds (x1 + 37, rowY, 111, controlHeight);
    rate->setTextBoxStyle (juce::Slider::TextBoxRight, false, 32, controlHeight);
    setTextBoxFont (*rate);   // the new style made the text box anew

    arpStatusLabel.setBounds (x1 + 148, switchY, 62, switchHeight);
    arpEditToggle.setBounds (x1 + 210, switchY, 34, switchHeight);
    hostStateLabel.setBounds (x1 + 242, switchY, 82, switchHeight);
    bpmLabel.setBounds (x1 + 324, switchY, tempoFieldWidth, switchHeight);

    arpView.setBounds (getArpViewBounds());
}

//==============================================================================
void MainWindow::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto base = schemeColour (quenlor::ColourScheme::windowBackground);
    g.fillAll (quenlor::scaleColour (base, darkTheme ? darkPanelShade : lightPanelShade));

    paintLfoSection (g);

    // The tray under the pitch-track switch and the help button is the union of the two. If one is
    // empty, only the other is used. It is grown by 1 px.
    g.setColour (quenlor::scaleColour (base, 0.6666667f));
    const auto pitchTrack = pitchTrackSwitch.getBounds(), help = helpButton.getBounds();
    const auto tray = pitchTrack.isEmpty() ? help : help.isEmpty() ? pitchTrack : pitchTrack.getUnion (help);
    g.fillRect (tray.expanded (1));

    const int stripBottom = arpBackground.getBottom();
    g.setColour (quenlor::scaleColour (base, lightPanelShade).withAlpha ((juce::uint8) 128));
    // A half-transparent band runs from 4 px below the strip down to y = 386.
    g.fillRect (0, stripBottom + 4, 804, 386 - stripBottom);

    // These come after the band so that they are drawn over it.
    paintEffectSection (g, base);
    paintCaptions (g);

    g.setColour (juce::Colour (0xaa111111));
    // A dark rounded frame, 5 px wider than the keyboard on every side.
    g.fillRoundedRectangle (keyboard.getBounds().expanded (5).toFloat(), 4.0f);
}

/** The effect box: a framed shape while the effect is on, else a faint outline that names it. */
void MainWindow::paintEffectSection (juce::Graphics& g, juce::Colour base)
{
    const auto top = (float) fxBox.getY();
    const auto right = (float) fxBox.getRight();
    const auto bottom = (float) fxBox.getBottom();

    // fxShown is set by applyEffectSwitch.
    if (fxShown)
    {
        juce::Path shape;
        // The outline runs along the top, then down the right edge for 52 px. It then slants 36 px
        // inwards to right - 35 at top + 74 and drops to 2 px below the box.
        shape.startNewSubPath (1.0f, top);
        shape.lineTo (right + 1.0f, top);
        shape.lineTo (right + 1.0f, top + 52.0f);
        shape.lineTo (right - 35.0f, top + 74.0f);
        shape.lineTo (right - 35.0f, bottom + 2.0f);
        shape.lineTo (1.0f, bottom + 2.0f);
        shape.closeSubPath();
        const auto rounded = shape.createPathWithRoundedCorners (4.0f);

        if (darkTheme)
        {
            g.setColour (juce::Colour (0xff555555));
            // The 0.4 px outline is drawn before the fill, which then covers its inner half.
            g.strokePath (rounded, juce::PathStrokeType (0.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            g.setColour (quenlor::scaleColour (base, lightPanelShade));
            g.fillPath (rounded);
        }
        else
        {
            // The light theme uses a horizontal gradient, lighter at the box's left and darker at
            // its right.
            g.setGradientFill (juce::ColourGradient (quenlor::lightenColour (base, 0.990099f), (float) fxBox.getX(), 0.0f,
                                                     quenlor::scaleColour (base, darkPanelShade), right, 0.0f, false));
            g.fillPath (rounded);
        }

        return;
    }

    // With the effect off, a 104 × 25 outline at the box's top-left holds its name, aligned right.
    g.setColour (juce::Colour (darkTheme ? 0x44ffffff : 0x55111111));
    g.drawRoundedRectangle (1.0f, top, 104.0f, 25.0f, 4.0f, 0.4f);
    g.setFont (16.0f);
    g.drawText ("space effects", juce::Rectangle<int> (6, fxBox.getY(), 94, 25), juce::Justification::centredRight, true);
}

void MainWindow::paintCaptions (juce::Graphics& g)
{
    g.setColour (schemeColour (quenlor::ColourScheme::defaultText));
    // Bold follows the light theme here too, so the captions match the current scheme even if the
    // font was changed after applyColourScheme ran.
    font14.setBold (! darkTheme);

    // Both captions wait for the gain knob, even "notch filter", which is placed from the notch
    // switch.
    if (auto* gain = knobs[param::volume1].get())
    {
        drawLineOfText (g, font14, "keytrack", (float) gain->getX() - 3.5f, (float) (gain->getBottom() + 10));
        drawLineOfText (g, font14, "notch filter", (float) (notchOnToggle.getX() + 9), (float) (notchOnToggle.getY() - 5));
    }
}

/** The LFO row: a hairline from the first depth knob to the wave knob, a guide line up from
    each depth (the second leans to the target of "Swap Target") and the targets' names. */
void MainWindow::paintLfoSection (juce::Graphics& g)
{
    const auto cy = (float) lfoWaveCentre.y;

    g.setColour (juce::Colour (darkTheme ? 0x32ffffff : 0xaa161616));

    const int a = lfoLampX[0] - 19, e = lfoWaveCentre.x + 8;

    // The hairline is drawn only when the first lamp lies left of the wave knob.
    if (a < e)
        g.fillRect (a, lfoWaveCentre.y, e - a, 1);

    auto guide = [&g, cy] (int x, float lean)
    {
        // Each line starts 4 px right of x and ends 46 px higher at x + lean. A lean of −5 ends 9
        // px left of its start; +5 ends 1 px right of it.
        g.drawLine (juce::Line<float> ((float) x + 4.0f, cy, (float) x + lean, cy - 46.0f), 1.0f);
    };

    guide (lfoLampX[0], -5.0f);
    // Stored on every paint so that applySwapTarget can repaint just this 20 × 46 area around the
    // second guide.
    swapArrowArea = { (float) lfoLampX[1] - 10.0f, cy - 46.0f, 20.0f, 46.0f };
    guide (lfoLampX[1], swapTargetSign);
    guide (lfoLampX[2], -5.0f);
    guide (lfoLampX[3], -5.0f);
    guide (lfoLampX[4], -5.0f);

    g.setColour (schemeColour (quenlor::ColourScheme::defaultText));
    g.setFont (14.0f);

    const int baseline = lfoWaveCentre.y - 10;
    // The names stand at the lamps' x positions, 10 px above the row. The second lamp has no name
    // here.
    g.drawSingleLineText ("Mix", lfoLamps[2].getX(), baseline);
    g.drawSingleLineText ("Tuning", lfoLamps[0].getX(), baseline);
    g.drawSingleLineText ("Gain", lfoLamps[3].getX(), baseline);
    g.drawSingleLineText (superscriptThree + ":" + superscriptTwo + " Shift", lfoLamps[4].getX(), baseline);
}
