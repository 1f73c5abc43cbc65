// The panel's reactions on a real processor: which controls show, hide, enable or disable for
// which parameter values (whether the host, a preset load or an undo set them), the tempo
// field, snapping, the arpeggiator status text, the X-target menu and the keytrack mark.

#include "PanelInWindow.h"
#include "common/PresetListWait.h"
#include "PanelTestSupport.h"
#include "common/CaseName.h"
#include "common/PresetTestFiles.h"
#include "editor/panel/TypedTempo.h"
#include "engine/tempo/SharedTempoFile.h"

#include <optional>
#include <ostream>

using namespace nemora::test;

namespace
{
//==============================================================================
/** One rule of the reactions: parameter values and what the panel then shows. */
struct Check
{
    // Printed after a failing check in TheControlsFollow, so it names the control or property that
    // did not react.
    const char* what;
    // Runs only after every value of the rule has been confirmed on its parameter, and returns
    // true when the panel shows what the rule expects.
    std::function<bool (PanelInWindow&)> holds;
};

// Each rule runs once for each Route. The 'before' values are set before the editor opens, so an
// "off" case such as NoiseOffHidesItsLevel starts with the control shown, and the reaction under
// test is a change rather than the first layout.
struct RuleCase
{
    const char* name;
    std::vector<std::pair<const char*, float>> before;   // set by the host first
    std::vector<std::pair<const char*, float>> values;   // then set by the route under test
    std::vector<Check> checks;
};

/** How the values reach the parameters. */
enum class Route { host, presetLoad, undo };

// A rule paired with one route; the name is the rule's name plus a route suffix, and serves as
// both the test name and the printed parameter.
struct RuleTestCase
{
    RuleCase rule;
    Route route;
    std::string name;
};

// GoogleTest finds this overload by argument lookup and uses it to print the parameter in failure
// messages, so a failure shows the case name instead of the struct's bytes.
void PrintTo (const RuleTestCase& c, std::ostream* os) { *os << c.name; }

// getKnob's result is used without a null test, so every index given to these helpers must be one
// the panel has.
bool knobVisible (PanelInWindow& f, int index) { return f.panel().getKnob (index)->isVisible(); }
bool knobEnabled (PanelInWindow& f, int index) { return f.panel().getKnob (index)->isEnabled(); }

// Builds a Check that holds only when every listed knob has the expected value of the property.
// With { 21, 22, 23 } and knobEnabled true, one disabled knob fails the whole check; an empty list
// would always hold.
Check allKnobs (const char* what, std::initializer_list<int> indices, bool (*property) (PanelInWindow&, int), bool expected)
{
    // Copied into a vector because the initializer_list's array ends with this call, while the
    // lambda is stored in the Check and runs later.
    const std::vector<int> list (indices);
    return { what, [list, property, expected] (PanelInWindow& f)
    {
        return std::all_of (list.begin(), list.end(), [&] (int i) { return property (f, i) == expected; });
    } };
}

// The Check is named by the button id and compares the whole text exactly, so "ON" and "off" are
// different results.
Check buttonText (const char* id, const char* text)
{
    return { id, [id, text] (PanelInWindow& f) { return f.button (id).getButtonText() == text; } };
}

// Rules come in on/off pairs; each "off" rule first turns the feature on in 'before', so its check
// sees a real change. Entries that need more than knob visibility or enablement use inline
// lambdas.
const std::vector<RuleCase> ruleCases {
    { "NoiseOnShowsItsLevel", {}, { { "ss1", 1.0f } }, { allKnobs ("Noise Vol shown", { 8 }, knobVisible, true) } },
    { "NoiseOffHidesItsLevel", { { "ss1", 1.0f } }, { { "ss1", 0.0f } }, { allKnobs ("Noise Vol hidden", { 8 }, knobVisible, false) } },
    { "FilterInEnablesItsKnobs", {}, { { "bpfilter1", 0.25f } }, { allKnobs ("Reso, shift, env", { 21, 22, 23 }, knobEnabled, true) } },
    { "FilterOutDisablesThem", { { "bpfilter1", 1.0f } }, { { "bpfilter1", 0.0f } },
      { allKnobs ("Reso, shift, env", { 21, 22, 23 }, knobEnabled, false) } },
    { "ArpOnEnablesItsRate", {}, { { "arpon", 1.0f } },
      { allKnobs ("Rate arp", { 25 }, knobEnabled, true), buttonText ("arpon", "ON") } },
    { "ArpOffDisablesIt", { { "arpon", 1.0f } }, { { "arpon", 0.0f } },
      { allKnobs ("Rate arp", { 25 }, knobEnabled, false), buttonText ("arpon", "off") } },
    { "VeloEnablesTheVeloPattern", {}, { { "velocity1", 0.5f } },
      { { "Velo Pattern enabled", [] (PanelInWindow& f) { return f.veloPattern().isEnabled(); } } } },
    { "VeloWidthEnablesItToo", {}, { { "velo2harmonics", 1.0f } },
      { { "Velo Pattern enabled", [] (PanelInWindow& f) { return f.veloPattern().isEnabled(); } } } },
    { "NeitherDisablesIt", { { "velocity1", 0.5f }, { "velo2harmonics", 1.0f } }, { { "velocity1", 0.0f }, { "velo2harmonics", 0.0f } },
      { { "Velo Pattern disabled", [] (PanelInWindow& f) { return ! f.veloPattern().isEnabled(); } } } },
    { "AnLfoWaveEnablesTheLfo", {}, { { "lfowave", 0.25f } },
      { allKnobs ("depths and rate", { 33, 34, 35, 37, 38, 39 }, knobEnabled, true),
        { "Swap Target enabled", [] (PanelInWindow& f) { return f.findById ("lfo2quantize")->isEnabled(); } } } },
    { "NoLfoWaveDisablesIt", { { "lfowave", 0.5f } }, { { "lfowave", 0.0f } },
      { allKnobs ("depths and rate", { 33, 34, 35, 37, 38, 39 }, knobEnabled, false),
        allKnobs ("the wave knob itself", { 32 }, knobEnabled, true),
        { "Swap Target disabled", [] (PanelInWindow& f) { return ! f.findById ("lfo2quantize")->isEnabled(); } } } },
    { "SwapTargetOnSendsToPitch", {}, { { "lfo2quantize", 1.0f } },
      { buttonText ("lfo2quantize", "Pitch"), { "arrow leans left", [] (PanelInWindow& f) { return f.panel().getSwapTargetSign() == -5.0f; } } } },
    { "SwapTargetOffSendsToWidth", { { "lfo2quantize", 1.0f } }, { { "lfo2quantize", 0.0f } },
      { buttonText ("lfo2quantize", "Width"), { "arrow leans right", [] (PanelInWindow& f) { return f.panel().getSwapTargetSign() == 5.0f; } } } },
    { "EffectOnShowsItsControls", {}, { { "fxon", 1.0f } },
      { allKnobs ("effect knobs", { 40, 41, 42, 43, 44 }, knobVisible, true),
        { "their captions", [] (PanelInWindow& f) { return f.panel().getKnobLabel (40)->isVisible() && f.panel().getKnobLabel (44)->isVisible(); } },
        { "T shown", [] (PanelInWindow& f) { return f.findById ("fxsync")->isVisible(); } },
        { "the panel knows", [] (PanelInWindow& f) { return f.panel().isEffectShown(); } }, buttonText ("fxon", "ON") } },
    { "EffectOffHidesThem", { { "fxon", 1.0f } }, { { "fxon", 0.0f } },
      { allKnobs ("effect knobs", { 40, 41, 42, 43, 44 }, knobVisible, false),
        { "their captions", [] (PanelInWindow& f) { return ! f.panel().getKnobLabel (42)->isVisible(); } },
        { "T hidden", [] (PanelInWindow& f) { return ! f.findById ("fxsync")->isVisible(); } }, buttonText ("fxon", "off") } },
    { "NotchOnEnablesItsFrequency", {}, { { "nfon", 1.0f } }, { allKnobs ("notch Hz", { 49 }, knobEnabled, true), buttonText ("nfon", "ON") } },
    { "NotchOffDisablesIt", { { "nfon", 1.0f } }, { { "nfon", 0.0f } }, { allKnobs ("notch Hz", { 49 }, knobEnabled, false), buttonText ("nfon", "off") } },
};

// Expands the 17 rules into 51 cases in the order host, preset load, undo, named for example
// "NoiseOnShowsItsLevelByAPresetLoad".
std::vector<RuleTestCase> allRuleTestCases()
{
    std::vector<RuleTestCase> cases;

    for (const auto& rule : ruleCases)
        for (const auto& [route, suffix] : { std::pair<Route, const char*> { Route::host, "ByTheHost" },
                                             { Route::presetLoad, "ByAPresetLoad" }, { Route::undo, "ByAnUndo" } })
            cases.push_back ({ rule, route, std::string (rule.name) + suffix });

    return cases;
}

class PanelRules : public PanelInWindow, public ::testing::WithParamInterface<RuleTestCase>
{
protected:
    /** The values as a preset file holds them (every other parameter at its default). */
    void loadPresetWith (const std::vector<std::pair<const char*, float>>& values)
    {
        // The preset's name is the one that the search after the rescan looks for.
        TestPreset preset ("Rule");

        // Writes every parameter in the table, at its default unless the rule gives it a value. A
        // parameter set only in 'before' therefore returns to its default on this route.
        for (const auto& row : parameterTable)
        {
            auto value = (float) row.def;

            // A linear search; if an id appeared twice in the values, the later value would be
            // written.
            for (const auto& [id, v] : values)
                if (juce::String (id) == row.id)
                    value = v;

            preset.withValue (row.id, juce::String (value));
        }

        // Written into the processor's own data folder, which is where the rescan below looks.
        writeTestPreset (juce::File (processor->dataFolderPath), "rule.xml", preset);
        auto& manager = processor->presetManager;
        manager.rescanPresets();
        // Waits for the rescan to finish listing before searching. An ASSERT here returns only
        // from this helper, so a missed load then shows up as a failing value check in the test
        // body.
        ASSERT_TRUE (waitForPresetList (manager));

        // Loads each listed entry named "Rule"; if there were several, the last one loaded would
        // decide the state.
        for (const auto& entry : manager.getPresets())
            if (entry->metadata.name == "Rule")
                manager.loadPresetByPointer (entry.get());
    }

