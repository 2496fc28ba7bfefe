#pragma once
// The database-neutral protocol extensions through which graphics code reaches databases, layers,
// visual styles, materials, layouts, plot settings, blocks, block references, draw-order tables,
// long transactions and hatches, with the undo-controller interfaces and the root of the host
// services. Databases, objects and iterators travel as plain runtime objects; the operations that
// graphics code calls take ids as stubs and handles as numbers, so that a caller needs none of the
// drawing-database classes. The drawing database implements the interfaces and attaches them to
// the class records of the objects they serve.
//
// Every class here has VyRxObject as parent, no pseudo-constructor and no file-format names;
// rxInit throws 313 "Extended error" when the record exists, rxUninit 255 "Not initialized yet"
// when it does not.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"

class VyDbStub;
class VyDbObjectId;
class VyDbDate;
class VyDbHostAppServices;
class VyGeExtents3d;
class VyGeMatrix3d;
class VyGePoint3d;
class VyGiMaterialTraits;
class VyGiTextStyle;
class VyRxIterator;
class VyStreamBuf;
class VyUnitsFormatter;
struct VyGiLinetype;
struct VyDbPixelRect;

using VyDbStringList = VyArray<VyString, VyObjectsAllocator<VyString>>;
using VyDbPointList = VyArray<VyGePoint3d, VyObjectsAllocator<VyGePoint3d>>;
using VyDbIdList = VyArray<VyDbObjectId, VyObjectsAllocator<VyDbObjectId>>;

// ---- Undo controller ----------------------------------------------------------------------------
// One record of an undo controller.
class VyDbUndoControllerRecord : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbUndoControllerRecord);
};

// Where closed undo chunks go between undo steps. A host may supply one; without it, starting a
// new block discards what was recorded.
class VyDbUndoController : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbUndoController);
  // Takes length bytes of the stream from its current position as the newest chunk.
  virtual void pushChunk(VyStreamBuf* stream, uint64_t length, int32_t kind) = 0;
  // Writes the newest chunk into the stream at its position, forgets it and answers its kind.
  virtual int32_t popChunk(VyStreamBuf* stream) = 0;
  virtual bool hasChunks() const = 0;
  virtual uint32_t chunkCount() const = 0;
  // The kind of a stored chunk, 0 being the newest.
  virtual int32_t chunkKind(uint32_t indexFromNewest) const = 0;
};

// ---- Host services ------------------------------------------------------------------------------
// The root of the host services in the kit's class tree.
class VyDbBaseHostAppServices : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbBaseHostAppServices);
};

