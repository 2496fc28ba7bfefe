// The database extension that graphics code asks a drawing database for.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/kit/database/DbDatabasePETestSupport.h"
#include "kit/database/core/VyDbDatabaseImpl.h"
#include "kit/database/services/VyDbDate.h"
#include "kit/database/core/VyDbDatabaseReactor.h"
#include "kit/database/services/VyDbLayerPE.h"
#include "kit/database/styles/VyDbVisualStyle.h"
#include "kit/geometry/core/VyGeExtents3d.h"
#include "kit/gi/VyGiDefaultContext.h"
#include "kit/runtime/VyGiDrawable.h"
#include "kit/runtime/VyStreamBuf.h"

namespace {

class DbDatabasePETest : public DbPETestBase {
protected:
  VyDbDatabasePE* pe() { return vyDbDatabasePE(); }
  VyRxObject* db() { return m_db.get(); }
};

std::vector<std::string> dbDatabasePENames(VyRxIterator* it) {
  std::vector<std::string> names;
  for (; !it->done(); it->next()) {
    VySmartPtr<VyRxObject> o = it->object();
    if (const VyDbSymbolTableRecord* r = VyDbSymbolTableRecord::cast(o.get()))
      names.push_back(r->getName().toUtf8());
    else if (const DbPETestLayout* l = dynamic_cast<const DbPETestLayout*>(o.get()))
      names.push_back(l->data.layoutName.toUtf8());
    else
      names.push_back("?");
  }
  return names;
}

// A drawing context over one database, as a host makes it.
class DbPETestContext : public VyGiDefaultContext {
public:
  explicit DbPETestContext(VyRxObject* database) : m_pDatabase(database) {}
  VyDbBaseDatabase* database() const override { return m_pDatabase; }
  VySmartPtr<VyGiDrawable> openDrawable(VyDbStub*) const override { return {}; }
  uint32_t paletteBackground() const override { return 0; }
  void setPlotGeneration(bool) override {}
  void setPaletteBackground(uint32_t) override {}

private:
  VyRxObject* m_pDatabase;
};

} // namespace

TEST_F(DbDatabasePETest, TheDefaultDrawingContextAnswersIdsThroughTheExtension) {
  const VyDbObjectId layer = addLayer(u"A");
  VyStaticRxObject<DbPETestContext> context(db());
  EXPECT_EQ(VyDbObjectId(context.idForHandle(layer.handle())), layer);
  EXPECT_EQ(context.handleOfId(layer.stub()), layer.handle().value());
  EXPECT_EQ(context.databaseOfId(layer.stub()), m_db.get());
  EXPECT_EQ(VyDbObjectId(context.ownerOfId(layer.stub())), m_layerTable);
  const uint64_t handle = layer.handle().value();
  EXPECT_EQ(VyDbObjectId(context.idForHandleInDatabase(nullptr, &handle)), layer);
  // A handle the database does not know is not made up as a stub.
  const uint64_t before = m_db->stubCount();
  EXPECT_EQ(context.idForHandle(0x7FFF0), nullptr);
  EXPECT_EQ(m_db->stubCount(), before);
  // A context whose database has no extension answers nothing.
  VySmartPtr<VyDbObject> opened = layer.openOrThrow(kVyDbForRead);
  VyStaticRxObject<DbPETestContext> onLayer(opened.get());
  EXPECT_EQ(onLayer.idForHandle(handle), nullptr);
  EXPECT_EQ(onLayer.handleOfId(layer.stub()), 0u);
  EXPECT_EQ(onLayer.ownerOfId(layer.stub()), nullptr);
}

TEST_F(DbDatabasePETest, TheDatabaseAnswersTheExtensionThroughItsClassRecord) {
  VySmartPtr<VyDbBaseDatabasePE> found = VySmartPtr<VyDbBaseDatabasePE>::query(db());
  ASSERT_TRUE(found);
  EXPECT_EQ(found.get(), pe());
  // A layer answers the layer extension, not the database one.
  VySmartPtr<VyDbObject> layer = addLayer(u"A").openOrThrow(kVyDbForRead);
  EXPECT_FALSE(VySmartPtr<VyDbBaseDatabasePE>::query(layer.get()));
  EXPECT_EQ(VySmartPtr<VyDbBaseLayerPE>::query(layer.get()).get(), vyDbBaseLayerPE());
}

