// The embedded panel typeface: both faces decode, hold the panel's characters, and stand in
// for the default sans-serif in regular and bold.

#include "common/CaseName.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V1.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V2.h"
#include "editor/lookandfeel/PanelTypefaces.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace quenlor;
using nemora::test::CaseName;

namespace
{
/** Makes a look-and-feel the program's default for its lifetime, as the main window does
    with its V2, so that fonts are looked up through it. */
class ScopedDefaultLookAndFeel
{
public:
    explicit ScopedDefaultLookAndFeel (juce::LookAndFeel& laf)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&laf);
        juce::Typeface::clearTypefaceCache();
    }

    ~ScopedDefaultLookAndFeel()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }
};

/** The outline a face gives for a character: the face's own glyph, or its "missing
    character" box when it has none. */
juce::Path outlineOf (juce::Typeface& face, juce::juce_wchar character)
{
    juce::Path outline;
    face.getOutlineForGlyph ((int) character, outline);
    return outline;
}

/** A character no face of the panel's family holds (a CJK ideograph). */
constexpr juce::juce_wchar absentCharacter = 0x4e2d;

TEST (PanelTypefaces, RegularAndBoldFacesDecode)
{
    juce::SharedResourcePointer<PanelTypefaces> faces;

    ASSERT_NE (faces->getRegular(), nullptr);
    ASSERT_NE (faces->getBold(), nullptr);
    EXPECT_NE (faces->getRegular(), faces->getBold());

    EXPECT_FALSE (faces->getFamilyName().isEmpty());
    EXPECT_EQ (faces->getBold()->getName(), faces->getFamilyName());
    EXPECT_FALSE (juce::Font (faces->getRegular()).isBold());
    EXPECT_TRUE (juce::Font (faces->getBold()).isBold());
}

struct GlyphCase
{
    const char* name;
    const char* utf8;
};

void PrintTo (const GlyphCase& c, std::ostream* os) { *os << c.name; }

class PanelGlyphTest : public ::testing::TestWithParam<GlyphCase> {};

TEST_P (PanelGlyphTest, BothFacesHaveTheCharacter)
{
    juce::SharedResourcePointer<PanelTypefaces> faces;
    const auto character = juce::String::fromUTF8 (GetParam().utf8)[0];

    for (auto face : { faces->getRegular(), faces->getBold() })
    {
        const auto outline = outlineOf (*face, character);
        EXPECT_FALSE (outline.isEmpty()) << face->getStyle();
        EXPECT_NE (outline, outlineOf (*face, absentCharacter)) << face->getStyle() << " shows the missing-character box";
    }
}

INSTANTIATE_TEST_SUITE_P (Typeface, PanelGlyphTest,
    ::testing::Values (GlyphCase { "Micro", "\xc2\xb5" },
                       GlyphCase { "Section", "\xc2\xa7" },
                       GlyphCase { "Pilcrow", "\xc2\xb6" },
                       GlyphCase { "SuperscriptTwo", "\xc2\xb2" },
                       GlyphCase { "SuperscriptThree", "\xc2\xb3" },
                       GlyphCase { "UpArrow", "\xe2\x86\x91" },
                       GlyphCase { "Infinity", "\xe2\x88\x9e" },
                       GlyphCase { "LeftGuillemet", "\xc2\xab" },
                       GlyphCase { "RightGuillemet", "\xc2\xbb" },
                       GlyphCase { "Ellipsis", "\xe2\x80\xa6" }),
    CaseName());

TEST (PanelTypefaces, MissingCharactersShowTheSameBox)
{
    // Guards the test above: two characters the face lacks share one outline.
    juce::SharedResourcePointer<PanelTypefaces> faces;
    EXPECT_EQ (outlineOf (*faces->getRegular(), absentCharacter), outlineOf (*faces->getRegular(), 0x4e2e));
    EXPECT_NE (outlineOf (*faces->getRegular(), 'A'), outlineOf (*faces->getRegular(), absentCharacter));
}

struct FontCase
{
    const char* name;
    bool defaultSans;   // else the embedded family by name
    bool bold;
};

void PrintTo (const FontCase& c, std::ostream* os) { *os << c.name; }

class PanelFontTest : public ::testing::TestWithParam<FontCase> {};

TEST_P (PanelFontTest, FontsOfThePanelFamilyUseTheEmbeddedFaces)
{
    OrlithLookAndFeel_V2 laf;
    ScopedDefaultLookAndFeel asDefault (laf);
    juce::SharedResourcePointer<PanelTypefaces> faces;

    const auto& c = GetParam();
    const auto family = c.defaultSans ? juce::Font::getDefaultSansSerifFontName() : faces->getFamilyName();
    const juce::Font font (family, 14.0f, c.bold ? juce::Font::bold : juce::Font::plain);

    EXPECT_EQ (font.getTypefacePtr(), c.bold ? faces->getBold() : faces->getRegular());
}

INSTANTIATE_TEST_SUITE_P (Typeface, PanelFontTest,
    ::testing::Values (FontCase { "DefaultSansRegular", true, false },
                       FontCase { "DefaultSansBold", true, true },
                       FontCase { "FamilyRegular", false, false },
                       FontCase { "FamilyBold", false, true }),
    CaseName());

TEST (PanelTypefaces, PanelFontMadeBoldStaysInTheFamily)
{
    OrlithLookAndFeel_V2 laf;
    ScopedDefaultLookAndFeel asDefault (laf);
    juce::SharedResourcePointer<PanelTypefaces> faces;

    // As the panel builds its captions: a font on the regular face, later made bold.
    juce::Font caption (faces->getRegular());
    caption.setHeight (18.0f);
    caption.setBold (true);

    EXPECT_EQ (caption.getTypefacePtr(), faces->getBold());
}

TEST (PanelTypefaces, OtherFamiliesAreLeftToTheSystem)
{
    OrlithLookAndFeel_V1 laf;
    ScopedDefaultLookAndFeel asDefault (laf);
    juce::SharedResourcePointer<PanelTypefaces> faces;

    const juce::Font mono (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain);
    EXPECT_NE (mono.getTypefacePtr(), faces->getRegular());
    EXPECT_NE (mono.getTypefacePtr(), faces->getBold());
}
} // namespace
