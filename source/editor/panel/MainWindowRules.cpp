// The states of the panel that follow from parameter values and switches. Each rule reads
// only the current state and sets its controls from it, so it may run any number of times:
// the constructor applies each once, and the controls' reactions run them again.

#include "editor/panel/MainWindow.h"

#include "editor/panel/TypedTempo.h"
#include "plugin/RarorAvezaAudioProcessor.h"

#include <cmath>

namespace
{
const char* const arpModeNames[] = { "up", "down", "up&down", "down&up", "random", "chord" };

// A hundredth of Beating's own range, as Mod Mix moves by a hundredth of its range: a step
// of 0.01 would be wider than the whole knob.
const auto beatingStep = (float) (0.01 * (parameterTable[param::oscfix].max - parameterTable[param::oscfix].min));
} // namespace

/** "Noise Vol" shows while the noise is on. */
void MainWindow::showNoiseLevel()
{
    if (auto* level = knobs[param::sv1].get())
        level->setVisible (noiseToggle.getToggleState());
}

/** The filter's resonance, shift and envelope work only while the filter is in. */
void MainWindow::enableFilterKnobs (bool filterOn)
{
    if (knobs[param::qafilter1] == nullptr)
        return;

    for (auto index : { param::qafilter1, param::fffilter1, param::envfilter1 })
        if (auto* knob = knobs[(size_t) index].get())
            knob->setEnabled (filterOn);
}

void MainWindow::applyArpSwitch()
{
    const bool on = arpOnToggle.getToggleState();

    if (auto* rate = knobs[param::arprate].get())
        rate->setEnabled (on);

    arpOnToggle.setButtonText (on ? "ON" : "off");
}

/** The LFO's depths, its rate and the swap switch work only while an LFO wave is chosen. */
void MainWindow::enableLfoControls (bool lfoOn)
{
    for (auto index : { param::lfoend, param::lfoquantize, param::lfomix, param::lfovolume, param::lfoshift, param::lforate })
        if (auto* knob = knobs[(size_t) index].get())
            knob->setEnabled (lfoOn);

    swapTargetToggle.setEnabled (lfoOn);
}

/** The second LFO depth goes to "Pitch" or to "Width": the switch names the target and the
    guide line above it leans towards it. */
void MainWindow::applySwapTarget()
{
    const bool on = swapTargetToggle.getToggleState();
    swapTargetSign = on ? -5.0f : 5.0f;

    const auto x = juce::roundToInt (swapArrowArea.getX());
    const auto y = juce::roundToInt (swapArrowArea.getY());
    repaint (x, y, juce::roundToInt (swapArrowArea.getRight()) - x, juce::roundToInt (swapArrowArea.getBottom()) - y);

    swapTargetToggle.setButtonText (on ? "Pitch" : "Width");
    updateSwapTargetColours();
}

/** The effect's knobs and sync switch show only while the effect is on; the panel draws its
    box differently for the two states. */
void MainWindow::applyEffectSwitch()
{
    fxShown = fxOnToggle.getToggleState();

    for (auto index : { param::delay, param::regen, param::mod, param::shimmer, param::mix })
    {
        if (auto* knob = knobs[(size_t) index].get())
            knob->setVisible (fxShown);

        if (auto* caption = knobLabels[(size_t) index].get())
            caption->setVisible (fxShown);
    }

    fxSyncToggle.setVisible (fxShown);
    repaint (fxBox.expanded (20));
    fxOnToggle.setButtonText (fxShown ? "ON" : "off");
}

void MainWindow::applyNotchSwitch()
{
    const bool on = notchOnToggle.getToggleState();

    if (auto* frequency = knobs[param::nfhertz].get())
        frequency->setEnabled (on);

    notchOnToggle.setButtonText (on ? "ON" : "off");
}

void MainWindow::showXYPad()
{
    const bool on = padViewToggle.getToggleState();
    xyPad.setVisible (on);
    xyPad.setEnabled (on);
}

/** The theme switch: the whole panel in the other scheme. */
void MainWindow::applyThemeSwitch()
{
    darkTheme = themeToggle.getToggleState();
    applyColourScheme();
    updateSwapTargetColours();
    repaint();
}

void MainWindow::applyArpEditSwitch()
{
    arpViewShown = arpEditToggle.getToggleState();
    arpView.setShown (arpViewShown);
    arpStatusLabel.setText (arpStatusText(), juce::dontSendNotification);
}