TEST_F(DbDatabasePETest, AnObjectOfAnotherClassIsRefusedAndNullHasNoDatabase) {
  VySmartPtr<VyDbObject> layer = addLayer(u"A").openOrThrow(kVyDbForRead);
  EXPECT_EQ(dbPETestErrorCode([&] { pe()->codePage(layer.get()); }), eNotThatKindOfClass);
  EXPECT_EQ(dbPETestErrorCode([&] { pe()->modelSpaceBlockId(layer.get()); }), eNotThatKindOfClass);
  EXPECT_EQ(dbPETestErrorCode([&] { pe()->codePage(nullptr); }), eNoDatabase);
}

TEST_F(DbDatabasePETest, SimpleQueriesDelegateToTheDatabase) {
  EXPECT_EQ(pe()->hostServices(db()), &m_host);
  EXPECT_EQ(pe()->modelSpaceBlockId(db()), m_modelSpace);
  EXPECT_EQ(pe()->codePage(db()), m_db->getDWGCODEPAGE());
  EXPECT_EQ(pe()->versionGuid(db()).toUtf8(), m_db->getVERSIONGUID().toUtf8());
  EXPECT_EQ(pe()->insertionUnits(db()), static_cast<int32_t>(m_db->getINSUNITS()));
  EXPECT_EQ(pe()->measurement(db()), static_cast<int32_t>(m_db->getMEASUREMENT()));
  EXPECT_TRUE(pe()->xrefBlockId(db()).isNull());
  EXPECT_FALSE(pe()->alwaysFalseQuery(db()));
  EXPECT_FALSE(pe()->nullObjectQuery(db(), db()));
}

TEST_F(DbDatabasePETest, IdAndHandleQueriesReadTheStub) {
  const VyDbObjectId layer = addLayer(u"A");
  EXPECT_EQ(pe()->handleOf(layer.stub()), layer.handle().value());
  EXPECT_EQ(pe()->databaseOfId(layer.stub()), m_db.get());
  EXPECT_EQ(VyDbObjectId(pe()->ownerIdOf(layer.stub())), m_layerTable);
  EXPECT_EQ(VyDbObjectId(pe()->idForHandle(db(), layer.handle())), layer);
  // Null ids answer nothing.
  EXPECT_EQ(pe()->handleOf(nullptr), 0u);
  EXPECT_EQ(pe()->databaseOfId(nullptr), nullptr);
  EXPECT_EQ(pe()->ownerIdOf(nullptr), nullptr);
  // An unknown handle is not made up as a stub.
  const uint64_t before = m_db->stubCount();
  EXPECT_EQ(pe()->idForHandle(db(), 0x7FFF0), nullptr);
  EXPECT_EQ(m_db->stubCount(), before);
  VySmartPtr<VyDbObject> opened = layer.openOrThrow(kVyDbForRead);
  EXPECT_EQ(pe()->objectIdOf(opened.get()), layer);
  EXPECT_TRUE(pe()->objectIdOf(db()).isNull() || pe()->objectIdOf(db()) == m_db->objectId());
  EXPECT_TRUE(pe()->objectIdOf(nullptr).isNull());
  EXPECT_FALSE(pe()->isProxy(opened.get()));
  EXPECT_FALSE(pe()->isProxy(nullptr));
}

TEST_F(DbDatabasePETest, LayerIteratorWalksTheTableSkippingErasedRecords) {
  addLayer(u"A");
  const VyDbObjectId b = addLayer(u"B");
  addLayer(u"C");
  ASSERT_EQ(b.openOrThrow(kVyDbForWrite)->setErased(true), eOk);
  VySmartPtr<VyRxIterator> it = pe()->newLayerIterator(db());
  EXPECT_EQ(dbDatabasePENames(it.get()), (std::vector<std::string>{"A", "C"}));
  EXPECT_FALSE(it->next());
  EXPECT_FALSE(it->object());
}

