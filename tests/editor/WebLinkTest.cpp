// The maker's home page and the one road to the browser.

#include "common/CaseName.h"
#include "platform/WebLink.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace quenlor::platform;

namespace
{
TEST (WebLink, TheHomePageIsTheBuildsWellFormedAddress)
{
    // The address must come from the build's manufacturer website macro, and the next line pins
    // that macro to a fixed, well-formed address.
    EXPECT_EQ (makerHomePage(), juce::String (JucePlugin_ManufacturerWebsite));
    EXPECT_EQ (makerHomePage(), "https://quenlor.example");
}

struct AddressCase
{
    const char* name;
    const char* address;
    bool wellFormed;
};

void PrintTo (const AddressCase& c, std::ostream* os) { *os << c.name; }

class HomePageAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P (HomePageAddressTest, AcceptsOnlyPlainHttpsAddresses)
{
    // The cases accept only https with a dotted host that does not begin with a dot. They refuse
    // an empty text and any address carrying "$(", a backtick, a quote or a space.
    EXPECT_EQ (isWellFormedHomePage (GetParam().address), GetParam().wellFormed);
}

INSTANTIATE_TEST_SUITE_P (WebLink, HomePageAddressTest,
    ::testing::Values (AddressCase { "Host", "https://quenlor.example", true },
                       AddressCase { "HostAndPath", "https://quenlor.example/nemora/", true },
                       AddressCase { "Empty", "", false },
                       AddressCase { "PlainHttp", "http://quenlor.example", false },
                       AddressCase { "SchemeOnly", "https://", false },
                       AddressCase { "HostWithoutDot", "https://quenlor", false },
                       AddressCase { "HostStartingWithDot", "https://.example", false },
                       AddressCase { "CommandSubstitution", "https://quenlor.example$(reboot)", false },
                       AddressCase { "Backticks", "https://quenlor.example/`id`", false },
                       AddressCase { "Quote", "https://quenlor.example\";rm", false },
                       AddressCase { "Space", "https://quenlor.example x", false }),
    nemora::test::CaseName());

class LauncherFixture : public ::testing::Test
{
protected:
    juce::StringArray launched;
    bool browserStarts = true;

    void SetUp() override
    {
        // Replaces the launcher with a recorder that returns browserStarts. TearDown clears it, so
        // no later test reaches this fixture's members.
        setBrowserLauncher ([this] (const juce::URL& url)
        {
            // toString (true) keeps any parameters, so the whole address is recorded.
            launched.add (url.toString (true));
            return browserStarts;
        });
    }

    void TearDown() override { setBrowserLauncher (nullptr); }
};

TEST_F (LauncherFixture, OpensTheHomePage)
{
    EXPECT_TRUE (openWebLink (juce::URL (makerHomePage())));
    EXPECT_EQ (launched, juce::StringArray (makerHomePage()));
}

TEST_F (LauncherFixture, ReportsABrowserThatDoesNotStart)
{
    browserStarts = false;
    EXPECT_FALSE (openWebLink (juce::URL (makerHomePage())));
    // A browser that fails to start still counts as one launch, and its false result is passed
    // back.
    EXPECT_EQ (launched.size(), 1);
}

TEST_F (LauncherFixture, NeverLaunchesAnyOtherOrAnEmptyLink)
{
    // None of these three calls reaches the launcher: another host, the home page with shell
    // characters appended, and an empty URL are all refused first.
    EXPECT_FALSE (openWebLink (juce::URL ("https://elsewhere.example")));
    EXPECT_FALSE (openWebLink (juce::URL ("https://quenlor.example$(reboot)")));
    EXPECT_FALSE (openWebLink (juce::URL()));
    EXPECT_TRUE (launched.isEmpty());
}
} // namespace
