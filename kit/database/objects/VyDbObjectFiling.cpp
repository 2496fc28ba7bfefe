#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxClass.h"

namespace {

// Dimension style records write their handle with group 105.
bool filingIsDimStyleRecord(const VyDbObject* object) {
  const VyRxClass* cls = object->runtimeClass();
  return cls && cls->name().compare(u"AcDbDimStyleTableRecord") == 0;
}

// Reads groups until the braces opened by a 102 "{..." group balance again, handing each other
// group to take. Every pass consumes one group; the end of the object ends the block.
template <class F> void filingReadBraceBlock(VyDbDxfFiler* filer, F&& take) {
  int32_t depth = 1;
  while (depth > 0) {
    int32_t code = filer->nextItem();
    if (code == 0) {
      filer->pushBackItem();
      return;
    }
    if (code == 102) {
      VyString text = filer->readString();
      if (text.getLength() > 0 && text.c_str()[0] == u'{')
        ++depth;
      else if (text.getLength() > 0 && text.c_str()[0] == u'}')
        --depth;
      continue;
    }
    take(code);
  }
}

// Reports the object named by each 1003 and 1005 item of the buffer (and, with apps, each
// group's application) to a filer that collects references.
void filingReportXDataReferences(const VyDbXDataBuffer* buf, VyDbDatabase* db, VyDbDwgFiler* filer,
                                 bool apps, bool handles) {
  if (!buf)
    return;
  VyDbXDataBuffer::Group g;
  for (uint32_t off = 0; buf->groupAt(off, g); off = g.end()) {
    if (apps && buf->m_storesIds && !buf->groupId(g).isNull())
      filer->addReference(buf->groupId(g), kVyDbHardPointerRef);
    if (!db)
      continue;
    VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(buf->layout(), buf->groupItems(g));
    for (; !it->atEnd(); it->next()) {
      int32_t code = it->restype();
      if (code != 1003 && !(handles && code == 1005))
        continue;
      VyDbObjectId id = db->idForHandle(it->getHandle(), false);
      if (!id.isNull())
        filer->addReference(id, kVyDbHardPointerRef);
    }
  }
}
} // namespace

// ---- DWG ----------------------------------------------------------------------------------------

void VyDbObject::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbObjectImpl* impl = checkReadable();
  const VyDbFilerKind kind = filer->filerType();
  VyDbStub* stub = impl->m_id.stub();
  const VyDbObjectId owner = stub ? stub->ownerId() : VyDbObjectId();
  switch (kind) {
  case kVyDbCopyFiler:
    break;
  case kVyDbUndoFiler: {
    uint8_t state = 0;
    if (!impl->m_id.isNull() && impl->m_id.isErased())
      state |= 1;
    if (impl->m_flags & VyDbObjectImpl::kEraseNotifyPending)
      state |= 2;
    filer->writeUInt8(state);
    filer->writeSoftPointerId(owner);
    break;
  }
  case kVyDbWblockCloneFiler:
    filer->writeHardPointerId(owner);
    break;
  default:
    filer->writeSoftPointerId(owner);
    break;
  }

  const VyArray<VyDbObjectId>& reactors = impl->m_persistentReactors;
  if (kind == kVyDbFileFiler) {
    int32_t live = 0;
    for (uint32_t i = 0; i < reactors.length(); ++i)
      if (!reactors[i].isErased())
        ++live;
    filer->writeInt32(live);
    for (uint32_t i = 0; i < reactors.length(); ++i)
      if (!reactors[i].isErased())
        filer->writeSoftPointerId(reactors[i]);
  } else {
    filer->writeInt32(int32_t(reactors.length()));
    for (uint32_t i = 0; i < reactors.length(); ++i)
      filer->writeSoftPointerId(reactors[i]);
  }

  const int32_t version = filer->dwgVersion();
  const VyDbObjectId dict = stub ? impl->m_extDictId : VyDbObjectId();
  if (vyDwgAtMost(version, VyDwgRelease::k2000)) {
    filer->writeHardOwnershipId(dict);
  } else {
    const bool noDict = dict.isNull() || dict.isErased();
    filer->writeBool(noDict);
    if (!noDict)
      filer->writeHardOwnershipId(dict);
  }
  if (vyDwgAfter(version, VyDwgRelease::k2010))
    filer->writeBool((impl->m_flags & VyDbObjectImpl::kHasBinaryData) != 0);
}

