// The stored forms of attributes and attribute definitions: the DWG attribute part of every
// release with its multiline form, damaged DWG data, the DXF and release-12 DXF records, the
// "AcDbAttr" data of older files, and drawing.
#include <gtest/gtest.h>

#include <vector>

#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/runtime/VyError.h"
#include "tests/kit/entities/AttribTestSupport.h"
#include "tests/kit/entities/GiRecorder.h"

namespace {

// A stream that also notes the strings and 16-bit values written, in order.
class AttribFilingSpyStream : public DbEntTestStream {
public:
  using DbEntTestStream::DbEntTestStream;
  void writeString(const VyString& value) override {
    log.push_back("s:" + value.toUtf8());
    DbEntTestStream::writeString(value);
  }
  void writeInt16(int16_t value) override {
    log.push_back("i:" + std::to_string(value));
    DbEntTestStream::writeInt16(value);
  }
  std::vector<std::string> log;
};

VyArray<uint8_t> attribFilingWritePart(const VyDbAttribute* a, int32_t version) {
  DbEntTestStream out(version, kVyDbFileFiler);
  out.openWrite();
  a->attributeImpl()->writeDwgAttributePart(a, &out);
  return out.closeWrite();
}

// Reads the part into the attribute; false when bits were left over.
bool attribFilingReadPart(VyDbAttribute* a, const VyArray<uint8_t>& bytes, int32_t version) {
  DbEntTestStream in(version, kVyDbFileFiler);
  in.openReadBytes(bytes);
  a->attributeImpl()->readDwgAttributePart(a, &in);
  return in.sizeInBits() - in.bitPosition() < 8;
}

class AttribFilingTest : public AttribTestBase {
protected:
  VySmartPtr<VyDbAttribute> filledAttribute() {
    auto a = newAttribute();
    a->setTag(VyString(u"NAME"));
    a->setFieldLength(12);
    VyDbAttributeImpl* impl = a->attributeImpl();
    impl->setFlags(0x0B);
    impl->setFlagBit(VyDbAttributeImpl::kLockPositionBit, true);
    impl->m_classVersion = 7;
    return a;
  }
  VySmartPtr<VyDbMText> filledMText() {
    auto m = newMText();
    m->setContents(VyString(u"line one\\Pline two"));
    m->setTextHeight(2.5);
    m->setLocation(VyGePoint3d(1.0, 2.0, 0.0));
    return m;
  }
};

} // namespace

TEST_F(AttribFilingTest, SingleLinePartOfEachReleaseRoundTrips) {
  auto a = filledAttribute();
  for (int32_t version : {19, 21, 23, 25, 27, 29, 31, 33}) {
    SCOPED_TRACE(version);
    const VyArray<uint8_t> bytes = attribFilingWritePart(a.get(), version);
    auto b = newAttribute();
    EXPECT_TRUE(attribFilingReadPart(b.get(), bytes, version));
    EXPECT_EQ(b->tag(), VyString(u"NAME"));
    EXPECT_EQ(b->fieldLength(), 12);
    EXPECT_EQ(b->attributeImpl()->flags(), 0x0B);
    // The lock flag has its own bit only from the 2007 format on.
    EXPECT_EQ(b->lockPositionInBlock(), vyDwgAfter(version, VyDwgRelease::k2004));
    EXPECT_EQ(b->attributeImpl()->m_classVersion, vyDwgAfter(version, VyDwgRelease::k2007) ? 7 : 0);
    EXPECT_FALSE(b->isMTextAttribute());
  }
}

