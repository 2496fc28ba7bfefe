#include <cmath>
#include <cstring>
#include <string>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbObject.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbObjectXDataAudit.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/tables/VyDbRegAppTableRecord.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/geometry/core/VyGeMatrix3d.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "kit/runtime/VyCodePage.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyTextConv.h"

namespace {
// setXData keeps groups below this size; streams keep groups below the stream limit.
constexpr uint32_t kXDataSetLimit = 16384;
constexpr uint32_t kXDataStreamLimit = 32768;

uint16_t xdataGet16(const uint8_t* p) { return uint16_t(p[0] | (uint16_t(p[1]) << 8)); }
void xdataPut16(VyUInt8Array& out, uint32_t v) {
  out.append(uint8_t(v & 0xFF));
  out.append(uint8_t((v >> 8) & 0xFF));
}
} // namespace

// ---- Buffer -------------------------------------------------------------------------------------

bool VyDbXDataBuffer::groupAt(uint32_t offset, Group& group) const {
  const uint32_t n = m_data.length();
  if (offset >= n)
    return false;
  const uint8_t* p = m_data.getPtr();
  uint64_t pos = offset;
  if (m_storesIds) {
    pos += 8;
  } else {
    if (pos + 2 > n)
      throw VyError(eInvalidIndex);
    pos += 2 + xdataGet16(p + pos);
  }
  if (pos + 2 > n)
    throw VyError(eInvalidIndex);
  uint32_t size = xdataGet16(p + pos);
  pos += 2;
  if (pos + size > n)
    throw VyError(eInvalidIndex);
  group.offset = offset;
  group.itemsOffset = uint32_t(pos);
  group.size = size;
  return true;
}

VyString VyDbXDataBuffer::groupName(const Group& group) const {
  if (m_storesIds)
    return VyString();
  const uint8_t* p = m_data.getPtr() + group.offset;
  std::u16string wide;
  vyMultiByteToWide(kVyCodePageAnsi1252, reinterpret_cast<const char*>(p + 2), xdataGet16(p), wide);
  return VyString(wide.c_str());
}

VyDbObjectId VyDbXDataBuffer::groupId(const Group& group) const {
  if (!m_storesIds)
    return VyDbObjectId();
  // The id's stub address in eight bytes: the buffer lives in memory only.
  uint64_t v = 0;
  std::memcpy(&v, m_data.getPtr() + group.offset, 8);
  return VyDbObjectId(reinterpret_cast<VyDbStub*>(static_cast<uintptr_t>(v)));
}

VyUInt8Array VyDbXDataBuffer::groupItems(const Group& group) const {
  VyUInt8Array items;
  items.resize(group.size);
  if (group.size)
    std::memcpy(items.asArrayPtr(), m_data.getPtr() + group.itemsOffset, group.size);
  return items;
}

uint32_t VyDbXDataBuffer::findXDataApplication(const VyString& name) const {
  Group g;
  for (uint32_t off = 0; groupAt(off, g); off = g.end())
    if (!m_storesIds && groupName(g).iCompare(name) == 0)
      return off;
  return m_data.length();
}

uint32_t VyDbXDataBuffer::findXDataApplication(const VyDbObjectId& id) const {
  Group g;
  for (uint32_t off = 0; groupAt(off, g); off = g.end())
    if (m_storesIds && groupId(g) == id)
      return off;
  return m_data.length();
}

void VyDbXDataBuffer::replaceGroupBytes(uint32_t offset, const VyUInt8Array& bytes) {
  Group old;
  VyUInt8Array out;
  const uint8_t* p = m_data.getPtr();
  for (uint32_t i = 0; i < offset && i < m_data.length(); ++i)
    out.append(p[i]);
  out.append(bytes);
  if (groupAt(offset, old))
    for (uint32_t i = old.end(); i < m_data.length(); ++i)
      out.append(p[i]);
  m_data = out;
}