// ---- Database -----------------------------------------------------------------------------------
class VyDbBaseDatabasePE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbBaseDatabasePE);

  // What the graphics cache hands in to hear that a database goes away.
  class DatabaseUnloadReactor {
  public:
    virtual ~DatabaseUnloadReactor() = default;
    virtual void databaseUnloading(VyRxObject* database) = 0;
  };

  virtual VyDbHostAppServices* hostServices(const VyRxObject* database) const = 0;
  virtual VyString fileName(const VyRxObject* database) const = 0;
  virtual void startTransaction(VyRxObject* database) const = 0;
  virtual void abortTransaction(VyRxObject* database) const = 0;
  virtual VyResult setUndoMark(VyRxObject* database) const = 0;
  virtual VyResult evaluateFields(VyRxObject* database, int32_t context) const = 0;
  virtual VyResult undo(VyRxObject* database) const = 0;
  virtual VySmartPtr<VyRxObject> createGiContext(VyRxObject* database) const = 0;
  virtual void getNamedViewsInfo(VyRxObject* database, const VyDbObjectId& layoutId,
                                 VyDbStringList& names, VyDbPointList& corners) const = 0;
  virtual VySmartPtr<VyRxObject> createTextIterator(VyRxObject* database,
                                                    const char16_t* characters, int32_t length,
                                                    bool raw, const VyGiTextStyle* style) const = 0;
  virtual VySmartPtr<VyRxObject> setupActiveLayoutViews(VyRxObject* device,
                                                        VyRxObject* context) const = 0;
  virtual VySmartPtr<VyRxObject> setupLayoutViews(VyRxObject* device, VyRxObject* context,
                                                  const VyDbObjectId& layoutId) const = 0;
  virtual void setupPalette(VyRxObject* device, VyRxObject* context, const VyDbObjectId& layoutId,
                            bool background) const = 0;
  virtual VySmartPtr<VyRxObject> nullObjectQuery(const VyRxObject* x,
                                                 const VyRxObject* y) const = 0;
  virtual VyResult applyPlotSettings(VyDbPixelRect& clipRect, VyRxObject* layoutHelper,
                                     VyRxObject* database, uint32_t flags, uint32_t dpi) const = 0;
  virtual void zoomToExtents(const VyDbPixelRect& outputRect, VyRxObject* layoutHelper,
                             VyRxObject* database, VyGeExtents3d& extents,
                             uint32_t flags) const = 0;
  virtual void loadPlotStyleTable(VyRxObject* context, VyRxObject* database) const = 0;
  virtual VySmartPtr<VyRxIterator> newLayerIterator(VyRxObject* database) const = 0;
  virtual VySmartPtr<VyRxIterator> newVisualStyleIterator(VyRxObject* database) const = 0;
  virtual VyDbObjectId visualStyleIdByName(VyRxObject* database, const VyString& name) const = 0;
  virtual void setCurrentLayout(VyRxObject* database, const VyString& name) const = 0;
  virtual VySmartPtr<VyRxIterator> newLayoutIterator(VyRxObject* database) const = 0;
  virtual VySmartPtr<VyRxObject> openLayout(VyRxObject* database, const VyString& name) const = 0;
  virtual VyDbObjectId layoutIdForViewport(VyRxObject* database,
                                           const VyDbObjectId& viewportId) const = 0;
  virtual VyDbObjectId layoutIdByName(VyRxObject* database, const VyString& name) const = 0;
  virtual VyDbObjectId modelLayoutId(VyRxObject* database) const = 0;
  virtual VyDbDate creationTime(const VyRxObject* database) const = 0;
  virtual VyDbDate updateTime(const VyRxObject* database) const = 0;
  virtual VyString fingerprintGuid(const VyRxObject* database) const = 0;
  virtual VyString versionGuid(const VyRxObject* database) const = 0;
  virtual int32_t insertionUnits(const VyRxObject* database) const = 0;
  virtual VyUnitsFormatter* unitsFormatter(VyRxObject* database) const = 0;
  virtual int32_t measurement(const VyRxObject* database) const = 0;
  virtual bool getLineTypeById(const VyDbObjectId& linetypeId, VyGiLinetype& out) const = 0;
  virtual bool textStyleDescription(const VyDbObjectId& textStyleId,
                                    VyGiTextStyle& style) const = 0;
  virtual VyDbObjectId objectIdOf(const VyRxObject* object) const = 0;
  // The id of a handle, without making a stub for it (null when the database has none).
  virtual VyDbStub* idForHandle(VyRxObject* database, uint64_t handle) const = 0;
  // 0, null and null for a null id.
  virtual uint64_t handleOf(VyDbStub* id) const = 0;
  virtual VyRxObject* databaseOfId(VyDbStub* id) const = 0;
  virtual VyDbStub* ownerIdOf(VyDbStub* id) const = 0;
  virtual int32_t codePage(const VyRxObject* database) const = 0;
  virtual VyDbObjectId modelSpaceBlockId(VyRxObject* database) const = 0;
  virtual VyDbObjectId paperSpaceBlockId(VyRxObject* database) const = 0;
  virtual VyDbObjectId currentLayoutId(VyRxObject* database) const = 0;
  virtual VyDbObjectId xrefBlockId(const VyRxObject* database) const = 0;
  virtual void setMultiThreadedMode(VyRxObject* database, bool on) const = 0;
  virtual bool isProxy(const VyRxObject* object) const = 0;
  // The object of the id opened for read, reopened for write when asked (null when it does not
  // open). 4 "Not applicable" when it cannot be reopened for write.
  virtual VySmartPtr<VyRxObject> openObject(const VyDbObjectId& id,
                                            bool forWrite = false) const = 0;
  virtual VySmartPtr<VyRxObject> openObjectForRead(const VyDbObjectId& id) const = 0;
  virtual bool upgradeToWrite(VyRxObject* object) const = 0;
  virtual void downgradeToRead(VyRxObject* object) const = 0;
  virtual bool getAnnotationScaleIds(const VyDbObjectId& id, VyDbIdList& scaleIds,
                                     VyDbObjectId& defaultId) const = 0;
  virtual VyDbObjectId currentLongTransactionId(const VyRxObject* database) const = 0;
  virtual VySmartPtr<VyRxObject> addUnloadReactor(VyRxObject* database, VyRxObject* reactor,
                                                  DatabaseUnloadReactor* callback) const = 0;
  virtual void removeUnloadReactor(VyRxObject* database, VyRxObject* reactor) const = 0;
  virtual VyResult createMaterial(VyDbObjectId& materialId, VyRxObject* database,
                                  const VyGiMaterialTraits* traits) const = 0;
  virtual bool alwaysFalseQuery(const VyRxObject* x) const = 0;
  [[noreturn]] virtual void unsupportedOperation() const = 0;
};