TEST_F(AttribFilingTest, SingleLineInThe2018FormatWritesTypeOneAndReleasesAHeldMText) {
  auto a = filledAttribute();
  const VyArray<uint8_t> bytes = attribFilingWritePart(a.get(), 33);
  {
    DbEntTestStream raw(33, kVyDbFileFiler);
    raw.openReadBytes(bytes);
    EXPECT_EQ(raw.readUInt8(), 7); // class version
    EXPECT_EQ(raw.readUInt8(), 1); // single-line
    EXPECT_EQ(raw.readString(), VyString(u"NAME"));
  }
  auto b = newAttribute();
  auto m = newMText();
  b->setMTextAttribute(m.get());
  EXPECT_TRUE(attribFilingReadPart(b.get(), bytes, 33));
  EXPECT_FALSE(b->isMTextAttribute());
  EXPECT_EQ(m->referenceCount(), 1u);
}

TEST_F(AttribFilingTest, MultilinePartCarriesTheMTextAndWritesFieldLengthZero) {
  auto a = filledAttribute();
  auto m = filledMText();
  a->setMTextAttribute(m.get());
  AttribFilingSpyStream out(33, kVyDbFileFiler);
  out.openWrite();
  a->attributeImpl()->writeDwgAttributePart(a.get(), &out);
  const VyArray<uint8_t> bytes = out.closeWrite();
  // Not annotative: size 0 and nothing of the block; then the tag and a field length of 0.
  std::vector<std::string> tail;
  for (size_t i = 0; i < out.log.size(); ++i)
    if (out.log[i] == "s:NAME")
      tail.assign(out.log.begin() + long(i) - 1, out.log.end());
  // (The string writer notes its own length on the way.)
  ASSERT_GE(tail.size(), 3u);
  EXPECT_EQ(tail.front(), "i:0");
  EXPECT_EQ(tail.back(), "i:0");

  auto b = newAttribute();
  b->setFieldLength(5);
  EXPECT_TRUE(attribFilingReadPart(b.get(), bytes, 33));
  ASSERT_TRUE(b->isMTextAttribute());
  EXPECT_EQ(b->attributeImpl()->attributeType(), 2);
  VySmartPtr<VyDbMText> back = b->getMTextAttribute();
  EXPECT_EQ(back->contents(), VyString(u"line one\\Pline two"));
  EXPECT_DOUBLE_EQ(back->textHeight(), 2.5);
  textTestExpectNear(back->location(), VyGePoint3d(1.0, 2.0, 0.0));
  EXPECT_NE(back.get(), m.get());
  EXPECT_EQ(b->tag(), VyString(u"NAME"));
  EXPECT_EQ(b->fieldLength(), 5); // the stored value is dropped
  EXPECT_TRUE(b->lockPositionInBlock());
}

TEST_F(AttribFilingTest, AnnotativeDataBlockIsSkippedOnRead) {
  auto m = filledMText();
  DbEntTestStream out(33, kVyDbFileFiler);
  out.openWrite();
  out.writeUInt8(0);
  out.writeUInt8(2);
  VyDbMTextImpl::getImpl(m.get())->writeDwg(m.get(), &out);
  out.writeInt16(41);
  uint8_t block[41] = {};
  out.writeBytes(block, 41);
  out.writeHardPointerId(VyDbObjectId());
  out.writeInt16(0);
  out.writeString(VyString(u"T"));
  out.writeInt16(9);
  out.writeUInt8(0x03);
  out.writeBool(true);
  const VyArray<uint8_t> bytes = out.closeWrite();

  auto b = newAttribute();
  EXPECT_TRUE(attribFilingReadPart(b.get(), bytes, 33));
  EXPECT_TRUE(b->isMTextAttribute());
  EXPECT_EQ(b->tag(), VyString(u"T"));
  EXPECT_EQ(b->attributeImpl()->flags(), 0x03);
  EXPECT_TRUE(b->lockPositionInBlock());
}

TEST_F(AttribFilingTest, DamagedMultilinePartFailsAndLeavesNoHalfReadMText) {
  auto a = filledAttribute();
  auto m = filledMText();
  a->setMTextAttribute(m.get());
  const VyArray<uint8_t> full = attribFilingWritePart(a.get(), 33);
  // Cut inside the multiline text's fields.
  VyArray<uint8_t> cut;
  for (uint32_t i = 0; i < 6 && i < full.length(); ++i)
    cut.append(full[i]);
  auto b = newAttribute();
  EXPECT_THROW(attribFilingReadPart(b.get(), cut, 33), VyError);
  EXPECT_FALSE(b->isMTextAttribute());
}

