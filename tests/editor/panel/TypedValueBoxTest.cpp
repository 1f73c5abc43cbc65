// Texts typed into the panel's editable value boxes (the arpeggiator's rate box and the boxes of
// the arpeggiator view), as a musician types them: a click on the box, the text, Enter. A box
// reads a text it shows, a number (a comma decimal too, clamped to the range whatever its
// size) or a number with the unit it shows, and the rate box a note value ("8", "16T");
// anything else leaves the value as it was. Nothing typed
// may set the message thread spinning: a spin fails the test instead of hanging it.

#include "PanelInWindow.h"
#include "common/CaseName.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace nemora::test;

namespace
{
/** Ends the test program with a message when it is not disarmed in time, so that a call that
    never returns (the message loop drains its queue in one call, and a message that posts
    itself again keeps it there) fails the test instead of hanging it. The wait is a generous
    guard, not a measure of speed. */
class Watchdog
{
public:
    explicit Watchdog (std::string whatIsWatched)
        : what (std::move (whatIsWatched)),
          thread ([this]
                  {
                      std::unique_lock<std::mutex> lock (mutex);

                      if (! disarmed.wait_for (lock, std::chrono::milliseconds ((int) patienceMs), [this] { return done; }))
                      {
                          std::fprintf (stderr, "%s never returned: the message thread spins\n", what.c_str());
                          std::_Exit (1);
                      }
                  })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        disarmed.notify_one();
        thread.join();
    }

private:
    std::string what;
    std::mutex mutex;
    std::condition_variable disarmed;
    bool done = false;
    std::thread thread;
};

/** Counts the changes of a parameter (each is a change the host is told of). */
struct ChangeCounter : private juce::AudioProcessorParameter::Listener
{
    explicit ChangeCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ChangeCounter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { ++count; }
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& parameter;
    int count = 0;
};

struct TypedCase
{
    const char* name;
    int index;          // the parameter of the box
    float start;        // its value before typing
    const char* typed;
    float expected;     // its value after
    const char* shown;  // the box's text after
};

std::ostream& operator<< (std::ostream& out, const TypedCase& c) { return out << c.name; }

class TypedValueBox : public PanelInWindow, public ::testing::WithParamInterface<TypedCase>
{
protected:
    void TearDown() override
    {
        finishAnimations();
        PanelInWindow::TearDown();
    }

    /** The panel with the arpeggiator on (its rate box is enabled only then) and its view open,
        every box of the view enabled. */
    void openWithArpeggiatorView()
    {
        writeSettings ({ { "glb_arp", 1 } });
        setParameter ("arpon", 1.0f);
        setParameter ("velo2harmonics", 1.0f); // enables the Velo Pattern slider
        openInWindow();
        finishAnimations();
        ASSERT_TRUE (panel().getArpView().isVisible());
    }

    juce::Slider& sliderOf (int index)
    {
        if (index == param::arprate)
            return *panel().getKnob (index);

        return *panel().getArpView().getSliders()[index - quenlor::ArpView::firstParameter];
    }

    static juce::Label& valueBoxOf (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return *label;

        throw std::runtime_error ("no value box");
    }

    /** Clicks the box, types the text and presses Enter. */
    void typeInto (juce::Label& box, const juce::String& text)
    {
        window->click (window->centreOf (box));
        auto* typing = box.getCurrentTextEditor();
        ASSERT_NE (typing, nullptr) << "the box does not open for typing";
        typing->setText (text, true);
        typing->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }
};
} // namespace

TEST_P (TypedValueBox, ReadsWhatItCanAndRefusesTheRest)
{
    const auto& c = GetParam();
    const auto& row = parameterTable[c.index];
    openWithArpeggiatorView();

    setParameter (row.id, c.start);
    dispatchPostedMessages();
    auto& slider = sliderOf (c.index);
    auto& box = valueBoxOf (slider);
    ASSERT_TRUE (slider.isShowing() && slider.isEnabled()) << row.id;
    ASSERT_EQ (slider.getValue(), (double) c.start);
    ChangeCounter changes (*parameters().getParameter (row.id));

    {
        // Enter reaches the box through the message loop, where a spin would never end.
        const Watchdog watchdog (std::string ("typing \"") + c.typed + "\" into the box of " + row.id);
        typeInto (box, juce::CharPointer_UTF8 (c.typed));
        dispatchPostedMessages();
    }

    EXPECT_EQ (box.getCurrentTextEditor(), nullptr) << "Enter closes the box's editor";

    EXPECT_EQ (parameterValue (row.id), c.expected);
    EXPECT_EQ (slider.getValue(), (double) c.expected);
    EXPECT_EQ (box.getText(), juce::String (c.shown));
    EXPECT_TRUE (box.isVisible());

    if (c.expected == c.start)
    {
        EXPECT_EQ (changes.count, 0) << "a refused text tells the host of no change";
    }
}

