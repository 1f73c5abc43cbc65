#include "editor/panel/MainWindow.h"

#include "plugin/RarorAvezaAudioProcessorEditor.h"
#include "plugin/RarorAvezaAudioProcessor.h"
#include "platform/FailureReporter.h"

MainWindow::MainWindow (RarorAvezaAudioProcessor& p, StructSetting* settingsToUse)
    : settings (settingsToUse),
      valueTreeState (&p.parameters),
      processor (p),
      keyboard (p.keyboardState),
      arpView (&p.parameters),
      presetsToolbar (p.presetManager, &p.undoManager)
{
    makeLookAndFeels();

    if (settings == nullptr)
        return;

    buildPanel();
    finishPanel();
}

MainWindow::~MainWindow()
{
    if (settings != nullptr)
        writeSettingsBack();

    stopTimer();
    releaseBindings();

    // Nothing may point at the look-and-feels once they go; the members declared before them
    // outlive them.
    tooltipWindow.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

juce::Font MainWindow::panelFont (float height) const
{
    if (panelTypeface == nullptr)
        return juce::Font (height);

    return juce::Font (panelTypeface).withHeight (height);
}

//==============================================================================
void MainWindow::makeLookAndFeels()
{
    lookV2 = std::make_unique<quenlor::OrlithLookAndFeel_V2>();
    lookV2->loadColourScheme (quenlor::darkColourScheme());

    // The panel's own look, not the program's default: other instances keep theirs. The
    // tooltip window stands on the desktop, outside this tree, so it gets it too.
    setLookAndFeel (lookV2.get());
    tooltipWindow.setLookAndFeel (lookV2.get());
    tooltipWindow.panel = this;

    lookV1 = std::make_unique<quenlor::OrlithLookAndFeel_V1>();
    lookV1->loadColourScheme (quenlor::lightColourScheme());

    juce::Typeface::setTypefaceCacheSize (4);

    if (panelTypeface != nullptr)
        lookV2->setDefaultSansSerifTypeface (panelTypeface);

    font18.setBold (true);
}

/** The panel, in construction order: later children stand in front of earlier ones, except
    those added at the back. */
void MainWindow::buildPanel()
{
    addAndMakeVisible (topBackground, 0);
    uiWidth = settings->values[setting::windowWidth];
    addThemeSwitch();
    addPitchRow();
    addNoiseControls();
    addGainKnob();
    makeKtKnobs();
    addFilterControls();
    addEnvelopeControls();
    addPitchTrackControls();
    addArpSwitchAndRate();
    addVelocityReactions();
    addArpEditSwitch();
    addArpLabels();
    addArpBackground();
    makeSnapSwitch();
    addWaveView();
    addLfoRow();
    addEffectSection();
    addOutputSection();
    makeBendAndWheelMenus();
    makeGlideAndVoices();
    addXYPad();
    addKeyboard();
    setOpaque (true);
    addAboutBar();
    addPresetsToolbar();
}

void MainWindow::finishPanel()
{
    // A view opened from the settings came to the front before the LFO row and the effect
    // section were built in front of it: it must cover them, as when it is opened by hand.
    if (arpViewShown)
        arpView.toFront (false);

    applyColourScheme();

    // The swap switch took its colours while the panel was built, before the scheme was in
    // force: a panel opened light would keep the dark ones until the first switch.
    updateSwapTargetColours();
    startTimer (timerIntervalMs);

    // One timer for the panel: the pad, the keyboard and the toolbar tick from it at their
    // own periods, where each woke the message thread on a timer of its own.
    xyPad.takeTicksFromOwner();
    keyboard.takeTicksFromOwner();
    presetsToolbar.takeTicksFromOwner();

    processor.presetManager.rescanPresets();
}

//==============================================================================
void MainWindow::writeSettingsBack()
{
    auto& values = settings->values;
    values[setting::windowWidth] = uiWidth;
    values[setting::darkColours] = darkTheme ? 1 : 0;
    values[setting::snap] = snapOn ? 1 : 0;
    values[setting::arpView] = arpViewShown ? 1 : 0;

    if (! saveGlobalSettings (*settings))
        quenlor::FailureReporter::reportWarning ("Saving Settings", "Failed!", quenlor::makeMessageBoxLook (*this));
}

/** Several bindings are declared before the controls they bind, so member destruction alone
    would delete those controls first; every binding goes here, before any control. */
void MainWindow::releaseBindings()
{
    for (auto& attachment : switchAttachments)
        attachment.reset();

    for (auto& attachment : comboAttachments)
        attachment.reset();

    for (auto& attachment : knobAttachments)
        attachment.reset();

    for (auto& follower : arpStatusFollowers)
        follower.reset();
}

int MainWindow::countLiveBindings() const noexcept
{
    int count = 0;

    for (auto& attachment : switchAttachments)
        count += attachment != nullptr ? 1 : 0;

    for (auto& attachment : comboAttachments)
        count += attachment != nullptr ? 1 : 0;

    for (auto& attachment : knobAttachments)
        count += attachment != nullptr ? 1 : 0;

    return count;
}

//==============================================================================
void MainWindow::applyUiScale (int width)
{
    uiWidth = width;

    if (! isVisible())
        return;

    const auto scale = (float) width * 0.0012437811f;
    setTransform (juce::AffineTransform::scale (scale));

    if (auto* parent = getParentComponent())
        parent->setBounds (parent->getX(), parent->getY(), width,
                           (int) ((float) width * RarorAvezaAudioProcessorEditor::heightRatio));
}

void MainWindow::timerCallback()
{
    refreshWaveView();

    // The audio thread publishes these; each is read once per tick.
    if (processor.hostIsPlaying.load())
        hostStateLabel.setText ("[Play: host BPM " + juce::String ((double) processor.hostBpm.load(), 2) + "]", juce::dontSendNotification);
    else
        hostStateLabel.setText ("[Stop: host BPM 'none']", juce::dontSendNotification);

    const auto lampLevel = (processor.lfoDisplayValue.load() + 1.0f) * 0.5f;
    constexpr int lampDepths[] = { param::lfoend, param::lfoquantize, param::lfomix, param::lfovolume, param::lfoshift };

    for (size_t k = 0; k < lfoLamps.size(); ++k)
        lfoLamps[k].setLevel (rawValue (lampDepths[k]) > 0.001f ? lampLevel : 0.0f);

    meterLamp.setLevel (processor.outputLevel.load());
    tickOwnedComponents();
}

void MainWindow::tickOwnedComponents()
{
    ++ticks;

    if (ticks % padTicks == 0)
        xyPad.timerCallback();

    if (ticks % keyboardTicks == 0)
        keyboard.timerCallback();

    if (ticks % toolbarTicks == 0)
        presetsToolbar.timerCallback();
}

quenlor::SliderKnob* MainWindow::getKnob (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numParameters) ? knobs[(size_t) index].get() : nullptr;
}

quenlor::NameDisplay* MainWindow::getKnobLabel (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numParameters) ? knobLabels[(size_t) index].get() : nullptr;
}
