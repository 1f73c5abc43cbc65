#include "common/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace nemora::test
{
namespace
{
juce::Array<RecordedReport>& reports()
{
    static juce::Array<RecordedReport> list;
    return list;
}

juce::String getEnvironment (const char* name, bool& present)
{
    const char* value = std::getenv (name);
    present = value != nullptr;
    return present ? juce::String (value) : juce::String();
}

std::unique_ptr<ScopedTemporaryHome> sessionHome;

/** Without a display server the framework knows no screen, and components that place
    themselves on one (alert windows, tooltips, call-out boxes) would find none. Give such a
    run one 1920 x 1080 screen at scale 1. */
void addVirtualScreenWhenHeadless()
{
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());

    if (! displays.displays.isEmpty())
        return;

    juce::Displays::Display screen {};
    screen.isMain = true;
    screen.totalArea = screen.userArea = { 0, 0, 1920, 1080 };
    screen.scale = 1.0;
    screen.dpi = 96.0;
    displays.displays.add (screen);
}
} // namespace

const juce::Array<RecordedReport>& recordedReports() { return reports(); }
void clearRecordedReports() { reports().clear(); }

void JuceEnvironment::SetUp()
{
    // The tests run headless whatever display the machine has: JUCE falls back to ":0.0" when
    // DISPLAY is empty, and a display server that comes and goes there would make runs flaky.
    setenv ("DISPLAY", ":headless", 1);

    sessionHome = std::make_unique<ScopedTemporaryHome>();
    juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    addVirtualScreenWhenHeadless();
    quenlor::FailureReporter::setHandler ([] (const juce::String& title, const juce::String& message)
    {
        reports().add ({ title, message });
    });
}

void JuceEnvironment::TearDown()
{
    quenlor::FailureReporter::setHandler (nullptr);
    juce.reset();
    sessionHome.reset();
}

ScopedTemporaryHome::ScopedTemporaryHome()
{
    home = juce::File::createTempFile ("nemora-home");
    home.createDirectory();

    bool hadHome = false;
    previousHome = getEnvironment ("HOME", hadHome);
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
}

ScopedTemporaryHome::~ScopedTemporaryHome()
{
    setenv ("HOME", previousHome.toRawUTF8(), 1);
    home.deleteRecursively();
}
} // namespace nemora::test
