// Where every control of the panel stands, what it is bound to and how it starts. The regular
// controls are rows of small tables that each construction step walks; the irregular ones are
// built by the step's own code. Bounds are in the panel's 804 x 385 layout units.

#include "editor/panel/MainWindow.h"

#include "NemoraBinaryData.h"
#include "editor/VersionText.h"
#include "plugin/RarorAvezaAudioProcessor.h"
#include "platform/WebLink.h"
#include "presets/PresetIds.h"

/** A knob: its parameter, bounds and caption height, and what it adds to the factory's style. */
struct MainWindow::KnobRow
{
    int index;
    int x, y, w, h;
    int captionHeight;
    const juce::String MainWindow::* caption = nullptr;   // else the parameter's name
    const char* suffix = nullptr;
    const char* tooltip = nullptr;
    int popupTimeoutMs = 0;                               // 0: no value popup added here
    bool hideTextBox = false;
};

/** An on/off switch bound to a parameter through switch binding `slot`. */
struct MainWindow::SwitchRow
{
    quenlor::ClickToggle MainWindow::* toggle;
    int slot;
    int parameterIndex;
    int x, y, w, h;
    const char* tooltip = nullptr;
};

namespace
{
/** The X targets of the XY pad, 1 to 6, with the parameter each binds to the pad's X axis. */
struct XTarget
{
    int parameterIndex;
    const char* buttonText;   // UTF-8
    const char* menuText;     // UTF-8
};

constexpr XTarget xTargets[] = {
    { param::hr1,       "X: Width",                  "X= Width (Wave Mod)" },
    { param::qt1,       "X: Pitch",                  "X= Pitch (Wave Mod)" },
    { param::qafilter1, "X: Filter Q Reso",          "X= Filter Q Reso" },
    { param::fffilter1, "X: \xc2\xb3:\xc2\xb2 Shift", "X= \xc2\xb3 : \xc2\xb2 Shift" },
    { param::delay,     "X: Space delay time",       "X= Space delay time" },
    { param::nfhertz,   "X: Notch filter Hz",        "X= Notch filter Hz" },
};

constexpr int numXTargets = (int) std::size (xTargets);

/** The modulation-wheel menu lists the first 45 parameters in columns of these lengths. */
constexpr int modWheelColumns[] = { 9, 8, 8, 7, 8, 5 };

constexpr int popupTimeoutMs = 1400;
constexpr int keytrackPopupTimeoutMs = 2000;

const char* const pitchTrackHelp =
    "The switch set the pitch tracking mode of the wave modulator. On 'off', even with zero 'Width', "
    "there is still some modulation. To have a pure sine wave please turn ST on and set 'Width' at zero";

juce::String fromUtf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

void addNumberedItems (juce::ComboBox& combo, int count)
{
    for (int n = 1; n <= count; ++n)
        combo.addItem (juce::String (n), n);
}
} // namespace

//==============================================================================
void MainWindow::addKnobs (std::initializer_list<KnobRow> rows)
{
    for (const auto& row : rows)
    {
        auto& knob = *makeParameterKnob (row.index, { row.x, row.y, row.w, row.h }, row.captionHeight);

        if (row.caption != nullptr)
            knobLabels[(size_t) row.index]->setText (this->*row.caption, juce::dontSendNotification);

        if (row.hideTextBox)
            knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

        if (row.popupTimeoutMs > 0)
            knob.setPopupDisplayEnabled (true, true, this, row.popupTimeoutMs);

        if (row.suffix != nullptr)
            knob.setTextValueSuffix (row.suffix);

        if (row.tooltip != nullptr)
            knob.setTooltip (row.tooltip);
    }
}

void MainWindow::addSwitch (const SwitchRow& row)
{
    auto& toggle = this->*row.toggle;
    toggle.setBounds (row.x, row.y, row.w, row.h);

    if (row.tooltip != nullptr)
        toggle.setTooltip (row.tooltip);

    addAndMakeVisible (toggle);
    bindSwitch (row.slot, toggle, row.parameterIndex);
}

