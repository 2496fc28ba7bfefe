// The layer, visual-style, material, block and block-reference extensions.
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/database/DbDatabasePETestSupport.h"
#include "kit/database/services/VyDbBlockPE.h"
#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/services/VyDbLayerPE.h"
#include "kit/database/styles/VyDbMaterial.h"
#include "kit/database/styles/VyDbVisualStyle.h"

namespace {

class DbLayerPETest : public DbPETestBase {
protected:
  VyDbBaseLayerPEImpl* pe() { return vyDbBaseLayerPE(); }
};

} // namespace

TEST_F(DbLayerPETest, NullLayerGetsTheNullAnswers) {
  EXPECT_TRUE(pe()->layerName(nullptr).isEmpty());
  EXPECT_FALSE(pe()->isOff(nullptr));
  EXPECT_FALSE(pe()->isFrozen(nullptr));
  pe()->setOff(nullptr, true);
  pe()->setFrozen(nullptr, true);
  VyGiLinetype out;
  EXPECT_FALSE(pe()->getLineType(nullptr, out));
  // Another kind of object is refused.
  EXPECT_EQ(dbPETestErrorCode([&] { pe()->isOff(m_db.get()); }), eNotThatKindOfClass);
}

TEST_F(DbLayerPETest, FlagSetterOnALayerOpenForReadLeavesItOpenForRead) {
  const VyDbObjectId id = addLayer(u"Walls");
  VySmartPtr<VyDbObject> layer = id.openOrThrow(kVyDbForRead);
  ASSERT_FALSE(layer->isWriteEnabled());
  pe()->setOff(layer.get(), true);
  EXPECT_FALSE(layer->isWriteEnabled());
  EXPECT_TRUE(layer->isReadEnabled());
  EXPECT_TRUE(pe()->isOff(layer.get()));
  pe()->setFrozen(layer.get(), true);
  EXPECT_TRUE(pe()->isFrozen(layer.get()));
  EXPECT_FALSE(layer->isWriteEnabled());
  EXPECT_EQ(pe()->layerName(layer.get()).toUtf8(), "Walls");
  layer = nullptr;
  // The change is stored, not only seen through the open object.
  VySmartPtr<VyDbLayerTableRecord> again = open<VyDbLayerTableRecord>(id, kVyDbForRead);
  EXPECT_TRUE(again->isOff());
  EXPECT_TRUE(again->isFrozen());
  // A layer open for write stays open for write.
  again = nullptr;
  VySmartPtr<VyDbObject> writable = id.openOrThrow(kVyDbForWrite);
  pe()->setOff(writable.get(), false);
  EXPECT_TRUE(writable->isWriteEnabled());
  EXPECT_FALSE(pe()->isOff(writable.get()));
}

TEST_F(DbLayerPETest, LayerLinetypeIsCopiedUndividedWithoutKindBits) {
  const double dashes[] = {2.0, -1.0};
  const VyDbObjectId dashed = addLinetype(u"Hidden", 2, dashes, 3.0);
  const VyDbObjectId id = addLayer(u"Hidden lines");
  open<VyDbLayerTableRecord>(id, kVyDbForWrite)->setLinetypeObjectId(dashed);
  VySmartPtr<VyDbObject> layer = id.openOrThrow(kVyDbForRead);
  VyGiLinetype out;
  out.flags = VyGiLinetype::kHasPattern;
  ASSERT_TRUE(pe()->getLineType(layer.get(), out));
  EXPECT_EQ(out.flags, 0u);
  EXPECT_DOUBLE_EQ(out.patternLength, 3.0);
  ASSERT_EQ(out.dashes.length(), 2u);
  EXPECT_DOUBLE_EQ(out.dashes[0].length, 2.0);
  // The layer's linetype is ByLayer: still no kind bits in the layer form.
  open<VyDbLayerTableRecord>(id, kVyDbForWrite)->setLinetypeObjectId(m_byLayer);
  layer = id.openOrThrow(kVyDbForRead);
  ASSERT_TRUE(pe()->getLineType(layer.get(), out));
  EXPECT_EQ(out.flags, 0u);
}