TEST_F(DbDatabasePETest, OpenObjectForReadAndTheWriteUpgrade) {
  const VyDbObjectId a = addLayer(u"A");
  EXPECT_FALSE(pe()->openObjectForRead(VyDbObjectId()));
  VySmartPtr<VyRxObject> read = pe()->openObject(a);
  ASSERT_TRUE(read);
  EXPECT_FALSE(VyDbObject::cast(read.get())->isWriteEnabled());
  EXPECT_TRUE(pe()->upgradeToWrite(read.get()));
  EXPECT_TRUE(VyDbObject::cast(read.get())->isWriteEnabled());
  pe()->downgradeToRead(read.get());
  EXPECT_FALSE(VyDbObject::cast(read.get())->isWriteEnabled());
  read = nullptr;
  VySmartPtr<VyRxObject> written = pe()->openObject(a, true);
  EXPECT_TRUE(VyDbObject::cast(written.get())->isWriteEnabled());
  written = nullptr;
  // Erased ids and null ids answer null, also when write is asked.
  ASSERT_EQ(a.openOrThrow(kVyDbForWrite)->setErased(true), eOk);
  EXPECT_FALSE(pe()->openObject(a, true));
  EXPECT_FALSE(pe()->openObject(VyDbObjectId(), true));
  // Objects that are no database objects cannot be upgraded.
  EXPECT_FALSE(pe()->upgradeToWrite(nullptr));
  pe()->downgradeToRead(nullptr);
}

// ---- Linetypes ----

TEST_F(DbDatabasePETest, LinetypeKindBitsForByLayerAndByBlock) {
  VyGiLinetype out;
  ASSERT_TRUE(pe()->getLineTypeById(m_byLayer, out));
  EXPECT_EQ(out.flags & (VyGiLinetype::kByLayer | VyGiLinetype::kByBlock),
            uint32_t(VyGiLinetype::kByLayer));
  ASSERT_TRUE(pe()->getLineTypeById(m_byBlock, out));
  EXPECT_EQ(out.flags & (VyGiLinetype::kByLayer | VyGiLinetype::kByBlock),
            uint32_t(VyGiLinetype::kByBlock));
  ASSERT_TRUE(pe()->getLineTypeById(m_continuous, out));
  EXPECT_EQ(out.flags, 0u);
  EXPECT_EQ(out.patternLength, 0.0);
  EXPECT_EQ(out.dashes.length(), 0u);
}

TEST_F(DbDatabasePETest, DashedLinetypeIsCopiedAndItsStaleBitsCleared) {
  const double dashes[] = {0.5, -0.25, 0.0, -0.25};
  const VyDbObjectId dashed = addLinetype(u"Dashed", 4, dashes, 1.0);
  {
    VySmartPtr<VyDbLinetypeTableRecord> lt = open<VyDbLinetypeTableRecord>(dashed, kVyDbForWrite);
    lt->setShapeNumberAt(2, 131);
    lt->setShapeOffsetAt(2, VyGeVector2d(0.1, -0.2));
    lt->setShapeScaleAt(2, 0.75);
    lt->setShapeRotationAt(2, 0.5);
    lt->setShapeIsUcsOrientedAt(2, true);
  }
  // With no current annotation scale the divisor is 1.
  VyGiLinetype out;
  // Stale bits from an earlier use are replaced; the pattern bit ends clear even for dashes.
  out.flags = VyGiLinetype::kByLayer | VyGiLinetype::kHasPattern;
  ASSERT_TRUE(pe()->getLineTypeById(dashed, out));
  EXPECT_EQ(out.flags, 0u);
  EXPECT_DOUBLE_EQ(out.patternLength, 1.0);
  ASSERT_EQ(out.dashes.length(), 4u);
  EXPECT_DOUBLE_EQ(out.dashes[0].length, 0.5);
  EXPECT_DOUBLE_EQ(out.dashes[1].length, -0.25);
  EXPECT_EQ(out.dashes[2].shapeNumber, 131);
  EXPECT_DOUBLE_EQ(out.dashes[2].offset.x, 0.1);
  EXPECT_DOUBLE_EQ(out.dashes[2].offset.y, -0.2);
  EXPECT_DOUBLE_EQ(out.dashes[2].scale, 0.75);
  EXPECT_DOUBLE_EQ(out.dashes[2].rotation, 0.5);
  EXPECT_EQ(out.dashes[2].flags, VyGiLinetypeDash::kUcsOriented);
  EXPECT_EQ(out.dashes[0].flags, 0);
}