/** The arpeggiator view and the XY pad share the panel's middle: opening the one by its
    "edit" switch closes the other. */
void MainWindow::closeXYPadForArpView()
{
    if (! xyPad.isShowing())
        return;

    xyPad.setVisible (false);
    xyPad.setEnabled (false);
    padViewToggle.setToggleState (false, juce::dontSendNotification);
}

/** The tempo field's editor closed: a typed tempo that the engine can follow becomes the
    synth's own tempo, and the other instances get it through the shared tempo file; anything
    else (an edit cancelled with Escape, the field's own text, letters) keeps the tempo. The
    field then shows the tempo in force. */
void MainWindow::takeTypedTempo()
{
    if (const auto bpm = quenlor::TypedTempo::read (bpmLabel.getText()))
    {
        processor.setInternalBpm (*bpm);
    }

    showTempo();
}

/** The tempo field shows the tempo in force with two decimals, or with fewer when the field
    could not show them all (a fast tempo), and in a smaller font only when even the whole
    number would not fit: a number cut short would read as another tempo. */
void MainWindow::showTempo()
{
    const auto bpm = (double) processor.internalBpm.load();
    const auto width = (float) juce::jmax (0, tempoFieldWidth - bpmLabel.getBorderSize().getLeftAndRight());
    const auto scale = bpmLabel.getMinimumHorizontalScale() > 0.0f ? bpmLabel.getMinimumHorizontalScale()
                                                                   : juce::Font::getDefaultMinimumHorizontalScaleFactor();
    const auto room = width / scale;

    auto font = juce::Font (labelFontHeight, juce::Font::plain);
    juce::String text;

    for (int decimals = 2; decimals >= 0; --decimals)
    {
        text = "No sync: " + juce::String (bpm, decimals);

        if (font.getStringWidthFloat (text) <= room)
            break;
    }

    const auto natural = font.getStringWidthFloat (text);

    if (natural > room)
        font.setHeight (labelFontHeight * room / natural);

    bpmLabel.setFont (font);
    bpmLabel.setText (text, juce::dontSendNotification);
}

/** The text of "Pitch" depends on the tracking mode: the knob takes its value again and
    rewrites its text, then the snap rules of the new mode apply. The value is the parameter's
    own: the tree's may still lag behind a change of the host's, which the knob's binding would
    then undo. */
void MainWindow::followPitchTrackMode()
{
    // What the click moves here belongs to the click's undo step.
    const PanelUndo::ScopedFollowUp followUp (processor.panelUndo);

    if (auto* pitch = knobs[param::qt1].get())
    {
        pitch->setValue ((double) currentValue (param::qt1), juce::sendNotificationSync);
        pitch->updateText();
    }

    doSnapSettings();
}

/** The keyboard marks the keytrack note ("KeyNum"), when the keyboard shows it. The knob's
    value is the one to read: a parameter tells its binding before the tree's raw value, so
    while the knob reacts the raw value may still hold the previous note. */
void MainWindow::markKeytrackKey()
{
    auto* keytrack = knobs[param::keyxtrack].get();
    const auto key = keytrack != nullptr ? (int) keytrack->getValue() : (int) rawValue (param::keyxtrack);

    if (key >= keyboard.getRangeStart() && key <= keyboard.getRangeEnd() && key != keyboard.highlightedKey)
    {
        keyboard.highlightedKey = key;
        keyboard.repaint();
    }
}

/** Snaps "Start" and "End" to semitones while snap is on, and "Pitch" to semitones in "ST"
    mode with snap on, or to the twelve ratios in "xP" mode whatever the switch. */
void MainWindow::doSnapSettings()
{
    auto* pitchTrack = valueTreeState->getParameter (parameterTable[param::md1].id);
    const int mode = pitchTrack != nullptr ? (int) (pitchTrack->getValue() * 2.0f + 0.5f) : 0;

    for (auto* knob : snapKnobs)
        if (knob == nullptr)
            return;

    auto& start = *snapKnobs[0];
    auto& end = *snapKnobs[1];
    auto& pitch = *snapKnobs[2];

    if (snapOn)
    {
        start.setRange (0.0, 1.0, 1.0 / 72.0);
        end.setRange (0.0, 1.0, 1.0 / 72.0);
        snapParameter (72, param::ps1);
        snapParameter (72, param::pe1);

        if (mode == 1)
        {
            pitch.setRange (0.0, 1.0, 1.0 / 24.0);
            snapParameter (24, param::qt1);
            return;
        }
    }
    else
    {
        start.setRange (0.0, 1.0, 0.0);
        end.setRange (0.0, 1.0, 0.0);

        if (mode == 1)
        {
            pitch.setRange (0.0, 1.0, 0.0);
            return;
        }
    }

    if (mode == 2)
    {
        pitch.setRange (0.0, 1.0, 1.0 / 11.0);
        snapParameter (11, param::qt1);
    }
    else
    {
        pitch.setRange (0.0, 1.0, 0.0);
    }
}