    /** The values as one user change, then changed back, then undone. */
    void undoInto (const std::vector<std::pair<const char*, float>>& values)
    {
        // Records each parameter's value as it is now, after 'before' and the opening of the
        // editor. For ArpOffDisablesIt this is { arpon, 1 }.
        std::vector<std::pair<const char*, float>> previous;

        for (const auto& entry : values)
            previous.emplace_back (entry.first, parameterValue (entry.first));

        // The rule's values are set as panel edits and then set back, and undo reverts the second
        // edit. For ArpOff the sequence is arpon 0, then 1, then undo, which leaves 0, so the
        // value reaches the panel through undo rather than a direct set.
        setParametersAsPanel (values);
        setParametersAsPanel (previous);
        // undo() returns false when there is nothing to undo, which would mean that the panel
        // edits were not recorded.
        ASSERT_TRUE (processor->undoManager.undo());
    }
};
} // namespace

TEST_P (PanelRules, TheControlsFollow)
{
    const auto& c = GetParam();

    // Set by the host before the window opens, so the panel's first layout already reflects the
    // starting state.
    for (const auto& [id, value] : c.rule.before)
        setParameter (id, value);

    // The editor opens between 'before' and the route, so the reaction to the route's values is
    // observed on a live panel.
    openInWindow();

    switch (c.route)
    {
        case Route::host:
            for (const auto& [id, value] : c.rule.values)
                setParameter (id, value);
            break;

        case Route::presetLoad:
            loadPresetWith (c.rule.values);
            break;

        case Route::undo:
            undoInto (c.rule.values);
            break;
    }

    // Each value must reach its parameter to within 1e-6 before any check runs. An ASSERT stops
    // the case, so a failed check means the panel did not react, not that the route failed to
    // deliver the value.
    for (const auto& [id, value] : c.rule.values)
        ASSERT_NEAR (parameterValue (id), value, 1.0e-6f) << id << " reached its value";

    // EXPECT rather than ASSERT, so that every failing check of a rule is reported, each labelled
    // with its text.
    for (const auto& check : c.rule.checks)
        EXPECT_TRUE (check.holds (*this)) << check.what;
}

