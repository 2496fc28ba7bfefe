// The DXF adapters: decide the class of a "POLYLINE", "VERTEX", "INSERT" or "DIMENSION" record
// from its groups, then let the real entity read the record again.
#include "kit/dxf/VyDbDxfAdapters.h"

#include "kit/database/blocks/VyDbBlockReference.h"
#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/dxf/VyDbDxfFilerImpl.h"
#include "kit/dxf/VyDbDxfLoader.h"
#include "kit/entities/polylines/VyDb2dPolyline.h"
#include "kit/entities/polylines/VyPolylineBaseImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"

namespace {

VyDbDxfLoader* dxfAdapterLoader(VyDbDxfFiler* filer) {
  return VyDbDxfLoader::cast(filer ? filer->controller() : nullptr);
}

// Passes over the items of the current part, up to the next code 0, 100, 101 or 1001.
void dxfAdapterSkipPart(VyDbDxfFiler* filer) {
  for (;;) {
    const int32_t code = filer->nextItem();
    if (code == 0 || code == 100 || code == 101 || code == 1001) {
      filer->pushBackItem();
      return;
    }
  }
}

// The next item when it is a subclass marker (consumed), else empty (the item stays).
VyString dxfAdapterNextMarker(VyDbDxfFiler* filer) {
  if (filer->nextItem() == 100)
    return filer->readString();
  filer->pushBackItem();
  return VyString();
}

// Reads the part up to its end and answers the last group 70 (or the given value without one).
int16_t dxfAdapterLast70(VyDbDxfFiler* filer, int16_t flags) {
  for (;;) {
    const int32_t code = filer->nextItem();
    if (code == 0 || code == 100 || code == 101 || code == 1001) {
      filer->pushBackItem();
      return flags;
    }
    if (code == 70)
      flags = filer->readInt16();
  }
}

// Reads up to code 0 or 1001 and answers the first group 70; without one, the given value.
int16_t dxfAdapterFirst70R12(VyDbDxfFiler* filer, int16_t flags) {
  for (;;) {
    const int32_t code = filer->nextItem();
    if (code == 0 || code == 1001) {
      filer->pushBackItem();
      return flags;
    }
    if (code == 70)
      return filer->readInt16();
  }
}

// Reads the vertices, attributes and sequence end after a polyline or insert through the loader.
class DxfAdapterRecordReader : public VyDbDxfSubEntityReader,
                               public VyDbBlockReference::OwnedRecordReader {
public:
  explicit DxfAdapterRecordReader(VyDbDxfLoader* loader) : m_loader(loader) {}
  bool atEndOfData(VyDbDxfFiler*) override { return false; }
  VySmartPtr<VyDbObject> readNextObject(VyDbDxfFiler*) override { return m_loader->readObject(); }
  VySmartPtr<VyDbObject> readRecord(VyDbDxfFiler*) override { return m_loader->readObject(); }
  bool isAttributeRecord(const VyString& recordName) const override {
    VyRxClass* cls = m_loader->classForDxfName(recordName);
    VyRxClass* attribute = vyDbClassForFixedType(VyDbFixedType::kAttribute);
    return cls && attribute && cls->derivesFrom(attribute);
  }

private:
  VyDbDxfLoader* m_loader;
};

// The class names of the fixed types an adapter may make, for the error when one is missing.
const char16_t* dxfAdapterClassName(int32_t fixedType) {
  switch (fixedType) {
  case VyDbFixedType::kBlockReference:
    return u"AcDbBlockReference";
  case VyDbFixedType::kMInsertBlock:
    return u"AcDbMInsertBlock";
  case VyDbFixedType::k2dVertex:
    return u"AcDb2dVertex";
  case VyDbFixedType::k3dPolylineVertex:
    return u"AcDb3dPolylineVertex";
  case VyDbFixedType::kPolygonMeshVertex:
    return u"AcDbPolygonMeshVertex";
  case VyDbFixedType::kPolyFaceMeshVertex:
    return u"AcDbPolyFaceMeshVertex";
  case VyDbFixedType::kFaceRecord:
    return u"AcDbFaceRecord";
  case VyDbFixedType::k2dPolyline:
    return u"AcDb2dPolyline";
  case VyDbFixedType::k3dPolyline:
    return u"AcDb3dPolyline";
  case VyDbFixedType::kOrdinateDimension:
    return u"AcDbOrdinateDimension";
  case VyDbFixedType::kRotatedDimension:
    return u"AcDbRotatedDimension";
  case VyDbFixedType::kAlignedDimension:
    return u"AcDbAlignedDimension";
  case VyDbFixedType::k3PointAngularDimension:
    return u"AcDb3PointAngularDimension";
  case VyDbFixedType::k2LineAngularDimension:
    return u"AcDb2LineAngularDimension";
  case VyDbFixedType::kRadialDimension:
    return u"AcDbRadialDimension";
  case VyDbFixedType::kDiametricDimension:
    return u"AcDbDiametricDimension";
  case VyDbFixedType::kPolyFaceMesh:
    return u"AcDbPolyFaceMesh";
  case VyDbFixedType::kPolygonMesh:
    return u"AcDbPolygonMesh";
  default:
    return u"?";
  }
}

template <class T> VySmartPtr<VyRxObject> dxfAdapterCreate() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new T()), kVyRxObjAttach);
}

} // namespace

