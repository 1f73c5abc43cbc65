// The editor shell: its size and scale from the stored width, what it writes back when it
// closes, and the main window's life around it.

#include "editor/PanelFixture.h"
#include "common/PresetListWait.h"
#include "common/PresetTestFiles.h"

#include <cmath>
#include <ostream>

using namespace nemora::test;

namespace
{
// Checks the plugin editor shell through a fixture that writes a settings file, opens and closes
// the editor and records failure boxes. The stored "glb_wsz" width is clamped to 600..1920, and
// the height is that width times 0.48, truncated. The panel keeps its 804 x 385 layout bounds and
// is scaled by width / 804. Closing writes the settings only after a change, rows in table order,
// and shows one failure box when the write fails. Later tests cover the main window built without
// settings, the shared default look-and-feel, and the order in which bindings, controls and the
// settings record are destroyed.
struct WidthCase
{
    const char* name;
    int stored;
    int width, height;
};

void PrintTo (const WidthCase& c, std::ostream* os) { *os << c.name; }

class EditorWidth : public PanelFixture, public ::testing::WithParamInterface<WidthCase> {};

// The panel's transform scale on both axes: 1165 gives about 1.449, 600 gives about 0.746.
float expectedScale (int width)
{
    return (float) width / 804.0f;
}

/** Replaces the desktop's displays for the life of the object (tests run without a screen). */
class ScopedDisplays
{
public:
    // The displays are reached through a const_cast because the desktop only hands out a const
    // reference. The member order matters: "displays" is declared before "saved", so the reference
    // exists when the copy is taken from it.
    explicit ScopedDisplays (juce::Array<juce::Displays::Display> replacement)
        : displays (const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays())),
          saved (displays.displays)
    {
        displays.displays = std::move (replacement);
    }

    // Puts the displays back, so later tests see the desktop as it was.
    ~ScopedDisplays() { displays.displays = saved; }

private:
    juce::Displays& displays;
    juce::Array<juce::Displays::Display> saved;
};
} // namespace

TEST_P (EditorWidth, SizeAndScaleFollowTheStoredWidth)
{
    // The width is read when the editor opens, so the setting must be written before openEditor.
    writeSettings ({ { "glb_wsz", GetParam().stored } });
    openEditor();

    EXPECT_EQ (editor->getWidth(), GetParam().width);
    EXPECT_EQ (editor->getHeight(), GetParam().height);
    EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, 804, 385));
    EXPECT_NEAR (panel().getTransform().mat00, expectedScale (GetParam().width), 1.0e-5f);
    EXPECT_NEAR (panel().getTransform().mat11, expectedScale (GetParam().width), 1.0e-5f);
    EXPECT_EQ (panel().getUiWidth(), GetParam().width);
}

// Height is width * 0.48 truncated. 1165 gives 559.2 and 1166 gives 559.68, both 559. 1920 gives
// 921.6, so 921. Widths outside 600..1920, zero and negative ones included, take the nearer limit
// first.
INSTANTIATE_TEST_SUITE_P (Widths, EditorWidth, ::testing::Values (
    WidthCase { "Smallest", 600, 600, 288 },
    WidthCase { "Thousand", 1000, 1000, 480 },
    WidthCase { "Default", 1165, 1165, 559 },
    WidthCase { "TruncatedHeight", 1166, 1166, 559 },
    WidthCase { "Largest", 1920, 1920, 921 },
    WidthCase { "ZeroIsClamped", 0, 600, 288 },
    WidthCase { "NegativeIsClamped", -50, 600, 288 },
    WidthCase { "NarrowIsClamped", 599, 600, 288 },
    WidthCase { "HugeIsClamped", 3000, 1920, 921 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (PanelFixture, WithoutSettingsFileTheEditorOpensAtTheDefaultSize)
{
    openEditor();
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1165, 559));
    EXPECT_NEAR (panel().getTransform().mat00, 1165.0f / 804.0f, 1.0e-5f);
}

TEST_F (PanelFixture, AClampedWidthIsNoChangeAndStaysInTheFileAsItWas)
{
    // A width that is not a number opens at the 600 minimum, and this exact text must survive
    // closing byte for byte.
    const juce::String text ("<ALLSETTINGS><SETTING ID=\"glb_wsz\" Value=\"wide\"/></ALLSETTINGS>");
    ASSERT_TRUE (settingsFile().replaceWithText (text));
    openEditor();
    EXPECT_EQ (editor->getWidth(), 600);

    closeEditor();
    EXPECT_EQ (settingsFile().loadFileAsString(), text);

    // 3000 opens clamped at 1920, yet the file still holds 3000 after closing, because clamping
    // alone counts as no change.
    writeSettings ({ { "glb_wsz", 3000 } });
    openEditor();
    EXPECT_EQ (editor->getWidth(), 1920);
    closeEditor();
    EXPECT_EQ (storedSetting ("glb_wsz"), 3000);
}

TEST_F (PanelFixture, HostResizeKeepsTheHeightRatioAndScalesThePanel)
{
    openEditor();
    // The host asks for a height of 123. The shell derives the height from the width instead: 1000
    // * 0.48 = 480.
    editor->setSize (1000, 123);

    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 480);
    EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (0, 0, 804, 385));
    // 0.0012437811 is about 1 / 804, so the scale is about 1.2438.
    EXPECT_NEAR (panel().getTransform().mat00, 1000.0f * 0.0012437811f, 1.0e-6f);
}