TEST_F(AttribFilingTest, AnnotativeSizesBeyondTheDataFail) {
  auto m = filledMText();
  for (int16_t size : {int16_t(-1), int16_t(32767)}) {
    SCOPED_TRACE(size);
    DbEntTestStream out(33, kVyDbFileFiler);
    out.openWrite();
    out.writeUInt8(0);
    out.writeUInt8(2);
    VyDbMTextImpl::getImpl(m.get())->writeDwg(m.get(), &out);
    out.writeInt16(size);
    out.writeInt16(0);
    const VyArray<uint8_t> bytes = out.closeWrite();
    auto b = newAttribute();
    EXPECT_THROW(attribFilingReadPart(b.get(), bytes, 33), VyError);
  }
}

TEST_F(AttribFilingTest, WholeObjectsRoundTripThroughDwg) {
  auto a = filledAttribute();
  a->setTextString(VyString(u"value"));
  auto d = newDefinition();
  d->setTag(VyString(u"TAG"));
  d->setPrompt(VyString(u"Your name?"));
  d->setTextString(VyString(u"default"));
  d->setConstant(true);
  d->definitionImpl()->m_definitionClassVersion = 3;
  for (int32_t version : {21, 25, 27, 33}) {
    SCOPED_TRACE(version);
    DbEntTestStream out(version, kVyDbFileFiler);
    out.openWrite();
    a->writeDwgFields(&out);
    d->writeDwgFields(&out);
    const VyArray<uint8_t> bytes = out.closeWrite();
    DbEntTestStream in(version, kVyDbFileFiler);
    in.openReadBytes(bytes);
    auto a2 = newAttribute();
    auto d2 = newDefinition();
    EXPECT_EQ(a2->readDwgFields(&in), eOk);
    EXPECT_EQ(d2->readDwgFields(&in), eOk);
    EXPECT_LT(in.sizeInBits() - in.bitPosition(), 8u);
    EXPECT_EQ(a2->tag(), VyString(u"NAME"));
    EXPECT_EQ(a2->textString(), VyString(u"value"));
    EXPECT_EQ(d2->tag(), VyString(u"TAG"));
    EXPECT_EQ(d2->prompt(), VyString(u"Your name?"));
    EXPECT_EQ(d2->textString(), VyString(u"default"));
    EXPECT_TRUE(d2->isConstant());
    EXPECT_EQ(d2->definitionImpl()->m_definitionClassVersion,
              vyDwgAfter(version, VyDwgRelease::k2007) ? 3 : 0);
  }
}

// ---- DXF ----------------------------------------------------------------------------------------

TEST_F(AttribFilingTest, DxfAttributeRoundTripsWithThe2018Items) {
  auto a = filledAttribute();
  a->setTextString(VyString(u"value"));
  DbDxfRecorder rec(33, kVyDbFileFiler);
  a->writeDxfFields(&rec);
  ASSERT_NE(rec.find(2), nullptr);
  EXPECT_EQ(rec.find(2)->text, VyString(u"NAME"));
  ASSERT_NE(rec.find(280), nullptr);
  EXPECT_EQ(rec.find(280)->integer, 1);
  ASSERT_NE(rec.find(71), nullptr);
  EXPECT_EQ(rec.find(73), nullptr); // the field length only for the group-list filer
  EXPECT_EQ(rec.find(101), nullptr);

  auto b = newAttribute();
  EXPECT_EQ(b->readDxfFields(&rec), eOk);
  EXPECT_EQ(b->tag(), VyString(u"NAME"));
  EXPECT_EQ(b->attributeImpl()->flags(), 0x0B);
  EXPECT_TRUE(b->lockPositionInBlock());
  EXPECT_EQ(b->textString(), VyString(u"value"));
}