/** The "value" property the parameter tree keeps for a parameter, read in place: the timer
    reads seven of these every 20 ms, and a Value would add itself to the tree's listeners and
    leave again each time. It may lag the parameter by up to half a second: the waveform view,
    read again at every tick, can bear that; no control is set up from it. */
float MainWindow::treeValue (int parameterIndex) const
{
    auto& child = parameterChildren[(size_t) parameterIndex];

    if (child.getParent() != valueTreeState->state)
        child = valueTreeState->state.getChildWithProperty (quenlor::presetIds::parameterId,
                                                            juce::String (parameterTable[parameterIndex].id));

    return (float) (double) child.getProperty (quenlor::presetIds::parameterValue);
}

float MainWindow::rawValue (int parameterIndex) const
{
    auto*& value = rawValues[(size_t) parameterIndex];

    if (value == nullptr)
        value = valueTreeState->getRawParameterValue (parameterTable[parameterIndex].id);

    return value != nullptr ? value->load() : 0.0f;
}

/** The parameter's own value, unnormalised. A parameter tells its listeners before the tree's
    raw value follows, so a reaction to a change reads this one. */
float MainWindow::currentValue (int parameterIndex) const
{
    const auto* parameter = valueTreeState->getParameter (parameterTable[parameterIndex].id);
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
}

/** A switch parameter's own state, read as its binding reads it. The panel starts from this,
    never from the tree, whose values the framework's timer brings up to date up to half a
    second after a host's change: a switch set from the tree would hand the old value back to
    the parameter through its binding, undoing the host's move as the panel opens. */
bool MainWindow::switchIsOn (int parameterIndex) const
{
    return currentValue (parameterIndex) >= 0.5f;
}

void MainWindow::bindSwitch (int slot, quenlor::ClickToggle& toggle, int parameterIndex)
{
    const auto* id = parameterTable[parameterIndex].id;
    toggle.setComponentID (id);

    if (valueTreeState->getParameter (id) != nullptr)
        switchAttachments[(size_t) slot] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (*valueTreeState, id, toggle);
}

void MainWindow::bindCombo (int slot, juce::ComboBox& combo, int parameterIndex)
{
    const auto* id = parameterTable[parameterIndex].id;
    combo.setComponentID (id);

    if (valueTreeState->getParameter (id) != nullptr)
        comboAttachments[(size_t) slot] = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (*valueTreeState, id, combo);
}

//==============================================================================
// The header row and the top section.

void MainWindow::addThemeSwitch()
{
    darkTheme = settings->values[setting::darkColours] == 1;

    themeToggle.setBounds (790, 2, 12, 12);
    themeToggle.setComponentID ("theme");
    themeToggle.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffffffff));
    themeToggle.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff000000));
    themeToggle.setConnectedEdges (juce::Button::ConnectedOnBottom);
    themeToggle.setTooltip ("Change Colours");
    themeToggle.setToggleState (darkTheme, juce::dontSendNotification);
    addAndMakeVisible (themeToggle);
    themeToggle.onClick = [this] { applyThemeSwitch(); };
}

void MainWindow::addPitchRow()
{
    addKnobs ({
        { param::ps1,           26,  77, 48, 62, 14 },
        { param::pt1,           83,  77, 48, 62, 14 },
        { param::pe1,           140, 77, 48, 62, 14 },
        { param::qt1,           226, 77, 48, 62, 14 },
        { param::hr1,           283, 77, 48, 48, 14, nullptr, nullptr, nullptr, 0, true },
        { param::pl1,           340, 77, 48, 48, 14, &MainWindow::mixCaption, nullptr, nullptr, 0, true },
        { param::oscfix,        222, 38, 56, 23, 12, nullptr, nullptr, "Tuning offset of modulator Pitch " },
        { param::env2harmonics, 279, 38, 56, 23, 12, &MainWindow::envCaption },
    });
}

