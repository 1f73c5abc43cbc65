#pragma once

#include "platform/FailureReporter.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <memory>

namespace nemora::test
{
/** Starts JUCE's message manager for the whole run (no display is needed; without one the
    desktop gets a virtual 1920 x 1080 screen), points HOME at a fresh temporary folder so that
    no test touches the user's files, and records failure reports instead of showing message
    boxes. */
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

/** The failure reports made since the last clear(), in order. */
struct RecordedReport
{
    juce::String title, message;
};

const juce::Array<RecordedReport>& recordedReports();
void clearRecordedReports();

/** A temporary folder that becomes HOME for its lifetime (the application-data folder is
    then its ".config"). */
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome();
    ~ScopedTemporaryHome();

    const juce::File& getHome() const noexcept { return home; }
    juce::File getConfigFolder() const { return home.getChildFile (".config"); }

private:
    juce::File home;
    juce::String previousHome;
};
} // namespace nemora::test