// Test names come from RuleTestCase::name, which contains only letters, as GoogleTest's name rules
// require.
INSTANTIATE_TEST_SUITE_P (Reactions, PanelRules, ::testing::ValuesIn (allRuleTestCases()),
                          [] (const auto& testCase) { return testCase.param.name; });

//==============================================================================
// The tempo field.

struct TempoCase
{
    const char* name;
    // nullptr leaves the editor holding the text it opened with.
    const char* typed;
    // When true the edit ends with Escape; otherwise it ends with Return.
    bool cancelled;
    // The value that internalBpm and the shared file must hold afterwards.
    std::optional<float> accepted;   // else the tempo stays
};

void PrintTo (const TempoCase& c, std::ostream* os) { *os << c.name; }

class PanelTempoField : public PanelInWindow, public ::testing::WithParamInterface<TempoCase> {};

TEST_P (PanelTempoField, TakesOnlyATempoTheEngineFollows)
{
    const auto& c = GetParam();
    // Set before the editor opens, so the field's first text reads 97.50.
    processor->internalBpm = 97.5f;
    openInWindow();

    const auto file = SharedTempoFile::getFile();
    // Deleted first, so whether the file exists afterwards shows whether this edit wrote it.
    file.deleteFile();

    auto& field = panel().getTempoLabel();
    // The field shows "No sync: " followed by the tempo with two decimals.
    ASSERT_EQ (field.getText(), "No sync: 97.50");
    field.showEditor();
    auto* typing = field.getCurrentTextEditor();
    ASSERT_NE (typing, nullptr);

    // The true argument sends the change notification, as typing would.
    if (c.typed != nullptr)
        typing->setText (juce::String::fromUTF8 (c.typed), true);

    // Return or Escape, as typed: the editor posts the key to the message loop.
    typing->keyPressed (juce::KeyPress (c.cancelled ? juce::KeyPress::escapeKey : juce::KeyPress::returnKey));
    // Waits at most patienceMs for the posted key to end the edit.
    runMessageLoopUntil ([&field] { return ! field.isBeingEdited(); }, patienceMs);
    ASSERT_FALSE (field.isBeingEdited());

    // A refused or cancelled edit must leave the 97.5 that was set before opening.
    const auto expected = c.accepted.value_or (97.5f);
    EXPECT_FLOAT_EQ (processor->internalBpm.load(), expected);
    // Two decimals where the field has room for them; a faster tempo shows fewer (it is shown
    // in full by the tempo field's own tests).
    if (expected < 1000.0f)
        EXPECT_EQ (field.getText(), "No sync: " + juce::String (expected, 2));
    else
        EXPECT_NEAR (field.getText().fromFirstOccurrenceOf ("No sync: ", false, false).getDoubleValue(), expected, 0.5);

    // Only an accepted tempo may write the shared file.
    if (c.accepted.has_value())
    {
        ASSERT_TRUE (file.existsAsFile()) << "an accepted tempo reaches the other instances";
        // The file holds the tempo with two decimals; 13781.25 is written as "13781.25".
        EXPECT_EQ (file.loadFileAsString(), juce::String (*c.accepted, 2));
        // Reading the file back must give the accepted value, so the two decimals lose nothing
        // within the accepted range.
        EXPECT_FLOAT_EQ (SharedTempoFile::read (file), *c.accepted) << "and reads back as itself";
    }
    else
    {
        // exists() rather than existsAsFile(), so a directory at that path would also fail.
        EXPECT_FALSE (file.exists()) << "a refused text writes nothing";
    }
}