void MainWindow::addNoiseControls()
{
    addSwitch ({ &MainWindow::noiseToggle, 1, param::ss1, 336, 26, 56, 12 });
    addKnobs ({ { param::sv1, 336, 38, 56, 23, 12 } });
    noiseToggle.onStateChange = [this] { showNoiseLevel(); };
    showNoiseLevel();
}

void MainWindow::addGainKnob()
{
    addKnobs ({ { param::volume1, 426, 77, 38, 38, 14, nullptr, nullptr, nullptr, popupTimeoutMs, true } });
}

/** The two keytrack knobs under the "Gain" knob. */
void MainWindow::makeKtKnobs()
{
    const auto g = knobs[param::volume1]->getBounds();
    const int y = g.getBottom() + 11;

    addKnobs ({
        { param::keyxtrack, g.getX() - 5,  y, 20, 20, 0, nullptr, " target key", nullptr, keytrackPopupTimeoutMs, true },
        { param::gainatkey, g.getX() + 23, y, 20, 20, 0, nullptr, " gain at target, for Kt curve", nullptr, keytrackPopupTimeoutMs, true },
    });

    knobs[param::keyxtrack]->onValueChange = [this] { markKeytrackKey(); };
    markKeytrackKey();
}

void MainWindow::addFilterControls()
{
    addKnobs ({ { param::bpfilter1, 484, 77, 48, 16, 14 } });
    knobs[param::bpfilter1]->setSliderStyle (juce::Slider::LinearBar);

    addSwitch ({ &MainWindow::satToggle, 5, param::crap, 485, 95, 46, 14 });

    addKnobs ({
        { param::envfilter1, 480, 38,  56,  23, 12, &MainWindow::envCaption },
        { param::qafilter1,  548, 77,  36,  36, 14, nullptr, nullptr, nullptr, 0, true },
        { param::fffilter1,  481, 126, 102, 23, 12 },
    });
    knobLabels[param::fffilter1]->setText (superscriptThree + "           :           " + superscriptTwo,
                                           juce::dontSendNotification);

    auto& filter = *knobs[param::bpfilter1];
    filter.onValueChange = [this, &filter] { enableFilterKnobs (filter.getValue() > 0.0); };
    enableFilterKnobs (rawValue (param::bpfilter1) > 0.0f);
}

void MainWindow::addEnvelopeControls()
{
    addKnobs ({
        { param::attack1,   627, 76, 24, 52, 12 },
        { param::decay1,    661, 76, 24, 52, 12 },
        { param::sustain1,  695, 76, 24, 52, 12 },
        { param::release1,  729, 76, 24, 52, 12 },
        { param::velocity1, 763, 76, 24, 52, 12 },
    });

    addSwitch ({ &MainWindow::fastEnvToggle, 7, param::squaredenv, 627, 128, 42, 14 });
    addSwitch ({ &MainWindow::veloWidthToggle, 8, param::velo2harmonics, 725, 128, 0, 14,
                 "Enable MIDI velocity modulation for 'Width'" });
    veloWidthToggle.changeWidthToFitText (14);
}

void MainWindow::addPitchTrackControls()
{
    helpButton.setBounds (219, 127, 12, 12);
    helpButton.setTooltip (pitchTrackHelp);
    addAndMakeVisible (helpButton);

    pitchTrackSwitch.addItem ("off", 1);
    pitchTrackSwitch.addItem ("ST", 2);
    pitchTrackSwitch.addItem ("xP", 3);
    pitchTrackSwitch.setTooltip ("Set pitch tracking mode of the modulator");
    pitchTrackSwitch.setBoundsAndLayout ({ 286, 126, 42, 14 });
    addAndMakeVisible (pitchTrackSwitch);
    bindCombo (3, pitchTrackSwitch, param::md1);
    pitchTrackSwitch.onItemClicked = [this] { followPitchTrackMode(); };

    addSwitch ({ &MainWindow::hqToggle, 6, param::oversmpld, 346, 126, 36, 14, "Reduce aliasing and improve tuning" });
}

//==============================================================================
// The arpeggiator strip; the layout pass places its controls.

