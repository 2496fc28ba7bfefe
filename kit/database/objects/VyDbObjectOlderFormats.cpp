// Steps that every object's data part runs around saves and loads, and the creation and repair of
// extension dictionaries.
#include "kit/database/objects/VyDbObjectOlderFormats.h"

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxDynamicLinker.h"

namespace {

// The host services that decide "SAVEROUNDTRIP" for an object: its database's, else the default.
VyDbHostAppServices* olderFormatsHostServices(const VyDbObject* object) {
  VyDbDatabase* db = object ? object->database() : nullptr;
  return db ? db->getHostServices() : vyDbDefaultHostServices();
}

VyDbHostAppServices* olderFormatsHostServicesOf(VyDbDatabase* db) {
  return db ? db->getHostServices() : vyDbDefaultHostServices();
}

constexpr int32_t kOlderFormatsR12 = 16;
constexpr int32_t kOlderFormatsR14 = 21;
constexpr int32_t kOlderFormatsR2000 = 23;

} // namespace

// ---- The save step ------------------------------------------------------------------------------

VySmartPtr<VyDbObject> VyDbObjectImpl::replacementForOlderVersion(const VyDbObject*, int32_t,
                                                                  int32_t,
                                                                  VyDbObjectId& replacementId,
                                                                  bool& handOverXData) {
  replacementId.setNull();
  handOverXData = true;
  return VySmartPtr<VyDbObject>();
}

void VyDbObjectImpl::prepareForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) {
  VyDbStub* stub = m_id.stub();
  if (stub) {
    if (stub->hasFlags(VyDbStub::kHandledInSave))
      return;
    stub->setFlags(VyDbStub::kHandledInSave);
  }

  VyDbObjectId replacementId;
  bool handOverXData = true;
  VySmartPtr<VyDbObject> replacement =
      replacementForOlderVersion(object, saveType, version, replacementId, handOverXData);
  VySmartPtr<VyDbObject> holder;
  if (replacement && replacement.get() != object) {
    object->transferIdentityTo(replacement.get(), handOverXData, false);
    holder = replacement;
  } else if (!replacementId.isNull()) {
    VySmartPtr<VyDbObject> other;
    if (replacementId.openObjectCore(other, kVyDbForWrite) == eOk && other.get() != object)
      holder = other;
  }
  if (holder) {
    // The identity (and with it this stub) now belongs to the replacement, whose own step is the
    // one that counts: the mark is taken back so that it runs, and it sets the mark again.
    VyDbObjectImpl* holderImpl = holder->impl();
    if (VyDbStub* holderStub = holderImpl->m_id.stub())
      holderStub->clearFlags(VyDbStub::kHandledInSave);
    holder->promoteToWrite();
    holderImpl->prepareForOlderSave(holder.get(), saveType, version);
    return;
  }

  if (!m_extDictId.isNull() && !m_extDictId.isErased()) {
    VySmartPtr<VyDbObject> opened;
    if (m_extDictId.openObjectCore(opened, kVyDbForWrite) == eOk) {
      if (VyDbDictionary* dict = VyDbDictionary::cast(opened.get())) {
        if (version <= kOlderFormatsR2000 &&
            !olderFormatsHostServicesOf(m_pDatabase)->getSaveRoundTrip())
          dict->remove(VyString(u"ACAD_FIELD"));
        dict->impl()->prepareForOlderSave(dict, saveType, version);
      }
    }
  }

  if (m_pXData && version <= kOlderFormatsR14 && !m_pXData->m_oldStringLayout)
    m_pXData->convertLayout(true, kVyCodePageAnsi);

  // The database's conversion progress meter is advanced here once databases keep one.
}

// ---- The after-load step ------------------------------------------------------------------------

void VyDbObjectImpl::restoreAfterOlderLoadAudited(VyDbObject* object, int32_t saveType,
                                                  int32_t version, VyDbAuditInfo*) {
  restoreAfterOlderLoad(object, saveType, version);
}