TEST_F(DbLayerPETest, LayerWhoseLinetypeDoesNotOpenGivesNoDashes) {
  const double dashes[] = {2.0, -1.0};
  const VyDbObjectId dashed = addLinetype(u"Gone", 2, dashes, 3.0);
  const VyDbObjectId id = addLayer(u"L");
  open<VyDbLayerTableRecord>(id, kVyDbForWrite)->setLinetypeObjectId(dashed);
  ASSERT_EQ(dashed.openOrThrow(kVyDbForWrite)->setErased(true), eOk);
  VySmartPtr<VyDbObject> layer = id.openOrThrow(kVyDbForRead);
  VyGiLinetype out;
  out.flags = VyGiLinetype::kHasPattern;
  out.dashes.append(VyGiLinetypeDash());
  out.patternLength = 9.0;
  EXPECT_FALSE(pe()->getLineType(layer.get(), out));
  EXPECT_EQ(out.flags & VyGiLinetype::kHasPattern, 0u);
  EXPECT_EQ(out.dashes.length(), 0u);
  EXPECT_EQ(out.patternLength, 0.0);
}

TEST_F(DbLayerPETest, VisualStyleAndMaterialNames) {
  VyDbBaseVisualStylePEImpl* vs = vyDbBaseVisualStylePE();
  EXPECT_TRUE(vs->visualStyleName(nullptr).isEmpty());
  EXPECT_FALSE(vs->isInternalUseOnly(nullptr));
  VySmartPtr<VyDbVisualStyle> style(new VyDbVisualStyle(), kVyRxObjAttach);
  style->setInternalUseOnly(true);
  EXPECT_TRUE(vs->isInternalUseOnly(style.get()));
  EXPECT_EQ(dbPETestErrorCode([&] { vs->visualStyleName(m_db.get()); }), eNotThatKindOfClass);

  VyDbBaseMaterialPEImpl* mat = vyDbBaseMaterialPE();
  EXPECT_TRUE(mat->materialName(nullptr).isEmpty());
  EXPECT_FALSE(mat->isDefaultMaterial(nullptr));
}

TEST_F(DbLayerPETest, TheThreeStandardMaterialsAreDefaultOthersAreNot) {
  vyDbCreateStandardMaterials(m_db.get());
  VyDbBaseMaterialPEImpl* mat = vyDbBaseMaterialPE();
  for (const VyDbObjectId& id : {vyDbByLayerMaterialId(m_db.get()), vyDbByBlockMaterialId(m_db.get()),
                                 vyDbGlobalMaterialId(m_db.get())}) {
    VySmartPtr<VyDbObject> m = id.openOrThrow(kVyDbForRead);
    EXPECT_TRUE(mat->isDefaultMaterial(m.get())) << mat->materialName(m.get()).toUtf8();
  }
  VySmartPtr<VyDbMaterial> own(new VyDbMaterial(), kVyRxObjAttach);
  VySmartPtr<VyDbDictionary> dict =
      open<VyDbDictionary>(vyDbMaterialDictionaryId(m_db.get()), kVyDbForWrite);
  const VyDbObjectId ownId = dict->putEntry(VyString(u"Brick"), own.get());
  dict = nullptr;
  own = nullptr;
  VySmartPtr<VyDbObject> brick = ownId.openOrThrow(kVyDbForRead);
  EXPECT_FALSE(mat->isDefaultMaterial(brick.get()));
  EXPECT_EQ(mat->materialName(brick.get()).toUtf8(), "Brick");
  // Not in a database: no default material.
  VySmartPtr<VyDbMaterial> loose(new VyDbMaterial(), kVyRxObjAttach);
  EXPECT_FALSE(mat->isDefaultMaterial(loose.get()));
}

// ---- Blocks and block references ----

