#pragma once
// What the four old-style polylines (2D and 3D polyline, polyface and polygon mesh) share: a
// curve record that is also the container of the owned VERTEX entities closed by a SEQEND, the
// flag word and the curve type, the common audit, the after-load step, the notification when a
// vertex changes, and the reading of the VERTEX and SEQEND records that follow a POLYLINE record.
#include <cstdint>

#include "kit/entities/curves/VyDbCurveImpl.h"
#include "kit/database/objects/VyEntityContainer.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbAuditInfo;
class VyDbDxfFiler;
class VyDbEntity;
class VyDbObject;
class VyDbSequenceEnd;

// The source of the records that follow a POLYLINE record in DXF: the DXF loader supplies it.
class VyDbDxfSubEntityReader {
public:
  virtual ~VyDbDxfSubEntityReader() = default;
  // Whether no record is left to read.
  virtual bool atEndOfData(VyDbDxfFiler* filer) = 0;
  // Reads the record that starts at the filer's position (group 0 and its name next) and answers
  // the object made from it; null when the record made no object. The record is consumed either
  // way, so each call moves on.
  virtual VySmartPtr<VyDbObject> readNextObject(VyDbDxfFiler* filer) = 0;
};

class VyPolylineBaseImpl : public VyDbCurveImpl, public VyEntitySeqEndContainer {
public:
  // Bit 0 of the flag word: closed, for every kind.
  static constexpr int16_t kClosedFlag = 0x0001;

  explicit VyPolylineBaseImpl(VyDbObject* owner);
  ~VyPolylineBaseImpl() override;
  VY_DB_OBJECT_BLOCK_OPERATORS()

  VyEntityContainer* entityContainer() override { return this; }

  // The common audit: the entity's checks, the list and its sequence end, then each vertex's
  // layer, linetype and colour against the polyline's (face records are not compared), then the
  // curve type (0, 5, 6 or 8). Fixes open the vertices for write.
  void auditObject(VyDbObject* object, VyDbAuditInfo* audit) override;
  // The container's audit runs the whole polyline audit.
  void audit(VyDbAuditInfo* audit) override;
  // The entity's step, then a missing sequence end is created.
  void restoreAfterOlderLoad(VyDbObject* object, int32_t saveType, int32_t version) override;
  // A vertex of the polyline changed: the polyline records it (without undo of its own state)
  // and tells its reactors, unless it is already marked modified.
  void subObjectModified(VyDbObject* object, const VyDbObject* subObject) override;

  // The VERTEX records after the header and the SEQEND that ends them. An entity of a class the
  // polyline does not take ends the list: it goes to the polyline's block when the block takes
  // it, otherwise it is reported. 69 "Bad Dxf sequence" (thrown) when no record follows, except
  // from a bag filer whose data has ended. Without a reader nothing is read.
  VyResult readSubEntitiesDxf(VyDbEntity* polyline, VyDbDxfFiler* filer,
                              VyDbDxfSubEntityReader* reader);
  // For a file filer: each live vertex's record, then the sequence end's (which must be one). Other
  // filers get nothing here; both answer 0.
  VyResult writeSubEntitiesDxf(VyDbDxfFiler* filer);
  // The sequence end opened in the mode; null for a null id or a failed open; another class
  // throws the wrong-class error.
  VySmartPtr<VyDbSequenceEnd> openSequenceEnd(VyDbOpenMode mode) const;
  // The close step of a modified polyline outside a load: the sequence end is made sure of.
  void closeStep(VyDbObject* object);

  int16_t m_polylineFlags = 0;
  int16_t m_curveType = 0;
};