void VyDbObjectImpl::restoreAfterOlderLoad(VyDbObject*, int32_t saveType, int32_t version) {
  if (version <= kOlderFormatsR12 || m_extDictId.isNull())
    return;
  if (m_pDatabase && m_pDatabase->isAfterLoadSuspended())
    return;
  VySmartPtr<VyDbObject> opened;
  VyDbDictionary* dict = nullptr;
  if (m_extDictId.openObjectCore(opened, kVyDbForWrite) == eOk)
    dict = VyDbDictionary::cast(opened.get());
  if (!dict) {
    // A reference that leads nowhere useful is dropped, never a reason to fail the load.
    m_extDictId.setNull();
    return;
  }
  dict->restoreAfterOlderLoadOnce(saveType, version,
                                  m_pDatabase ? m_pDatabase->auditInfo() : nullptr);
}

void VyDbObject::restoreAfterOlderLoadOnce(int32_t saveType, int32_t version,
                                           VyDbAuditInfo* audit) {
  VyDbStub* stub = m_pImpl->m_id.stub();
  if (stub) {
    if (stub->hasFlags(VyDbStub::kRestoredAfterOlderLoad))
      return;
    stub->setFlags(VyDbStub::kRestoredAfterOlderLoad);
  }
  m_pImpl->restoreAfterOlderLoadAudited(this, saveType, version, audit);
}

// ---- Extension dictionary -----------------------------------------------------------------------

void VyDbObjectImpl::ensureExtensionDictionary() {
  if (m_id.isNull())
    throw VyError(eNoDatabase);
  if (!m_extDictId.isNull() && !m_extDictId.isErased())
    return;

  if (!m_extDictId.isNull()) {
    VySmartPtr<VyDbObject> opened;
    if (m_extDictId.openObjectCore(opened, kVyDbForWrite, true) == eOk) {
      if (VyDbDictionary* dict = VyDbDictionary::cast(opened.get())) {
        dict->setErased(false);
        // Emptied: the keys are gathered first, the walk must not see its own removals.
        VyArray<VyString> keys;
        for (VySmartPtr<VyDbDictionaryIterator> it = dict->newIterator(); !it->done(); it->next())
          keys.append(it->name());
        for (const VyString& key : keys)
          dict->removeByKey(key);
        dict->setTreatElementsAsHard(true);
        return;
      }
    }
  }

  if (!(m_flags & kWriteEnabled))
    throw VyError(eNotOpenedForWrite);
  VyDbDatabase* db = m_pDatabase;
  if (!db)
    throw VyError(eNoDatabase);
  const uint32_t modifiedBits = m_flags & (kModified | kModifiedGraphics | kModifiedXData);
  VySmartPtr<VyDbDictionary> dict(new VyDbDictionary(), kVyRxObjAttach);
  dict->setTreatElementsAsHard(true);
  m_extDictId = db->registerObject(dict.get(), m_id);
  m_flags = (m_flags & ~(kModified | kModifiedGraphics | kModifiedXData)) | modifiedBits;
}

VyResult VyDbObjectImpl::openExtensionDictionaryFixingOwner(VySmartPtr<VyDbDictionary>& out,
                                                            VyDbAuditInfo* audit) {
  out = VySmartPtr<VyDbDictionary>();
  if (m_extDictId.isNull())
    return eNullObjectId;
  VySmartPtr<VyDbObject> opened;
  const VyResult r = m_extDictId.openObjectCore(opened, kVyDbForRead);
  if (r != eOk)
    return r;
  VyDbDictionary* dict = VyDbDictionary::cast(opened.get());
  if (!dict)
    return eNotThatKindOfClass;
  const VyDbObjectId ownerId = dict->getOwnerId();
  if (ownerId != m_id) {
    VyDbHostAppServices* host = olderFormatsHostServicesOf(m_pDatabase);
    if (audit) {
      audit->countErrorsFound(1);
      audit->countErrorsFixed(1);
      const VyString ownerText = vyDbIdToHandleText(ownerId);
      const VyString selfText = vyDbIdToHandleText(m_id);
      audit->printError(dict, host->formatMessage(eOwnerId, ownerText.c_str()),
                        host->formatMessage(eInvalid),
                        host->formatMessage(eSetToText, selfText.c_str()));
    } else {
      host->warning(eInvalidOwnerObject, m_extDictId);
    }
    dict->promoteToWrite();
    if (dict->isWriteEnabled())
      dict->setOwnerId(m_id);
    else if (VyDbStub* stub = m_extDictId.stub())
      stub->setOwnerId(m_id);
  }
  out = VySmartPtr<VyDbDictionary>(dict);
  return eOk;
}

