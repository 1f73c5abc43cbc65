// How long the preset library takes over XML from outside, in milliseconds: a preset within the
// 4 MiB bound whose root carries 340 000 attributes (3.6 MB), through the guarded parser the
// library uses now and through the parse that the guard used to let through (JUCE's parser,
// then the value tree a load makes of it and the XML a state save makes of that tree); and
// documents at the guard's bounds and notes full of escapes, which must parse in well under a
// second. Run it from a Release build:
//     build/bench/NemoraXmlParseBench [attributes] [--skip-unguarded]
#include "presets/PresetMetadata.h"
#include "presets/UntrustedXml.h"

#include <juce_data_structures/juce_data_structures.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

namespace
{
/** A preset whose root carries `count` attributes of its own. */
juce::String crowdedPreset (int count)
{
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Nemora";

    for (int i = 0; i < count; ++i)
        text << " a" << juce::String::toHexString (i) << "=\"0\"";

    text << ">\r\n  <PROGRAM NAME=\"Kalimba\" TYPE=\"Keys\" AUTHOR=\"Anna\"/>\r\n"
         << "  <PARAM id=\"ps1\" value=\"0.5\"/>\r\n  <NOTES TEXT=\"\"/>\r\n</Nemora>\r\n";
    return text.toString();
}

/** A preset of `elements` parameter elements with `each` attributes apiece and notes of
    `filler` repeated that fill it to about `bytes`. */
juce::String presetAtTheBounds (int elements, int each, size_t bytes, const char* filler)
{
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Nemora>\r\n  <PROGRAM NAME=\"Wide\"/>\r\n";

    for (int e = 0; e < elements; ++e)
    {
        text << "  <PARAM";

        for (int a = 0; a < each; ++a)
            text << " x" << e << "_" << a << "=\"0.5\"";

        text << "/>\r\n";
    }

    text << "  <NOTES TEXT=\"";

    while (text.getDataSize() + 32 < bytes)
        text << filler;

    text << "\"/>\r\n</Nemora>\r\n";
    return text.toString();
}

double millisecondsFor (const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

void report (const char* what, size_t bytes, double ms, const char* outcome)
{
    std::printf ("%-58s %8.2f MB %12.1f ms   %s\n", what, (double) bytes / 1.0e6, ms, outcome);
    std::fflush (stdout);
}

/** A preset whose notes of about `bytes` hold `count` copies of `entity`, evenly apart. */
juce::String presetWithSpreadEntities (size_t bytes, int count, const char* entity)
{
    const auto stretch = bytes / (size_t) juce::jmax (1, count);
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Nemora>\r\n  <PROGRAM NAME=\"Sparse\"/>\r\n  <NOTES TEXT=\"";

    for (int i = 0; i < count; ++i)
    {
        text << entity;
        text.writeRepeatedByte ('n', stretch - std::strlen (entity));
    }

    text << "\"/>\r\n</Nemora>\r\n";
    return text.toString();
}

/** The guarded parse of `text`, then the value tree a load makes of it and its XML again. */
void reportGuardedParse (const char* what, const juce::String& text)
{
    std::unique_ptr<juce::XmlElement> element, again;
    const auto ms = millisecondsFor ([&]
    {
        element = quenlor::parseUntrustedXml (text.toRawUTF8(), text.getNumBytesAsUTF8());

        if (element != nullptr)
            again = juce::ValueTree::fromXml (*element).createXml();
    });
    report (what, text.getNumBytesAsUTF8(), ms, again != nullptr ? "parsed, tree and XML again made" : "refused");
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    auto attributes = 340000;
    auto skipUnguarded = false;

    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--skip-unguarded") == 0)
            skipUnguarded = true;
        else
            attributes = juce::jmax (1, juce::String (argv[i]).getIntValue());
    }

    const auto crowded = crowdedPreset (attributes);
    const auto crowdedBytes = crowded.getNumBytesAsUTF8();
    const auto label = juce::String (attributes) + " attributes on the root";

    std::unique_ptr<juce::XmlElement> guarded;
    const auto guardedMs = millisecondsFor ([&] { guarded = quenlor::parseUntrustedXml (crowded.toRawUTF8(), crowdedBytes); });
    report (("guarded parse, " + label).toRawUTF8(), crowdedBytes, guardedMs, guarded == nullptr ? "refused" : "parsed");

    if (! skipUnguarded)
    {
        // What the scan and a load did with it before: parse, read the metadata, make the tree.
        std::unique_ptr<juce::XmlElement> parsed;
        const auto parseMs = millisecondsFor ([&] { parsed = juce::XmlDocument (crowded).getDocumentElement(); });
        report (("unguarded parse, " + label).toRawUTF8(), crowdedBytes, parseMs, parsed == nullptr ? "refused" : "parsed");

        if (parsed != nullptr)
        {
            juce::ValueTree tree;
            const auto treeMs = millisecondsFor ([&]
            {
                quenlor::metadataFromXml (*parsed);
                tree = juce::ValueTree::fromXml (*parsed);
            });
            report ("  then its metadata and value tree (a load)", crowdedBytes, treeMs, tree.isValid() ? "made" : "failed");

            // A state save, the list's numbered name of a repeated one and a write all turn the
            // tree back into XML, which sets the attributes one by one.
            std::unique_ptr<juce::XmlElement> again;
            const auto backMs = millisecondsFor ([&] { again = tree.createXml(); });
            report ("  then the tree as XML again (a state save, a renamed entry)", crowdedBytes, backMs,
                    again != nullptr ? "made" : "failed");
        }
    }

    // Documents the guard lets through, at its bounds, in the 4 MiB a preset may take.
    const struct
    {
        const char* what;
        int elements, each;
        const char* filler;
    } bounded[] = {
        { "guarded parse, 256 attributes on one element, 4 MB", 1, quenlor::maxUntrustedXmlAttributesPerElement, "notes " },
        { "guarded parse, 8 000 attributes on 32 elements, 4 MB", 32, 250, "notes " },
        { "guarded parse, notes of escapes and '=', 4 MB", 1, 2, "a&amp;b&lt;&#x41;=&quot; " },
    };

    for (const auto& b : bounded)
        reportGuardedParse (b.what, presetAtTheBounds (b.elements, b.each, 4000000, b.filler));

    // Notes full of escapes: the line breaks JUCE's writer escapes, and entities spread thin
    // through a long value, which the parser decodes in time that grows with both.
    reportGuardedParse ("guarded parse, notes of lines as JUCE writes them, 4 MB",
                        presetAtTheBounds (1, 2, 4000000, "a line of notes&#13;&#10;"));
    reportGuardedParse ("guarded parse, notes of 5 000 entities, 4 MB", presetWithSpreadEntities (4000000, 5000, "&amp;"));

    // Entities the walk leaves to the parser: the time at the bound on their work, and past it.
    const auto atTheBound = (int) (quenlor::maxUntrustedXmlEntityWork / 4000000);
    reportGuardedParse ("guarded parse, entities left to JUCE, at the bound, 4 MB",
                        presetWithSpreadEntities (4000000, atTheBound - 1, "&nbsp;"));
    reportGuardedParse ("guarded parse, entities left to JUCE, past the bound, 4 MB",
                        presetWithSpreadEntities (4000000, atTheBound + 2, "&nbsp;"));

    return 0;
}