void MainWindow::addArpSwitchAndRate()
{
    addKnobs ({ { param::arprate, 0, 0, 0, 0, 0 } });
    knobs[param::arprate]->setSliderStyle (juce::Slider::LinearHorizontal);

    addAndMakeVisible (arpOnToggle);
    bindSwitch (2, arpOnToggle, param::arpon);
    arpOnToggle.setToggleState (switchIsOn (param::arpon), juce::dontSendNotification);
    arpOnToggle.onStateChange = [this] { applyArpSwitch(); };
    applyArpSwitch();

    // Placed at once (the layout pass places it again): a view opened while the panel is being
    // built fades in towards the bounds it has when the fade starts.
    arpView.setBounds (getArpViewBounds());
    addChildComponent (arpView);
}

/** The arpeggiator view's "Velo Pattern" follows "Velo" and "Velo: Width". */
void MainWindow::addVelocityReactions()
{
    knobs[param::velocity1]->onValueChange = [this] { updateVeloDependentControl(); };
    veloWidthToggle.onClick = [this] { updateVeloDependentControl(); };
    updateVeloDependentControl();
}

void MainWindow::addArpEditSwitch()
{
    arpViewShown = settings->values[setting::arpView] == 1;

    arpEditToggle.setComponentID ("arpview");
    arpEditToggle.setTooltip ("Show other arp/retrig parameters");
    addAndMakeVisible (arpEditToggle);
    arpEditToggle.onStateChange = [this] { applyArpEditSwitch(); };
    arpEditToggle.onClick = [this] { closeXYPadForArpView(); };

    // With notification: a view that was open opens again, with its fade.
    arpEditToggle.setToggleState (arpViewShown, juce::sendNotification);
}

void MainWindow::addArpLabels()
{
    hostStateLabel.setFont (juce::Font (juce::String(), labelFontHeight, juce::Font::plain));
    hostStateLabel.setJustificationType (juce::Justification::centredLeft);
    hostStateLabel.setTooltip ("The state of host sequencer");
    addAndMakeVisible (hostStateLabel);

    bpmLabel.setJustificationType (juce::Justification::centredRight);
    showTempo();
    bpmLabel.setEditable (false, true, false);
    bpmLabel.setWantsKeyboardFocus (false);   // the field that a double click opens takes the keys
    bpmLabel.setTooltip ("Double click to edit the synth own BPM, used when host BPM is NONE");
    bpmLabel.onEditorHide = [this] { takeTypedTempo(); };
    addAndMakeVisible (bpmLabel);

    arpStatusLabel.setFont (juce::Font (labelFontHeight, juce::Font::plain));
    arpStatusLabel.setText (arpStatusText(), juce::dontSendNotification);
    arpStatusLabel.setInterceptsMouseClicks (false, false);
    arpStatusLabel.setEditable (false, false, false);
    addAndMakeVisible (arpStatusLabel);
    followArpStatus();
}

void MainWindow::addArpBackground()
{
    // The title picture is rendered once, at four times the strip's size, so that it stays
    // sharp when the panel is scaled up.
    arpBackground.buildTitleImage ({ 0, 0, 4 * arpStripWidth, 4 * arpStripHeight });
    addAndMakeVisible (arpBackground, 0);
}

/** The switch that makes the three pitch knobs snap to whole steps. */
void MainWindow::makeSnapSwitch()
{
    snapToggle.setBounds (1, 1, 48, 14);
    snapToggle.setComponentID ("snap");
    snapToggle.setColour (juce::ComboBox::outlineColourId, juce::Colour (0x55000000));
    snapToggle.setColour (juce::TextButton::buttonColourId, juce::Colour (0x55111111));
    snapToggle.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x60ffffff));
    snapToggle.setColour (juce::TextButton::textColourOffId, juce::Colour (0xbbaaaaaa));
    snapToggle.setColour (juce::TextButton::textColourOnId, juce::Colour (0xaa000000));
    snapToggle.setTooltip ("Temporary snap the three Pitch knobs to integer values");
    addAndMakeVisible (snapToggle);

    snapKnobs = { knobs[param::ps1].get(), knobs[param::pe1].get(), knobs[param::qt1].get() };
    snapToggle.onClick = [this]
    {
        // The switch is no parameter, but the knobs it snaps move as one undo step.
        const PanelUndo::ScopedFollowUp followUp (processor.panelUndo);
        snapOn = snapToggle.getToggleState();
        doSnapSettings();
    };

    snapOn = settings->values[setting::snap] == 1;
    snapToggle.setToggleState (snapOn, juce::dontSendNotification);
    doSnapSettings();
}

