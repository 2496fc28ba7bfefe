#pragma once
// The implementation record of a multiline text: the text style, the data and column records,
// the background settings and the cache of the last layout.
#include <cstdint>
#include <vector>

#include "kit/database/objects/VyDbEntityImpl.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/entities/text/TextStyleRef.h"
#include "kit/entities/text/VyDbMTextData.h"
#include "kit/runtime/VyString.h"

class VyDbMText;
class VyDbMTextObjectContextData;
class VyDbObjectContextData;
class VyDbDwgFiler;
class VyDbDxfFiler;
class VyDbAuditInfo;
class VyGeMatrix3d;
class VyDbDatabase;
class VyDbMTextRtCursor;

// The laid-out fragments of the last layout. Layout fills it on demand; every change of a member
// that layout reads empties it.
struct VyDbMTextLayoutCache {
  uint32_t fragmentCount = 0;
  bool filled = false;
  void clear() {
    fragmentCount = 0;
    filled = false;
  }
  bool isEmpty() const { return !filled && fragmentCount == 0; }
};

class VyDbMTextImpl : public TextStyleRef<VyDbEntityImpl> {
public:
  // backgroundFlags
  enum BackgroundFlag : uint8_t {
    kBackgroundFill = 0x01,
    kBackgroundUseDrawingColor = 0x02,
    kBackgroundFrame = 0x10
  };

  VyDbMTextImpl();
  ~VyDbMTextImpl() override;
  VY_DB_OBJECT_BLOCK_OPERATORS()

  static VyDbMTextImpl* getImpl(const VyDbMText* mtext);

  void clearLayoutCache() { m_layoutCache.clear(); }

  // ---- Stored forms (the multiline text part) ----
  void readDwg(VyDbMText* mtext, VyDbDwgFiler* filer);
  void writeDwg(const VyDbMText* mtext, VyDbDwgFiler* filer) const;
  void readDxf(VyDbMText* mtext, VyDbDxfFiler* filer);
  void writeDxf(const VyDbMText* mtext, VyDbDxfFiler* filer) const;
  void readDxfEmbeddedObject(VyDbDxfFiler* filer);
  void writeDxfEmbeddedObject(VyDbDxfFiler* filer) const;

  // ---- Checks ----
  // The entity's checks, then the multiline text's own (auditMText).
  void auditObject(VyDbObject* object, VyDbAuditInfo* audit) override;
  void auditMText(VyDbMText* mtext, VyDbAuditInfo* audit);

  // The after-load step of older releases; an error of one text is reported, not passed on.
  void restoreAfterOlderLoadAudited(VyDbObject* object, int32_t saveType, int32_t version,
                                    VyDbAuditInfo* audit) override;
  // Files before release 2018: the column and frame blocks of the "ACAD" extended data are read
  // and removed, the column texts folded back into this text and the frame polylines erased.
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;

  // ---- Annotation scaling ----
  // Copies a context data into the own members; with a scale context the text height is scaled
  // by the ratio of the two scales. 63 for records of other classes.
  void loadContextData(const VyDbObjectContextData* contextData,
                       const VyDbObjectContextData* scaleContext);
  // The data transform of one context: location, direction, normal, sizes, mirroring.
  void transformData(const VyGeMatrix3d& matrix, bool mirrorText);

  // The angle of a direction in the plane of a normal, in [0, 2π) (up to 1e-10).
  static double rotationOfDirection(const VyGeVector3d& direction, const VyGeVector3d& normal);

  // ---- Columns and frame of older files (after load) ----
  void restoreColumnsAndFrame(VyDbMText* mtext, int32_t saveType, int32_t version);
  void readRoundTripBlocks(VyDbMText* mtext, const VyUInt8Array& items, int32_t version,
                           std::vector<VyDbObjectId>& framePolylines);
  void moveAlongDirection(double distance);
  // Readers of one block each, the cursor on the item after the begin marker; a damaged block
  // throws 68 "Invalid ResBuf".
  void readColumnInfoRoundTrip(VyDbMTextRtCursor& cursor);
  void readColumnsRoundTrip(VyDbMTextRtCursor& cursor, VyDbDatabase* db);
  void readTextBordersRoundTrip(VyDbMTextRtCursor& cursor, VyDbDatabase* db,
                                std::vector<VyDbObjectId>& polylines);
  void readDefinedHeightRoundTrip(VyDbMTextRtCursor& cursor, bool apply);
  void eraseFramePolylines(VyDbMText* mtext, const std::vector<VyDbObjectId>& polylines);
  // Appends the contents of the column texts and erases them; a named object that is no column
  // text of this one (another class, another block, erased, claimed twice) stays, with a warning.
  void joinColumnTexts(VyDbMText* mtext, int32_t saveType, int32_t version);

  // (textStyleId: the style id of the base, resolved by resolveTextStyle.)
  VyDbMTextData m_data;
  double m_backgroundScaleFactor = 1.5;
  VyCmColor m_backgroundColor;
  uint32_t m_backgroundTransparency = 0;
  uint8_t m_backgroundFlags = 0;
  VyDbMTextColumnData m_columns;
  VyDbMTextLayoutCache m_layoutCache;
  uint32_t m_reserved = 0;
  VyString m_previousContents;
  VyDbObjectId m_embeddedAppId;
  int16_t m_embeddedDataVersion = 4;
  bool m_bEmbeddedDataDefault = true;
  // Set: the transform leaves the annotation contexts alone.
  uint8_t m_skipContextTransform = 0;
  bool m_bIsColumnPiece = false;
};
