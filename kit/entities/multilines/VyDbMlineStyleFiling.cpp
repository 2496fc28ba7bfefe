// The stored forms of a multiline style: DWG fields (the flag bits in their DWG places, linetypes
// by table index in older file streams) and DXF groups (elements read in any group order).
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbTableIndex.h"
#include "kit/database/filers/VyDbDwgFiler.h"
#include "kit/database/filers/VyDbDwgRelease.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbFilingSupport.h"
#include "kit/database/tables/VyDbLinetypeTable.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableRecord.h"
#include "kit/entities/multilines/VyDbMlineStyleImpl.h"
#include "kit/entities/multilines/VyDbMlineStyleObject.h"
#include "kit/runtime/VyError.h"

namespace {

// Memory bit, DWG bit.
constexpr uint16_t kMlStyleDwgFlagPairs[][2] = {
    {VyDbMlineStyle::kFilled, 0x2},          {VyDbMlineStyle::kShowMiters, 0x1},
    {VyDbMlineStyle::kStartSquareCap, 0x10}, {VyDbMlineStyle::kStartInnerArcs, 0x40},
    {VyDbMlineStyle::kStartRoundCap, 0x20},  {VyDbMlineStyle::kEndSquareCap, 0x100},
    {VyDbMlineStyle::kEndInnerArcs, 0x400},  {VyDbMlineStyle::kEndRoundCap, 0x200},
};

// The DWG element count is one byte.
constexpr uint32_t kMlStyleMaxDwgElements = 255;

// File streams before release 2018 name an element's linetype by its table index.
bool mlStyleLinetypeByIndex(const VyDbDwgFiler* filer) {
  return filer->filerType() == kVyDbFileFiler &&
         vyDwgAtMost(filer->dwgVersion(), VyDwgRelease::k2013);
}

VySmartPtr<VyDbSymbolTable> mlStyleOpenLinetypes(const VyDbDatabase* db) {
  if (!db)
    return VySmartPtr<VyDbSymbolTable>();
  VySmartPtr<VyDbObject> object = db->linetypeTableId().tryOpenObject(kVyDbForRead);
  return VySmartPtr<VyDbSymbolTable>(VyDbSymbolTable::cast(object.get()));
}

} // namespace

uint16_t vyDbMlineStyleFlagsToDwg(uint16_t flags) {
  uint16_t out = 0;
  for (const auto& pair : kMlStyleDwgFlagPairs)
    if (flags & pair[0])
      out |= pair[1];
  return out;
}

uint16_t vyDbMlineStyleFlagsFromDwg(uint16_t flags) {
  uint16_t out = 0;
  for (const auto& pair : kMlStyleDwgFlagPairs)
    if (flags & pair[1])
      out |= pair[0];
  return out;
}

// ---- DWG ----

void VyDbMlineStyleObject::writeDwgFields(VyDbDwgFiler* filer) const {
  VyDbObject::writeDwgFields(filer);
  const VyDbMlineStyleImpl* d = styleReadImpl();
  filer->writeString(d->m_name);
  filer->writeString(d->m_description);
  filer->writeInt16(int16_t(vyDbMlineStyleFlagsToDwg(d->m_flags)));
  d->m_fillColor.writeDwg(filer);
  filer->writeDouble(d->m_startAngle);
  filer->writeDouble(d->m_endAngle);
  // Elements past the byte's reach are not written: the count says what follows.
  const uint32_t count = d->m_elements.length() < kMlStyleMaxDwgElements ? d->m_elements.length()
                                                                         : kMlStyleMaxDwgElements;
  filer->writeUInt8(uint8_t(count));
  const bool byIndex = mlStyleLinetypeByIndex(filer);
  VySmartPtr<VyDbSymbolTable> linetypes;
  if (byIndex && count)
    linetypes = mlStyleOpenLinetypes(filer->database());
  for (uint32_t i = 0; i < count; ++i) {
    const VyDbMlineStyleElement& e = d->m_elements[i];
    filer->writeDouble(e.offset);
    e.color.writeDwg(filer);
    if (!byIndex) {
      filer->writeHardPointerId(e.linetypeId);
      continue;
    }
    // The table answers the special indexes of ByLayer (also for a null id) and ByBlock itself.
    uint16_t index = kVyDbLinetypeIndexByLayer;
    if (linetypes) {
      index = linetypes->indexOfId(e.linetypeId);
      if (index == VyDbSymbolTable::kNoIndex)
        throw VyError(eInvalidKey);
    }
    filer->writeInt16(int16_t(index));
  }
}