//==============================================================================
// The waveform and the LFO row.

void MainWindow::addWaveView()
{
    waveView.setBounds (24, panelTop + 98, 756, 32);
    addAndMakeVisible (waveView, 0);
    refreshWaveView();
}

void MainWindow::addLfoRow()
{
    addKnobs ({
        { param::lfoend,      143, 202, 38, 38, 14 },
        { param::lfoquantize, 251, 202, 38, 38, 14 },
        { param::lfomix,      345, 202, 38, 38, 14 },
        { param::lfovolume,   426, 202, 38, 38, 14 },
        { param::lfoshift,    513, 202, 38, 38, 14 },
        { param::lforate,     684, 202, 42, 56, 14 },
        { param::lfowave,     750, 202, 42, 56, 14 },
    });

    const int depthKnobs[] = { param::lfoend, param::lfoquantize, param::lfomix, param::lfovolume, param::lfoshift };

    for (size_t k = 0; k < lfoLampX.size(); ++k)
        lfoLampX[k] = knobs[(size_t) depthKnobs[k]]->getRight();

    lfoWaveCentre = knobs[param::lfowave]->getBounds().getCentre();
    placeLfoLamps();

    auto& wave = *knobs[param::lfowave];
    wave.onValueChange = [this, &wave] { enableLfoControls (wave.getValue() > 0.01); };

    addSwitch ({ &MainWindow::swapTargetToggle, 9, param::lfo2quantize, 302, panelTop + 156, 28, 14 });
    swapTargetToggle.setConnectedEdges (juce::Button::ConnectedOnBottom);
    swapTargetToggle.onStateChange = [this] { applySwapTarget(); };
    // The binding has set the switch already; the rules that follow it are applied here.
    swapTargetToggle.setToggleState (switchIsOn (param::lfo2quantize), juce::dontSendNotification);
    enableLfoControls (currentValue (param::lfowave) > 0.01f);
    applySwapTarget();
}

//==============================================================================
// The space effect and the output stage.

void MainWindow::addEffectSection()
{
    fxBox = { 16, 186, 111, 92 };

    addKnobs ({
        { param::delay,   19, 197, 33, 33, 12, nullptr, nullptr, nullptr, popupTimeoutMs },
        { param::regen,   55, 197, 33, 33, 12, nullptr, nullptr, nullptr, popupTimeoutMs },
        { param::mod,     91, 197, 33, 33, 12, nullptr, nullptr, nullptr, popupTimeoutMs },
        { param::shimmer, 19, 245, 33, 33, 12, nullptr, nullptr, nullptr, popupTimeoutMs },
        { param::mix,     55, 245, 33, 33, 12, nullptr, nullptr, nullptr, popupTimeoutMs },
    });

    fxBox.setY (fxBox.getY() - 1);
    addSwitch ({ &MainWindow::fxSyncToggle, 4, param::fxsync, 3, 210, 14, 14 });
    addSwitch ({ &MainWindow::fxOnToggle, 3, param::fxon, 3, 190, 14, 14 });
    fxOnToggle.onStateChange = [this] { applyEffectSwitch(); };
    applyEffectSwitch();
}

