#pragma once
// The database extension of drawing databases: the one VyDbBaseDatabasePE that graphics code asks a
// VyDbDatabase for. It has no data; every operation converts its database argument by query
// (VyError_NotThatKindOfClass for another object) and delegates to the database, its tables,
// dictionaries, layouts and objects. Also here: the layout iterator it hands out, the database
// reactor that carries a graphics cache's unload callback, and the registration of every
// extension of the database core on its class records.
#include <cstdint>

#include "kit/database/services/VyDbBasePE.h"
#include "kit/database/core/VyDbDatabaseReactor.h"

class VyDbDatabase;
class VyDbLinetypeTableRecord;
class VyDbHostAppServices;
class VyStreamBuf;

class VyDbDatabasePE : public VyBaseDatabasePEImpl {
public:
  VyDbHostAppServices* hostServices(const VyRxObject* database) const override;
  VyString fileName(const VyRxObject* database) const override;
  void startTransaction(VyRxObject* database) const override;
  void abortTransaction(VyRxObject* database) const override;
  VyResult setUndoMark(VyRxObject* database) const override;
  VyResult evaluateFields(VyRxObject* database, int32_t context) const override;
  VyResult undo(VyRxObject* database) const override;
  VySmartPtr<VyRxObject> createGiContext(VyRxObject* database) const override;
  void getNamedViewsInfo(VyRxObject* database, const VyDbObjectId& layoutId, VyDbStringList& names,
                         VyDbPointList& corners) const override;
  VySmartPtr<VyRxObject> createTextIterator(VyRxObject* database, const char16_t* characters,
                                            int32_t length, bool raw,
                                            const VyGiTextStyle* style) const override;
  VySmartPtr<VyRxObject> setupActiveLayoutViews(VyRxObject* device,
                                                VyRxObject* context) const override;
  VySmartPtr<VyRxObject> setupLayoutViews(VyRxObject* device, VyRxObject* context,
                                          const VyDbObjectId& layoutId) const override;
  void setupPalette(VyRxObject* device, VyRxObject* context, const VyDbObjectId& layoutId,
                    bool background) const override;
  VySmartPtr<VyRxObject> nullObjectQuery(const VyRxObject* x, const VyRxObject* y) const override;
  VyResult applyPlotSettings(VyDbPixelRect& clipRect, VyRxObject* layoutHelper,
                             VyRxObject* database, uint32_t flags, uint32_t dpi) const override;
  void zoomToExtents(const VyDbPixelRect& outputRect, VyRxObject* layoutHelper,
                     VyRxObject* database, VyGeExtents3d& extents, uint32_t flags) const override;
  void loadPlotStyleTable(VyRxObject* context, VyRxObject* database) const override;
  VySmartPtr<VyRxIterator> newLayerIterator(VyRxObject* database) const override;
  VySmartPtr<VyRxIterator> newVisualStyleIterator(VyRxObject* database) const override;
  VyDbObjectId visualStyleIdByName(VyRxObject* database, const VyString& name) const override;
  void setCurrentLayout(VyRxObject* database, const VyString& name) const override;
  VySmartPtr<VyRxIterator> newLayoutIterator(VyRxObject* database) const override;
  VySmartPtr<VyRxObject> openLayout(VyRxObject* database, const VyString& name) const override;
  VyDbObjectId layoutIdForViewport(VyRxObject* database,
                                   const VyDbObjectId& viewportId) const override;
  VyDbObjectId layoutIdByName(VyRxObject* database, const VyString& name) const override;
  VyDbObjectId modelLayoutId(VyRxObject* database) const override;
  VyDbDate creationTime(const VyRxObject* database) const override;
  VyDbDate updateTime(const VyRxObject* database) const override;
  VyString fingerprintGuid(const VyRxObject* database) const override;
  VyString versionGuid(const VyRxObject* database) const override;
  int32_t insertionUnits(const VyRxObject* database) const override;
  VyUnitsFormatter* unitsFormatter(VyRxObject* database) const override;
  int32_t measurement(const VyRxObject* database) const override;
  bool getLineTypeById(const VyDbObjectId& linetypeId, VyGiLinetype& out) const override;
  bool textStyleDescription(const VyDbObjectId& textStyleId, VyGiTextStyle& style) const override;
  VyDbObjectId objectIdOf(const VyRxObject* object) const override;
  VyDbStub* idForHandle(VyRxObject* database, uint64_t handle) const override;
  uint64_t handleOf(VyDbStub* id) const override;
  VyRxObject* databaseOfId(VyDbStub* id) const override;
  VyDbStub* ownerIdOf(VyDbStub* id) const override;
  int32_t codePage(const VyRxObject* database) const override;
  VyDbObjectId modelSpaceBlockId(VyRxObject* database) const override;
  VyDbObjectId paperSpaceBlockId(VyRxObject* database) const override;
  VyDbObjectId currentLayoutId(VyRxObject* database) const override;
  VyDbObjectId xrefBlockId(const VyRxObject* database) const override;
  void setMultiThreadedMode(VyRxObject* database, bool on) const override;
  bool isProxy(const VyRxObject* object) const override;
  VySmartPtr<VyRxObject> openObjectForRead(const VyDbObjectId& id) const override;
  bool upgradeToWrite(VyRxObject* object) const override;
  void downgradeToRead(VyRxObject* object) const override;
  bool getAnnotationScaleIds(const VyDbObjectId& id, VyDbIdList& scaleIds,
                             VyDbObjectId& defaultId) const override;
  VyDbObjectId currentLongTransactionId(const VyRxObject* database) const override;
  VySmartPtr<VyRxObject> addUnloadReactor(VyRxObject* database, VyRxObject* reactor,
                                          DatabaseUnloadReactor* callback) const override;
  void removeUnloadReactor(VyRxObject* database, VyRxObject* reactor) const override;
  VyResult createMaterial(VyDbObjectId& materialId, VyRxObject* database,
                          const VyGiMaterialTraits* traits) const override;
  bool alwaysFalseQuery(const VyRxObject* x) const override;
  [[noreturn]] void unsupportedOperation() const override;
};

