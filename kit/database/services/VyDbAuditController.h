#pragma once
// The whole-database audit: a filer controller of its own walks the drawing in a fixed order
// (header variables, symbol tables, the named-objects dictionary, block references), lets every
// object check itself and, when the audit information asks for it, repair itself, and reports
// what it finds to the audit information. The audit filer beside it collects the ids that an
// object owns, so that owned objects are audited after their owner.
#include <cstdint>

#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/services/VyDbFilerController.h"

class VyDbAuditController;
class VyDbAuditInfo;
class VyDbDatabase;
class VyDbDictionary;
class VyDbObjectId;

// A write-only id filer bound to an audit controller: ownership references written to it go to
// the controller's reference check (soft 2, hard 3), which queues the owned objects; pointers and
// plain fields are dropped. Reading from it throws 4 "Not applicable".
class VyDbAuditFiler : public VyDbDwgFiler {
public:
  explicit VyDbAuditFiler(VyDbAuditController* controller);
  void addReference() override {}
  void releaseReference() override {}
  using VyDbDwgFiler::addReference;

  VyDbFilerKind filerType() const override;
  VyDbDatabase* database() const override;
  int32_t dwgVersion(int32_t* maintenanceOut = nullptr) const override;
  void setController(VyDbFilerController* controller) override;
  VyDbFilerController* controller() const override;
  VyResult filerStatus() const override { return eOk; }
  void resetFilerStatus() override {}

  // The reference check: ownership kinds (2, 3) reach the controller, the others are ignored.
  void checkReference(const VyDbObjectId& id, VyDbReferenceKind kind);

  void seek(int64_t offset, int32_t origin) override;
  int64_t tell() const override;
  bool readBool() override;
  VyString readString() override;
  void readBytes(void* dest, uint32_t count) override;
  int8_t readInt8() override;
  uint8_t readUInt8() override;
  int16_t readInt16() override;
  int32_t readInt32() override;
  int64_t readInt64() override;
  double readDouble() override;
  VyDbHandle readDbHandle() override;
  VyDbObjectId readSoftOwnershipId() override;
  VyDbObjectId readHardOwnershipId() override;
  VyDbObjectId readHardPointerId() override;
  VyDbObjectId readSoftPointerId() override;
  VyGePoint2d readPoint2d() override;
  VyGePoint3d readPoint3d() override;
  VyGeVector2d readVector2d() override;
  VyGeVector3d readVector3d() override;
  VyGeScale3d readScale3d() override;

  void writeBool(bool) override {}
  void writeString(const VyString&) override {}
  void writeBytes(const void*, uint32_t) override {}
  void writeInt8(int8_t) override {}
  void writeUInt8(uint8_t) override {}
  void writeInt16(int16_t) override {}
  void writeInt32(int32_t) override {}
  void writeInt64(int64_t) override {}
  void writeDouble(double) override {}
  void writeDbHandle(VyDbHandle) override {}
  void writeSoftOwnershipId(const VyDbObjectId& id) override;
  void writeHardOwnershipId(const VyDbObjectId& id) override;
  void writeSoftPointerId(const VyDbObjectId&) override {}
  void writeHardPointerId(const VyDbObjectId&) override {}
  void writePoint2d(const VyGePoint2d&) override {}
  void writePoint3d(const VyGePoint3d&) override {}
  void writeVector2d(const VyGeVector2d&) override {}
  void writeVector3d(const VyGeVector3d&) override {}
  void writeScale3d(const VyGeScale3d&) override {}

private:
  VyDbAuditController* m_pController;
};

// The audit controller. On the stack it is not counted; a heap one is made as
// VyRxObjectImpl<VyDbAuditController> (count 1, destroyed by the last release).
class VyDbAuditController : public VyDbFilerController {
public:
  VyDbAuditController();
  ~VyDbAuditController() override;

  // The whole pass: a drawing still read on demand is loaded completely first; then the header
  // variables, the symbol tables (registered applications, text styles, UCSs, linetypes, layers,
  // dimension styles, blocks, viewports, views) each with everything it owns, the named-objects
  // dictionary and the graph of block references. Errors of opening and casting pass on.
  void auditDatabase(VyDbDatabase* database, VyDbAuditInfo* audit);

  // The checks of the well-known entries of the named-objects dictionary, then the dictionary's
  // own audit with everything it owns. An id that opens to nothing ends the step quietly; an
  // object that is no dictionary throws VyError_NotThatKindOfClass.
  void auditNamedObjectsDictionary(const VyDbObjectId& dictionaryId, VyDbAuditInfo* audit,
                                   VyDbAuditFiler* filer);

  // Audits the object (opened for write when the audit fixes), counts it, then every object it
  // owns that was not audited in this pass. An id that does not open is passed by.
  void auditObjectTree(const VyDbObjectId& id, VyDbAuditFiler* filer);

  // The header variables that name records: the current layer, linetype, text style and
  // dimension style must name live records of their tables. A bad one counts an error; fixing
  // sets layer "0", "ByLayer", the first text style and the first dimension style. A variable
  // whose record class is not registered (dimension styles, so far) is not checked.
  void auditHeaderVariables(VyDbAuditInfo* audit);

  // References between blocks must not form a cycle: each reference that closes one counts an
  // error ("Reference to Block %ls is cyclic") and is erased when fixing.
  void auditBlockReferenceGraph(VyDbAuditInfo* audit);

  // Clears the marks that tell which objects this pass has met.
  void clearAuditMarks();

  // The number of objects audited so far (the header variables count as one).
  int32_t numAudited() const { return m_nAudited; }

private:
  int32_t m_nAudited = 0;
};

// The audit service of the entity module: audits the database with a controller on the stack
// and answers the number of objects audited. A null audit information throws 20.
int32_t vyDbAuditDatabase(VyDbDatabase* database, VyDbAuditInfo* audit);
