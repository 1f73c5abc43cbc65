// Editors of two and of eight instances of the built Nemora.vst3 in host windows that overlap,
// raised and restacked by X calls from outside the framework as a window manager makes them,
// after the musician's last click inside another panel: the wheel turns only the knob that the
// musician sees under the pointer, and a hover shows the tip of the control seen there. Part of
// the host windows program (HostWindowsMain.cpp starts its Xvfb server).

#include "BlockRender.h"
#include "HostPanel.h"
#include "HostScreen.h"
#include "HostWindow.h"
#include "LoadedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace nemora::host;

namespace
{
// Points of the panel in its 804 x 385 layout units.
const juce::Point<float> widthKnob (307.0f, 101.0f), hqSwitch (364.0f, 133.0f), blankHeader (490.0f, 8.0f);
const juce::String hqTip ("Reduce aliasing and improve tuning");

/** How the windows are put in front: one raised over all, or all restacked at once. */
struct Restacking
{
    std::vector<int> frontToBack;   // one window: raised; more: the whole order
};

struct Overlap
{
    int editors;
    std::vector<Restacking> steps;
};

void PrintTo (const Overlap& overlap, std::ostream* os) { *os << overlap.editors << " editors"; }

class OverlappingEditors : public ::testing::TestWithParam<Overlap>
{
protected:
    void SetUp() override
    {
        if (getServerConnection() == nullptr)
            GTEST_SKIP() << "no Xvfb server";

        productFolder().getChildFile ("Settings.xml").deleteFile();

        // Each window a little right of and below the one before, so that every point of the
        // panels below lies under those above.
        for (int i = 0; i < GetParam().editors; ++i)
        {
            plugins.push_back (loadPlugin (44100.0, 512));
            ASSERT_NE (plugins.back(), nullptr);
            windows.push_back (std::make_unique<HostWindow> (*plugins.back(), juce::Point<int> (70 * i, 50 * i)));
            ASSERT_NE (windows.back()->editor, nullptr);
        }
    }

    void TearDown() override
    {
        windows.clear();
        plugins.clear();
        pumpMessages (50);
    }

    juce::Component& view (int i) { return *windows[(size_t) i]->editor; }

    juce::Point<int> onScreen (int i, juce::Point<float> layoutPoint)
    {
        return view (i).getScreenPosition() + panelPoint (view (i), layoutPoint.x, layoutPoint.y);
    }

    /** Every parameter of every instance. */
    std::vector<std::vector<float>> allValues() const
    {
        std::vector<std::vector<float>> values;

        for (auto& plugin : plugins)
        {
            values.emplace_back();

            for (auto* parameter : plugin->getParameters())
                values.back().push_back (parameter->getValue());
        }

        return values;
    }

    void putInFront (const Restacking& restacking)
    {
        if (restacking.frontToBack.size() == 1)
        {
            raiseFromOutside (view (restacking.frontToBack.front()));
            return;
        }

        std::vector<juce::Component*> order;

        for (auto i : restacking.frontToBack)
            order.push_back (&view (i));

        restackFromOutside (order);
    }

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
    std::vector<std::unique_ptr<HostWindow>> windows;
};
} // namespace

TEST_P (OverlappingEditors, TheWheelAndTheHoverReachThePanelInFront)
{
    int inFront = GetParam().editors - 1;   // the last window opened
    int step = 0;

    for (const auto& restacking : GetParam().steps)
    {
        SCOPED_TRACE ("step " + std::to_string (++step));

        // The musician clicks inside the panel in front (on a bare part of its header), and
        // then a window manager puts another window in front.
        clickAt (onScreen (inFront, blankHeader));
        pumpMessages (100);
        putInFront (restacking);
        const auto target = restacking.frontToBack.front();
        inFront = target;

        const auto before = allValues();
        movePointer (onScreen (target, widthKnob));
        pumpMessages (100);
        turnWheelUp();

        auto* width = parameterNamed (*plugins[(size_t) target], "Width");
        ASSERT_NE (width, nullptr);
        const auto widthBefore = before[(size_t) target][(size_t) width->getParameterIndex()];
        EXPECT_TRUE (pumpUntil ([&] { return allValues() != before; }, 10000)) << "the wheel moved nothing";
        pumpMessages (100);

        auto expected = before;
        expected[(size_t) target][(size_t) width->getParameterIndex()] = width->getValue();
        EXPECT_GT (width->getValue(), widthBefore) << "the knob in front under the pointer stayed";
        EXPECT_EQ (allValues(), expected) << "a knob of a panel underneath moved";

        // A hover over a switch of the panel in front shows that switch's tip.
        const auto pointer = onScreen (target, hqSwitch);
        movePointer (pointer);
        EXPECT_TRUE (waitForTip (hqTip, pointer, (float) view (target).getWidth() / 804.0f, 15000).has_value());

        if (step == 1)
            writePicture (settledScreenPicture (view (0).getScreenBounds().getUnion (view (GetParam().editors - 1).getScreenBounds())),
                          "overlapping-" + juce::String (GetParam().editors) + "-editors");
    }
}

INSTANTIATE_TEST_SUITE_P (Editors, OverlappingEditors,
                          ::testing::Values (Overlap { 2, { { { 0 } }, { { 1 } }, { { 0 } } } },
                                             Overlap { 8, { { { 0 } }, { { 5 } }, { { 2 } }, { { 7 } },
                                                            { { 3, 6, 0, 1, 7, 2, 5, 4 } },
                                                            { { 4, 0, 1, 2, 3, 5, 6, 7 } } } }),
                          [] (const auto& overlap) { return std::to_string (overlap.param.editors) + "Editors"; });