// A number pasted from somewhere, far beyond any range.
const std::string pastedDigits (10000, '9');

// Expected values and texts from the boxes' meaning: Rate arp by its ten divisions "1/32",
// "1/16T", "1/32D", "1/16", "1/8T", "1/16D", "1/8", "1/4T", "1/8D", "1/4" (a number is a note
// value, "T" or "D" its kind; a number that is no note value of a division names none), Mode by
// "up", "down", "up&down", "down&up", "random", "chord", Velo Pattern by "off", "first", "odd",
// "even", "random", Rate xN 1 to 12 and ST jump -12 to 12 as whole numbers; a number between
// two steps goes to the nearer (a half up), a number of any size beyond the range to its end.
INSTANTIATE_TEST_SUITE_P (Boxes, TypedValueBox, ::testing::Values (
    TypedCase { "RateNaN",            param::arprate,  6.0f, "nan",    6.0f, "1/8" },
    TypedCase { "RateInf",            param::arprate,  6.0f, "inf",    6.0f, "1/8" },
    TypedCase { "RateOverflow",       param::arprate,  6.0f, "1e999",  6.0f, "1/8" },
    TypedCase { "RatePastedDigits",   param::arprate,  6.0f, pastedDigits.c_str(), 6.0f, "1/8" },
    TypedCase { "RateEmpty",          param::arprate,  6.0f, "",       6.0f, "1/8" },
    TypedCase { "RateLetters",        param::arprate,  6.0f, "abc",    6.0f, "1/8" },
    TypedCase { "RateOtherUnit",      param::arprate,  6.0f, "12 Hz",  6.0f, "1/8" },
    TypedCase { "RateDivision",       param::arprate,  6.0f, "1/16T",  1.0f, "1/16T" },
    TypedCase { "RateLongest",        param::arprate,  6.0f, "1/4",    9.0f, "1/4" },
    TypedCase { "RateEighths",        param::arprate,  3.0f, "8",      6.0f, "1/8" },
    TypedCase { "RateSixteenths",     param::arprate,  6.0f, "16",     3.0f, "1/16" },
    TypedCase { "RateThirtySeconds",  param::arprate,  6.0f, "32",     0.0f, "1/32" },
    TypedCase { "RateQuarters",       param::arprate,  6.0f, "4",      9.0f, "1/4" },
    TypedCase { "RateEighthTriplets", param::arprate,  6.0f, "8T",     4.0f, "1/8T" },
    TypedCase { "RateDottedSixteenths", param::arprate, 6.0f, "16d",   5.0f, "1/16D" },
    TypedCase { "RateNoNoteValue",    param::arprate,  6.0f, "3",      6.0f, "1/8" },
    TypedCase { "RateHalf",           param::arprate,  6.0f, "0.5",    6.0f, "1/8" },
    TypedCase { "RateCommaDecimal",   param::arprate,  6.0f, "2,5",    6.0f, "1/8" },
    TypedCase { "RateNegative",       param::arprate,  6.0f, "-1e9",   6.0f, "1/8" },
    TypedCase { "RateShorterThanAny", param::arprate,  6.0f, "64",     6.0f, "1/8" },
    TypedCase { "ModeNaN",            param::arpmode,  2.0f, "nan",    2.0f, "up&down" },
    TypedCase { "ModeEmpty",          param::arpmode,  2.0f, "",       2.0f, "up&down" },
    TypedCase { "ModeLetters",        param::arpmode,  2.0f, "abc",    2.0f, "up&down" },
    TypedCase { "ModeOtherUnit",      param::arpmode,  2.0f, "12 Hz",  2.0f, "up&down" },
    TypedCase { "ModeName",           param::arpmode,  2.0f, "chord",  5.0f, "chord" },
    TypedCase { "ModeNumber",         param::arpmode,  2.0f, "4",      4.0f, "random" },
    TypedCase { "ModeClampsHigh",     param::arpmode,  2.0f, "12",     5.0f, "chord" },
    TypedCase { "ModeOverflow",       param::arpmode,  2.0f, "1e999",  5.0f, "chord" },
    TypedCase { "VeloPatternInf",     param::arpVelo,  1.0f, "-inf",   1.0f, "first" },
    TypedCase { "VeloPatternName",    param::arpVelo,  1.0f, "even",   3.0f, "even" },
    TypedCase { "MultiplierLetters",  param::arpmult,  4.0f, "abc",    4.0f, "4" },
    TypedCase { "MultiplierNaN",      param::arpmult,  4.0f, "nan",    4.0f, "4" },
    TypedCase { "MultiplierNumber",   param::arpmult,  4.0f, "7",      7.0f, "7" },
    TypedCase { "MultiplierComma",    param::arpmult,  4.0f, "6,6",    7.0f, "7" },
    TypedCase { "MultiplierClamps",   param::arpmult,  4.0f, "99",    12.0f, "12" },
    TypedCase { "MultiplierPastedDigits", param::arpmult, 4.0f, pastedDigits.c_str(), 12.0f, "12" },
    TypedCase { "JumpLetters",        param::arpjump,  5.0f, "abc",    5.0f, "5" },
    TypedCase { "JumpEmpty",          param::arpjump,  5.0f, "",       5.0f, "5" },
    TypedCase { "JumpNaN",            param::arpjump,  5.0f, "nan",    5.0f, "5" },
    TypedCase { "JumpNegative",       param::arpjump,  5.0f, "-3",    -3.0f, "-3" },
    TypedCase { "JumpCommaDecimal",   param::arpjump,  5.0f, "2,5",    3.0f, "3" },
    TypedCase { "JumpClampsLow",      param::arpjump,  5.0f, "-99",  -12.0f, "-12" },
    TypedCase { "JumpOverflowLow",    param::arpjump,  5.0f, "-1e309", -12.0f, "-12" }),
    CaseName {});