// A tempo is read as the value boxes read a number: a decimal comma too, nothing after it but
// its unit, every digit counted.
const std::string pastedTempoDigits = "120" + std::string (10000, '0');

// Accepted texts range from 0.01 to 13781.25, with a point or a comma and an optional unit in
// either letter case. The refused texts lie just outside that range or are not a number alone;
// "0.004" falls below the file's two decimals. The many-digit case points into a string that lives
// for the whole program.
INSTANTIATE_TEST_SUITE_P (Texts, PanelTempoField, ::testing::Values (
    TempoCase { "AWholeNumber", "140", false, 140.0f },
    TempoCase { "ADecimalAfterBlanks", "  99.5", false, 99.5f },
    TempoCase { "ANumberWithItsUnit", "99.5 bpm", false, 99.5f },
    TempoCase { "ADecimalComma", "92,5", false, 92.5f },
    TempoCase { "ASlowDecimalComma", "1,5", false, 1.5f },
    TempoCase { "ACommaAndTheUnit", "92,5 BPM", false, 92.5f },
    TempoCase { "ANumberFollowedByLetters", "120abc", false, std::nullopt },
    TempoCase { "ANumberFollowedByAnotherWord", "120 fast", false, std::nullopt },
    TempoCase { "ANumberOfManyDigits", pastedTempoDigits.c_str(), false, std::nullopt },
    TempoCase { "TheSlowestTheFileKeeps", "0.01", false, 0.01f },
    TempoCase { "TheFastestTheArpeggiatorFollows", "13781.25", false, 13781.25f },
    TempoCase { "TheUnchangedFieldText", nullptr, false, std::nullopt },
    TempoCase { "EscapeAfterTyping", "140", true, std::nullopt },
    TempoCase { "Letters", "fast", false, std::nullopt },
    TempoCase { "Nothing", "", false, std::nullopt },
    TempoCase { "TheFieldsOwnWordsWithANumber", "No sync: 140", false, std::nullopt },
    TempoCase { "Zero", "0", false, std::nullopt },
    TempoCase { "Negative", "-120", false, std::nullopt },
    TempoCase { "BelowTheFilesTwoDecimals", "0.004", false, std::nullopt },
    TempoCase { "FasterThanOneSampleSteps", "20000", false, std::nullopt },
    TempoCase { "Infinity", "inf", false, std::nullopt },
    TempoCase { "NotANumber", "nan", false, std::nullopt },
    TempoCase { "BeyondAFloat", "1e39", false, std::nullopt }),
    CaseName());