VY_RX_DEFINE_MEMBERS(VyDbDxfBase, VyDbEntity, nullptr)
VY_RX_DEFINE_MEMBERS(VyDbDxfVertex, VyDbDxfBase, dxfAdapterCreate<VyDbDxfVertex>)
VY_RX_DEFINE_MEMBERS(VyDbDxfPolyline, VyDbDxfBase, dxfAdapterCreate<VyDbDxfPolyline>)
VY_RX_DEFINE_MEMBERS(VyDbDxfInsert, VyDbDxfBase, dxfAdapterCreate<VyDbDxfInsert>)
VY_RX_DEFINE_MEMBERS(VyDbDxfDimension, VyDbDxfBase, dxfAdapterCreate<VyDbDxfDimension>)

void vyDbDxfAdaptersRxInit() {
  VyDbDxfBase::rxInit();
  VyDbDxfVertex::rxInit();
  VyDbDxfPolyline::rxInit();
  VyDbDxfInsert::rxInit();
  VyDbDxfDimension::rxInit();
}

void vyDbDxfAdaptersRxUninit() {
  VyDbDxfDimension::rxUninit();
  VyDbDxfInsert::rxUninit();
  VyDbDxfPolyline::rxUninit();
  VyDbDxfVertex::rxUninit();
  VyDbDxfBase::rxUninit();
}

VyDbDxfBase::VyDbDxfBase() = default;
VyDbDxfBase::~VyDbDxfBase() = default;

bool VyDbDxfBase::createByFixedType(int32_t fixedType) {
  VyRxClass* cls = vyDbClassForFixedType(fixedType);
  if (!cls) {
    m_missingClass = VyString(dxfAdapterClassName(fixedType));
    return false;
  }
  VySmartPtr<VyRxObject> obj = cls->create();
  VyDbEntity* entity = VyDbEntity::cast(obj.get());
  if (!entity)
    throw VyError_NotThatKindOfClass(obj ? obj->runtimeClass() : cls, VyDbEntity::desc());
  m_target = entity;
  return true;
}

void VyDbDxfBase::readCommonPart(VyDbDxfFiler* filer, bool isVertex) {
  VyDbObjectId owner;
  int16_t paperSpace = 0;
  for (;;) {
    const int32_t code = filer->nextItem();
    if (code == 0 || code == 100 || code == 101 || code == 1001) {
      filer->pushBackItem();
      break;
    }
    if (code == 330)
      owner = filer->readObjectId();
    else if (code == 67)
      paperSpace = filer->readInt16();
  }
  VyDbDatabase* db = database() ? database() : filer->database();
  if (owner.isNull() && !isVertex && db) {
    VyDbObjectId space;
    if (paperSpace != 0) {
      VySmartPtr<VyDbObject> obj = db->blockTableId().tryOpenObject(kVyDbForRead);
      if (VyDbBlockTable* table = VyDbBlockTable::cast(obj.get()))
        space = table->getIdByName(VyString(vyDbPaperSpaceName(filer->dwgVersion())));
    } else {
      space = db->modelSpaceId();
    }
    owner = space;
  }
  if (!owner.isNull() && !objectId().isNull() && objectId().stub())
    objectId().stub()->setOwnerId(owner);
  if (filer->atSubclassData(u"AcDbEntity"))
    dxfAdapterSkipPart(filer);
}

VyResult VyDbDxfBase::readDxfFields(VyDbDxfFiler* filer) {
  readCommonPart(filer, false);
  return eOk;
}