void VyDbObjectImpl::setStubErasedBit(bool erased) {
  VyDbStub* stub = m_id.stub();
  if (!stub)
    return;
  if (erased)
    stub->setFlags(VyDbStub::kErased);
  else
    stub->clearFlags(VyDbStub::kErased);
}

// ---- Classes newer than release 14 --------------------------------------------------------------

void vyDbPrepareNewClassForOlderSave(VyDbObject* object, int32_t saveType, int32_t version) {
  if (!object || vyDwgAfter(version, VyDwgRelease::kR14))
    return;
  if (version <= kOlderFormatsR12) {
    object->setErased(true);
    return;
  }
  if (!olderFormatsHostServices(object)->getSaveRoundTrip()) {
    object->setErased(true);
    return;
  }
  if (saveType == 0)
    return;
  VySmartPtr<VyDbObject> proxy = vyDbIoCall20(object, version, false);
  if (!proxy)
    return;
  object->transferIdentityTo(proxy.get(), true, true);
  proxy->impl()->prepareForOlderSave(proxy.get(), saveType, version);
}

VySmartPtr<VyDbObject> vyDbIoCall20(VyDbObject*, int32_t, bool) {
  // The input/output module is looked up among the linked-in modules. None of this build
  // provides its service class, so a module under that name cannot be the right kind.
  VyRxDynamicLinker* linker = vyrxDynamicLinker();
  VyRxModulePtr module = linker ? linker->loadModule(VyString(u"WX_DbIO"), true) : VyRxModulePtr();
  if (module)
    throw VyError(eNotThatKindOfClass);
  throw VyError(eNotImplementedYet);
}

// ---- Extended data of "ACAD" --------------------------------------------------------------------

void vyDbAppendAcadXData(VyDbObject* object, const VyResBuf* chain) {
  object->assertWriteEnabled();
  static const VyString kAcad(u"ACAD");
  VyUInt8Array items;
  object->xDataGroup(kAcad, items);
  const VyDbXDataBuffer* buffer = object->impl()->m_pXData;
  const VyXDataLayout layout = buffer ? buffer->layout() : VyXDataLayout::kR21;
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(layout, items);
  it->setPosition(items.length());
  // A group holds less than 16,384 bytes and every item at least two: more values than that
  // can only be a chain that loops.
  constexpr uint32_t kMaxValues = 8192;
  uint32_t count = 0;
  for (VySmartPtr<VyResBuf> rb(const_cast<VyResBuf*>(chain)); rb; rb = rb->next()) {
    if (++count > kMaxValues)
      throw VyError(eInvalidInput);
    const int32_t code = rb->restype();
    switch (vyXDataValueKind(code)) {
    case kVyXDataKindName:
    case kVyXDataKindText:
      // The application name heads the group; a second one inside it is no value.
      if (code == 1001)
        throw VyError(eInvalidInput);
      it->setString(code, rb->getString());
      break;
    case kVyXDataKindInt16:
      it->setInt16(code, rb->getInt16());
      break;
    case kVyXDataKindInt32:
      it->setInt32(code, rb->getInt32());
      break;
    case kVyXDataKindDouble:
    case kVyXDataKindAngle:
      it->setDouble(code, rb->getDouble());
      break;
    case kVyXDataKindPoint:
      it->setPoint3d(code, rb->getPoint3d());
      break;
    case kVyXDataKindBinary: {
      const VyArray<uint8_t> bytes = rb->getBinaryChunk();
      it->setBinaryChunk(code, bytes.getPtr(), bytes.length());
      break;
    }
    case kVyXDataKindLayer:
    case kVyXDataKindHandle:
      // Layer references travel as handle text here: no layer table is consulted.
      it->setHandle(code, rb->getHandle());
      break;
    default:
      throw VyError(eInvalidGroupCode);
    }
    it->next();
  }
  object->setXDataGroup(kAcad, it->buffer());
}