// 0.3125 x 44100 = 13781.25, so at the fastest tempo the shortest step lasts exactly one sample.
TEST (TypedTempo, RangeIsTheEnginesAndTheFiles)
{
    // The shortest arpeggiator step is 0.3125 x 44100 / bpm samples; the file keeps two decimals.
    EXPECT_DOUBLE_EQ (0.3125 * 44100.0 / quenlor::TypedTempo::fastestBpm, 1.0);
    // The slowest tempo must survive the two-decimal file format unchanged.
    EXPECT_EQ (SharedTempoFile::format ((float) quenlor::TypedTempo::slowestBpm), "0.01");
    // Values just beyond either end of the range are refused.
    EXPECT_FALSE (quenlor::TypedTempo::read ("0.00999").has_value());
    EXPECT_FALSE (quenlor::TypedTempo::read ("13781.26").has_value());
}

//==============================================================================
// Snapping, the arpeggiator status text and the XY pad.

TEST_F (PanelInWindow, PitchTrackSwitchSetsTheSnapOfPitch)
{
    // In ST mode with snap on, the knob has 25 positions at intervals of 1/24; 0.51 x 24 = 12.24
    // rounds to 12, giving 0.5.
    setParameter ("qt1", 0.51f);
    openInWindow();
    // A null result means that "md1" is not a ButtonsSetN, and the button clicks below would have
    // nothing to act on.
    auto* pitchTrack = dynamic_cast<quenlor::ButtonsSetN*> (findById ("md1"));
    ASSERT_NE (pitchTrack, nullptr);
    auto* pitch = panel().getKnob (param::qt1);

    // "ST" with snap on: 25 semitone positions.
    EXPECT_NEAR (parameterValue ("qt1"), 0.5f, 1.0e-6f);

    setParameter ("qt1", 0.6f);
    click (pitchTrack->getButton (2));   // "xP": the twelve ratios, snap or not
    EXPECT_NEAR (pitch->getInterval(), 1.0 / 11.0, 1.0e-12);
    EXPECT_NEAR (parameterValue ("qt1"), 7.0f / 11.0f, 1.0e-6f) << "0.6 x 11 = 6.6 rounds to 7";
    // The knob's first child is taken to be its value text box.
    auto* textBox = dynamic_cast<juce::Label*> (pitch->getChildComponent (0));
    ASSERT_NE (textBox, nullptr);
    // The text must match the parameter's own text after the mode change, not the text from before
    // it.
    EXPECT_EQ (textBox->getText(), parameters().getParameter ("qt1")->getCurrentValueAsText()) << "the Pitch text follows the new mode";

    // Off removes the step entirely; an interval of 0 means the knob moves freely.
    click (pitchTrack->getButton (0));   // "off": free
    EXPECT_EQ (pitch->getInterval(), 0.0);
}

