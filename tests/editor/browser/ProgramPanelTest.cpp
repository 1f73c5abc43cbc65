// The program panel (the save form) on a real processor and product folder: how it fills,
// its enable rules and messages, and "update" and "save new" through real files.

#include "BrowserFixture.h"

#include "common/CaseName.h"
#include "common/PaintedImages.h"
#include "presets/PresetFolders.h"
#include "editor/browser/PresetBrowserColours.h"

#include <cmath>

#include <ostream>
#include <utility>

namespace nemora::test
{
namespace
{
using quenlor::ProgramPanel;

// Same start as the toolbar tests: standard presets on disk and the browser running, with helpers
// that drive the save form and read its files.
class ProgramPanelTest : public BrowserFixture
{
protected:
    void SetUp() override
    {
        writeStandardPresets();
        startBrowser();
    }

    ProgramPanel& panel() { return programPanel(); }

    // tick() brings the toolbar up to date first. The save button is clicked only if the panel is
    // hidden, so a second call to open() does not click it again. A failed ASSERT here ends only
    // this helper, not the test.
    void open()
    {
        tick();
        if (! panel().isVisible())
            click (toolbar->saveButton);
        ASSERT_TRUE (panel().isVisible());
    }

    /** A committed edit of one field of the form, as the user types it. */
    void edit (const juce::String& field, const juce::String& text)
    {
        auto* property = panel().getProperty (field);
        ASSERT_NE (property, nullptr) << field;
        // Setting the text alone does not notify the panel; the explicit change call does what
        // committing an edit in the form would do.
        property->setText (text);
        panel().textPropertyComponentChanged (property);
    }

    bool updateEnabled() { return panel().updateButton.isEnabled(); }
    bool saveNewEnabled() { return panel().saveNewButton.isEnabled(); }
    juce::String message() { return panel().messageLabel.getText(); }

    quenlor::PresetMetadata fileMetadata (const juce::String& fileName)
    {
        const auto xml = juce::parseXML (folder.getChildFile (fileName));
        // A missing or unparsable file yields metadata named "<missing>", so comparisons fail with
        // a readable value instead of dereferencing null.
        return xml != nullptr ? quenlor::metadataFromXml (*xml) : quenlor::PresetMetadata { "<missing>", {}, {}, {} };
    }