VyResult VyDbObject::readDwgFields(VyDbDwgFiler* filer) {
  checkWritable(true, true);
  VyDbObjectImpl* impl = m_pImpl;
  const VyDbFilerKind kind = filer->filerType();
  VyDbObjectId owner;
  bool haveOwner = true;
  switch (kind) {
  case kVyDbCopyFiler:
    haveOwner = false;
    break;
  case kVyDbUndoFiler: {
    const uint8_t state = filer->readUInt8();
    if (!impl->m_id.isNull())
      setErased((state & 1) != 0);
    if (state & 2)
      impl->m_flags |= VyDbObjectImpl::kEraseNotifyPending;
    owner = filer->readSoftPointerId();
    break;
  }
  case kVyDbWblockCloneFiler:
    owner = filer->readHardPointerId();
    break;
  default:
    owner = filer->readSoftPointerId();
    break;
  }
  // An object without a stub has nowhere to keep its owner.
  if (haveOwner)
    if (VyDbStub* stub = impl->m_id.stub())
      stub->setOwnerId(owner);

  // The count only bounds the loop: every id is read from the data, which ends the loop with
  // its own end-of-data error when the count claims more than it holds.
  const int32_t count = filer->readInt32();
  VyArray<VyDbObjectId>& reactors = impl->m_persistentReactors;
  reactors.clear();
  for (int32_t i = 0; i < count; ++i) {
    VyDbObjectId id = filer->readSoftPointerId();
    if (kind == kVyDbFileFiler && (id.isNull() || reactors.contains(id)))
      continue;
    reactors.append(id);
  }

  const int32_t version = filer->dwgVersion();
  bool noDict = false;
  VyDbObjectId dict;
  if (vyDwgAtMost(version, VyDwgRelease::k2000)) {
    dict = filer->readHardOwnershipId();
  } else {
    noDict = filer->readBool();
    if (!noDict)
      dict = filer->readHardOwnershipId();
  }
  if (!impl->m_id.stub())
    impl->m_extDictId.setNull();
  else if (!noDict)
    impl->m_extDictId = dict;

  if (vyDwgAfter(version, VyDwgRelease::k2010)) {
    if (filer->readBool())
      impl->m_flags |= VyDbObjectImpl::kHasBinaryData;
    else
      impl->m_flags &= ~static_cast<uint32_t>(VyDbObjectImpl::kHasBinaryData);
  }
  return eOk;
}

void VyDbObject::writeDwg(VyDbDwgFiler* filer) const {
  writeDwgFields(filer);
  VyDbObjectImpl* impl = m_pImpl;
  switch (filer->filerType()) {
  case kVyDbIdXlateFiler:
    break;
  case kVyDbIdFiler:
    // The result-buffer form of this kind needs result buffers; the references it would carry
    // (the applications and the objects named by handle items) are reported directly.
    if (filer->tracksReferences())
      filingReportXDataReferences(impl->m_pXData, impl->m_pDatabase, filer, true, true);
    break;
  case kVyDbPurgeFiler:
    impl->writeXDataDwg(this, filer);
    filingReportXDataReferences(impl->m_pXData, impl->m_pDatabase, filer, false, true);
    break;
  case kVyDbWblockCloneFiler:
    if (filer->tracksReferences())
      filingReportXDataReferences(impl->m_pXData, impl->m_pDatabase, filer, true, false);
    impl->writeXDataDwg(this, filer);
    break;
  default:
    impl->writeXDataDwg(this, filer);
    break;
  }
}

VyResult VyDbObject::readDwg(VyDbDwgFiler* filer) {
  checkWritable(true, true);
  VyResult r = readDwgFields(filer);
  if (r != eOk)
    return r;
  switch (filer->filerType()) {
  case kVyDbIdXlateFiler:
  case kVyDbIdFiler:
    break;
  default:
    m_pImpl->readXDataDwg(this, filer);
    break;
  }
  return eOk;
}

// ---- DXF ----------------------------------------------------------------------------------------