TEST_F (PanelInWindow, SnapSwitchSnapsStartAndEndToSemitones)
{
    // The panel opens with snap off, so ps1 keeps its unsnapped value.
    writeSettings ({ { "glb_snp", 0 } });
    setParameter ("ps1", 0.507f);
    openInWindow();
    EXPECT_NEAR (parameterValue ("ps1"), 0.507f, 1.0e-6f);
    EXPECT_EQ (panel().getKnob (param::ps1)->getInterval(), 0.0);

    click (*findById ("snap"));
    EXPECT_TRUE (panel().isSnapOn());
    // 0.507 x 72 = 36.504 rounds to 37, so turning snap on moves the value to 37/72.
    EXPECT_NEAR (parameterValue ("ps1"), 37.0f / 72.0f, 1.0e-6f);
    EXPECT_NEAR (panel().getKnob (param::ps1)->getInterval(), 1.0 / 72.0, 1.0e-12);
    // Snap also applies pitch's ST-mode step of 1/24.
    EXPECT_NEAR (panel().getKnob (param::qt1)->getInterval(), 1.0 / 24.0, 1.0e-12) << "ST mode";

    click (*findById ("snap"));
    EXPECT_FALSE (panel().isSnapOn());
    EXPECT_EQ (panel().getKnob (param::ps1)->getInterval(), 0.0);
    EXPECT_EQ (panel().getKnob (param::qt1)->getInterval(), 0.0);

    // The snap state is stored when the editor closes; after two clicks it is off again, so 0 is
    // stored.
    closeEditor();
    EXPECT_EQ (storedSetting ("glb_snp"), 0);
}