TEST_F(DbDatabasePETest, LinetypeThatDoesNotOpenClearsThePatternAndByLayerBits) {
  VyGiLinetype out;
  out.flags = VyGiLinetype::kByLayer | VyGiLinetype::kHasPattern | VyGiLinetype::kByBlock;
  out.patternLength = 3.0;
  out.dashes.append(VyGiLinetypeDash());
  EXPECT_FALSE(pe()->getLineTypeById(VyDbObjectId(), out));
  EXPECT_EQ(out.flags, uint32_t(VyGiLinetype::kByBlock));
  EXPECT_EQ(out.patternLength, 0.0);
  EXPECT_EQ(out.dashes.length(), 0u);
  // An id of another kind of record is refused.
  EXPECT_EQ(dbPETestErrorCode([&] { pe()->getLineTypeById(addLayer(u"A"), out); }),
            eNotThatKindOfClass);
}

// ---- Visual styles ----

TEST_F(DbDatabasePETest, VisualStyleLookupDoesNotCreateTheDictionaryButTheIteratorDoes) {
  VySmartPtr<VyDbDictionary> nod = open<VyDbDictionary>(m_nod, kVyDbForRead);
  EXPECT_FALSE(nod->hasKey(VyString(u"ACAD_VISUALSTYLE")));
  nod = nullptr;
  EXPECT_TRUE(pe()->visualStyleIdByName(db(), VyString(u"Realistic")).isNull());
  nod = open<VyDbDictionary>(m_nod, kVyDbForRead);
  EXPECT_FALSE(nod->hasKey(VyString(u"ACAD_VISUALSTYLE")));
  nod = nullptr;

  VySmartPtr<VyRxIterator> it = pe()->newVisualStyleIterator(db());
  int count = 0;
  for (; !it->done(); it->next())
    count += VyDbVisualStyle::cast(it->object().get()) != nullptr;
  EXPECT_GT(count, 0);
  it = nullptr;
  const VyDbObjectId realistic = pe()->visualStyleIdByName(db(), VyString(u"Realistic"));
  ASSERT_FALSE(realistic.isNull());
  VySmartPtr<VyDbVisualStyle> style = open<VyDbVisualStyle>(realistic, kVyDbForRead);
  EXPECT_EQ(vyDbBaseVisualStylePE()->visualStyleName(style.get()).toUtf8(), "Realistic");
}

// ---- Layouts ----

TEST_F(DbDatabasePETest, LayoutIteratorOrdersByTabOrderAndKeepsKeyOrderForTies) {
  addLayout(u"Model", 0, m_modelSpace);
  addLayout(u"Zeta", 2, VyDbObjectId());
  addLayout(u"Beta", 1, VyDbObjectId());
  addLayout(u"Alpha", 2, VyDbObjectId());
  VySmartPtr<VyRxIterator> it = pe()->newLayoutIterator(db());
  EXPECT_EQ(dbDatabasePENames(it.get()),
            (std::vector<std::string>{"Model", "Beta", "Alpha", "Zeta"}));
  EXPECT_TRUE(it->done());
  EXPECT_FALSE(it->next());
  EXPECT_FALSE(it->object());
}

TEST_F(DbDatabasePETest, LayoutIteratorOfADrawingWithoutLayoutsIsDone) {
  VySmartPtr<VyRxIterator> it = pe()->newLayoutIterator(db());
  EXPECT_TRUE(it->done());
}

TEST_F(DbDatabasePETest, LayoutsByNameAndTheModelLayout) {
  const VyDbObjectId model = addLayout(u"Model", 0, m_modelSpace);
  const VyDbObjectId paper = addLayout(u"Layout1", 1, VyDbObjectId());
  EXPECT_EQ(pe()->layoutIdByName(db(), VyString(u"Layout1")), paper);
  EXPECT_TRUE(pe()->layoutIdByName(db(), VyString(u"Nope")).isNull());
  EXPECT_EQ(pe()->modelLayoutId(db()), model);
  VySmartPtr<VyRxObject> opened = pe()->openLayout(db(), VyString(u"Model"));
  ASSERT_TRUE(opened);
  EXPECT_EQ(pe()->objectIdOf(opened.get()), model);
  EXPECT_FALSE(pe()->openLayout(db(), VyString(u"Nope")));
  // TILEMODE 1: the model layout is current.
  EXPECT_EQ(pe()->currentLayoutId(db()), model);
}