void VyDbXDataBuffer::putGroup(uint32_t offset, const VyString& name, const VyUInt8Array& items) {
  if (items.length() > 0xFFFF)
    throw VyError(eInvalidInput);
  VyUInt8Array bytes;
  if (!items.isEmpty()) {
    std::string narrow;
    vyWideToMultiByte(kVyCodePageAnsi1252, name.c_str(), int32_t(name.getLength()), narrow);
    if (narrow.size() > 0xFFFF)
      throw VyError(eInvalidInput);
    xdataPut16(bytes, uint32_t(narrow.size()));
    for (char c : narrow)
      bytes.append(uint8_t(c));
    xdataPut16(bytes, items.length());
    bytes.append(items);
  }
  replaceGroupBytes(offset, bytes);
}

void VyDbXDataBuffer::putGroup(uint32_t offset, const VyDbObjectId& id, const VyUInt8Array& items) {
  if (items.length() > 0xFFFF)
    throw VyError(eInvalidInput);
  VyUInt8Array bytes;
  if (!items.isEmpty()) {
    const uint64_t v = reinterpret_cast<uintptr_t>(id.stub());
    for (int i = 0; i < 8; ++i)
      bytes.append(uint8_t(v >> (8 * i)));
    xdataPut16(bytes, items.length());
    bytes.append(items);
  }
  replaceGroupBytes(offset, bytes);
}

void VyDbXDataBuffer::convertLayout(bool oldLayout, VyCodePageId codePage) {
  if (oldLayout == m_oldStringLayout)
    return;
  VyDbXDataBuffer converted;
  converted.m_storesIds = m_storesIds;
  converted.m_oldStringLayout = oldLayout;
  Group g;
  for (uint32_t off = 0; groupAt(off, g); off = g.end()) {
    VyUInt8Array items = groupItems(g);
    // Items up to the first one with an invalid code are converted.
    uint32_t bad = items.length();
    if (vyXDataCheckItems(items.getPtr(), items.length(), layout(), &bad) != eOk)
      items.resize(bad);
    VyUInt8Array out = vyXDataConvertItems(items, layout(), converted.layout(), codePage);
    uint32_t end = converted.m_data.length();
    if (m_storesIds)
      converted.putGroup(end, groupId(g), out);
    else
      converted.putGroup(end, groupName(g), out);
  }
  *this = converted;
}

// ---- Registered applications --------------------------------------------------------------------

namespace {

// The registered application of the name in the database's table; null without a database, a
// table or a record of that name.
VyDbObjectId xdataAppIdByName(const VyDbDatabase* db, const VyString& name) {
  if (!db || db->regAppTableId().isNull())
    return VyDbObjectId();
  VySmartPtr<VyDbObject> object;
  if (db->regAppTableId().openObjectCore(object, kVyDbForRead) != eOk)
    return VyDbObjectId();
  const VyDbSymbolTable* table = VyDbSymbolTable::cast(object.get());
  VyDbObjectId id;
  if (!table || table->getAt(name, id) != eOk)
    return VyDbObjectId();
  return id;
}

// The name of a registered application's record; empty when it cannot be opened.
VyString xdataAppNameById(const VyDbObjectId& id) {
  VySmartPtr<VyDbObject> object;
  if (id.isNull() || id.openObjectCore(object, kVyDbForRead, true) != eOk)
    return VyString();
  const VyDbSymbolTableRecord* record = VyDbSymbolTableRecord::cast(object.get());
  return record ? record->getName() : VyString();
}

// The group of the application in the buffer, in either form; the end of the data when absent.
uint32_t xdataFindGroup(const VyDbObject* object, const VyDbXDataBuffer* buf,
                        const VyString& name) {
  if (!buf->m_storesIds)
    return buf->findXDataApplication(name);
  const VyDbObjectId id = xdataAppIdByName(object->database(), name);
  return id.isNull() ? buf->m_data.length() : buf->findXDataApplication(id);
}

// The application of a group read from a file. A handle without object gets a registered
// application named "_APP" and the handle, so that the group keeps a live application; the
// repair is reported. Without a registered-application table the handle stays a referred stub.
VyDbObjectId xdataReadAppHandle(VyDbObject* object, VyDbDatabase* db, const VyDbHandle& handle) {
  if (!db)
    return VyDbObjectId();
  VyDbObjectId app = db->idForHandle(handle, false);
  if (!app.isNull() || db->regAppTableId().isNull())
    return app.isNull() ? db->idForHandle(handle, true) : app;
  VyString name(u"_APP");
  name += handle.ascii();
  vyDbRegisterAppName(db, name);
  app = xdataAppIdByName(db, name);
  VyDbHostAppServices* host = db->getHostServices();
  const VyString text = host->formatMessage(eXDataItemRegApp, name.c_str());
  if (VyDbAuditInfo* audit = db->auditInfo()) {
    audit->printError(object, text, host->formatMessage(eInvalid), host->formatMessage(eCreated));
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
  } else {
    VyString warning = vyDbObjectDescription(object);
    warning += u": ";
    warning += text;
    warning += u" ";
    warning += host->formatMessage(eInvalid);
    host->warning(warning);
  }
  // A name the table cannot take (an erased record of that name) keeps the referred stub.
  return app.isNull() ? db->idForHandle(handle, true) : app;
}

} // namespace