// The database reactor that carries a graphics cache's unload callback (a pointer, never
// narrowed): when the database says goodbye, the callback hears it.
class VyDbGsXrefUnloadReactor : public VyDbDatabaseReactor {
public:
  explicit VyDbGsXrefUnloadReactor(VyDbBaseDatabasePE::DatabaseUnloadReactor* callback)
      : m_pCallback(callback) {}
  VyDbBaseDatabasePE::DatabaseUnloadReactor* callback() const { return m_pCallback; }
  void goodbye(const VyDbDatabase* database) override;

private:
  VyDbBaseDatabasePE::DatabaseUnloadReactor* m_pCallback;
};

// The layouts of a database in tab order: a list of counted layouts taken when it was made.
class VyDbLayoutIterator : public VyRxIterator {
public:
  VyDbLayoutIterator() = default;
  void append(VyRxObject* layout, int32_t tabOrder);
  // Orders by tab order; layouts of equal tab order keep the order they were appended in.
  void sortByTabOrder();
  uint32_t count() const { return m_entries.length(); }

  bool done() const override;
  bool next() override;
  VySmartPtr<VyRxObject> object() const override;

private:
  struct Entry {
    VySmartPtr<VyRxObject> layout;
    int32_t tabOrder = 0;
  };
  VyArray<Entry, VyObjectsAllocator<Entry>> m_entries;
  uint32_t m_position = 0;
};

// The one instance.
VyDbDatabasePE* vyDbDatabasePE();

// The vectorizer's linetype from a linetype record: every length, offset and shape scale divided
// by the divisor; kHasPattern ends clear. The ByLayer/ByBlock bits are not touched.
void vyDbFillGiLinetype(const VyDbLinetypeTableRecord* record, double divisor, VyGiLinetype& out);

// The plot style table a drawing names, opened for reading: found through the host's file search
// and opened only when it is a regular file. A name that finds nothing or does not open gives
// null and a warning through the database's host services ("Plot style table <name> not found"
// or "... could not be opened").
VySmartPtr<VyStreamBuf> vyDbOpenPlotStyleTable(VyDbDatabase* database, const VyString& name);

// Attaches every extension of the database core to its class record (database, layer table
// record, visual style, material, block table record, block reference, draw-order table) and
// takes them off again. The records must exist. The layout extensions are attached by the
// layouts library (vyDbAttachLayoutPEs).
void vyDbAttachCorePEs();
void vyDbDetachCorePEs();