TEST_F (PanelFixture, ReopensAtTheLastWidth)
{
    openEditor();
    editor->setSize (1000, 480);
    closeEditor();
    EXPECT_EQ (storedSetting ("glb_wsz"), 1000);

    openEditor();
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1000, 480));
}

TEST_F (PanelFixture, ResizeLimitsFollowTheDisplay)
{
    openEditor();
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 600);
    EXPECT_EQ (constrainer->getMinimumHeight(), 288);
    EXPECT_EQ (constrainer->getMaximumHeight(), 921);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1920);
    // The fixed ratio is width over height, 1 / 0.48, about 2.083.
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1.0 / 0.48, 1.0e-6) << "hosts keep the height ratio when they resize";

    juce::Displays::Display narrow {};
    narrow.isMain = true;
    narrow.totalArea = narrow.userArea = { 0, 0, 1280, 800 };
    narrow.scale = 1.0;
    // A single 1280-wide main display replaces the desktop's until the end of the test.
    ScopedDisplays displays (juce::Array<juce::Displays::Display> { narrow });

    // The limits are read again on a resize, so the maximum width drops to the display's 1280
    // while the minimum stays at 600.
    editor->setSize (900, 432);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1280);
    EXPECT_EQ (constrainer->getMinimumWidth(), 600);
}

TEST_F (PanelFixture, BuildsAndResizesWithoutAnyDisplay)
{
    // With an empty display list the maximum width falls back to 1920, and building and resizing
    // still work.
    ScopedDisplays none (juce::Array<juce::Displays::Display> {});

    openEditor();
    editor->setSize (1000, 480);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1000, 480));
    EXPECT_EQ (editor->getConstrainer()->getMaximumWidth(), 1920);
}

TEST_F (PanelFixture, ClosingAfterAChangeWritesThePanelStateInTableOrder)
{
    // The rows go in reversed, with a width of 1000. After a resize to 1100 x 528 (1100 * 0.48),
    // the file lists the same six settings in the table's order, with only the width changed.
    writeSettings ({ { "glb_xdo", 9 }, { "glb_arp", 1 }, { "glb_snp", 0 }, { "glb_col", 0 }, { "glb_stt", 0 }, { "glb_wsz", 1000 } });
    openEditor();
    editor->setSize (1100, 528);
    closeEditor();

    const auto root = juce::parseXML (settingsFile());
    ASSERT_NE (root, nullptr);
    ASSERT_EQ (root->getNumChildElements(), 6);

    const std::pair<const char*, int> expected[] = {
        { "glb_stt", 0 }, { "glb_wsz", 1100 }, { "glb_col", 0 }, { "glb_snp", 0 }, { "glb_arp", 1 }, { "glb_xdo", 9 },
    };

    for (int row = 0; row < 6; ++row)
    {
        EXPECT_EQ (root->getChildElement (row)->getStringAttribute ("ID"), expected[row].first);
        EXPECT_EQ (root->getChildElement (row)->getIntAttribute ("Value"), expected[row].second);
    }
}