TEST_F (PanelInWindow, ArpStatusTextFollowsTheEditSwitch)
{
    openInWindow();
    // The default status is multiplier 1 with mode "up".
    EXPECT_EQ (panel().getArpStatusLabel().getText(), "x1 : up");

    setParameter ("arpmult", 2.0f);
    setParameter ("arpmode", 2.0f);
    EXPECT_EQ (panel().getArpStatusLabel().getText(), "x2 : up&down") << "it follows at once, not only at the edit switch";

    // Clicking the edit switch leaves text that already shows the current values.
    click (*findById ("arpview"));
    EXPECT_EQ (panel().getArpStatusLabel().getText(), "x2 : up&down");

    setParameter ("arpmult", 12.0f);
    setParameter ("arpmode", 5.0f);
    click (*findById ("arpview"));
    EXPECT_EQ (panel().getArpStatusLabel().getText(), "x12 : chord");
}

TEST_F (PanelInWindow, PadViewSwitchShowsThePadAndEditClosesIt)
{
    openInWindow();
    auto& padView = button ("[XY]view");
    const auto& pad = panel().getXYPad();

    click (padView);
    EXPECT_TRUE (pad.isVisible());
    EXPECT_TRUE (pad.isEnabled());

    // Opening the arpeggiator view hides and disables the pad and untoggles the pad switch.
    click (*findById ("arpview"));
    EXPECT_FALSE (pad.isVisible()) << "opening the arpeggiator view closes the pad";
    EXPECT_FALSE (pad.isEnabled());
    EXPECT_FALSE (padView.getToggleState());
    EXPECT_TRUE (panel().isArpViewShown());

    // Reopening the pad does not close the arpeggiator view.
    click (padView);
    EXPECT_TRUE (pad.isVisible());
    EXPECT_TRUE (panel().isArpViewShown()) << "opening the pad leaves the view";
}

//==============================================================================
// The X-target menu and the keytrack mark.

TEST_F (PanelInWindow, XTargetMenuListsTheTargets)
{
    openInWindow();
    const auto menu = panel().makeXTargetMenu();

    juce::StringArray texts;
    juce::Array<int> ids;
    int headers = 0;

    // The iterator walks the top level of the menu.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSectionHeader)
        {
            ++headers;
            // The menu has exactly one header, with this exact text.
            EXPECT_EQ (item.text, "Choose the target for X value in 2D Pad");
            continue;
        }

        texts.add (item.text);
        ids.add (item.itemID);
        // Only item 1 is ticked, because no stored setting has chosen another target.
        EXPECT_EQ (item.isTicked, item.itemID == 1) << item.text << ": the target in force, Width, is ticked";
        // Item 9 is the only disabled item; it describes the Y axis and cannot be chosen.
        EXPECT_EQ (item.isEnabled, item.itemID != 9) << item.text;
    }

    EXPECT_EQ (headers, 1);
    // Ids run from 1 to 6 and then jump to 9; ids 7 and 8 are not used.
    EXPECT_EQ (ids, juce::Array<int> ({ 1, 2, 3, 4, 5, 6, 9 }));
    juce::StringArray expected { "X= Width (Wave Mod)", "X= Pitch (Wave Mod)", "X= Filter Q Reso" };
    expected.add (juce::String::fromUTF8 ("X= \xc2\xb3 : \xc2\xb2 Shift"));
    expected.add ("X= Space delay time");
    expected.add ("X= Notch filter Hz");
    expected.add (juce::String::fromUTF8 ("(Y= \xc2\xb6 Mix, always)"));
    EXPECT_EQ (texts, expected);
}

namespace
{
/** Ends the open menu as a choice of item `result` would (0: dismissed). */
void finishOpenMenu (int result)
{
    // The menu that the click opened is the currently modal component. Ending its modal state with
    // an item id acts as if that item had been chosen, and dispatching the posted messages runs
    // the menu's callback before the test goes on.
    auto* menu = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (menu, nullptr) << "a menu is open";
    menu->exitModalState (result);
    dispatchPostedMessages();
}
} // namespace