void VyDbObject::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbObjectImpl* impl = checkReadable();
  VyDbStub* stub = impl->m_id.stub();
  if (!stub)
    return;
  filer->writeHandle(filingIsDimStyleRecord(this) ? 105 : 5, impl->m_id.getHandleRef());
  const VyArray<VyDbObjectId>& reactors = impl->m_persistentReactors;
  if (!reactors.isEmpty()) {
    const bool file = filer->filerType() == kVyDbFileFiler;
    filer->writeString(102, VyString(u"{ACAD_REACTORS"));
    for (uint32_t i = 0; i < reactors.length(); ++i)
      if (!file || !reactors[i].isErased())
        filer->writeObjectId(330, reactors[i]);
    filer->writeString(102, VyString(u"}"));
  }
  const VyDbObjectId& dict = impl->m_extDictId;
  if (!dict.isNull() && !dict.isErased()) {
    filer->writeString(102, VyString(u"{ACAD_XDICTIONARY"));
    filer->writeObjectId(360, dict);
    filer->writeString(102, VyString(u"}"));
  }
  filer->writeObjectId(330, stub->ownerId());
}

VyResult VyDbObject::readDxfFields(VyDbDxfFiler* filer) {
  checkWritable(true, true);
  VyDbObjectImpl* impl = m_pImpl;
  const VyDbFilerKind kind = filer->filerType();
  impl->m_persistentReactors.clear();
  // Every pass consumes one group; the end of the object ends the loop.
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 102: {
      VyString text = filer->readString();
      if (text.compare(u"{ACAD_REACTORS") == 0) {
        filingReadBraceBlock(filer, [&](int32_t c) {
          if (c != 330)
            return;
          VyDbObjectId id = filer->readObjectId();
          if (kind == kVyDbFileFiler && (id.isNull() || impl->m_persistentReactors.contains(id)))
            return;
          impl->m_persistentReactors.append(id);
        });
      } else if (text.compare(u"{ACAD_XDICTIONARY") == 0) {
        filingReadBraceBlock(filer, [&](int32_t c) {
          if (c != 360)
            return;
          VyDbObjectId id = filer->readObjectId();
          if (kind == kVyDbBagFiler && !(id == impl->m_extDictId) && !id.isNull()) {
            VySmartPtr<VyDbObject> dict = id.tryOpenObject(kVyDbForWrite);
            if (!dict.isNull() && !impl->m_id.isNull())
              dict->setOwnerId(impl->m_id);
          }
          impl->m_extDictId = id;
        });
      }
      // Any other 102 text is consumed; the groups it encloses are read as any others.
      break;
    }
    case 5:
    case 105:
      break;
    case 330: {
      VyDbObjectId owner = filer->readObjectId();
      if (impl->m_id.stub())
        setOwnerId(owner);
      break;
    }
    default: {
      VyResult r = impl->handleUnknownDxfGroup(filer, code, 0);
      if (r != eOk)
        return r;
      break;
    }
    }
  }
  return eOk;
}

VyResult VyDbObject::readDxfFieldsR12(VyDbDxfFiler*) { return eNotApplicable; }

void VyDbObject::writeDxfFieldsR12(VyDbDxfFiler*) const {}

VyResult VyDbObject::dxfIn(VyDbDxfFiler* filer) {
  checkWritable(true, true);
  const bool bag = filer->filerType() == kVyDbBagFiler;
  if (bag)
    m_pImpl->readXDataDxf(this, filer, true);
  VyResult r = vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::kR12) ? readDxfFieldsR12(filer)
                                                                    : readDxfFields(filer);
  if (r != eOk)
    return r;
  m_pImpl->readXDataDxf(this, filer, !bag);
  return eOk;
}

void VyDbObject::dxfOut(VyDbDxfFiler* filer) const {
  writeDxfFields(filer);
  m_pImpl->writeXDataDxf(this, filer);
}

// ---- Value checks -------------------------------------------------------------------------------

bool VyDbObject::isValidScaleVector(const VyGeVector3d& v) {
  const double c[3] = {v.x, v.y, v.z};
  for (double d : c) {
    const double m = std::fabs(d);
    if (!(m > 1e-15 && m < 1e99))
      return false;
  }
  return true;
}

bool VyDbObject::normalizeAngle(double& angle) {
  if (!std::isfinite(angle) || std::fabs(angle) > 1e15) {
    angle = 0.0;
    return false;
  }
  constexpr double kTwoPi = 6.283185307179586476925286766559;
  if (angle > kTwoPi)
    angle = std::fmod(angle, kTwoPi);
  else if (angle < 0.0)
    angle = std::fmod(angle, kTwoPi) + kTwoPi;
  return true;
}
