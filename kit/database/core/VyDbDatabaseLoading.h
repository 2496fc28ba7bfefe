#pragma once
// What the file readers, and the conversions that run around a load or a save, may do to a
// database beyond its public interface: store header values as the file holds them (no check,
// no undo record, no notification), mark the load in progress, and keep the few lists a load
// fills. The database's private record stays inside the database library.
#include <cstdint>

#include "kit/database/core/VyDbHeaderValueTypes.h"
#include "kit/database/core/VyDbHeaderVars.h"
#include "kit/runtime/VySmartPtr.h"

class VyDbDatabase;
class VyDbDatabaseImpl;
class VyDbDimVarData;
class VyDbStub;
class VyRxClass;
class VyRxObject;

// The header variables a reader stores as read, X(NAME, TYPE) with TYPE as in VyDbHeaderVars.h.
#define VY_DB_LOADING_RAW_VARS(X)                                                                  \
  X(LIMMIN, Point2d)                                                                               \
  X(LIMMAX, Point2d)                                                                               \
  X(TEXTSIZE, Double)                                                                              \
  X(TEXTSTYLE, ObjectId)                                                                           \
  X(DIMSTYLE, ObjectId)                                                                            \
  X(LUPREC, Int16)                                                                                 \
  X(TDUCREATE, Date)                                                                               \
  X(TDUUPDATE, Date)                                                                               \
  X(TDINDWG, Date)                                                                                 \
  X(TDUSRTIMER, Date)                                                                              \
  X(UCSORG, Point3d)                                                                               \
  X(UCSXDIR, Vector3d)                                                                             \
  X(UCSYDIR, Vector3d)                                                                             \
  X(UCSORTHOVIEW, Int16)                                                                           \
  X(PUCSORG, Point3d)                                                                              \
  X(PUCSXDIR, Vector3d)                                                                            \
  X(PUCSYDIR, Vector3d)                                                                            \
  X(TILEMODE, Bool)                                                                                \
  X(MEASUREMENT, Measurement)                                                                      \
  X(INSUNITS, Units)                                                                               \
  X(CEPSNID, ObjectId)                                                                             \
  X(PSTYLEMODE, Bool)                                                                              \
  X(DWGCODEPAGE, Int32)                                                                            \
  X(PROJECTNAME, String)                                                                           \
  X(SORTENTS, Int16)                                                                               \
  X(SOLIDHIST, Int8)                                                                               \
  X(SHOWHIST, Int8)                                                                                \
  X(TILEMODELIGHTSYNCH, Int8)                                                                      \
  X(INTERFEREOBJVS, ObjectId)                                                                      \
  X(INTERFEREVPVS, ObjectId)                                                                       \
  X(DRAGVS, ObjectId)                                                                              \
  X(CMATERIAL, ObjectId)                                                                           \
  X(XCLIPFRAME, Int16)                                                                             \
  X(REQUIREDVERSIONS, Int64)

// A view of one database for its reader; cheap to make, valid while the database lives. A null
// database throws 5 "Invalid input".
class VyDbDatabaseLoading {
public:
  explicit VyDbDatabaseLoading(const VyDbDatabase* database);

  // The stored value of each variable of VY_DB_LOADING_RAW_VARS: rawLIMMIN() and
  // setRawLIMMIN(value) and so on.
#define VY_DB_LOADING_DECLARE_RAW(NAME, TYPE)                                                      \
  VY_DB_HV_CTYPE_##TYPE raw##NAME() const;                                                         \
  void setRaw##NAME(VY_DB_HV_PARAM_##TYPE value) const;
  VY_DB_LOADING_RAW_VARS(VY_DB_LOADING_DECLARE_RAW)
#undef VY_DB_LOADING_DECLARE_RAW

  // The header's block of dimension variables, changed in place without check.
  VyDbDimVarData& rawDimVars() const;

  // Whether a file is being read into the database.
  bool isLoading() const;
  void setLoading(bool loading) const;

  // The objects whose newer data was reduced for an older save.
  void addRecomposeObject(VyDbStub* stub) const;
  void clearRecomposeObjects() const;

  // Whether the database holds a current annotation scale already (none is made by asking).
  bool hasCurrentAnnotationScale() const;

  // Adds the class's description to the drawing's class list unless a class of that name is
  // there; an existing entry keeps its place. True when it was added. A null class adds nothing.
  bool ensureClassListEntry(const VyRxClass* cls) const;

  // The data-storage records of the database: made by make on first use, under the database's
  // lock, and kept for the database's lifetime.
  VyRxObject* dataStorage(VySmartPtr<VyRxObject> (*make)()) const;

private:
  VyDbDatabaseImpl* m_pImpl;
};