void MainWindow::snapParameter (int divisions, int parameterIndex)
{
    auto* parameter = valueTreeState->getParameter (parameterTable[parameterIndex].id);

    if (parameter == nullptr)
        return;

    const auto steps = std::nearbyint ((double) parameter->getValue() * divisions + 1.5e-8);
    parameter->setValueNotifyingHost ((float) (steps / divisions));
}

/** The arpeggiator view's "Velo Pattern" slider works only while a velocity modulation is on. */
void MainWindow::updateVeloDependentControl()
{
    const auto index = arpView.getVeloPatternIndex();
    const auto& sliders = arpView.getSliders();
    auto* velocity = knobs[param::velocity1].get();

    if (! juce::isPositiveAndBelow (index, sliders.size()) || sliders[index] == nullptr || velocity == nullptr)
        return;

    sliders[index]->setEnabled (veloWidthToggle.getToggleState() || velocity->getValue() > 0.0);
}

void MainWindow::updateSwapTargetColours()
{
    auto& look = getLookAndFeel();
    swapTargetToggle.setColour (juce::TextButton::buttonColourId, look.findColour (juce::TextButton::buttonOnColourId));
    swapTargetToggle.setColour (juce::TextButton::textColourOffId, look.findColour (juce::TextButton::textColourOnId));
}

/** Hands the oscillator settings to the waveform view and marks it for a new rendering when
    one of them moved enough to show. */
void MainWindow::refreshWaveView()
{
    auto value = [this] (int index) { return treeValue (index); };

    const auto mode = value (param::md1);
    const auto width = value (param::hr1);
    const auto pitch = value (param::qt1);
    bool moved = false;

    if (std::abs (pitch - waveView.pitch) >= 0.001f || std::abs (width - waveView.width) >= 0.02f)
    {
        waveView.pitch = pitch;
        waveView.width = 0.98f * width;
        moved = true;
    }

    if (std::abs (mode - waveView.pitchMode) >= 0.01f)
    {
        waveView.pitchMode = mode;
        moved = true;
    }

    const auto modMix = value (param::pl1);
    const auto beating = value (param::oscfix);

    if (std::abs (beating - waveView.beating) >= beatingStep || std::abs (modMix - waveView.modMix) >= 0.01f)
    {
        waveView.beating = beating;
        waveView.modMix = modMix;
        moved = true;
    }

    const auto noiseLevel = value (param::sv1);
    const bool noiseOn = value (param::ss1) > 0.0f;

    if (noiseOn != waveView.noiseOn)
    {
        waveView.noiseOn = noiseOn;
        moved = true;
    }

    if (std::abs (noiseLevel - waveView.noiseLevel) >= 0.01f)
    {
        waveView.noiseLevel = noiseLevel;
        moved = true;
    }

    if (moved)
        waveView.setNeedsRedraw();
}

/** The status text follows its two parameters whoever moves them (the view, a preset, the
    host, undo): the framework's parameter attachments bring every change to the message
    thread, as they do for the bound controls. */
void MainWindow::followArpStatus()
{
    const int followed[] = { param::arpmult, param::arpmode };

    for (size_t k = 0; k < arpStatusFollowers.size(); ++k)
    {
        if (auto* parameter = valueTreeState->getParameter (parameterTable[followed[k]].id))
            arpStatusFollowers[k] = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float)
            {
                arpStatusLabel.setText (arpStatusText(), juce::dontSendNotification);
            });
    }
}

juce::String MainWindow::arpStatusText() const
{
    const auto multiplier = (int) currentValue (param::arpmult);
    const auto mode = ((int) currentValue (param::arpmode)) % 6;
    return "x" + juce::String (multiplier) + " : " + arpModeNames[mode < 0 ? mode + 6 : mode];
}