TEST_F (PanelFixture, ClosingWithNothingChangedWritesNothing)
{
    openEditor();
    closeEditor();
    // With defaults and no change, no file is created.
    EXPECT_FALSE (settingsFile().exists()) << "the defaults need no file";

    writeSettings ({ { "glb_wsz", 1000 }, { "glb_col", 0 } });
    const auto written = settingsFile().getLastModificationTime();
    juce::MemoryBlock before;
    ASSERT_TRUE (settingsFile().loadFileAsData (before));

    openEditor();
    closeEditor();

    juce::MemoryBlock after;
    ASSERT_TRUE (settingsFile().loadFileAsData (after));
    EXPECT_EQ (after, before);
    // An unchanged close leaves both the bytes and the modification time as they were, so the file
    // was not rewritten.
    EXPECT_EQ (settingsFile().getLastModificationTime(), written);
}

TEST_F (PanelFixture, ClosingWhereTheSettingsCannotBeWrittenShowsOneFailureBox)
{
    // A plain file stands where the data folder should be, so any attempt to write settings under
    // it fails.
    const auto blocker = home.getHome().getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file where the folder should be"));
    processor->dataFolderPath = blocker.getFullPathName();

    clearRecordedReports();
    openEditor();
    // The unreadable folder gives the default width. The resize that follows is what makes closing
    // try to save.
    EXPECT_EQ (editor->getWidth(), 1165);
    editor->setSize (1000, 480);
    closeEditor();

    // Exactly one failure box, with this title and message.
    ASSERT_EQ (recordedReports().size(), 1);
    EXPECT_EQ (recordedReports()[0].title, "Saving Settings");
    EXPECT_EQ (recordedReports()[0].message, "Failed!");
}

TEST_F (PanelFixture, ConstructionWithoutSettingsBuildsOnlyTheMembers)
{
    // A null second argument builds the main window without settings and without opening it.
    auto bare = std::make_unique<MainWindow> (*processor, nullptr);

    EXPECT_EQ (bare->getNumChildComponents(), 0);
    EXPECT_EQ (bare->countLiveBindings(), 0);
    EXPECT_EQ (bare->getTimerIntervalMs(), 0) << "no timer runs";
    // The window draws with its V2 look, dark scheme, and the V1 look keeps the light scheme.
    // Neither is the framework's default.
    EXPECT_EQ (&bare->getLookAndFeel(), &bare->getLookV2());
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), &bare->getLookV2());
    EXPECT_EQ (bare->getLookV2().getColourScheme(), quenlor::darkColourScheme());
    EXPECT_EQ (bare->getLookV1().getColourScheme(), quenlor::lightColourScheme());

    clearRecordedReports();
    // Destroying a window that has no settings shows no box and writes no file.
    bare.reset();
    EXPECT_TRUE (recordedReports().isEmpty()) << "nothing is saved without settings";
    EXPECT_FALSE (settingsFile().exists());
}

TEST_F (PanelFixture, EveryControlIsBound)
{
    openEditor();
    // 38 knobs, 10 switches and 4 menus (three in the header and the pitch-tracking set).
    EXPECT_EQ (panel().countLiveBindings(), 38 + 10 + 4);
}

TEST_F (PanelFixture, ThePresetToolbarHasItsPlaceToItself)
{
    openEditor();
    const auto slot = MainWindow::getPresetsToolbarBounds();
    // The toolbar slot is fixed in layout units. 52 units per modification is checked as a
    // constant alongside it.
    EXPECT_EQ (slot, juce::Rectangle<int> (324, 303, 475, 24));
    EXPECT_EQ (MainWindow::presetsToolbarUnitsPerModification, 52);

    // Only visible children count, and the toolbar itself is skipped, so a hidden control may
    // still overlap the slot.
    for (auto* child : panel().getChildren())
    {
        if (child->isVisible() && child != &panel().getPresetsToolbar())
        {
            EXPECT_FALSE (child->getBounds().intersects (slot)) << child->getComponentID() << " " << child->getBounds().toString();
        }
    }

    EXPECT_EQ (panel().getPresetsToolbar().getBounds(), slot);
    EXPECT_EQ (panel().getLookToolbar().getColourScheme(), quenlor::darkColourScheme());
}