VyResult VyDbDxfBase::readDxfFieldsR12(VyDbDxfFiler*) { return eOk; }

VyResult VyDbDxfBase::readTarget(VyDbDxfFiler* filer) { return m_target->dxfIn(filer); }

VyResult VyDbDxfBase::dxfIn(VyDbDxfFiler* filer) {
  checkWritable();
  VyDbDxfLoader* loader = dxfAdapterLoader(filer);
  const int64_t position = filer->tell();
  const int64_t counter = loader ? loader->itemCounter() : 0;
  const VyResult r = vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::kR12) ? readDxfFieldsR12(filer)
                                                                          : readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!createTarget())
    return m_missingClass.isEmpty() ? eBadDxfSequence : eNotImplementedYet;
  // The real entity takes the adapter's place under the same id.
  VyDbStub* stub = objectId().stub();
  if (stub) {
    stub->detachObject();
    stub->bindObject(m_target.get());
  }
  filer->seek(position, 0);
  if (loader)
    loader->setItemCounter(counter);
  return readTarget(filer);
}

// ---- Vertex ----------------------------------------------------------------------------------

VyResult VyDbDxfVertex::readDxfFields(VyDbDxfFiler* filer) {
  readCommonPart(filer, true);
  VyString marker = dxfAdapterNextMarker(filer);
  if (marker.compare(u"AcDbVertex") == 0) {
    dxfAdapterSkipPart(filer);
    marker = dxfAdapterNextMarker(filer);
  }
  const struct {
    const char16_t* name;
    int16_t flags;
  } kinds[] = {{u"AcDbPolygonMeshVertex", 64},
               {u"AcDbPolyFaceMeshVertex", 192},
               {u"AcDb3dPolylineVertex", 32},
               {u"AcDbFaceRecord", 128},
               {u"AcDb2dVertex", 0}};
  for (const auto& k : kinds) {
    if (marker.compare(k.name) == 0) {
      m_flags = k.flags;
      return eOk;
    }
  }
  m_flags = dxfAdapterLast70(filer, m_flags);
  return eOk;
}

VyResult VyDbDxfVertex::readDxfFieldsR12(VyDbDxfFiler* filer) {
  m_flags = dxfAdapterFirst70R12(filer, m_flags);
  return eOk;
}

bool VyDbDxfVertex::createTarget() {
  const int16_t f = m_flags;
  if ((f & 128) && (f & 64))
    return createByFixedType(VyDbFixedType::kPolyFaceMeshVertex);
  if (f & 128)
    return createByFixedType(VyDbFixedType::kFaceRecord);
  if (f & 64)
    return createByFixedType(VyDbFixedType::kPolygonMeshVertex);
  if (f & 32)
    return createByFixedType(VyDbFixedType::k3dPolylineVertex);
  return createByFixedType(VyDbFixedType::k2dVertex);
}

// ---- Polyline --------------------------------------------------------------------------------

VyResult VyDbDxfPolyline::readDxfFields(VyDbDxfFiler* filer) {
  readCommonPart(filer, false);
  const VyString marker = dxfAdapterNextMarker(filer);
  if (marker.compare(u"AcDb2dPolyline") == 0)
    m_flags = 0;
  else if (marker.compare(u"AcDb3dPolyline") == 0)
    m_flags = 8;
  else if (marker.compare(u"AcDbPolyFaceMesh") == 0)
    m_flags = 64;
  else if (marker.compare(u"AcDbPolygonMesh") == 0)
    m_flags = 16;
  else
    m_flags = dxfAdapterLast70(filer, m_flags);
  bindVertexClass(filer);
  return eOk;
}

VyResult VyDbDxfPolyline::readDxfFieldsR12(VyDbDxfFiler* filer) {
  for (;;) {
    const int32_t code = filer->nextItem();
    if (code == 0 || code == 1001) {
      filer->pushBackItem();
      break;
    }
    if (code == 70)
      m_flags = filer->readInt16();
  }
  bindVertexClass(filer);
  return eOk;
}