TEST_F(AttribFilingTest, DxfMultilineAttributeCarriesAnEmbeddedObject) {
  auto a = filledAttribute();
  a->setTextString(VyString(u"value"));
  auto m = filledMText();
  // The multiline text names its style: it writes and reads within the drawing.
  VyDbMTextImpl::getImpl(m.get())->m_pDatabase = m_db.get();
  a->setMTextAttribute(m.get());
  DbDxfRecorder rec(33, kVyDbFileFiler);
  a->writeDxfFields(&rec);
  const DbDxfRecItem* embedded = rec.find(101);
  ASSERT_NE(embedded, nullptr);
  EXPECT_EQ(embedded->text, VyString(u"Embedded Object"));
  EXPECT_EQ(rec.find(71)->integer, 2);

  auto b = newAttribute();
  b->attributeImpl()->m_pDatabase = m_db.get();
  EXPECT_EQ(b->readDxfFields(&rec), eOk);
  ASSERT_TRUE(b->isMTextAttribute());
  EXPECT_EQ(b->getMTextAttribute()->contents(), VyString(u"line one\\Pline two"));
  EXPECT_EQ(VyDbMTextImpl::getImpl(b->getMTextAttribute().get())->m_pDatabase, m_db.get());
  b->attributeImpl()->m_pDatabase = nullptr;
}

TEST_F(AttribFilingTest, DxfGroupListFilerListsFieldLengthAndTheEmbeddedObject) {
  auto a = filledAttribute();
  auto m = filledMText();
  VyDbMTextImpl::getImpl(m.get())->m_pDatabase = m_db.get();
  a->setMTextAttribute(m.get());
  DbDxfRecorder bag(21, kVyDbBagFiler);
  a->writeDxfFields(&bag);
  ASSERT_NE(bag.find(73), nullptr);
  EXPECT_EQ(bag.find(73)->integer, 12);
  ASSERT_NE(bag.find(101), nullptr);
  // A file of an older format carries no embedded object.
  DbDxfRecorder older(31, kVyDbFileFiler);
  a->writeDxfFields(&older);
  EXPECT_EQ(older.find(101), nullptr);
}

TEST_F(AttribFilingTest, DxfOf2018IgnoresGenerationAndHorizontalModeInTheAttributePart) {
  auto a = filledAttribute();
  DbDxfRecorder rec(33, kVyDbFileFiler);
  a->writeDxfFields(&rec);
  // 71 and 72 of the attribute part carry the type and 0 in this format.
  for (DbDxfRecItem& item : rec.items) {
    if (item.code == 71)
      item.integer = 2;
    if (item.code == 72)
      item.integer = 2;
  }
  auto b = newAttribute();
  EXPECT_EQ(b->readDxfFields(&rec), eOk);
  EXPECT_FALSE(b->attributeImpl()->isMirroredInX());
  EXPECT_EQ(b->attributeImpl()->m_horizontalMode, 0);
}

TEST_F(AttribFilingTest, DxfDefinitionGroupsFollowFilerAndRelease) {
  auto d = newDefinition();
  d->setTag(VyString(u"TAG"));
  d->setPrompt(VyString(u"P"));
  {
    DbDxfRecorder bag(33, kVyDbBagFiler);
    d->writeDxfFields(&bag);
    ASSERT_NE(bag.find(73), nullptr);
    ASSERT_NE(bag.find(74), nullptr);
    EXPECT_EQ(bag.find(74)->integer, 0);
  }
  {
    DbDxfRecorder r13(19, kVyDbFileFiler);
    d->writeDxfFields(&r13);
    bool inDefinition = false;
    for (const DbDxfRecItem& item : r13.items) {
      if (item.code == 100)
        inDefinition = item.text.compare(u"AcDbAttributeDefinition") == 0;
      if (inDefinition) {
        EXPECT_TRUE(item.code != 73 && item.code != 74 && item.code != 280) << item.code;
      }
    }
  }
  DbDxfRecorder rec(33, kVyDbFileFiler);
  d->writeDxfFields(&rec);
  auto back = newDefinition();
  EXPECT_EQ(back->readDxfFields(&rec), eOk);
  EXPECT_EQ(back->tag(), VyString(u"TAG"));
  EXPECT_EQ(back->prompt(), VyString(u"P"));
}

