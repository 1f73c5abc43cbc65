/*
 * Checks every parameter's current raw value against its own range and reports each failure with
 * the parameter's id, without stopping at the first one.
 */
#include "common/ParameterChecks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nemora::test
{
void expectUsableParameterValues (const RarorAvezaAudioProcessor& processor)
{
    for (int i = 0; i < numParameters; ++i)
    {
        const auto v = processor.getRawValue (i);
        const auto& range = processor.getParameterObject (i).getNormalisableRange();
        // The slack is a millionth of the range's span: for 0 to 1000, values down to -0.001 still
        // pass.
        const auto ulp = 1.0e-6f * (range.end - range.start);

        EXPECT_TRUE (std::isfinite (v)) << parameterTable[i].id;
        EXPECT_GE (v, range.start - ulp) << parameterTable[i].id;
        EXPECT_LE (v, range.end + ulp) << parameterTable[i].id;
    }
}
} // namespace nemora::test