// ---- Object operations --------------------------------------------------------------------------

bool VyDbObject::checkXDataSize(uint32_t size) { return size < kXDataStreamLimit; }

bool VyDbObject::xDataGroup(const VyString& appName, VyUInt8Array& items) const {
  VyDbObjectImpl* impl = checkReadable();
  const VyDbXDataBuffer* buf = impl->m_pXData;
  if (!buf)
    return false;
  uint32_t off = xdataFindGroup(this, buf, appName);
  VyDbXDataBuffer::Group g;
  if (!buf->groupAt(off, g))
    return false;
  items = buf->groupItems(g);
  return true;
}

bool VyDbObject::hasXData(const VyString& appName) const {
  VyDbObjectImpl* impl = checkReadable();
  return impl->m_pXData &&
         xdataFindGroup(this, impl->m_pXData, appName) < impl->m_pXData->m_data.length();
}

void VyDbObject::xDataApplications(VyArray<VyString>& names) const {
  VyDbObjectImpl* impl = checkReadable();
  names.clear();
  const VyDbXDataBuffer* buf = impl->m_pXData;
  if (!buf)
    return;
  VyDbXDataBuffer::Group g;
  for (uint32_t off = 0; buf->groupAt(off, g); off = g.end())
    names.append(buf->m_storesIds ? xdataAppNameById(buf->groupId(g)) : buf->groupName(g));
}

void VyDbObject::setXDataGroup(const VyString& appName, const VyUInt8Array& items) {
  VyDbObjectImpl* impl = checkReadable();
  checkWritable(false, true);
  VyDbXDataBuffer* buf = impl->m_pXData;
  // A buffer that keeps ids, or a new one of an object whose database has a registered-application
  // table, names its groups by the application's id: the name must be registered.
  VyDbDatabase* db = database();
  const bool byId = buf ? buf->m_storesIds : (db && !db->regAppTableId().isNull());
  VyDbObjectId appId;
  if (byId) {
    appId = xdataAppIdByName(db, appName);
    if (appId.isNull())
      throw VyError(eInvalidRegApp);
  }
  vyXDataValidateItems(items, buf ? buf->layout() : VyXDataLayout::kR21);
  if (!buf) {
    impl->m_pXData = buf = new VyDbXDataBuffer();
    buf->m_storesIds = byId;
  }
  uint32_t off = byId ? buf->findXDataApplication(appId) : buf->findXDataApplication(appName);
  // Too large: the group is dropped, as the warning of an oversized group says.
  const VyUInt8Array& stored = items.length() >= kXDataSetLimit ? VyUInt8Array() : items;
  if (byId)
    buf->putGroup(off, appId, stored);
  else
    buf->putGroup(off, appName, stored);
  impl->m_flags |= VyDbObjectImpl::kModifiedXData | VyDbObjectImpl::kModified;
}

void VyDbObject::clearXData() {
  VyDbObjectImpl* impl = checkReadable();
  checkWritable(false, true);
  delete impl->m_pXData;
  impl->m_pXData = nullptr;
  impl->m_flags |= VyDbObjectImpl::kModifiedXData | VyDbObjectImpl::kModified;
}