// ---- Annotation scales --------------------------------------------------------------------------
class VyDbBaseAnnotationScalePE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbBaseAnnotationScalePE);
};

// ---- Layer, visual style, material --------------------------------------------------------------
class VyDbBaseLayerPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbBaseLayerPE);
  virtual VyString layerName(const VyRxObject* layer) const = 0;
  virtual bool isOff(const VyRxObject* layer) const = 0;
  virtual bool isFrozen(const VyRxObject* layer) const = 0;
  virtual void setOff(VyRxObject* layer, bool value) const = 0;
  virtual void setFrozen(VyRxObject* layer, bool value) const = 0;
  // The layer's linetype, undivided and without the ByLayer/ByBlock bits; false for a null layer
  // or a linetype that does not open.
  virtual bool getLineType(const VyRxObject* layer, VyGiLinetype& out) const = 0;
};

class VyDbBaseVisualStylePE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbBaseVisualStylePE);
  virtual VyString visualStyleName(const VyRxObject* style) const = 0;
  virtual bool isInternalUseOnly(const VyRxObject* style) const = 0;
};

class VyDbBaseMaterialPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbBaseMaterialPE);
  virtual VyString materialName(const VyRxObject* material) const = 0;
  virtual bool isDefaultMaterial(const VyRxObject* material) const = 0;
};

// ---- Layout and plot settings -------------------------------------------------------------------
class VyDbBaseLayoutPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbBaseLayoutPE);
  virtual VyString layoutName(const VyRxObject* layout) const = 0;
  virtual bool isModelLayout(const VyRxObject* layout) const = 0;
  virtual bool printLineweights(const VyRxObject* layout) const = 0;
  virtual bool showPlotStyles(const VyRxObject* layout) const = 0;
  virtual VyString canonicalMediaName(const VyRxObject* layout) const = 0;
  virtual void plotPaperSize(const VyRxObject* layout, double& width, double& height) const = 0;
  virtual int32_t plotRotation(const VyRxObject* layout) const = 0;
  virtual double topMargin(const VyRxObject* layout) const = 0;
  virtual double rightMargin(const VyRxObject* layout) const = 0;
  virtual double bottomMargin(const VyRxObject* layout) const = 0;
  virtual double leftMargin(const VyRxObject* layout) const = 0;
  virtual bool overallViewportMissing(const VyRxObject* layout) const = 0;
  virtual VyResult geometricExtents(const VyRxObject* layout, VyGeExtents3d& extents) const = 0;
  virtual bool useStandardScale(const VyRxObject* layout) const = 0;
  virtual void standardScale(const VyRxObject* layout, double& value) const = 0;
  virtual void customPrintScale(const VyRxObject* layout, double& numerator,
                                double& denominator) const = 0;
  virtual int32_t plotType(const VyRxObject* layout) const = 0;
  // 0 with the plot type in value, or the code of the error reading it raised (value untouched).
  virtual VyResult plotTypeChecked(const VyRxObject* layout, int32_t& value) const = 0;
  virtual VyString plotViewName(const VyRxObject* layout) const = 0;
  virtual void plotWindowArea(const VyRxObject* layout, double& xmin, double& ymin, double& xmax,
                              double& ymax) const = 0;
  virtual void plotOrigin(const VyRxObject* layout, double& x, double& y) const = 0;
  virtual void paperSize(const VyRxObject* layout, double& width, double& height) const = 0;
  virtual int32_t plotPaperUnits(const VyRxObject* layout) const = 0;
  virtual VyResult plotPaperUnitsChecked(const VyRxObject* layout, int32_t& value) const = 0;
  virtual VyDbObjectId blockTableRecordId(const VyRxObject* layout) const = 0;
  virtual bool paperLinetypeScaling(const VyRxObject* layout) const = 0;
  virtual bool layoutExtents(const VyRxObject* layout, VyGePoint3d& minimum,
                             VyGePoint3d& maximum) const = 0;
  virtual VyResult standardScaleType(const VyRxObject* layout, int32_t& value) const = 0;
};

class VyDbSetBasePlotSettingsPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbSetBasePlotSettingsPE);
  virtual VyResult setPlotConfigurationName(VyRxObject* layout, const VyString& name) const = 0;
  virtual VyResult setPlotLayoutFlags(VyRxObject* layout, int16_t flags) const = 0;
  virtual VyResult setPlotPaperMargins(VyRxObject* layout, double left, double bottom, double right,
                                       double top) const = 0;
  virtual VyResult setPlotPaperSize(VyRxObject* layout, double width, double height) const = 0;
  virtual VyResult setCanonicalMediaName(VyRxObject* layout, const VyString& name) const = 0;
  virtual VyResult setPlotOrigin(VyRxObject* layout, double x, double y) const = 0;
  virtual VyResult setPlotPaperUnits(VyRxObject* layout, int32_t units) const = 0;
  virtual VyResult setPlotRotation(VyRxObject* layout, int32_t rotation) const = 0;
  virtual VyResult setPlotType(VyRxObject* layout, int32_t type) const = 0;
  virtual VyResult setPlotWindowArea(VyRxObject* layout, double xmin, double ymin, double xmax,
                                     double ymax) const = 0;
  virtual VyResult setPlotViewId(VyRxObject* layout, const VyDbObjectId& viewId) const = 0;
  virtual VyResult setCustomPrintScale(VyRxObject* layout, double numerator,
                                       double denominator) const = 0;
  virtual VyResult setCurrentStyleSheet(VyRxObject* layout, const VyString& name) const = 0;
  virtual VyResult setStdScaleType(VyRxObject* layout, int32_t type) const = 0;
  virtual VyResult setStdScale(VyRxObject* layout, double factor) const = 0;
};

// ---- Blocks, block references, draw order, long transactions, hatches ---------------------------
class VyDbBaseBlockPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbBaseBlockPE);
  virtual bool hasStatusFlag16(const VyRxObject* block) const = 0;
  virtual bool isFromExternalReference(const VyRxObject* block) const = 0;
  virtual VyRxObject* xrefDatabase(const VyRxObject* block) const = 0;
  virtual VyDbObjectId layoutIdOfBlock(const VyRxObject* block) const = 0;
  virtual bool isAnonymous(const VyRxObject* block) const = 0;
  virtual VyString blockName(const VyRxObject* block) const = 0;
};

class VyDbBaseBlockRefPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbBaseBlockRefPE);
  virtual VyDbObjectId blockId(const VyRxObject* reference) const = 0;
  virtual void blockTransform(const VyRxObject* reference, VyGeMatrix3d& matrix) const = 0;
  virtual VySmartPtr<VyRxIterator> newAttribIterator(const VyRxObject* reference,
                                                     bool skipErased) const = 0;
  virtual bool isAttribute(const VyRxObject* object) const = 0;
  virtual bool alwaysTrueQuery(const VyRxObject* object) const = 0;
  virtual bool isMultipleInsert(const VyRxObject* object) const = 0;
  virtual bool isPlainBlockReference(const VyRxObject* object) const = 0;
};

class VyDbBaseSortEntsPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbBaseSortEntsPE);
  virtual VyDbObjectId blockIdOfSortents(const VyRxObject* table) const = 0;
};

class VyDbBaseLongTransactionPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbBaseLongTransactionPE);
  virtual VyDbObjectId destinationBlockId(const VyRxObject* transaction) const = 0;
  virtual VyRxObject* transactionDatabase(const VyRxObject* transaction) const = 0;
  virtual bool isInWorkSet(const VyRxObject* transaction, const VyDbObjectId& id) const = 0;
  virtual VySmartPtr<VyRxIterator> newWorkSetIterator(const VyRxObject* transaction,
                                                      bool includeErased,
                                                      bool includeSecondary) const = 0;
};

class VyDbBaseHatchPE : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbBaseHatchPE);
};