    juce::StringArray fileNames()
    {
        juce::StringArray result;

        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
            result.add (f.getFileName());

        // The sort is case-sensitive, and it makes the list independent of the order the directory
        // returns.
        result.sort (false);
        return result;
    }
};

TEST_F (ProgramPanelTest, FillsFromTheLoadedPresetWithNothingToSaveYet)
{
    manager().loadPresetByIndex (1);
    open();

    EXPECT_EQ (panel().nameValue.toString(), "Bright");
    EXPECT_EQ (panel().typeValue.toString(), "Lead");
    EXPECT_EQ (panel().authorValue.toString(), "Ben");
    EXPECT_EQ (panel().notesValue.toString(), "high");
    EXPECT_EQ (panel().getProperty ("Name")->getText(), "Bright");
    // Bright's file on disk is "b Lead.xml", yet the field shows a file name derived from the
    // preset name.
    EXPECT_EQ (panel().fileNameValue.toString(), "Bright") << "a file name, not the preset's path";
    EXPECT_TRUE (panel().hasFile);

    EXPECT_FALSE (updateEnabled()) << "nothing changed";
    EXPECT_FALSE (saveNewEnabled()) << "the name is taken";
    // The name field still holds Bright's own name, which another preset file already uses. So
    // save new stays off and the hint asks for a new name.
    EXPECT_EQ (message(), "To save a new preset copy, edit the name");
    EXPECT_TRUE (panel().isAlwaysOnTop());
    EXPECT_EQ (panel().getBounds(), window->getLocalBounds());
}

TEST_F (ProgramPanelTest, AModifiedLoadedPresetCanBeUpdatedThroughItsFile)
{
    manager().loadPresetByIndex (1);
    changeParameter ("ps1", 0.77f);
    open();
    ASSERT_TRUE (updateEnabled());

    // Leading and trailing blanks are trimmed when the edit is taken.
    edit ("Notes", "  brighter  ");
    EXPECT_EQ (panel().notesValue.toString(), "brighter") << "trimmed";
    click (panel().updateButton);

    const auto written = fileMetadata ("b Lead.xml");
    // The metadata is compared in the order name, author, type, notes.
    EXPECT_EQ (written, (quenlor::PresetMetadata { "Bright", "Ben", "Lead", "brighter" }));

    // The live sound went into the file: loading it gives the changed value back.
    changeParameter ("ps1", 0.1f);
    // Loading the preset back from its file restores the written value, 0.77, replacing the 0.1
    // set just before.
    manager().loadPresetByPointer (findEntry ("Bright"));
    EXPECT_NEAR (value ("ps1"), 0.77f, 1.0e-6f);

    EXPECT_EQ (fileNames().size(), 5) << "no file was added";
}

// A knob's undo step is counted at the toolbar's next tick, while the new value reaches the
// parameter tree only at the tree's own flush, which may come later: the change still makes
// the preset modified, and "update" is offered.
TEST_F (ProgramPanelTest, AChangeThatReachesTheTreeAfterTheToolbarCountedItOffersUpdate)
{
    manager().loadPresetByIndex (1);
    tick();

    auto* parameter = parameters().getParameter ("ps1");
    // The gesture around the change mirrors a knob turn, so an undo step exists before the tree
    // sees the value.
    parameter->beginChangeGesture();
    setValue ("ps1", 0.77f);
    parameter->endChangeGesture();
    tick();
    ASSERT_EQ (toolbar->modsLabel.getText(), "mods 1");

    flushToTree();
    tick();
    open();
    EXPECT_TRUE (updateEnabled());
}

TEST_F (ProgramPanelTest, ASecondUpdateWithoutALoadIsNotOffered)
{
    // The rescan after "update" forgets the loaded preset, so a second "update" would write
    // nothing: the button must not come back for an edit of the form.
    manager().loadPresetByIndex (1);
    changeParameter ("ps1", 0.77f);
    open();
    click (panel().updateButton);

    changeParameter ("ps1", 0.2f);
    edit ("Notes", "second take");
    EXPECT_FALSE (updateEnabled());

    edit ("Name", "Bright Two");
    EXPECT_FALSE (updateEnabled());
    // The notes edited after the update are carried into the new file too, as the last check
    // shows.
    EXPECT_TRUE (saveNewEnabled()) << "the sound can still be kept as a new preset";

    click (panel().saveNewButton);
    manager().loadPresetByPointer (findEntry ("Bright Two"));
    EXPECT_NEAR (value ("ps1"), 0.2f, 1.0e-6f);
    EXPECT_EQ (fileMetadata ("Bright Two.xml").notes, "second take");
}

TEST_F (ProgramPanelTest, ANameJustSavedAsNewIsNotOfferedAgain)
{
    manager().loadPresetByIndex (1);
    open();
    edit ("Name", "Fresh");
    click (panel().saveNewButton);

    // The name now belongs to the preset just written; a second copy under it would rename
    // that one at the next scan.
    edit ("Notes", "one more");
    EXPECT_FALSE (saveNewEnabled());
    click (panel().saveNewButton);

    EXPECT_EQ (fileMetadata ("Fresh.xml").name, "Fresh");
    // The second click wrote nothing, not even a numbered copy.
    EXPECT_FALSE (folder.getChildFile ("Fresh(2).xml").exists());
}

TEST_F (ProgramPanelTest, AfterAStateRestoreANewNameOffersSaveNewOnly)
{
    manager().loadPresetByIndex (1);
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    // A save and restore of the processor state leaves no preset file loaded to update.
    processor->setStateInformation (state.getData(), (int) state.getSize());
    open();

    edit ("Name", "Bright Again");
    EXPECT_FALSE (updateEnabled()) << "no preset file is loaded to update";
    EXPECT_TRUE (saveNewEnabled());
}

TEST_F (ProgramPanelTest, AfterUpdateOrSaveNewBothButtonsAreOffAndTheMessageSaysWhatWasWritten)
{
    manager().loadPresetByIndex (0);
    changeParameter ("ps1", 0.5f);
    open();
    click (panel().updateButton);

    EXPECT_FALSE (updateEnabled());
    EXPECT_FALSE (saveNewEnabled());
    // The message names the file of preset 0 that was written, not the preset's name.
    EXPECT_EQ (message(), "updated a Bass.xml");
    EXPECT_TRUE (panel().isVisible()) << "neither button closes the panel";
    EXPECT_EQ (manager().getCurrent().preset, nullptr) << "a further update needs a new load";

    // The second name makes the same file name as the first, so it is numbered.
    for (const auto& [name, file] : { std::pair<const char*, const char*> { "Deeper", "Deeper.xml" }, { "Deeper?", "Deeper(2).xml" } })
    {
        edit ("Name", name);
        ASSERT_TRUE (saveNewEnabled()) << name;
        click (panel().saveNewButton);

        EXPECT_TRUE (folder.getChildFile (file).existsAsFile()) << file;
        EXPECT_EQ (message(), juce::String ("saved as ") + file);
        EXPECT_FALSE (updateEnabled());
        EXPECT_FALSE (saveNewEnabled());
    }
}

TEST_F (ProgramPanelTest, SavesTheLiveSoundAsANewPresetNamedAfterTheEditedName)
{
    manager().loadPresetByIndex (2);
    changeParameter ("ps1", 0.66f);
    open();

    // The name is trimmed before the preview is made. Update is on too, because the live sound was
    // changed after the load.
    edit ("Name", "  Cloud Nine ");
    EXPECT_EQ (message(), "Filename for save new will be: Cloud Nine");
    EXPECT_TRUE (saveNewEnabled());
    EXPECT_TRUE (updateEnabled());

    edit ("Type", "Pad");
    edit ("Author", "Dora");
    click (panel().saveNewButton);

    // The notes, "soft", come from the loaded Cloud preset, since only the type and the author
    // were edited.
    EXPECT_EQ (fileMetadata ("Cloud Nine.xml"), (quenlor::PresetMetadata { "Cloud Nine", "Dora", "Pad", "soft" }));
    EXPECT_EQ (fileMetadata ("c Pad.xml").name, "Cloud") << "the loaded preset's file is untouched";
    EXPECT_TRUE (manager().nameExists ("Cloud Nine"));

    manager().loadPresetByPointer (findEntry ("Cloud Nine"));
    EXPECT_NEAR (value ("ps1"), 0.66f, 1.0e-6f);
}

TEST_F (ProgramPanelTest, SaveNewNeverOverwritesAFile)
{
    open();
    edit ("Name", "a Bass");
    click (panel().saveNewButton);

    // "a Bass.xml" already holds Deep. Save new keeps that file and writes "a Bass(2).xml" next to
    // it.
    EXPECT_EQ (fileMetadata ("a Bass.xml").name, "Deep");
    EXPECT_EQ (fileMetadata ("a Bass(2).xml").name, "a Bass");
}

TEST_F (ProgramPanelTest, SavesNewUnderALongNameInAnyScript)
{
    // A name can be longer than the form lets one type: the table takes any length, and the
    // form shows and keeps a longer name. File systems take 255 bytes of UTF-8 per file name.
    juce::String name;

    // The repeated sequence makes a name whose UTF-8 form passes the 255-byte limit. The file name
    // is cut to at most 255 bytes and is a prefix of the name, while the preset keeps its whole
    // name.
    for (int i = 0; i < 100; ++i)
        name << juce::String::fromUTF8 ("\xe9\x9f\xb3");

    open();
    edit ("Name", name);
    ASSERT_TRUE (saveNewEnabled());
    click (panel().saveNewButton);

    const auto* saved = findEntry (name);
    ASSERT_NE (saved, nullptr) << "the new preset is on disk under its whole name";
    EXPECT_EQ (saved->file.getParentDirectory(), folder);
    EXPECT_LE (saved->file.getFileName().getNumBytesAsUTF8(), 255u);
    EXPECT_TRUE (name.startsWith (saved->file.getFileNameWithoutExtension()));
    EXPECT_EQ (saved->file.getFileNameWithoutExtension(), panel().fileNameValue.toString()) << "as the preview said";
}

TEST_F (ProgramPanelTest, RefusesANameAnotherPresetHas)
{
    manager().loadPresetByIndex (0);
    changeParameter ("ps1", 0.3f);
    open();

    // Bright is another preset's name. Refusing it turns off both buttons and sets nameRejected.
    edit ("Name", "Bright");
    EXPECT_EQ (message(), "Another preset already has this name");
    EXPECT_FALSE (updateEnabled());
    EXPECT_FALSE (saveNewEnabled());
    EXPECT_TRUE (panel().nameRejected);

    edit ("Notes", "still refused");
    EXPECT_FALSE (updateEnabled()) << "a refused name keeps update off";

    // A name no preset has clears the refusal. Update comes back because the sound was changed
    // after the load.
    edit ("Name", "Deeper");
    EXPECT_TRUE (updateEnabled());
    EXPECT_TRUE (saveNewEnabled());
    EXPECT_FALSE (panel().nameRejected);
}

TEST_F (ProgramPanelTest, AcceptsThePresetsOwnName)
{
    manager().loadPresetByIndex (0);
    open();

    edit ("Name", "Deep");
    EXPECT_FALSE (panel().nameRejected);
    EXPECT_TRUE (updateEnabled()) << "renaming to itself is an update";
    EXPECT_FALSE (saveNewEnabled()) << "a copy needs a name of its own";
    EXPECT_EQ (message(), "To save a new preset copy, edit the name");
}

// A refused input: its printed name, the text typed into the name field, and the message expected
// in the label.
struct RefusedNameCase
{
    const char* name;
    const char* typed;
    const char* why;
};

void PrintTo (const RefusedNameCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* noName = "A preset needs a name";
constexpr const char* noFileName = "This name makes no file name: add a letter or a digit";

class ProgramPanelEmptyNames : public ProgramPanelTest, public ::testing::WithParamInterface<RefusedNameCase> {};

TEST_P (ProgramPanelEmptyNames, AreRefusedAndWriteNothing)
{
    open();
    // The folder is snapshotted before the edit, so a click on a disabled button that still wrote
    // a file would show up.
    const auto before = snapshotFolder (folder);

    edit ("Name", GetParam().typed);
    EXPECT_FALSE (saveNewEnabled());
    EXPECT_FALSE (updateEnabled());
    EXPECT_TRUE (panel().nameRejected);
    EXPECT_EQ (message(), GetParam().why) << "the reason, not the usual hint";

    click (panel().saveNewButton);
    EXPECT_EQ (snapshotFolder (folder), before);
    EXPECT_FALSE (folder.getChildFile (".xml").exists());
}

// Blank inputs get the "needs a name" message. Inputs that keep no letter or digit once filtered
// get the file-name message, even though the name itself is not empty.
INSTANTIATE_TEST_SUITE_P (Names, ProgramPanelEmptyNames,
                          ::testing::Values (RefusedNameCase { "empty", "", noName },
                                             RefusedNameCase { "blanks", "   ", noName },
                                             RefusedNameCase { "nothing_legal", "?*/\\:", noFileName },
                                             RefusedNameCase { "tilde_only", "~~", noFileName },
                                             RefusedNameCase { "every_character_a_file_name_loses", "~<>:\"|?*#@,;^", noFileName },
                                             RefusedNameCase { "control_characters_only", "\x01\x1b\x7f", noFileName },
                                             RefusedNameCase { "dot_dot", "..", noFileName }),
                          CaseName());

// An input that still saves, with the file name previewed and the file expected on disk.
struct UnsafeNameCase
{
    const char* name;
    const char* typed;
    const char* fileName;
    const char* written;
};

void PrintTo (const UnsafeNameCase& c, std::ostream* os) { *os << c.name; }

class ProgramPanelUnsafeNames : public ProgramPanelTest, public ::testing::WithParamInterface<UnsafeNameCase> {};

TEST_P (ProgramPanelUnsafeNames, WriteOneNewFileInTheProductFolderOnly)
{
    const auto& c = GetParam();
    // The whole temporary home is snapshotted, so any write outside the product folder would show
    // up.
    const auto homeBefore = snapshotFolder (home.getHome());
    open();

    edit ("Name", c.typed);
    EXPECT_EQ (panel().fileNameValue.toString(), c.fileName);
    click (panel().saveNewButton);

    auto homeAfter = snapshotFolder (home.getHome());
    const auto written = folder.getChildFile (c.written);
    // erase returns 1 only if the expected path is new. Once it is removed, the two snapshots must
    // be equal, which leaves exactly one new file.
    EXPECT_EQ (homeAfter.erase (written.getRelativePathFrom (home.getHome())), 1u) << c.written;
    EXPECT_EQ (homeAfter, homeBefore) << "nothing else was written";
    EXPECT_EQ (fileMetadata (c.written).name, c.typed);
}

// Separators, leading dots, a home marker and control characters are dropped or made spaces.
// "Settings" is numbered, as any taken file name is.
INSTANTIATE_TEST_SUITE_P (
    Names, ProgramPanelUnsafeNames,
    ::testing::Values (UnsafeNameCase { "parent_path", "../../elsewhere/x", "elsewherex", "elsewherex.xml" },
                       UnsafeNameCase { "absolute_path", "/tmp/x", "tmpx", "tmpx.xml" },
                       UnsafeNameCase { "home_folder", "~/x", "x", "x.xml" },
                       UnsafeNameCase { "settings_file", "Settings", "Settings", "Settings(2).xml" },
                       UnsafeNameCase { "control_characters", "Ctl\x01" "A\tB\x1b" "C D", "Ctl A B C D", "Ctl A B C D.xml" },
                       UnsafeNameCase { "hidden_file", ".hidden", "hidden", "hidden.xml" }),
    CaseName());

TEST_F (ProgramPanelTest, AFreshInstrumentSavesNewUnderItsName)
{
    open();

    EXPECT_EQ (panel().nameValue.toString(), "[init]");
    EXPECT_FALSE (panel().hasFile);
    EXPECT_FALSE (updateEnabled());
    EXPECT_TRUE (saveNewEnabled());
    EXPECT_EQ (panel().fileNameValue.toString(), "[init]");

    edit ("Type", "Drone");
    EXPECT_TRUE (saveNewEnabled()) << "an edit of another field keeps what the showing decided";
    EXPECT_FALSE (updateEnabled());

    click (panel().saveNewButton);
    // A fresh instrument's name is "[init]", so the file is "[init].xml" with empty author and
    // notes.
    EXPECT_EQ (fileMetadata ("[init].xml"), (quenlor::PresetMetadata { "[init]", "", "Drone", "" }))
        << "named after the preset, never \".xml\"";
}

TEST_F (ProgramPanelTest, EachShowingStartsFromTheCurrentPresetAgain)
{
    manager().loadPresetByIndex (0);
    // The rescan leaves Deep loaded with no file behind it, so update is off, and the taken name
    // keeps save new off too.
    rescan();   // as after an earlier "update": the preset has no file now
    open();

    EXPECT_FALSE (panel().hasFile);
    EXPECT_FALSE (updateEnabled());
    EXPECT_FALSE (saveNewEnabled()) << "\"Deep\" is taken";

    edit ("Name", "Deep Two");
    ASSERT_TRUE (saveNewEnabled());
    click (panel().closeButton);

    // Reopening refills the form from the current preset, dropping the unsaved name and the
    // save-new flag from before.
    click (toolbar->saveButton);
    EXPECT_EQ (panel().nameValue.toString(), "Deep");
    EXPECT_EQ (panel().fileNameValue.toString(), "Deep");
    EXPECT_FALSE (saveNewEnabled()) << "the flags of the last showing are gone";
    EXPECT_FALSE (panel().nameRejected);
}

TEST_F (ProgramPanelTest, AnEditOfAnotherFieldAllowsTheUpdateOfAnUnchangedPreset)
{
    manager().loadPresetByIndex (3);
    open();
    ASSERT_FALSE (updateEnabled());

    // Preset 3 was loaded unchanged, so this notes edit alone is what enables update.
    edit ("Notes", "thick");
    EXPECT_TRUE (updateEnabled());
    EXPECT_FALSE (saveNewEnabled());
}

TEST_F (ProgramPanelTest, LaysOutTheFormTheMessageAndACentredButtonRow)
{
    // Four rows of 25 plus three gaps of 5 make 115 pixels.
    EXPECT_EQ (panel().propertyPanel.getTotalContentHeight(), 4 * 25 + 3 * 5);

    panel().setSize (235, 200);
    // At 235 wide the inner width is 225. The buttons are 70 wide with 15-pixel gaps, so close
    // takes the 55 pixels left. The row sits 5 pixels above the bottom edge, and the message label
    // sits under the form at y 120.
    EXPECT_EQ (panel().updateButton.getBounds(), juce::Rectangle<int> (5, 175, 70, 20));
    EXPECT_EQ (panel().saveNewButton.getBounds(), juce::Rectangle<int> (90, 175, 70, 20));
    EXPECT_EQ (panel().closeButton.getBounds(), juce::Rectangle<int> (175, 175, 55, 20)) << "what is left of the row";
    EXPECT_EQ (panel().propertyPanel.getBounds(), juce::Rectangle<int> (5, 5, 225, 115));
    EXPECT_EQ (panel().messageLabel.getBounds(), juce::Rectangle<int> (5, 120, 225, 20));

    panel().setSize (255, 200);
    // At 255 wide the 225-pixel row is centred in the 245-pixel inner width: (245 - 225) / 2 = 10
    // past the 5-pixel margin gives 15.
    EXPECT_EQ (panel().updateButton.getX(), 15);

    panel().setSize (8, 8);
    // At 8 by 8 the margins exceed the space, yet no child may get a negative size.
    for (auto* child : panel().getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0);
}

TEST_F (ProgramPanelTest, AMessageTooLongForOneLineWrapsOntoMoreAndIsShownWhole)
{
    // An inner width of 225 leaves 215 pixels of text, less than the guidance needs in the
    // label's font: the line grows to two lines of that font (and the label's borders).
    open();
    panel().setSize (235, 300);
    auto& label = panel().messageLabel;
    const auto font = label.getLookAndFeel().getLabelFont (label);
    ASSERT_EQ (message(), ProgramPanel::guidanceText);
    ASSERT_GT (font.getStringWidthFloat (message()), 215.0f);
    // A width between 215 and 370 guarantees that the guidance needs two lines, and not three.
    ASSERT_LT (font.getStringWidthFloat (message()), 2 * 215.0f - 60.0f);

    EXPECT_EQ (label.getBounds().getTopLeft(), juce::Point<int> (5, 120));
    // Two lines of the font plus 2 pixels for the label's borders, but less than three lines.
    EXPECT_GE (label.getHeight(), (int) std::ceil (2 * font.getHeight()) + 2);
    EXPECT_LT (label.getHeight(), (int) std::ceil (3 * font.getHeight()));
    EXPECT_LE (label.getBottom(), panel().updateButton.getY()) << "above the buttons";

    // A preview whose file name is one word far wider than the line: the word is broken
    // between lines, not squeezed or cut, so the label holds as much ink as the whole text
    // drawn on one line.
    const auto name = juce::String::repeatedString ("W", 40);
    edit ("Name", name);
    ASSERT_EQ (message(), ProgramPanel::fileNamePreviewText + name);
    // The 40 W's form a single word. The height must cover as many lines as the one-line width
    // divided by 215, rounded up.
    EXPECT_GE (label.getHeight(), (int) std::ceil (font.getStringWidthFloat (message()) / 215.0f) * (int) font.getHeight());

    // White text lets the ink counter pick out the glyphs: opaque, bright pixels only.
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    const auto ink = [] (const juce::Image& image)
    { return countPixels (image, [] (juce::Colour c) { return c.getAlpha() > 128 && c.getBrightness() > 0.5f; }); };
    // A 2000-pixel-wide image holds the whole message on one line as the reference amount of ink.
    const auto oneLine = paintImage (2000, 30, [&] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawSingleLineText (message(), 5, 20);
    });
    const auto whole = ink (oneLine);
    // The wrapped label must show the same ink within 5 percent, so no part of the text was cut
    // off.
    EXPECT_NEAR (ink (paintComponent (label)), whole, whole / 20);

    // A message that fits goes back to the one line of 20 pixels.
    panel().setSize (804, 385);
    // At 804 by 385 the message fits on one line again, and the label returns to 20 pixels.
    EXPECT_EQ (label.getHeight(), 20);
}

TEST_F (ProgramPanelTest, PaintsTheDarkenedBackgroundShiftedInHue)
{
    const auto background = panel().findColour (juce::ResizableWindow::backgroundColourId);
    const auto image = paintImage (20, 20, [this] (juce::Graphics& g) { panel().paint (g); });
    const auto painted = image.getPixelAt (10, 10);

    // The painted background is the window colour with its RGB scaled by this factor, plus a hue
    // shift checked below.
    const auto dark = quenlor::withScaledRgb (background, 0.71428573f);
    EXPECT_NEAR (painted.getBrightness(), dark.getBrightness(), 0.01f);
    // The hue is compared only when the colour has enough saturation to carry one. fmod wraps the
    // shifted hue back into the range 0 to 1.
    if (dark.getSaturation() > 0.05f)
    {
        EXPECT_NEAR (std::fmod (painted.getHue() + 0.1f, 1.0f), dark.getHue(), 0.01f);
    }
}
} // namespace
} // namespace nemora::test