void VyDbObject::transformXData(const VyGeMatrix3d& matrix) {
  VyDbObjectImpl* impl = checkReadable();
  VyDbXDataBuffer* buf = impl->m_pXData;
  if (!buf || buf->isEmpty())
    return;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(matrix(r, c)))
        throw VyError(eInvalidInput);
  checkWritable(true, true);

  constexpr double kTol = 1e-10;
  const VyGeVector3d axes[3] = {matrix.xAxis(), matrix.yAxis(), matrix.zAxis()};
  const VyGeVector3d world[3] = {VyGeVector3d(1, 0, 0), VyGeVector3d(0, 1, 0),
                                 VyGeVector3d(0, 0, 1)};
  double product = 1.0;
  bool rotates = false;
  for (int i = 0; i < 3; ++i) {
    const double len = axes[i].length();
    product *= len;
    VyGeVector3d unit = len > kTol ? axes[i] / len : axes[i];
    if (std::fabs(unit.x - world[i].x) > kTol || std::fabs(unit.y - world[i].y) > kTol ||
        std::fabs(unit.z - world[i].z) > kTol)
      rotates = true;
  }
  double scale = std::cbrt(product);
  if (matrix.determinant3x3() < -kTol)
    scale = -scale;

  VyDbXDataBuffer::Group g;
  for (uint32_t off = 0; buf->groupAt(off, g); off = g.end()) {
    VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(buf->layout(), buf->groupItems(g));
    // Walks to the end or to the first item without a valid code.
    while (!it->atEnd() && vyXDataValueKind(it->restype()) != kVyXDataKindNone) {
      const int32_t code = it->restype();
      if (code == 1011) {
        it->setPoint3d(code, matrix * it->getPoint3d());
      } else if (code == 1012 || (code == 1013 && rotates)) {
        VyGePoint3d p = it->getPoint3d();
        VyGeVector3d v = matrix * VyGeVector3d(p.x, p.y, p.z);
        it->setPoint3d(code, VyGePoint3d(v.x, v.y, v.z));
      } else if (code == 1041 || code == 1042) {
        it->setDouble(code, it->getDouble() * scale);
      }
      it->next();
    }
    const VyUInt8Array& items = it->buffer();
    if (items.length() == g.size)
      std::memcpy(buf->m_data.asArrayPtr() + g.itemsOffset, items.getPtr(), g.size);
  }
}

// ---- DWG form -----------------------------------------------------------------------------------

void VyDbObjectImpl::writeXDataDwg(const VyDbObject*, VyDbDwgFiler* filer) const {
  if (m_pXData && !m_pXData->isEmpty()) {
    VyDbXDataBuffer buf = *m_pXData;
    buf.convertLayout(vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::k2004), kVyCodePageAnsi1252);
    const bool toFile = filer->filerType() == kVyDbFileFiler;
    if (!buf.m_storesIds && toFile) {
      // A file needs the applications' handles: names are looked up in the registered-application
      // table, and a name without a record cannot be written.
      VyDbXDataBuffer byId;
      byId.m_storesIds = true;
      byId.m_oldStringLayout = buf.m_oldStringLayout;
      VyDbXDataBuffer::Group g;
      for (uint32_t off = 0; buf.groupAt(off, g); off = g.end()) {
        const VyDbObjectId appId = xdataAppIdByName(m_pDatabase, buf.groupName(g));
        if (appId.isNull())
          throw VyError(eInvalidRegApp);
        byId.putGroup(byId.m_data.length(), appId, buf.groupItems(g));
      }
      buf = byId;
    }
    VyDbXDataBuffer::Group g;
    for (uint32_t off = 0; buf.groupAt(off, g); off = g.end()) {
      filer->writeInt16(int16_t(g.size));
      filer->writeHardPointerId(buf.groupId(g));
      // In-memory copies of groups known by name carry the name after a null application.
      if (!buf.m_storesIds)
        filer->writeString(buf.groupName(g));
      filer->writeBytes(buf.m_data.getPtr() + g.itemsOffset, g.size);
    }
  }
  filer->writeInt16(0);
}

