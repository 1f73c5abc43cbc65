#pragma once

#include "editor/lookandfeel/LookAndFeel_SimplyCenteredTextButtons.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V1.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V2.h"
#include "editor/lookandfeel/PanelTypefaceResolver.h"
#include "editor/lookandfeel/PanelTypefaces.h"
#include "editor/panel/ArpSpaceBackground.h"
#include "editor/panel/ArpView.h"
#include "editor/panel/TopSpaceBackground.h"
#include "editor/settings/StructSetting.h"
#include "editor/widgets/ButtonsSetN.h"
#include "editor/widgets/ClickToggle.h"
#include "editor/widgets/CustomMidiKeys.h"
#include "editor/widgets/DrawableBar.h"
#include "editor/widgets/HelpWidget.h"
#include "editor/widgets/NameDisplay.h"
#include "editor/widgets/PassiveLed.h"
#include "editor/widgets/SliderKnob.h"
#include "editor/widgets/SliderXY.h"
#include "editor/widgets/WaveView.h"
#include "editor/widgets/myToolTipWindow.h"
#include "engine/parameters/ParameterTable.h"
#include "editor/browser/PresetsToolbar.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class RarorAvezaAudioProcessor;

/** The instrument panel: every control of the instrument, laid out once in a fixed space of
    804 x 385 units that the editor scales. The constructor builds the panel in a fixed order
    (which is also the stacking order of overlapping children); the destructor saves the
    panel's state into the interface settings and releases every parameter binding before the
    control it binds.

    The work is split by concern: MainWindow.cpp (construction, destruction, scaling),
    MainWindowCatalogue.cpp (where every control stands and what it is bound to),
    MainWindowKnobFactory.cpp (the knob, caption and binding of a parameter),
    MainWindowRules.cpp (the states that follow from parameter values, and the reactions that
    keep them), MainWindowColours.cpp (the colour scheme) and MainWindowPainting.cpp (the
    layout pass and the panel's own drawing). */