VyResult VyDbMlineStyleObject::readDwgFields(VyDbDwgFiler* filer) {
  checkWritable();
  const VyResult r = VyDbObject::readDwgFields(filer);
  if (r != eOk)
    return r;
  VyDbMlineStyleImpl* d = styleWriteImpl();
  d->m_name = filer->readString();
  d->m_description = filer->readString();
  d->m_flags = vyDbMlineStyleFlagsFromDwg(uint16_t(filer->readInt16()));
  d->m_fillColor.readDwg(filer, this);
  d->m_startAngle = filer->readDouble();
  d->m_endAngle = filer->readDouble();
  const uint32_t count = filer->readUInt8();
  const bool byIndex = mlStyleLinetypeByIndex(filer);
  VyDbDatabase* db = filer->database();
  VySmartPtr<VyDbSymbolTable> linetypes;
  VyDbObjectId continuous;
  if (byIndex && count && db) {
    linetypes = mlStyleOpenLinetypes(db);
    continuous = db->continuousLinetypeId();
  }
  d->m_elements.clear();
  for (uint32_t i = 0; i < count; ++i) {
    const double offset = filer->readDouble();
    VyCmColor color;
    color.readDwg(filer, this);
    VyDbObjectId linetype;
    if (!byIndex)
      linetype = filer->readHardPointerId();
    else
      // An index the table does not have is drawn continuous.
      linetype =
          vyDbTableRecordIdByIndex(linetypes.get(), uint16_t(filer->readInt16()), continuous);
    d->insertElement(offset, color, linetype, false);
  }
  return eOk;
}

// ---- DXF ----

namespace {

const char16_t* const kMlStyleSubclass = u"AcDbMlineStyle";

VyString mlStyleLinetypeName(const VyDbDatabase* db, const VyDbObjectId& id) {
  if (id.isNull())
    return VyString(u"BYLAYER");
  if (db) {
    auto* writable = const_cast<VyDbDatabase*>(db);
    if (id == writable->byLayerLinetypeId())
      return VyString(u"BYLAYER");
    if (id == writable->byBlockLinetypeId())
      return VyString(u"BYBLOCK");
  }
  return vyDbSymbolRecordName(id);
}

// The linetype of a name read from a file: the table's live record of that name, else
// "CONTINUOUS"; null without a table.
VyDbObjectId mlStyleLinetypeOfName(VyDbDatabase* db, const VyDbSymbolTable* table,
                                   const VyString& name) {
  if (!db || !table)
    return VyDbObjectId();
  if (vyDbIsByLayerLinetypeName(name))
    return db->byLayerLinetypeId();
  if (vyDbIsByBlockLinetypeName(name))
    return db->byBlockLinetypeId();
  VyDbObjectId id;
  if (!name.isEmpty() && table->getAt(name, id, false) == eOk && !id.isNull())
    return id;
  if (table->getAt(VyString(u"CONTINUOUS"), id, false) == eOk)
    return id;
  return VyDbObjectId();
}

// An element being read: which of its groups have been met.
struct MlStyleDxfElement {
  bool hasOffset = false, hasColor = false, hasLinetype = false;
  double offset = 0.0;
  VyCmColor color{VyCmEntityColor::kByBlock};
  VyString linetypeName;
};

// The elements after group 71. An element ends where a group it already has comes again (49
// once it has an offset; 62 or 6 once it has an offset and that group), at the end of the
// subclass, or when the count is used up; so the offset may come before or after the colour and
// linetype of its element. Elements without an offset are dropped.
void mlStyleReadDxfElements(VyDbDxfFiler* filer, VyDbMlineStyleImpl* d, const VyDbObject* object,
                            int32_t count) {
  VyDbDatabase* db = filer->database();
  VySmartPtr<VyDbSymbolTable> linetypes = mlStyleOpenLinetypes(db);
  MlStyleDxfElement e;
  auto complete = [&] {
    if (e.hasOffset) {
      d->insertElement(e.offset, e.color,
                       mlStyleLinetypeOfName(db, linetypes.get(), e.linetypeName), true);
      --count;
    }
    e = MlStyleDxfElement();
  };
  while (count != 0 && !vyDbDxfAtFieldsEnd(filer, true)) {
    const int32_t code = filer->nextItem();
    const bool repeated =
        e.hasOffset && ((code == 49) || (code == 62 && e.hasColor) || (code == 6 && e.hasLinetype));
    if (repeated) {
      filer->pushBackItem();
      complete();
      continue;
    }
    switch (code) {
    case 49:
      e.offset = filer->readDouble();
      e.hasOffset = true;
      break;
    case 62:
      filer->pushBackItem();
      e.color.readDxf(filer, 0, object);
      e.hasColor = true;
      break;
    case 6:
      e.linetypeName = filer->readString();
      e.hasLinetype = true;
      break;
    default:
      break;
    }
  }
  if (count != 0)
    complete();
}

} // namespace