void VyDbDxfPolyline::bindVertexClass(VyDbDxfFiler* filer) {
  VyDbDxfLoader* loader = dxfAdapterLoader(filer);
  if (!loader)
    return;
  VyRxClass* cls = nullptr;
  if (m_flags & 64)
    cls = VyDbDxfVertex::desc();
  else if (m_flags & 16)
    cls = vyDbClassForFixedType(VyDbFixedType::kPolygonMeshVertex);
  else if (m_flags & 8)
    cls = vyDbClassForFixedType(VyDbFixedType::k3dPolylineVertex);
  else
    cls = vyDbClassForFixedType(VyDbFixedType::k2dVertex);
  // A vertex kind without a class leaves "VERTEX" to the adapter, which names the missing class.
  loader->setClassForDxfName(VyString(u"VERTEX"), cls ? cls : VyDbDxfVertex::desc());
}

bool VyDbDxfPolyline::createTarget() {
  if (m_flags & 64)
    return createByFixedType(VyDbFixedType::kPolyFaceMesh);
  if (m_flags & 16)
    return createByFixedType(VyDbFixedType::kPolygonMesh);
  if (m_flags & 8)
    return createByFixedType(VyDbFixedType::k3dPolyline);
  return createByFixedType(VyDbFixedType::k2dPolyline);
}

VyResult VyDbDxfPolyline::readTarget(VyDbDxfFiler* filer) {
  VyDbDxfLoader* loader = dxfAdapterLoader(filer);
  if (VyDb2dPolyline* poly = VyDb2dPolyline::cast(m_target.get())) {
    if (!loader)
      return poly->readDxfObject(filer, nullptr);
    DxfAdapterRecordReader reader(loader);
    return poly->readDxfObject(filer, &reader);
  }
  // The other polyline kinds are not built yet: their classes are never registered, so
  // createTarget has already failed for them.
  return m_target->dxfIn(filer);
}

// ---- Insert ----------------------------------------------------------------------------------

VyResult VyDbDxfInsert::readDxfFields(VyDbDxfFiler* filer) {
  readCommonPart(filer, false);
  const VyString marker = dxfAdapterNextMarker(filer);
  if (marker.compare(u"AcDbMInsertBlock") == 0)
    m_flags = 1;
  return eOk;
}

VyResult VyDbDxfInsert::readDxfFieldsR12(VyDbDxfFiler* filer) {
  for (;;) {
    const int32_t code = filer->nextItem();
    if (code == 0 || code == 1001) {
      filer->pushBackItem();
      return eOk;
    }
    if (code == 70 || code == 71) {
      m_flags = 1; // a column or row count makes a multiple insert, whatever its value
      return eOk;
    }
  }
}

bool VyDbDxfInsert::createTarget() {
  return createByFixedType(m_flags != 0 ? VyDbFixedType::kMInsertBlock
                                        : VyDbFixedType::kBlockReference);
}

VyResult VyDbDxfInsert::readTarget(VyDbDxfFiler* filer) {
  VyDbBlockReference* ref = VyDbBlockReference::cast(m_target.get());
  const VyResult r = m_target->dxfIn(filer);
  if (r != eOk || !ref)
    return r;
  VyDbDxfLoader* loader = dxfAdapterLoader(filer);
  if (!loader)
    return eOk;
  DxfAdapterRecordReader reader(loader);
  return ref->readDxfOwnedEntities(filer, reader);
}

// ---- Dimension -------------------------------------------------------------------------------

VyResult VyDbDxfDimension::readDxfFields(VyDbDxfFiler* filer) {
  readCommonPart(filer, false);
  if (!filer->atSubclassData(u"AcDbDimension"))
    return eOk;
  for (;;) {
    const int32_t code = filer->nextItem();
    if (code == 0 || code == 100 || code == 101 || code == 1001) {
      filer->pushBackItem();
      return eOk;
    }
    if (code == 70) {
      m_flags = filer->readInt16();
      return eOk;
    }
  }
}

VyResult VyDbDxfDimension::readDxfFieldsR12(VyDbDxfFiler* filer) {
  m_flags = dxfAdapterFirst70R12(filer, m_flags);
  return eOk;
}

bool VyDbDxfDimension::createTarget() {
  static const int32_t kDimensionTypes[7] = {
      VyDbFixedType::kRotatedDimension,      VyDbFixedType::kAlignedDimension,
      VyDbFixedType::k2LineAngularDimension, VyDbFixedType::kDiametricDimension,
      VyDbFixedType::kRadialDimension,       VyDbFixedType::k3PointAngularDimension,
      VyDbFixedType::kOrdinateDimension};
  const int32_t kind = m_flags & 0x0f;
  if (kind > 6)
    return false;
  return createByFixedType(kDimensionTypes[kind]);
}