TEST_F (PanelInWindow, ChoosingAnXTargetBindsThePadAndStoresIt)
{
    openInWindow();
    click (panel().getXTargetButton());
    // Item 6 binds the pad's X axis to "nfhertz".
    finishOpenMenu (6);

    ASSERT_NE (panel().getXYPad().xParameter, nullptr);
    EXPECT_EQ (panel().getXYPad().xParameter->getParameterID(), "nfhertz");
    EXPECT_EQ (panel().getXTargetButton().getButtonText(), "X: Notch filter Hz");

    closeEditor();
    // The chosen item id is stored as glb_xdo when the editor closes.
    EXPECT_EQ (storedSetting ("glb_xdo"), 6);

    // A new editor reads the stored id and binds the pad to the same parameter.
    openEditor();
    EXPECT_EQ (panel().getXYPad().xParameter->getParameterID(), "nfhertz") << "the next editor opens with it";
}

TEST_F (PanelInWindow, DismissingTheMenuKeepsTheTarget)
{
    // Stored id 4 makes the pad open bound to "fffilter1".
    writeSettings ({ { "glb_xdo", 4 } });
    openInWindow();
    EXPECT_EQ (panel().getXYPad().xParameter->getParameterID(), "fffilter1");
    const auto text = panel().getXTargetButton().getButtonText();

    click (panel().getXTargetButton());
    // A result of 0 is a dismissal, so the binding, the button text and the stored id all stay as
    // they were.
    finishOpenMenu (0);

    EXPECT_EQ (panel().getXYPad().xParameter->getParameterID(), "fffilter1");
    EXPECT_EQ (panel().getXTargetButton().getButtonText(), text);
    closeEditor();
    EXPECT_EQ (storedSetting ("glb_xdo"), 4);
}

TEST_F (PanelInWindow, AMenuLeftOpenWhenTheEditorClosesChangesNothing)
{
    // Stored id 3 makes the pad open bound to "qafilter1".
    writeSettings ({ { "glb_xdo", 3 } });
    openInWindow();
    click (panel().getXTargetButton());
    auto* menu = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (menu, nullptr);

    // The host closes the editor while the menu is open; the menu then ends on its own.
    window->removeChildComponent (editor.get());
    // The editor closes while the menu is still modal; closing must store the id it opened with.
    closeEditor();
    EXPECT_EQ (storedSetting ("glb_xdo"), 3);

    // Waits for the menu to end by itself, then delivers any messages it posted, so a late result
    // cannot change the setting.
    runMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, patienceMs);
    dispatchPostedMessages();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    openEditor();
    // The next editor still opens with the target from id 3.
    EXPECT_EQ (panel().getXYPad().xParameter->getParameterID(), "qafilter1");
    closeEditor();
    EXPECT_EQ (storedSetting ("glb_xdo"), 3);
}

TEST_F (PanelInWindow, KeytrackMarksItsKey)
{
    openInWindow();
    // Without a set value, the key mark sits on the parameter's default, 96.
    EXPECT_EQ (panel().getKeyboard().highlightedKey, 96) << "the default KeyNum";

    setParameter ("keyxtrack", 60.0f);
    EXPECT_EQ (panel().getKeyboard().highlightedKey, 60);

    setParameter ("keyxtrack", 48.0f);
    EXPECT_EQ (panel().getKeyboard().highlightedKey, 48);
}

// A value set before the editor opens must reach the keyboard when the panel is built, not only
// through a later change.
TEST_F (PanelInWindow, KeytrackMarkFollowsThePanelsOpening)
{
    setParameter ("keyxtrack", 72.0f);
    openInWindow();
    EXPECT_EQ (panel().getKeyboard().highlightedKey, 72);
}