void MainWindow::addOutputSection()
{
    addKnobs ({ { param::nfhertz, 26, 307, 80, 24, 0, nullptr, " Hz" } });

    addSwitch ({ &MainWindow::notchOnToggle, 10, param::nfon, 10, 310, 14, 14 });
    notchOnToggle.onStateChange = [this] { applyNotchSwitch(); };
    notchOnToggle.setToggleState (switchIsOn (param::nfon), juce::dontSendNotification);
    applyNotchSwitch();

    addKnobs ({
        { param::hphertz, 110, 307, 80, 24, 14, nullptr, " Hz" },
        { param::volume2, 194, 307, 80, 24, 14, nullptr, " dB" },
    });

    const auto out = knobs[param::volume2]->getBounds();
    meterLamp.meterMode = true;
    meterLamp.setBounds (out.getRight() + 2, out.getBottom() - 24, 26, 18);
    addAndMakeVisible (meterLamp);
}

//==============================================================================
// The header menus and the glide knob.

void MainWindow::makeBendAndWheelMenus()
{
    pitchBendCaption.setBounds (bendHeaderX, headerY, 26, 14);
    pitchBendCaption.setFont (font12);
    addAndMakeVisible (pitchBendCaption);

    bendHeaderX += 26;
    pitchBendCombo.setBounds (bendHeaderX, headerY, 32, 14);
    addNumberedItems (pitchBendCombo, (int) parameterTable[param::pbrange].max);
    pitchBendCombo.setTooltip ("Set PitchBend range in semitones");
    addAndMakeVisible (pitchBendCombo);
    bindCombo (0, pitchBendCombo, param::pbrange);

    bendHeaderX += 34;
    modWheelCaption.setBounds (bendHeaderX, headerY, 26, 14);
    modWheelCaption.setFont (font12);
    addAndMakeVisible (modWheelCaption);

    bendHeaderX += 26;
    modWheelCombo.setBounds (bendHeaderX, headerY, 82, 14);

    int index = 0;

    for (auto length : modWheelColumns)
    {
        for (int n = 0; n < length; ++n, ++index)
            modWheelCombo.addItem (parameterTable[index].name, index + 1);

        modWheelCombo.getRootMenu()->addColumnBreak();
    }

    modWheelCombo.setTooltip ("Set ModWheel (CC1) target");
    addAndMakeVisible (modWheelCombo);
    bindCombo (1, modWheelCombo, param::mwtarget);
}

void MainWindow::makeGlideAndVoices()
{
    addKnobs ({ { param::gliderate, 90, 0, 18, 18, 12, nullptr, " ms", "Active when Voices = 1", popupTimeoutMs, true } });
    knobLabels[param::gliderate]->setBounds (54, 0, 36, 18);
    knobLabels[param::gliderate]->setFont (font12);

    voicesCaption.setBounds (voicesHeaderX, headerY, 36, 14);
    voicesCaption.setFont (font12);
    addAndMakeVisible (voicesCaption);

    voicesHeaderX += 36;
    voicesCombo.setBounds (voicesHeaderX, headerY, 34, 14);
    addNumberedItems (voicesCombo, (int) parameterTable[param::numvoices].max);
    addAndMakeVisible (voicesCombo);
    bindCombo (2, voicesCombo, param::numvoices);
}

//==============================================================================
// The XY pad with its X target.

void MainWindow::addXYPad()
{
    padViewToggle.setBounds (600, 2, 52, 14);
    padViewToggle.setComponentID ("[XY]view");
    addAndMakeVisible (padViewToggle);

    xyPad.setupPad();
    addChildComponent (xyPad);
    showXYPad();

    xTargetButton.setBounds (padViewToggle.getX() - 82, 2, 80, 14);
    addAndMakeVisible (xTargetButton);

    bindXYPad = [this] (int index)
    {
        xyPad.xParameter = valueTreeState->getParameter (parameterTable[index % numParameters].id);
        xyPad.yParameter = valueTreeState->getParameter (parameterTable[param::pl1].id);
    };

    setXPadTarget (settings->values[setting::xPadTarget]);

    padViewToggle.onStateChange = [this] { showXYPad(); };

    // A menu dismissed (0), or closed as the program quits, leaves the target as it was.
    onXTargetChosen = [this] (int target)
    {
        if (target < 1 || target > numXTargets)
            return;

        setXPadTarget (target);
        settings->values[setting::xPadTarget] = target;
    };

    xTargetButton.onClick = [this] { showXTargetMenu(); };
}