void VyDbObjectImpl::readXDataDwg(VyDbObject* object, VyDbDwgFiler* filer) {
  uint32_t size = uint16_t(filer->readInt16());
  if (size == 0) {
    delete m_pXData;
    m_pXData = nullptr;
    return;
  }
  VyDbDatabase* db = m_pDatabase ? m_pDatabase : filer->database();
  VyDbXDataBuffer fresh;
  fresh.m_storesIds = true;
  fresh.m_oldStringLayout = vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::k2004);
  const bool fromFile = filer->filerType() == kVyDbFileFiler;
  // Each group consumes at least its size field, so the loop ends with the data.
  bool first = true;
  while (size != 0) {
    VyDbObjectId app;
    VyString name;
    if (!fromFile) {
      app = filer->readHardPointerId();
      const bool byName = app.isNull();
      if (first)
        fresh.m_storesIds = !byName;
      else if (byName == fresh.m_storesIds)
        throw VyError(eInvalidInput); // groups by id and by name never share a buffer
      if (byName)
        name = filer->readString();
    }
    first = false;
    if (fromFile)
      app = xdataReadAppHandle(object, db, filer->readDbHandle());
    if (fromFile && !VyDbObject::checkXDataSize(size)) {
      filer->seek(int64_t(size) * 8, kVyDbSeekFromCurrent);
    } else {
      VyUInt8Array items;
      items.resize(size);
      filer->readBytes(items.asArrayPtr(), size);
      // Items come from outside: each must lie within its group before anyone walks them.
      vyXDataValidateItems(items, fresh.layout());
      if (fresh.m_storesIds)
        fresh.putGroup(fresh.m_data.length(), app, items);
      else
        fresh.putGroup(fresh.m_data.length(), name, items);
    }
    size = uint16_t(filer->readInt16());
  }
  if (!m_pXData)
    m_pXData = new VyDbXDataBuffer();
  *m_pXData = fresh;
}

// ---- DXF form -----------------------------------------------------------------------------------

void VyDbObjectImpl::writeXDataDxf(const VyDbObject*, VyDbDxfFiler* filer) const {
  if (!m_pXData)
    return;
  const VyDbXDataBuffer& buf = *m_pXData;
  VyDbXDataBuffer::Group g;
  for (uint32_t off = 0; buf.groupAt(off, g); off = g.end()) {
    if (buf.m_storesIds)
      // A group known by id only has no name to write without the registered applications.
      continue;
    filer->writeString(1001, buf.groupName(g));
    VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(buf.layout(), buf.groupItems(g));
    while (!it->atEnd()) {
      if (!it->writeDxfItem(filer))
        break; // an item without a writer ends its group
    }
  }
}

void VyDbObjectImpl::readXDataDxf(VyDbObject* object, VyDbDxfFiler* filer, bool replace) {
  if (replace && m_pXData) {
    delete m_pXData;
    m_pXData = nullptr;
    m_flags |= kModifiedXData | kModified;
  }
  const bool bag = filer->filerType() == kVyDbBagFiler;
  // Every pass consumes at least one item, so the loops end with the object (group 0).
  int32_t code = filer->nextItem();
  while (code != 0 && code != 1001 && !bag)
    code = filer->nextItem();
  bool pushedBack = false;
  while (code == 1001 && !pushedBack) {
    VyString app = filer->readString();
    VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(VyXDataLayout::kR21);
    code = filer->nextItem();
    while (code != 0 && code != 1001) {
      if (bag && code < 1000) {
        filer->pushBackItem();
        pushedBack = true;
        break;
      }
      // An item that cannot be read is dropped.
      it->readDxfItem(filer, code);
      code = filer->nextItem();
    }
    VyUInt8Array items = it->buffer();
    if (!items.isEmpty() && vyDbCheckXDataSizeDxf(items.length(), filer, object)) {
      if (!m_pXData)
        m_pXData = new VyDbXDataBuffer();
      if (m_pXData->m_oldStringLayout)
        items = vyXDataConvertItems(items, VyXDataLayout::kR21, VyXDataLayout::kStandard,
                                    kVyCodePageAnsi1252);
      // Groups known by name cannot join a buffer that stores ids without the registered
      // applications; they are dropped.
      if (!m_pXData->m_storesIds)
        m_pXData->putGroup(m_pXData->findXDataApplication(app), app, items);
      m_flags |= kModifiedXData | kModified;
    }
  }
  if (code == 0 && !pushedBack)
    filer->pushBackItem();
}