TEST_F(AttribFilingTest, R12ElevationAndHeightRules) {
  struct Case {
    bool z30, z38, attribute;
    double elevation, height;
  };
  // 30 = 3, 38 = 5, height 0; TEXTSIZE of a new drawing is 0.2.
  const Case cases[] = {
      {true, false, true, 3.0, 0.2},
      {false, true, true, 5.0, 0.2},
      {true, true, true, 3.0, 0.2},
      {true, false, false, 3.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.z30) * 4 + int(c.z38) * 2 + int(c.attribute));
    DbDxfRecorder rec(12, kVyDbFileFiler);
    rec.add(1).text = VyString(u"v");
    rec.add(2).text = VyString(u"T");
    rec.add(10).real = 1.0;
    rec.add(20).real = 2.0;
    if (c.z30)
      rec.add(30).real = 3.0;
    if (c.z38)
      rec.add(38).real = 5.0;
    rec.add(40).real = 0.0;
    rec.add(70).integer = 0x11; // the lock bit is no flag of this record
    VySmartPtr<VyDbText> t;
    if (c.attribute) {
      auto a = newAttribute();
      a->attributeImpl()->m_pDatabase = m_db.get();
      EXPECT_EQ(a->readDxfFieldsR12(&rec), eOk);
      t = a.get();
    } else {
      auto d = newDefinition();
      d->definitionImpl()->m_pDatabase = m_db.get();
      EXPECT_EQ(d->readDxfFieldsR12(&rec), eOk);
      t = d.get();
    }
    VyDbAttributeImpl* impl = VyDbAttributeImpl::getImpl(t.get());
    EXPECT_DOUBLE_EQ(impl->m_elevation, c.elevation);
    EXPECT_DOUBLE_EQ(impl->m_height, c.height);
    EXPECT_DOUBLE_EQ(impl->m_position.x, 1.0);
    EXPECT_EQ(impl->m_tag, VyString(u"T"));
    EXPECT_EQ(impl->m_attributeFlags, 0x01);
    impl->m_pDatabase = nullptr;
  }
}

// ---- Older files --------------------------------------------------------------------------------

TEST_F(AttribFilingTest, AcDbAttrDataSetsTheLockFlagOrIsReportedWhenShort) {
  struct Case {
    std::vector<uint8_t> items;
    int32_t version;
    bool lock;
    bool removed;
    int32_t reported;
  };
  const Case cases[] = {
      {{70, 0, 0, 70, 1, 0}, 25, true, true, 0},
      {{70, 0, 0, 70, 0, 0}, 25, false, true, 0},
      // A chain with one value does not stop the load: it is dropped and reported, and the
      // object keeps its flag.
      {{70, 0, 0}, 25, false, true, 1},
      // The 2018 format keeps the data untouched.
      {{70, 0, 0, 70, 1, 0}, 33, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items.size() * 100 + size_t(c.version));
    for (bool audited : {false, true}) {
      SCOPED_TRACE(audited);
      auto a = newAttribute();
      VyUInt8Array items;
      for (uint8_t b : c.items)
        items.append(b);
      a->setXDataGroup(VyString(u"AcDbAttr"), items);
      VyDbAuditInfo audit;
      VyDbHostAppServices* host = vyDbDefaultHostServices();
      host->clearWarnings();
      if (audited) {
        EXPECT_NO_THROW(
            a->attributeImpl()->restoreAfterOlderLoadAudited(a.get(), 0, c.version, &audit));
      } else {
        EXPECT_NO_THROW(a->attributeImpl()->restoreAfterOlderLoad(a.get(), 0, c.version));
      }
      EXPECT_EQ(a->lockPositionInBlock(), c.lock);
      EXPECT_EQ(a->hasXData(VyString(u"AcDbAttr")), !c.removed);
      EXPECT_EQ(audit.numErrors(), audited ? c.reported : 0);
      EXPECT_EQ(int32_t(host->warnings().length()), audited ? 0 : c.reported);
    }
  }
}