namespace {

// A multiple insert stand-in: a block reference of a class of its own.
class DbLayerPETestMInsert : public VyDbBlockReference {
public:
  static inline VyRxClass* s_pDesc = nullptr;
  VyRxClass* runtimeClass() const override { return s_pDesc; }
};

} // namespace

TEST_F(DbLayerPETest, BlockQueries) {
  VyDbBaseBlockPEImpl* pe = vyDbBaseBlockPE();
  const VyDbObjectId modelLayout = addLayout(u"Model", 0, m_modelSpace);
  const VyDbObjectId door = addBlock(u"Door");
  VySmartPtr<VyDbObject> model = m_modelSpace.openOrThrow(kVyDbForRead);
  VySmartPtr<VyDbObject> block = door.openOrThrow(kVyDbForRead);
  EXPECT_EQ(pe->layoutIdOfBlock(model.get()), modelLayout);
  EXPECT_TRUE(pe->layoutIdOfBlock(block.get()).isNull());
  EXPECT_EQ(pe->blockName(block.get()).toUtf8(), "Door");
  EXPECT_FALSE(pe->isAnonymous(block.get()));
  EXPECT_FALSE(pe->isFromExternalReference(block.get()));
  EXPECT_EQ(pe->xrefDatabase(block.get()), nullptr);
  VyDbBlockTableRecord* record = VyDbBlockTableRecord::cast(block.get());
  record->setBlockFlags(record->blockFlags() | VyDbBlockTableRecord::kReferencesChanged);
  EXPECT_TRUE(pe->hasStatusFlag16(block.get()));
  EXPECT_EQ(dbPETestErrorCode([&] { pe->blockName(m_db.get()); }), eNotThatKindOfClass);
  EXPECT_EQ(dbPETestErrorCode([&] { pe->blockName(nullptr); }), eNullObjectPointer);
}

TEST_F(DbLayerPETest, PlainReferenceAndMultipleInsertAreTellApart) {
  VyDbBaseBlockRefPEImpl* pe = vyDbBaseBlockRefPE();
  VySmartPtr<VyDbBlockReference> plain(new VyDbBlockReference(), kVyRxObjAttach);
  EXPECT_TRUE(pe->isPlainBlockReference(plain.get()));
  EXPECT_FALSE(pe->isMultipleInsert(plain.get()));
  EXPECT_TRUE(pe->alwaysTrueQuery(plain.get()));
  EXPECT_FALSE(pe->isAttribute(plain.get()));
  EXPECT_FALSE(pe->isPlainBlockReference(nullptr));

  DbLayerPETestMInsert::s_pDesc = VyDbFixedTypeClassMap::registerClass(
      8, VyDbBlockReference::desc(), nullptr, VyString(u"AcDbMInsertBlock"), VyString(u"INSERT"),
      0, 0, 0, 0);
  VySmartPtr<DbLayerPETestMInsert> minsert(new DbLayerPETestMInsert(), kVyRxObjAttach);
  EXPECT_TRUE(pe->isMultipleInsert(minsert.get()));
  EXPECT_FALSE(pe->isPlainBlockReference(minsert.get()));
  minsert = nullptr;
  VyDbFixedTypeClassMap::unregisterClass(8);
  DbLayerPETestMInsert::s_pDesc = nullptr;
}

TEST_F(DbLayerPETest, ReferenceBlockAndEmptyAttributeIterator) {
  const VyDbObjectId door = addBlock(u"Door");
  VySmartPtr<VyDbBlockReference> ref(new VyDbBlockReference(), kVyRxObjAttach);
  ref->setBlockTableRecord(door);
  EXPECT_EQ(vyDbBaseBlockRefPE()->blockId(ref.get()), door);
  VySmartPtr<VyRxIterator> it = vyDbBaseBlockRefPE()->newAttribIterator(ref.get(), true);
  EXPECT_TRUE(it->done());
  EXPECT_FALSE(it->next());
  EXPECT_FALSE(it->object());
}