/** Binds the pad's X axis to target 1 to 6 (any other number: the first) and names it on the
    target button. */
void MainWindow::setXPadTarget (int target)
{
    if (! bindXYPad)
        return;

    xPadTarget = target >= 1 && target <= numXTargets ? target : 1;
    const auto& row = xTargets[xPadTarget - 1];
    bindXYPad (row.parameterIndex);
    xTargetButton.setButtonText (fromUtf8 (row.buttonText));
}

juce::PopupMenu MainWindow::makeXTargetMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Choose the target for X value in 2D Pad");

    for (int n = 1; n <= numXTargets; ++n)
        menu.addItem (n, fromUtf8 (xTargets[n - 1].menuText), true, n == xPadTarget);

    menu.addItem (9, "(Y= " + mixCaption + ", always)", false, false);
    return menu;
}

/** The menu result goes to onXTargetChosen; dismissing it gives 0, which changes nothing. A
    host may close the editor while the menu is open: the result then finds no window and is
    dropped. The menu window is built before it joins this panel, so it is given the panel's
    look-and-feel itself. */
void MainWindow::showXTargetMenu()
{
    const auto options = juce::PopupMenu::Options()
                             .withParentComponent (this)
                             .withTargetComponent (&xTargetButton)
                             .withStandardItemHeight (16)
                             .withMinimumWidth (84)
                             .withDeletionCheck (xTargetButton);

    auto menu = makeXTargetMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    menu.showMenuAsync (options, [window = juce::Component::SafePointer<MainWindow> (this)] (int result)
    {
        if (window != nullptr && window->onXTargetChosen)
            window->onXTargetChosen (result);
    });
}

//==============================================================================
// The bottom of the panel.

void MainWindow::addKeyboard()
{
    keyboard.setBounds (14, 353, 776, 29);
    keyboard.setScrollButtonsVisible (false);
    keyboard.setMouseClickGrabsKeyboardFocus (true);
    keyboard.setKeyPressBaseOctave (5);
    keyboard.setAvailableRange (24, 110);
    keyboard.setKeyWidth (15.16f);
    addAndMakeVisible (keyboard);
}

void MainWindow::addAboutBar()
{
    // The window blurs its own copy of the cached logo, once.
    logoImage = juce::ImageCache::getFromMemory (NemoraBinaryData::logo_png, NemoraBinaryData::logo_pngSize);
    logoBlur.createGaussianBlur (10.25f);

    if (logoImage.isValid())
        logoBlur.applyToImage (logoImage, logoImage, logoImage.getBounds());

    aboutBar.setBounds (9, 333, 786, 18);
    aboutBar.setComponentID ("website");
    addAndMakeVisible (aboutBar);
    aboutBar.setEnabled (false);
    aboutBar.versionText = buildVersionText ("0.9.5") + "  ";
    aboutBar.logo = &logoImage;

    if (logoImage.isValid())
        logoImage.multiplyAllAlphas (0.9f);

    aboutBar.setContent ("Nemora ", quenlor::platform::makerHomePage());
}

/** The preset bar, right of "main out". Once it has a parent it adds the presets panel and
    the program panel to the main window, hidden, in front of every control built so far. */
void MainWindow::addPresetsToolbar()
{
    presetsToolbar.setBounds (getPresetsToolbarBounds());
    addAndMakeVisible (presetsToolbar);

    lookToolbar = std::make_unique<quenlor::LookAndFeel_SimplyCenteredTextButtons>();
    lookToolbar->loadColourScheme (quenlor::darkColourScheme());
    presetsToolbar.setLookAndFeel (lookToolbar.get());
    presetsToolbar.unitsPerModification = presetsToolbarUnitsPerModification;
}