void VyDbMlineStyleObject::writeDxfFields(VyDbDxfFiler* filer) const {
  VyDbObject::writeDxfFields(filer);
  const VyDbMlineStyleImpl* d = styleReadImpl();
  const VyDbDatabase* db = filer->database() ? filer->database() : database();
  filer->writeSubclassMarker(VyString(kMlStyleSubclass));
  filer->writeString(2, d->m_name);
  filer->writeInt16(70, int16_t(d->m_flags));
  filer->writeString(3, d->m_description);
  d->m_fillColor.writeDxf(filer, 0);
  filer->writeAngle(51, d->m_startAngle);
  filer->writeAngle(52, d->m_endAngle);
  filer->writeInt16(71, int16_t(d->m_elements.length()));
  for (const VyDbMlineStyleElement& e : d->m_elements) {
    filer->writeDouble(49, e.offset);
    e.color.writeDxf(filer, 0);
    filer->writeName(6, mlStyleLinetypeName(db, e.linetypeId));
  }
}

VyResult VyDbMlineStyleObject::readDxfFields(VyDbDxfFiler* filer) {
  checkWritable();
  const VyResult r = VyDbObject::readDxfFields(filer);
  if (r != eOk)
    return r;
  if (!filer->atSubclassData(kMlStyleSubclass))
    return eOk;
  VyDbMlineStyleImpl* d = styleWriteImpl();
  d->m_elements.clear();
  int32_t code = 0;
  while (vyDbDxfNextField(filer, code, true)) {
    switch (code) {
    case 2: {
      VyString name = filer->readString();
      name.trimLeft();
      d->m_name = name;
      d->checkName(this, vyDbFilerAuditInfo(filer));
      break;
    }
    case 3:
      d->m_description = filer->readString();
      break;
    case 51:
      d->m_startAngle = filer->readAngle();
      break;
    case 52:
      d->m_endAngle = filer->readAngle();
      break;
    case 70:
      d->m_flags = uint16_t(filer->readInt16());
      break;
    case 62:
      filer->pushBackItem();
      d->m_fillColor.readDxf(filer, 0, this);
      break;
    case 71:
      mlStyleReadDxfElements(filer, d, this, filer->readInt16());
      break;
    default:
      break;
    }
  }
  return eOk;
}