// ---- Dates ----

TEST_F(DbDatabasePETest, CreationTimeThatCannotBeConvertedIsReturnedAsKept) {
  // A day number beyond the last convertible year.
  const VyDbDate farFuture(0x7FFFFFF0u, 1000);
  m_db->dbImpl()->m_hvTDUCREATE = farFuture;
  EXPECT_EQ(pe()->creationTime(db()), farFuture);
  // A convertible date comes back within a day of the kept one (the time-zone shift).
  const VyDbDate ordinary(2460000, 43200000);
  m_db->dbImpl()->m_hvTDUUPDATE = ordinary;
  const VyDbDate local = pe()->updateTime(db());
  EXPECT_LE(local.julianDay() > ordinary.julianDay() ? local.julianDay() - ordinary.julianDay()
                                                      : ordinary.julianDay() - local.julianDay(),
            1u);
}

// ---- Unload reactors ----

namespace {

class DbDatabasePEUnloadCallback : public VyDbBaseDatabasePE::DatabaseUnloadReactor {
public:
  void databaseUnloading(VyRxObject* database) override {
    ++calls;
    last = database;
  }
  int calls = 0;
  VyRxObject* last = nullptr;
};

} // namespace

TEST_F(DbDatabasePETest, UnloadReactorCarriesTheCallbackUntilRemoved) {
  DbDatabasePEUnloadCallback callback;
  VySmartPtr<VyRxObject> reactor = pe()->addUnloadReactor(db(), nullptr, &callback);
  VyDbGsXrefUnloadReactor* made = dynamic_cast<VyDbGsXrefUnloadReactor*>(reactor.get());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->callback(), &callback);
  VyRxObject* dbAddress = db();
  m_db = nullptr; // the database says goodbye
  EXPECT_EQ(callback.calls, 1);
  EXPECT_EQ(callback.last, dbAddress);
}

TEST_F(DbDatabasePETest, RemovedUnloadReactorHearsNothing) {
  DbDatabasePEUnloadCallback callback;
  VySmartPtr<VyRxObject> reactor = pe()->addUnloadReactor(db(), nullptr, &callback);
  // A given reactor is attached as it is and handed back with a reference.
  VySmartPtr<VyRxObject> again = pe()->addUnloadReactor(db(), reactor.get(), nullptr);
  EXPECT_EQ(again.get(), reactor.get());
  pe()->removeUnloadReactor(db(), reactor.get());
  pe()->removeUnloadReactor(db(), reactor.get());
  pe()->removeUnloadReactor(db(), reactor.get()); // absent: nothing
  m_db = nullptr;
  EXPECT_EQ(callback.calls, 0);
}

// ---- Annotation scales, materials, long transactions ----

TEST_F(DbDatabasePETest, ObjectWithoutAnnotationScaleDataAnswersFalse) {
  VyDbIdList ids;
  VyDbObjectId def = addLayer(u"Marker");
  const VyDbObjectId before = def;
  EXPECT_FALSE(pe()->getAnnotationScaleIds(addLayer(u"A"), ids, def));
  EXPECT_FALSE(pe()->getAnnotationScaleIds(VyDbObjectId(), ids, def));
  EXPECT_EQ(def, before);
  EXPECT_EQ(ids.length(), 0u);
}

TEST_F(DbDatabasePETest, CreateMaterialRefusesAnObjectThatIsNoDatabase) {
  VyDbObjectId id;
  VySmartPtr<VyDbObject> layer = addLayer(u"A").openOrThrow(kVyDbForRead);
  EXPECT_EQ(pe()->createMaterial(id, layer.get(), nullptr), eInvalidInput);
  EXPECT_EQ(pe()->createMaterial(id, nullptr, nullptr), eInvalidInput);
  EXPECT_TRUE(id.isNull());
}

