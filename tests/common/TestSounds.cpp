/*
 * Puts a processor harness into set states for tests: a fixed heavy patch, or the values of a
 * preset file applied parameter by parameter through the host path.
 */
#include "common/TestSounds.h"

#include "presets/UntrustedXml.h"

#include <gtest/gtest.h>

namespace nemora::test
{
void useHeavyPatch (ProcessorHarness& h)
{
    h.setParameter (param::numvoices, 25.0f);
    h.setParameter (param::oversmpld, 1.0f);
    h.setParameter (param::lfowave, 0.25f);
    h.setParameter (param::bpfilter1, 1.0f);
    h.setParameter (param::qafilter1, 1.0f);
    h.setParameter (param::crap, 1.0f);

    for (const int full : { param::lforate, param::lfoend, param::lfoquantize, param::lfomix, param::lfovolume, param::lfoshift })
        h.setParameter (full, 1.0f);
}

void applyPresetFile (ProcessorHarness& h, const juce::File& preset)
{
    const auto xml = quenlor::parseUntrustedXmlFile (preset);
    // On a parse failure the assertion returns from this function, so no parameter is touched.
    ASSERT_NE (xml, nullptr) << preset.getFullPathName();

    // Each PARAM element is matched by ID against every parameter; unmatched elements are skipped,
    // and a repeated ID is applied in file order, so the last one wins.
    for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        for (auto* parameter : h.processor().getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                ranged != nullptr && ranged->getParameterID() == child->getStringAttribute ("id"))
                ranged->setValueNotifyingHost (ranged->convertTo0to1 ((float) child->getDoubleAttribute ("value")));
}
} // namespace nemora::test