// ---- Drawing ------------------------------------------------------------------------------------

TEST_F(AttribFilingTest, InvisibleAttributesDrawNothing) {
  auto a = filledAttribute();
  a->setTextString(VyString(u"value"));
  a->setInvisible(true);
  GiRecordingDraw draw;
  EXPECT_TRUE(a->worldDraw(&draw));
  EXPECT_TRUE(draw.primitives().empty());
}

TEST_F(AttribFilingTest, MultilineAttributesDrawTheirMText) {
  auto a = filledAttribute();
  a->setInvisible(false);
  auto m = filledMText();
  a->setMTextAttribute(m.get());
  GiRecordingDraw viaAttribute;
  GiRecordingDraw direct;
  // The attribute hands the drawing to its multiline text: the same primitives, or the same
  // failure.
  const int32_t viaCode = dbObjTestErrorCode([&] { a->worldDraw(&viaAttribute); });
  const int32_t directCode = dbObjTestErrorCode([&] { m->worldDraw(&direct); });
  EXPECT_EQ(viaCode, directCode);
  ASSERT_EQ(viaAttribute.primitives().size(), direct.primitives().size());
  for (size_t i = 0; i < direct.primitives().size(); ++i) {
    EXPECT_EQ(viaAttribute.primitives()[i].kind, direct.primitives()[i].kind);
    EXPECT_EQ(viaAttribute.primitives()[i].text, direct.primitives()[i].text);
  }
}

TEST_F(AttribFilingTest, MultilineDefinitionIsTypeFourAndRoundTrips) {
  auto d = newDefinition();
  d->setTag(VyString(u"TAG"));
  d->setPrompt(VyString(u"Prompt"));
  auto m = filledMText();
  d->setMTextAttributeDefinition(m.get());
  DbEntTestStream out(33, kVyDbFileFiler);
  out.openWrite();
  d->writeDwgFields(&out);
  const VyArray<uint8_t> bytes = out.closeWrite();

  DbEntTestStream in(33, kVyDbFileFiler);
  in.openReadBytes(bytes);
  auto back = newDefinition();
  EXPECT_EQ(back->readDwgFields(&in), eOk);
  EXPECT_LT(in.sizeInBits() - in.bitPosition(), 8u);
  ASSERT_TRUE(back->isMTextAttributeDefinition());
  EXPECT_EQ(back->definitionImpl()->attributeType(), 4);
  EXPECT_EQ(back->getMTextAttributeDefinition()->contents(), VyString(u"line one\\Pline two"));
  EXPECT_EQ(back->tag(), VyString(u"TAG"));
  EXPECT_EQ(back->prompt(), VyString(u"Prompt"));

  // The same definition written for the 2013 format is single-line data only.
  DbEntTestStream older(31, kVyDbFileFiler);
  older.openWrite();
  d->writeDwgFields(&older);
  const VyArray<uint8_t> olderBytes = older.closeWrite();
  DbEntTestStream olderIn(31, kVyDbFileFiler);
  olderIn.openReadBytes(olderBytes);
  auto olderBack = newDefinition();
  EXPECT_EQ(olderBack->readDwgFields(&olderIn), eOk);
  EXPECT_LT(olderIn.sizeInBits() - olderIn.bitPosition(), 8u);
  EXPECT_FALSE(olderBack->isMTextAttributeDefinition());
  EXPECT_EQ(olderBack->prompt(), VyString(u"Prompt"));
}