class MainWindow : public juce::Component,
                   private juce::Timer
{
public:
    /** Builds the panel on the processor. With null settings only the members and the
        look-and-feels are made: no control, no timer, no preset rescan. */
    MainWindow (RarorAvezaAudioProcessor& processor, StructSetting* settings);
    ~MainWindow() override;

    /** Scales the panel to a window `width` wide and makes the parent (the editor) that wide
        and 0.48 times as high. */
    void applyUiScale (int width);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** One refresh of the live displays (the transport text, the LFO lamps, the level meter
        and the waveform view), every 20 ms; then the ticks of the XY pad (every 40 ms), the
        keyboard (every 40 ms) and the preset toolbar (every 60 ms), which run on this timer. */
    void timerCallback() override;

    /** The X-target menu of the XY pad, as its button opens it. */
    juce::PopupMenu makeXTargetMenu() const;

    //==============================================================================
    // Read access for the editor and for tests.
    int getUiWidth() const noexcept { return uiWidth; }
    bool isDarkTheme() const noexcept { return darkTheme; }
    bool isSnapOn() const noexcept { return snapOn; }
    bool isArpViewShown() const noexcept { return arpViewShown; }
    bool isEffectShown() const noexcept { return fxShown; }
    float getSwapTargetSign() const noexcept { return swapTargetSign; }
    juce::Rectangle<int> getEffectBox() const noexcept { return fxBox; }

    quenlor::SliderKnob* getKnob (int index) const noexcept;
    quenlor::NameDisplay* getKnobLabel (int index) const noexcept;
    quenlor::OrlithLookAndFeel_V1& getLookV1() const noexcept { return *lookV1; }
    quenlor::OrlithLookAndFeel_V2& getLookV2() const noexcept { return *lookV2; }
    quenlor::LookAndFeel_SimplyCenteredTextButtons& getLookToolbar() const noexcept { return *lookToolbar; }
    const quenlor::SliderXY& getXYPad() const noexcept { return xyPad; }
    const juce::TextButton& getXTargetButton() const noexcept { return xTargetButton; }
    int getXPadTarget() const noexcept { return xPadTarget; }
    const CustomMidiKeys& getKeyboard() const noexcept { return keyboard; }
    myToolTipWindow& getTooltipWindow() noexcept { return tooltipWindow; }
    quenlor::ArpView& getArpView() noexcept { return arpView; }
    const quenlor::PassiveLed& getLfoLamp (int k) const noexcept { return lfoLamps[(size_t) k]; }
    const quenlor::PassiveLed& getMeterLamp() const noexcept { return meterLamp; }
    quenlor::WaveView& getWaveView() noexcept { return waveView; }
    const quenlor::ArpSpaceBackground& getArpBackground() const noexcept { return arpBackground; }
    const quenlor::TopSpaceBackground& getTopBackground() const noexcept { return topBackground; }
    juce::Label& getHostStateLabel() noexcept { return hostStateLabel; }
    juce::Label& getTempoLabel() noexcept { return bpmLabel; }
    juce::Label& getArpStatusLabel() noexcept { return arpStatusLabel; }
    quenlor::PresetsToolbar& getPresetsToolbar() noexcept { return presetsToolbar; }
    int getTimerIntervalMs() const noexcept { return getTimerInterval(); }

    /** The knob of parameter `index` at `bounds`, with a caption `captionHeight` high above it
        and its binding to the parameter; made again for an index, it replaces all three. */
    quenlor::SliderKnob* makeParameterKnob (int index, juce::Rectangle<int> bounds, int captionHeight);

    /** How many parameter bindings (knobs, switches, menus) are alive. */
    int countLiveBindings() const noexcept;

    /** Where the preset toolbar stands, with its look-and-feel `lookToolbar` and a divisor of
        52 units per modification. */
    static juce::Rectangle<int> getPresetsToolbarBounds() noexcept { return { 324, 303, 475, 24 }; }
    static constexpr int presetsToolbarUnitsPerModification = 52;

    static constexpr int timerIntervalMs = 20;

    /** Ticks of the panel's timer per tick of the pad, the keyboard and the preset toolbar. */
    static constexpr int padTicks = quenlor::SliderXY::timerIntervalMs / timerIntervalMs;
    static constexpr int keyboardTicks = 2;
    static constexpr int toolbarTicks = quenlor::PresetsToolbar::timerMilliseconds / timerIntervalMs;
    static_assert (padTicks * timerIntervalMs == quenlor::SliderXY::timerIntervalMs);
    static_assert (toolbarTicks * timerIntervalMs == quenlor::PresetsToolbar::timerMilliseconds);

    /** The width of the tempo field in layout units. */
    static constexpr int tempoFieldWidth = 56;

    /** Where the arpeggiator view stands, over the middle of the panel. */
    static juce::Rectangle<int> getArpViewBounds() noexcept { return { 348, 146, 250, 92 }; }

private:
    //==============================================================================
    // MainWindow.cpp
    void makeLookAndFeels();
    void buildPanel();
    void finishPanel();
    void writeSettingsBack();
    void releaseBindings();

    // MainWindowCatalogue.cpp: one function per construction step, in construction order.
    void addThemeSwitch();
    void addPitchRow();
    void addNoiseControls();
    void addGainKnob();
    void makeKtKnobs();
    void addFilterControls();
    void addEnvelopeControls();
    void addPitchTrackControls();
    void addArpSwitchAndRate();
    void addVelocityReactions();
    void addArpEditSwitch();
    void addArpLabels();
    void addArpBackground();
    void makeSnapSwitch();
    void addWaveView();
    void addLfoRow();
    void addEffectSection();
    void addOutputSection();
    void makeBendAndWheelMenus();
    void makeGlideAndVoices();
    void addXYPad();
    void addKeyboard();
    void addAboutBar();
    void addPresetsToolbar();

    struct KnobRow;
    struct SwitchRow;
    void addKnobs (std::initializer_list<KnobRow> rows);
    void addSwitch (const SwitchRow& row);
    void setXPadTarget (int target);
    void showXTargetMenu();
    void bindSwitch (int slot, quenlor::ClickToggle& toggle, int parameterIndex);
    void bindCombo (int slot, juce::ComboBox& combo, int parameterIndex);
    float treeValue (int parameterIndex) const;
    float rawValue (int parameterIndex) const;
    float currentValue (int parameterIndex) const;
    bool switchIsOn (int parameterIndex) const;

    // MainWindowRules.cpp: each rule derives its controls from the current state alone, so it
    // may run any number of times. The constructor applies each once; the reactions re-run them.
    void showNoiseLevel();
    void enableFilterKnobs (bool filterOn);
    void applyArpSwitch();
    void enableLfoControls (bool lfoOn);
    void applySwapTarget();
    void applyEffectSwitch();
    void applyNotchSwitch();
    void showXYPad();
    void applyThemeSwitch();
    void applyArpEditSwitch();
    void closeXYPadForArpView();
    void takeTypedTempo();
    void showTempo();
    void followPitchTrackMode();
    void markKeytrackKey();
    void doSnapSettings();
    void snapParameter (int divisions, int parameterIndex);
    void updateVeloDependentControl();
    void updateSwapTargetColours();
    void refreshWaveView();
    void tickOwnedComponents();
    void followArpStatus();
    juce::String arpStatusText() const;

    // MainWindowColours.cpp
    void applyColourScheme();
    void setTextBoxFont (juce::Slider& knob);

    // MainWindowPainting.cpp
    void placeLfoLamps();
    juce::Rectangle<int> getArpStripBounds() const;
    void paintLfoSection (juce::Graphics&);
    void paintEffectSection (juce::Graphics&, juce::Colour base);
    void paintCaptions (juce::Graphics&);
    juce::Colour schemeColour (quenlor::ColourScheme::Slot) const;

    //==============================================================================
    // Members, in the order in which they are built (and the reverse of their destruction).
    StructSetting* settings;
    int uiWidth = 1024;
    juce::AudioProcessorValueTreeState* valueTreeState;

    // Looked up once for the timer's reads: each parameter's child of the parameter tree (again
    // after the tree is replaced) and its atomic value, which lives as long as the processor.
    mutable std::array<juce::ValueTree, numParameters> parameterChildren;
    mutable std::array<std::atomic<float>*, numParameters> rawValues {};

    /** Ticks of the panel's timer so far, counting the pad's, keyboard's and toolbar's. */
    std::uint64_t ticks = 0;
    RarorAvezaAudioProcessor& processor;
    CustomMidiKeys keyboard;
    myToolTipWindow tooltipWindow;
    quenlor::ArpSpaceBackground arpBackground;
    quenlor::ArpView arpView;
    quenlor::ClickToggle arpEditToggle { "edit" };
    bool arpViewShown = false;
    int arpStripX = 96, arpStripWidth = 612, arpStripHeight = 42;
    juce::Label hostStateLabel;
    juce::Label bpmLabel { "pluginbpm", "No sync BPM" };
    juce::Label arpStatusLabel;
    float labelFontHeight = 11.0f;

    juce::SharedResourcePointer<quenlor::PanelTypefaceResolver> typefaceResolver;
    std::unique_ptr<quenlor::OrlithLookAndFeel_V1> lookV1;
    std::unique_ptr<quenlor::OrlithLookAndFeel_V2> lookV2;
    std::unique_ptr<quenlor::LookAndFeel_SimplyCenteredTextButtons> lookToolbar;

    quenlor::ClickToggle themeToggle { " " };
    bool darkTheme = true;

    juce::SharedResourcePointer<quenlor::PanelTypefaces> panelTypefaces;
    juce::Typeface::Ptr panelTypeface { panelTypefaces->getRegular() };
    juce::Font font20 { panelFont (20.0f) }, font18 { panelFont (18.0f) }, font16 { panelFont (16.0f) },
               font14 { panelFont (14.0f) }, font12 { panelFont (12.0f) };
    juce::Font plainFont12 { juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain };
    const juce::String superscriptThree { juce::CharPointer_UTF8 ("\xc2\xb3") };
    const juce::String superscriptTwo { juce::CharPointer_UTF8 ("\xc2\xb2") };
    const juce::String envCaption { juce::CharPointer_UTF8 ("\xc2\xb5     :     \xc2\xa7") };
    const juce::String mixCaption { juce::CharPointer_UTF8 ("\xc2\xb6 Mix") };

    std::array<std::unique_ptr<quenlor::SliderKnob>, numParameters> knobs;
    std::array<std::unique_ptr<quenlor::NameDisplay>, numParameters> knobLabels;
    std::array<std::unique_ptr<juce::SliderParameterAttachment>, numParameters> knobAttachments;

    quenlor::SliderXY xyPad;
    quenlor::ClickToggle padViewToggle { "2D pad view" };
    juce::TextButton xTargetButton { "X: Width" };
    std::function<void (int)> bindXYPad;
    std::function<void (int)> onXTargetChosen;
    int xPadTarget = 1;   // the X target in force, 1 to 6

    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, 11> switchAttachments;
    quenlor::ClickToggle noiseToggle { "Noise" }, arpOnToggle { "ON" }, fxOnToggle { "ON" }, fxSyncToggle { "T" },
                         satToggle { "Sat" }, hqToggle { "HQ" }, fastEnvToggle { "Fast Env" },
                         veloWidthToggle { "Velo: Width" }, swapTargetToggle { "Swap Target" }, notchOnToggle { "ON" };
    bool fxShown = true;
    float swapTargetSign = -5.0f;
    juce::Rectangle<float> swapArrowArea;
    int controlHeight = 24;

    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>, 4> comboAttachments;
    juce::ComboBox pitchBendCombo, modWheelCombo, voicesCombo;
    quenlor::NameDisplay pitchBendCaption { "PB" }, modWheelCaption { "MW" }, voicesCaption { "Voices" };
    quenlor::ButtonsSetN pitchTrackSwitch { 3 };
    quenlor::HelpWidget helpButton;
    quenlor::ClickToggle snapToggle { " snap to ST" };
    bool snapOn = true;
    std::array<quenlor::SliderKnob*, 3> snapKnobs {};
    std::array<int, 5> lfoLampX {};
    juce::Point<int> lfoWaveCentre;
    juce::Rectangle<int> fxBox;
    std::array<quenlor::PassiveLed, 5> lfoLamps;
    quenlor::PassiveLed meterLamp;
    juce::Image logoImage;
    juce::ImageConvolutionKernel logoBlur { 11 };
    DrawableBar aboutBar;
    // Built before the look-and-feels exist; it goes before lookToolbar, which it uses.
    quenlor::PresetsToolbar presetsToolbar;
    int panelTop = 52, captionRowY = 40, switchHeight = 14, smallKnobSize = 38;
    quenlor::TopSpaceBackground topBackground { panelTop };
    quenlor::WaveView waveView;
    int voicesHeaderX = 140, bendHeaderX = 280, headerY = 2;

    // The status text follows "Rate xN " and "Mode" whichever way they change.
    std::array<std::unique_ptr<juce::ParameterAttachment>, 2> arpStatusFollowers;

    juce::Font panelFont (float height) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