TEST_F (PanelFixture, OpeningRescansThePresetFolder)
{
    auto names = [this]
    {
        juce::StringArray result;

        for (const auto& preset : processor->presetManager.getPresets())
            result.add (preset->metadata.name);

        return result;
    };

    // The preset scan is asynchronous, so the test waits for it before writing the extra preset,
    // or the first scan could already find it.
    ASSERT_TRUE (waitForPresetList (processor->presetManager));
    writeTestPreset (juce::File (processor->dataFolderPath), "added.xml", TestPreset ("Added later", "t", "a").withValue ("ps1", "0.5"));
    ASSERT_FALSE (names().contains ("Added later"));

    openEditor();
    // Opening the editor starts a new scan, and the added preset is visible only after that scan
    // finishes.
    ASSERT_TRUE (waitForPresetList (processor->presetManager));
    EXPECT_TRUE (names().contains ("Added later"));
}

//==============================================================================
// The program-wide default look-and-feel.

TEST_F (PanelFixture, NoPanelTakesOverTheDefaultLookAndFeel)
{
    // Tells the panel's V1 look apart from any other look-and-feel by its dynamic type.
    auto isPanelLook = [] (juce::LookAndFeel& look) { return dynamic_cast<quenlor::OrlithLookAndFeel_V1*> (&look) != nullptr; };

    auto first = std::make_unique<MainWindow> (*processor, nullptr);
    auto second = std::make_unique<MainWindow> (*processor, nullptr);
    EXPECT_FALSE (isPanelLook (juce::LookAndFeel::getDefaultLookAndFeel()));
    EXPECT_EQ (&first->getLookAndFeel(), &first->getLookV2());
    EXPECT_EQ (&second->getLookAndFeel(), &second->getLookV2());

    // While a panel is open the default only finds the panel's typeface for a font.
    const auto* resolver = dynamic_cast<quenlor::PanelTypefaceResolver*> (&juce::LookAndFeel::getDefaultLookAndFeel());
    ASSERT_NE (resolver, nullptr);

    first.reset();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), resolver) << "closing one panel leaves the other's fonts";

    second.reset();
    EXPECT_EQ (dynamic_cast<quenlor::PanelTypefaceResolver*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr)
        << "with no panel left the framework's own look is the default";
}

//==============================================================================
// Destruction: every binding goes before any control it binds.

namespace
{
/** Records, when the first of the watched components is deleted, how many bindings the
    panel still holds. */
class DeletionProbe : public juce::ComponentListener
{
public:
    // Watches only children with a non-empty component ID. These are the bound controls, since
    // anonymous children carry no binding.
    DeletionProbe (MainWindow& panelToWatch) : panel (panelToWatch)
    {
        for (auto* child : panel.getChildren())
            if (child->getComponentID().isNotEmpty())
            {
                child->addComponentListener (this);
                watched.add (child);
            }
    }

    void componentBeingDeleted (juce::Component& component) override
    {
        // The listener unhooks itself in the callback, so no deleted component keeps a pointer to
        // the probe.
        component.removeComponentListener (this);

        // Only the first deletion is kept. By then every binding should already be gone, and later
        // deletions add nothing.
        if (firstDeleted.isEmpty())
        {
            firstDeleted = component.getComponentID();
            bindingsAtFirstDeletion = panel.countLiveBindings();
        }
    }

    MainWindow& panel;
    juce::Array<juce::Component*> watched;
    juce::String firstDeleted;
    // -1 means no watched component was deleted.
    int bindingsAtFirstDeletion = -1;
};
} // namespace

TEST_F (PanelFixture, EveryBindingIsReleasedBeforeTheFirstControlGoes)
{
    openEditor();
    DeletionProbe probe (panel());
    // More than 50 watched controls shows the probe saw the 52 bound controls, not just a few
    // panels.
    ASSERT_GT (probe.watched.size(), 50);

    closeEditor();
    EXPECT_FALSE (probe.firstDeleted.isEmpty());
    EXPECT_EQ (probe.bindingsAtFirstDeletion, 0) << "first control deleted: " << probe.firstDeleted;
}

namespace
{
/** Notes how many holders a string has when a component is deleted. */
class HoldersAtDeletion : public juce::ComponentListener
{
public:
    HoldersAtDeletion (juce::Component& watched, const juce::String& watchedText) : text (watchedText)
    {
        watched.addComponentListener (this);
    }

    void componentBeingDeleted (juce::Component& component) override
    {
        component.removeComponentListener (this);
        // The string's reference count is read at the moment the watched component goes. It counts
        // every holder of the shared text.
        holders = text.getReferenceCount();
    }

    // Held by reference, so the count read is that of the test's own string, not of a copy made
    // for the probe.
    const juce::String& text;
    int holders = -1;
};
} // namespace