// Every slider of the panel that is bound to a parameter (the knobs, the bars and the view's
// sliders, whether or not a box shows their value) reads each text it shows as a value that
// shows the same text, keeps its exact value for a text that names none, and shows the end of
// its range for a number of any size beyond it (but the rate box, whose numbers are note
// values: it keeps its value).
class PanelValueTexts : public PanelFixture {};

TEST_F (PanelValueTexts, EverySliderReadsItsTextsBackAndKeepsItsValueForTheRest)
{
    openEditor();
    std::vector<juce::Slider*> sliders;

    for (int index = 0; index < numParameters; ++index)
        if (auto* knob = panel().getKnob (index))
            sliders.push_back (knob);

    for (auto* slider : panel().getArpView().getSliders())
        sliders.push_back (slider);

    ASSERT_GT (sliders.size(), 40u);

    for (auto* slider : sliders)
    {
        const auto id = slider->getComponentID();

        for (int k = 0; k <= 100; ++k)
        {
            slider->setValue (slider->proportionOfLengthToValue (k / 100.0), juce::sendNotificationSync);
            const auto present = slider->getValue();
            const auto shown = slider->getTextFromValue (present);
            EXPECT_EQ (slider->getTextFromValue (slider->getValueFromText (shown)), shown) << id;

            for (auto* unreadable : { "", "abc", "nan", "inf", "5 parsecs" })
                EXPECT_EQ (slider->getValueFromText (unreadable), present) << id << " \"" << unreadable << "\" at " << shown;

            const auto isRate = id == parameterTable[param::arprate].id;
            const juce::String pasted (pastedDigits);

            for (const auto& [typed, end] : { std::pair { juce::String ("1e309"), slider->getMaximum() },
                                              std::pair { juce::String ("-1e309"), slider->getMinimum() },
                                              std::pair { pasted, slider->getMaximum() },
                                              std::pair { "-" + pasted, slider->getMinimum() } })
            {
                // The end's text; a value that shows the same text as the present one is kept.
                const auto read = slider->getValueFromText (typed);
                EXPECT_EQ (slider->getTextFromValue (read), slider->getTextFromValue (isRate ? present : end))
                    << id << " \"" << typed.substring (0, 10) << "\" at " << shown;
            }
        }
    }
}

// The view on no parameter tree: its sliders read their names and plain numbers, nothing else.
TEST (UnboundValueBoxes, ReadNamesAndPlainNumbersOnly)
{
    quenlor::ArpView view (nullptr);
    auto& mode = *view.getSliders()[0];
    mode.setRange (0.0, 5.0, 1.0);
    mode.setValue (2.0, juce::dontSendNotification);

    EXPECT_EQ (mode.getValueFromText ("chord"), 5.0);
    EXPECT_EQ (mode.getValueFromText ("4"), 4.0);
    EXPECT_EQ (mode.getValueFromText ("1,5"), 1.5); // the slider's step then rounds it
    EXPECT_EQ (mode.getValueFromText ("1e999"), 5.0);
    EXPECT_EQ (mode.getValueFromText ("-" + juce::String (pastedDigits)), 0.0);

    for (auto* unreadable : { "", "abc", "nan", "inf", "-inf", "12 Hz" })
        EXPECT_EQ (mode.getValueFromText (unreadable), 2.0) << "\"" << unreadable << "\"";
}
