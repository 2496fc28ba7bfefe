// The release-2007 dimension variables that older drawings keep in "ACAD_2007HEADERVARS_RT".
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/kit/dxf/RoundTripHooksTestSupport.h"
#include "kit/runtime/VyArray.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/dxf/roundtrip/VyDbDim2007Vars.h"

namespace {

class Dim2007VarsTest : public RtHooksDbTest {
protected:
  VyDbObjectId varsDict() { return subDict(u"ACAD_2007HEADERVARS_RT"); }
  VyDbObjectId putReal(const char16_t* key, int32_t code, double value) {
    VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(code);
    rb->setDouble(value);
    return putXrecord(varsDict(), key, rb.get());
  }
  VyDbObjectId putInt16(const char16_t* key, int32_t code, int16_t value) {
    VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(code);
    rb->setInt16(value);
    return putXrecord(varsDict(), key, rb.get());
  }
  VyDbObjectId putBool(const char16_t* key, bool value) {
    VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(290);
    rb->setBool(value);
    return putXrecord(varsDict(), key, rb.get());
  }
  // A colour chunk of the size whose third word is the colour word (little-endian).
  VyDbObjectId putColorChunk(uint32_t size, uint32_t word) {
    VyArray<uint8_t> bytes;
    for (uint32_t i = 0; i < size; ++i)
      bytes.append(static_cast<uint8_t>(0xA0 + i));
    for (uint32_t i = 0; i < 4 && 8 + i < size; ++i)
      bytes[8 + i] = static_cast<uint8_t>(word >> (8 * i));
    VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(1004);
    rb->setBinaryChunk(bytes);
    return putXrecord(varsDict(), u"DIMTFILLCLR", rb.get());
  }
};

TEST_F(Dim2007VarsTest, AllSixValuesReachTheHeaderAndTheDictionaryGoes) {
  const VyDbObjectId dictId = varsDict();
  const VyDbObjectId fxl = putReal(u"DIMFXL", 40, 2.5);
  putBool(u"DIMFXLON", true);
  putInt16(u"DIMARCSYM", 70, 2);
  putReal(u"DIMJOGANG", 40, 0.7853981633974483);
  putInt16(u"DIMTFILL", 70, 2);
  putColorChunk(12, 0xC2FF0000u);

  vyDbRestore2007DimVars(m_db.get());

  EXPECT_DOUBLE_EQ(m_db->getDIMFXL(), 2.5);
  EXPECT_TRUE(m_db->getDIMFXLON());
  EXPECT_EQ(m_db->getDIMARCSYM(), 2);
  EXPECT_DOUBLE_EQ(m_db->getDIMJOGANG(), 0.7853981633974483);
  EXPECT_EQ(m_db->getDIMTFILL(), 2);
  const VyCmColor color = m_db->getDIMTFILLCLR();
  EXPECT_TRUE(color.isByColor());
  EXPECT_EQ(color.red(), 255);
  EXPECT_EQ(color.green(), 0);
  EXPECT_EQ(color.blue(), 0);
  EXPECT_FALSE(hasKey(m_nodId, u"ACAD_2007HEADERVARS_RT"));
  // Unlinked objects would be orphans: the dictionary and its records are erased.
  EXPECT_TRUE(dictId.isErased());
  EXPECT_TRUE(fxl.isErased());
  EXPECT_TRUE(warnings().empty());

  // A second run finds nothing.
  vyDbRestore2007DimVars(m_db.get());
  EXPECT_DOUBLE_EQ(m_db->getDIMFXL(), 2.5);
}

TEST_F(Dim2007VarsTest, RefusedValueIsReportedAndTheLaterOnesStillRead) {
  const double jogBefore = m_db->getDIMJOGANG();
  putReal(u"DIMJOGANG", 40, 1.6);
  putInt16(u"DIMTFILL", 70, 1);
  putColorChunk(12, 0xC3000005u);
  vyDbRestore2007DimVars(m_db.get());
  EXPECT_DOUBLE_EQ(m_db->getDIMJOGANG(), jogBefore);
  EXPECT_EQ(m_db->getDIMTFILL(), 1);
  EXPECT_EQ(m_db->getDIMTFILLCLR().colorIndex(), 5);
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_EQ(warnings()[0], "Cannot set DIMJOGANG to that value.");
}

TEST_F(Dim2007VarsTest, SetterRangesDecideWhatIsKept) {
  struct Case {
    const char16_t* key;
    int16_t value;
    bool accepted;
  };
  const Case cases[] = {
      {u"DIMTFILL", 2, true},
      {u"DIMTFILL", 3, false},
      {u"DIMARCSYM", 0, true},
      {u"DIMARCSYM", -1, false},
  };
  for (const Case& c : cases) {
    fresh();
    const int16_t before =
        std::u16string(c.key) == u"DIMTFILL" ? m_db->getDIMTFILL() : m_db->getDIMARCSYM();
    putInt16(c.key, 70, c.value);
    vyDbRestore2007DimVars(m_db.get());
    const int16_t after =
        std::u16string(c.key) == u"DIMTFILL" ? m_db->getDIMTFILL() : m_db->getDIMARCSYM();
    EXPECT_EQ(after, c.accepted ? c.value : before) << VyString(c.key).toUtf8() << c.value;
    EXPECT_EQ(warnings().size(), c.accepted ? 0u : 1u);
  }
}

TEST_F(Dim2007VarsTest, ColourChunksByLengthAndMethod) {
  struct Case {
    uint32_t size;
    uint32_t word;
    bool accepted;
    int16_t index; // 0: true colour red
  };
  const Case cases[] = {
      {12, 0xC2FF0000u, true, 0}, {12, 0xC3000005u, true, 5},  {16, 0xC3000005u, true, 5},
      {8, 0xC3000005u, false, 0}, {12, 0xC6000000u, false, 0}, {12, 0x12000001u, false, 0},
      {0, 0, false, 0},
  };
  for (const Case& c : cases) {
    fresh();
    const VyCmColor before = m_db->getDIMTFILLCLR();
    putColorChunk(c.size, c.word);
    putInt16(u"DIMTFILL", 70, 1);
    // A damaged colour costs DIMTFILLCLR only: the read goes on and the dictionary goes.
    vyDbRestore2007DimVars(m_db.get());
    const VyCmColor after = m_db->getDIMTFILLCLR();
    if (!c.accepted) {
      EXPECT_TRUE(after == before) << c.size << " " << c.word;
      ASSERT_EQ(warnings().size(), 1u);
      EXPECT_EQ(warnings()[0], "Cannot set DIMTFILLCLR to that value.");
    } else if (c.index) {
      EXPECT_EQ(after.colorIndex(), c.index);
    } else {
      EXPECT_EQ(after.red(), 255);
    }
    EXPECT_EQ(m_db->getDIMTFILL(), 1);
    EXPECT_FALSE(hasKey(m_nodId, u"ACAD_2007HEADERVARS_RT"));
  }
}

TEST_F(Dim2007VarsTest, RecordsOfTheWrongShapeAreSkippedSilently) {
  const double fxl = m_db->getDIMFXL();
  const bool fxlon = m_db->getDIMFXLON();
  putInt16(u"DIMFXLON", 70, 1);                  // wrong group code
  putXrecord(varsDict(), u"DIMARCSYM", nullptr); // no items
  subDict(varsDict(), u"DIMTFILL");              // not an xrecord
  VySmartPtr<VyResBuf> first = VyResBuf::createWithType(40);
  first->setDouble(3.0);
  VySmartPtr<VyResBuf> second = VyResBuf::createWithType(40);
  second->setDouble(4.0);
  first->setNext(second.get());
  putXrecord(varsDict(), u"DIMFXL", first.get());
  vyDbRestore2007DimVars(m_db.get());
  EXPECT_EQ(m_db->getDIMFXLON(), fxlon);
  EXPECT_DOUBLE_EQ(m_db->getDIMFXL(), 3.0);
  EXPECT_NE(fxl, 3.0);
  EXPECT_TRUE(warnings().empty());
}

TEST_F(Dim2007VarsTest, EntryThatIsNoDictionaryEndsTheStepUntouched) {
  putXrecord(m_nodId, u"ACAD_2007HEADERVARS_RT", nullptr);
  EXPECT_EQ(rtHooksErrorCode([this] { vyDbRestore2007DimVars(m_db.get()); }), eNotThatKindOfClass);
  EXPECT_TRUE(hasKey(m_nodId, u"ACAD_2007HEADERVARS_RT"));
}

TEST_F(Dim2007VarsTest, EmptyOrMissingDictionary) {
  vyDbRestore2007DimVars(m_db.get());
  EXPECT_EQ(openDict(m_nodId, kVyDbForRead)->entryCount(), 0u);
  const VyDbObjectId dictId = varsDict();
  vyDbRestore2007DimVars(m_db.get());
  EXPECT_FALSE(hasKey(m_nodId, u"ACAD_2007HEADERVARS_RT"));
  EXPECT_TRUE(dictId.isErased());
}

TEST_F(Dim2007VarsTest, RecoveringReadReportsToTheAudit) {
  VyDbAuditInfo audit(true);
  m_db->setAuditInfo(&audit);
  putInt16(u"DIMTFILL", 70, 9);
  putColorChunk(4, 0);
  vyDbRestore2007DimVars(m_db.get());
  m_db->setAuditInfo(nullptr);
  EXPECT_EQ(audit.numErrors(), 2);
  EXPECT_TRUE(warnings().empty());
}

} // namespace