TEST_F (PanelFixture, TheSettingsRecordOutlivesTheMainWindowThatSavesIt)
{
    // A folder path of its own, held by the processor and this test; the editor's settings
    // record holds it too for as long as the record lives.
    processor->dataFolderPath = juce::String (home.getHome().getChildFile ("data").getFullPathName().toRawUTF8());
    // The folder string is built fresh from raw UTF-8 so that it shares its text with no other
    // string. This copy then shares it with the processor, giving a known starting count of 2.
    const auto folder = processor->dataFolderPath;
    openEditor();
    const auto holdersWhileOpen = folder.getReferenceCount();
    ASSERT_EQ (holdersWhileOpen, 3) << "the processor, this test and the settings record";

    HoldersAtDeletion probe (panel(), folder);
    editor->setSize (1000, 480);
    closeEditor();

    // The count at the panel's deletion still includes the settings record, so the record outlives
    // the main window that saves it.
    EXPECT_EQ (probe.holders, holdersWhileOpen) << "the record still lives while the main window goes";
    // After closing only the processor and this test hold the text, so the record is gone.
    EXPECT_EQ (folder.getReferenceCount(), 2);
    EXPECT_TRUE (getSettingsFile (folder).existsAsFile()) << "the main window saved the record";
}

// Once the panel is gone nothing of it listens to the parameters: a host that moves every one
// reaches the processor alone (a binding left behind would touch a deleted control), and each
// move arrives in the audio thread's value and in the saved state.
TEST_F (PanelFixture, ParametersStillChangeSafelyAfterThePanelIsGone)
{
    openEditor();
    ASSERT_GT (panel().countLiveBindings(), 0);
    closeEditor();
    EXPECT_EQ (processor->getActiveEditor(), nullptr);

    for (const auto& row : parameterTable)
    {
        auto* parameter = parameters().getParameter (row.id);
        // Flipping each value to 1 - v always makes a move, whatever the starting value, unless
        // the value is exactly 0.5.
        const auto target = 1.0f - parameter->getValue();
        parameter->setValueNotifyingHost (target);
        // The audio thread's value is in plain units, so the normalised target is converted before
        // comparing.
        EXPECT_EQ (parameterValue (row.id), parameter->convertFrom0to1 (target)) << row.id;
    }

    const auto state = parameters().copyState();

    for (const auto& row : parameterTable)
    {
        const auto saved = state.getChildWithProperty ("id", juce::String (row.id));
        ASSERT_TRUE (saved.isValid()) << row.id;
        // The saved property is a var holding a double, so it goes through double before the float
        // comparison.
        EXPECT_EQ ((float) (double) saved["value"], parameterValue (row.id)) << row.id;
    }
}

namespace
{
/** Records how many bindings the panel holds when a component is deleted. */
class BindingsAtDeletion : public juce::ComponentListener
{
public:
    BindingsAtDeletion (MainWindow& panelToWatch, juce::Component& watched) : panel (panelToWatch)
    {
        watched.addComponentListener (this);
    }

    void componentBeingDeleted (juce::Component& component) override
    {
        component.removeComponentListener (this);
        // The count at the moment the old knob is deleted shows whether its binding was released
        // first.
        bindings = panel.countLiveBindings();
    }

    MainWindow& panel;
    int bindings = -1;
};
} // namespace

TEST_F (PanelFixture, MakingAKnobAgainReleasesItsBindingBeforeTheOldKnobGoes)
{
    openEditor();
    const int allBindings = panel().countLiveBindings();
    BindingsAtDeletion probe (panel(), *panel().getKnob (0));

    // Builds a new knob for parameter 0 at these layout bounds. The old knob is deleted in the
    // process, and the probe fires then.
    auto* knob = panel().makeParameterKnob (0, { 26, 77, 48, 62 }, 14);
    // One fewer than before at the old knob's deletion means its binding went first. The total
    // then returns to the full count with the new binding.
    EXPECT_EQ (probe.bindings, allBindings - 1) << "the old binding is gone when the old knob goes";
    EXPECT_EQ (panel().countLiveBindings(), allBindings);
    ASSERT_EQ (panel().getKnob (0), knob);

    // Moving "ps1" to 0.25 must reach the new knob, so the new knob is bound to it.
    setParameter ("ps1", 0.25f);
    EXPECT_NEAR (knob->getValue(), 0.25, 1.0e-6) << "the new knob is bound";
}
