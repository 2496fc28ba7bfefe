#pragma once
// Shared helpers of the 2D polyline and vertex tests: the runtime with the polyline classes
// registered, a database, polylines built from vertex tables, a DWG stream that resolves handles
// in the test's database, and a DXF record reader over a recorder.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "tests/kit/entities/CurveTestSupport.h"
#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "kit/entities/polylines/VyDb2dPolyline.h"
#include "kit/entities/polylines/VyDb2dPolylineImpl.h"
#include "kit/entities/polylines/VyDb2dVertex.h"
#include "kit/entities/polylines/VyDb2dVertexImpl.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/database/blocks/VyDbSequenceEnd.h"
#include "kit/entities/polylines/VyDbVertex.h"
#include "kit/entities/polylines/VyPolylineBaseImpl.h"

class Poly2dTestRuntime : public CurveTestRuntime {
protected:
  void SetUp() override {
    CurveTestRuntime::SetUp();
    VyDbSequenceEnd::rxInit();
    VyDbObjectIterator::rxInit();
    VyDbVertex::rxInit();
    VyDb2dVertex::rxInit();
    VyDb2dPolyline::rxInit();
    m_db = newDatabase();
  }
  void TearDown() override {
    m_db.release();
    VyDb2dPolyline::rxUninit();
    VyDb2dVertex::rxUninit();
    VyDbVertex::rxUninit();
    VyDbObjectIterator::rxUninit();
    VyDbSequenceEnd::rxUninit();
    CurveTestRuntime::TearDown();
  }

  // One vertex of a table.
  struct Poly2dV {
    double x, y;
    double bulge = 0.0;
    double startWidth = 0.0, endWidth = 0.0;
    uint8_t flags = 0;
    int32_t id = 0;
  };
  static VySmartPtr<VyDb2dVertex> poly2dVertex(const Poly2dV& v) {
    VySmartPtr<VyDb2dVertex> vertex = VyDb2dVertex::createNew();
    vertex->setPosition(VyGePoint3d(v.x, v.y, 0.0));
    vertex->setBulge(v.bulge);
    vertex->setStartWidth(v.startWidth);
    vertex->setEndWidth(v.endWidth);
    vertex->setFlags(v.flags);
    vertex->setVertexIdentifier(v.id);
    return vertex;
  }
  // A polyline outside any database.
  static VySmartPtr<VyDb2dPolyline> poly2dMake(std::initializer_list<Poly2dV> vertices,
                                               bool closed = false) {
    VySmartPtr<VyDb2dPolyline> p = VyDb2dPolyline::createNew();
    for (const Poly2dV& v : vertices)
      p->appendVertex(poly2dVertex(v).get());
    if (closed)
      p->makeClosed();
    return p;
  }
  // The same polyline in the test's database, left closed; answers its id.
  VyDbObjectId poly2dAdd(std::initializer_list<Poly2dV> vertices, bool closed = false) {
    VySmartPtr<VyDb2dPolyline> p = poly2dMake(vertices, closed);
    return m_db->registerObject(p.get());
  }
  static VySmartPtr<VyDb2dPolyline> poly2dOpen(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<VyDb2dPolyline>(VyDb2dPolyline::cast(o.get()));
  }
  static VySmartPtr<VyDb2dVertex> poly2dOpenVertex(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<VyDb2dVertex>(VyDb2dVertex::cast(o.get()));
  }
  // The ids of the live vertices in list order.
  static std::vector<VyDbObjectId> poly2dVertexIds(const VyDb2dPolyline* p) {
    std::vector<VyDbObjectId> out;
    for (VySmartPtr<VyDbObjectIterator> it = p->vertexIterator(); !it->done(); it->step())
      out.push_back(it->objectId());
    return out;
  }

  // A resident line, left closed.
  VyDbObjectId addLine() {
    VySmartPtr<VyDbLine> line = VyDbLine::createNew();
    return m_db->registerObject(line.get());
  }

  VySmartPtr<VyDbDatabase> m_db;
};

// Reads the records a recorder holds: "VERTEX" makes a 2D vertex, "SEQEND" a sequence end,
// "LINE" a line; each is read through its DXF fields and added to the database.
class Poly2dTestRecordReader : public VyDbDxfSubEntityReader {
public:
  explicit Poly2dTestRecordReader(VyDbDatabase* db) : m_db(db) {}
  bool atEndOfData(VyDbDxfFiler* filer) override {
    DbDxfRecorder* r = static_cast<DbDxfRecorder*>(filer);
    return r->readIndex >= r->items.size();
  }
  VySmartPtr<VyDbObject> readNextObject(VyDbDxfFiler* filer) override {
    ++m_nReads;
    filer->nextItem();
    const VyString name = filer->readString();
    VySmartPtr<VyDbObject> object;
    if (name.iCompare(u"VERTEX") == 0)
      object = VySmartPtr<VyDbObject>(VyDb2dVertex::createNew().get());
    else if (name.iCompare(u"SEQEND") == 0)
      object = VySmartPtr<VyDbObject>(VyDbSequenceEnd::createObject().get());
    else if (name.iCompare(u"LINE") == 0)
      object = VySmartPtr<VyDbObject>(VyDbLine::createNew().get());
    if (object.isNull()) {
      // An unknown record is passed over.
      while (filer->nextItem() != 0) {
        DbDxfRecorder* r = static_cast<DbDxfRecorder*>(filer);
        if (r->readIndex > r->items.size())
          break;
      }
      filer->pushBackItem();
      return object;
    }
    object->dxfIn(filer);
    if (m_db)
      m_db->registerObject(object.get());
    return object;
  }
  VyDbDatabase* m_db;
  int m_nReads = 0;
};

inline bool poly2dNear(double a, double b, double tol = 1e-9) { return std::fabs(a - b) <= tol; }
inline bool poly2dNear2d(const VyGePoint2d& a, const VyGePoint2d& b, double tol = 1e-9) {
  return a.distanceTo(b) <= tol;
}