TEST_F(DbDatabasePETest, NoLongTransactionWithoutAManagerAndNullDatabasesAreIgnored) {
  EXPECT_TRUE(pe()->currentLongTransactionId(nullptr).isNull());
  EXPECT_TRUE(pe()->currentLongTransactionId(db()).isNull());
  pe()->setMultiThreadedMode(nullptr, true);
}

// ---- Operations whose partners are not in this build ----

TEST_F(DbDatabasePETest, OperationsWithoutTheirGraphicsPartnersSayNotImplemented) {
  VyDbPixelRect rect;
  VyGeExtents3d extents;
  VyDbStringList names;
  VyDbPointList corners;
  VyDbObjectId materialId;
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"createGiContext", [&] { pe()->createGiContext(db()); }},
      {"getNamedViewsInfo", [&] { pe()->getNamedViewsInfo(db(), VyDbObjectId(), names, corners); }},
      {"setupActiveLayoutViews", [&] { pe()->setupActiveLayoutViews(nullptr, nullptr); }},
      {"setupLayoutViews", [&] { pe()->setupLayoutViews(nullptr, nullptr, VyDbObjectId()); }},
      {"setupPalette", [&] { pe()->setupPalette(nullptr, nullptr, VyDbObjectId(), false); }},
      {"applyPlotSettings", [&] { pe()->applyPlotSettings(rect, nullptr, db(), 0, 300); }},
      {"zoomToExtents", [&] { pe()->zoomToExtents(rect, nullptr, db(), extents, 0); }},
      {"loadPlotStyleTable", [&] { pe()->loadPlotStyleTable(nullptr, db()); }},
      {"unitsFormatter", [&] { pe()->unitsFormatter(db()); }},
      {"createMaterial", [&] { pe()->createMaterial(materialId, db(), nullptr); }},
      {"unsupportedOperation", [&] { pe()->unsupportedOperation(); }},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dbPETestErrorCode(c.second), eNotImplementedYet) << c.first;
  EXPECT_TRUE(materialId.isNull());
}

TEST_F(DbDatabasePETest, FieldEvaluationWithoutTheEntitiesModuleIsAnApplicationError) {
  EXPECT_EQ(pe()->evaluateFields(db(), 0), eNxApplicationError);
}

// ---- Plot style tables named by a drawing ----

namespace {

// Answers every search with the path it was given, as a host with the file beside it would.
class DbDatabasePEFindHost : public VyDbHostAppServices {
public:
  VyString findFile(const VyString&, VyDbDatabase*, int32_t) override { return answer; }
  VyString answer;
};

} // namespace

TEST_F(DbDatabasePETest, PlotStyleTableOpensOnlyRegularFilesAndWarnsOtherwise) {
  DbDatabasePEFindHost host;
  m_db->setHostServices(&host);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("plotmeld-pe-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
  std::filesystem::create_directories(dir / "folder.ctb");
  const std::filesystem::path file = dir / "mono.ctb";
  { std::ofstream(file) << "PIAFILEVERSION_2.0"; }

  struct Case {
    const char* what;
    std::string path;
    bool opens;
  };
  const Case cases[] = {
      {"regular file", file.string(), true},
      {"nothing found", "", false},
      {"a folder", (dir / "folder.ctb").string(), false},
      {"a missing file", (dir / "gone.ctb").string(), false},
  };
  for (const Case& c : cases) {
    host.clearWarnings();
    host.answer = VyString::fromUtf8(c.path.c_str());
    VySmartPtr<VyStreamBuf> stream = vyDbOpenPlotStyleTable(m_db.get(), VyString(u"mono.ctb"));
    EXPECT_EQ(static_cast<bool>(stream), c.opens) << c.what;
    EXPECT_EQ(host.warnings().length(), c.opens ? 0u : 1u) << c.what;
  }
  // An empty name asks for nothing.
  host.clearWarnings();
  EXPECT_FALSE(vyDbOpenPlotStyleTable(m_db.get(), VyString()));
  EXPECT_EQ(host.warnings().length(), 0u);
  m_db->setHostServices(&m_host);
  std::filesystem::remove_all(dir);
}
