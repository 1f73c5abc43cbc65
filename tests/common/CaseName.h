#pragma once

#include <string>

namespace nemora::test
{
/** Names a TEST_P instance after the `name` field of its case, so that CTest names stay
    readable and deterministic: INSTANTIATE_TEST_SUITE_P (Cases, Suite, values, CaseName()). */
struct CaseName
{
    template <typename TestParamInfo>
    std::string operator() (const TestParamInfo& testInfo) const
    {
        return testInfo.param.name;
    }
};
} // namespace nemora::test
