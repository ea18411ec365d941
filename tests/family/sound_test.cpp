/*
 * Writes a TSound's attributes and checks their names, their order and the tone written as a
 * number, then reads them back into an equal value. Reading an element that lacks attributes keeps
 * the fields it does not name, and refuses a bad tone with one note.
 */
#include "family/sound.h"

#include "tests/family/family_test_util.h"

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;

TEST(Sound, AttributesReadBackEqual)
{
    TSound s{halvec::ECantaraTone_Type::st2TONE, 3, true, true, 2};
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("snd");
    WriteSoundAttrs(e, s);
    // Attributes come out in this fixed order, one per TSound field.
    EXPECT_EQ(AttributeNames(e), (std::vector<std::string>{"tone", "vol", "blink", "qikBlink", "blinkIntensity"}));
    EXPECT_STREQ(e.attribute("tone").value(), "4");
    TSound back;
    ReadSoundAttrs(e, back);
    EXPECT_EQ(back, s);
}

TEST(Sound, MissingAttributesKeepTheirValuesAndAToneOfNoToneIsRefused)
{
    TSound s{halvec::ECantaraTone_Type::st2TONE, 3, true, false, 1};
    pugi::xml_document doc;
    // Drains earlier notes, so the size checked below counts only this read's refusals.
    halvec::XmlTakeRefusedAttrNotes();
    // The refused tone leaves st2TONE in place; qikBlink turns BlinkAtHighFreq from false to true,
    // and the unnamed fields keep 3, true and 1.
    ReadSoundAttrs(Parse(doc, R"(<snd tone="200" qikBlink="true"/>)"), s);
    EXPECT_EQ(s.Tone, halvec::ECantaraTone_Type::st2TONE);
    EXPECT_EQ(halvec::XmlTakeRefusedAttrNotes().size(), 1);
    EXPECT_EQ(s.Volume, 3);
    EXPECT_TRUE(s.Blink);
    EXPECT_TRUE(s.BlinkAtHighFreq);
    EXPECT_EQ(s.BlinkIntensity, 1);
}
