// The text style record: its class record, its data and accessors, the typeface kept in extended
// data, the registration of its font files, its close, erase and drawing hooks, the name rules of
// shape files and the functions that hand its style to the vectorizer.
#include "kit/database/tables/VyDbTextStyleTableRecord.h"
#include "kit/database/filers/VyDbDwgRelease.h"

#include <cmath>

#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/objects/VyDbFixedTypes.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/objects/VyDbRxMembers.h"
#include "kit/database/objects/VyDbStub.h"
#include "kit/database/objects/VyDbXDataBuffer.h"
#include "kit/database/objects/VyDbXDataItems.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/database/tables/VyDbSymbolTableSupport.h"
#include "kit/database/tables/VyDbTextStyleTableRecordImpl.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyFontServices.h"
#include "kit/runtime/VyGiDrawableTraits.h"
#include "kit/runtime/VyRxClass.h"

namespace {

constexpr int32_t kTextStyleCloneContextXrefResolve = 4;
constexpr int32_t kTextStyleDrcXrefMangleName = 3;
// The text size a new drawing's header holds.
constexpr double kTextStyleDefaultTextSize = 0.2;

VySmartPtr<VyRxObject> textStylePseudoConstructor() {
  return VySmartPtr<VyRxObject>(static_cast<VyRxObject*>(new VyDbTextStyleTableRecord()),
                                kVyRxObjAttach);
}

VyDbTextStyleTableRecordImpl* textStyleData(const VyDbTextStyleTableRecord* r) {
  return static_cast<VyDbTextStyleTableRecordImpl*>(r->impl());
}
VyDbTextStyleTableRecordImpl* textStyleReadable(const VyDbTextStyleTableRecord* r) {
  return static_cast<VyDbTextStyleTableRecordImpl*>(r->checkReadable());
}
VyDbTextStyleTableRecordImpl* textStyleWritable(VyDbTextStyleTableRecord* r) {
  r->checkWritable();
  return textStyleData(r);
}

const VyString& textStyleAcadApp() {
  static const VyString app(u"ACAD");
  return app;
}

// The extended-data layout of the record's items (a new buffer takes the release-2007 layout).
VyXDataLayout textStyleXDataLayout(const VyDbObject* object) {
  const VyDbXDataBuffer* buf = object->impl()->m_pXData;
  return buf ? buf->layout() : VyXDataLayout::kR21;
}

// Header values the record reads. The database does not hold them yet: a new drawing's values.
double textStyleHeaderTextSize(const VyDbDatabase*) { return kTextStyleDefaultTextSize; }
VyDbObjectId textStyleHeaderCurrentStyle(const VyDbDatabase*) { return VyDbObjectId(); }

// The TrueType file that the host finds for a typeface description. The host services offer no
// such lookup yet, so none is found and the font file name is registered unchanged.
bool textStyleHostTrueTypeFile(const VyDbDatabase*, const VyString&, uint32_t, VyString&) {
  return false;
}

// The first record of the database's text style table (erased ones included); null without one.
VyDbObjectId textStyleFirstRecord(VyDbDatabase* db) {
  if (!db)
    return VyDbObjectId();
  VySmartPtr<VyDbObject> obj = db->textStyleTableId().tryOpenObject(kVyDbForRead);
  const VyDbSymbolTable* table = VyDbSymbolTable::cast(obj.get());
  if (!table || table->numItems() == 0)
    return VyDbObjectId();
  return table->idAt(0);
}

// The fonts of the style part, loaded for the database, with the drawing's code page.
void textStyleLoadFonts(VyDbTextStyleTableRecordImpl* d, VyDbDatabase* db) {
  d->loadStyleRecord(db);
  d->setDatabaseValue(static_cast<uint32_t>(vyDbSymtabCodePage(db)));
}

} // namespace

// ---- Class record -------------------------------------------------------------------------------

VY_DB_DEFINE_MEMBERS_FIXED_TYPE_IF_SET(VyDbTextStyleTableRecord, VyDbSymbolTableRecord,
                                       VyDbFixedType::kTextStyleTableRecord,
                                       textStylePseudoConstructor, u"AcDbTextStyleTableRecord",
                                       u"STYLE", vyDwgNumber(VyDwgRelease::kR13), 0, 0, 387)

// ---- Construction -------------------------------------------------------------------------------

VyDbTextStyleTableRecordImpl::VyDbTextStyleTableRecordImpl()
    : m_fontDependency(VyString(u"Acad:Text")), m_bigFontDependency(VyString(u"Acad:Text")) {}
VyDbTextStyleTableRecordImpl::~VyDbTextStyleTableRecordImpl() = default;

VyDbTextStyleTableRecordImpl*
VyDbTextStyleTableRecordImpl::getImpl(const VyDbTextStyleTableRecord* record) {
  return textStyleData(record);
}

VyDbTextStyleTableRecord::VyDbTextStyleTableRecord()
    : VyDbSymbolTableRecord(new VyDbTextStyleTableRecordImpl()) {}
VyDbTextStyleTableRecord::~VyDbTextStyleTableRecord() = default;

VyDbTextStyleTableRecordImpl* VyDbTextStyleTableRecord::textStyleImpl() const {
  return textStyleData(this);
}

// ---- Data part ----------------------------------------------------------------------------------

uint8_t VyDbTextStyleTableRecordImpl::getFlags() const {
  uint8_t flags = VyDbSymbolTableRecordImpl::m_flags & kRecordOwnBits;
  if (isShapeFile())
    flags |= kRecordShapeFile;
  if (isVertical())
    flags |= kRecordVertical;
  return flags;
}

void VyDbTextStyleTableRecordImpl::setFlags(uint8_t flags) {
  setShapeFile((flags & kRecordShapeFile) != 0);
  setVertical((flags & kRecordVertical) != 0);
  VyDbSymbolTableRecordImpl::m_flags = flags & kRecordOwnBits;
}

VyString VyDbTextStyleTableRecordImpl::name() const {
  if (isShapeFile())
    return VyString();
  return VyDbSymbolTableRecordImpl::name();
}

void VyDbTextStyleTableRecordImpl::auditName(VyDbSymbolTableRecord* record, VyDbAuditInfo* audit) {
  if (!isShapeFile())
    VyDbSymbolTableRecordImpl::auditName(record, audit);
}

bool VyDbTextStyleTableRecordImpl::composeCloneName(int32_t context, int32_t mode,
                                                    const VyString& baseName, int32_t number,
                                                    const VyString& prefix) {
  if (!isShapeFile())
    return VyDbSymbolTableRecordImpl::composeCloneName(context, mode, baseName, number, prefix);
  if (context == kTextStyleCloneContextXrefResolve && mode == kTextStyleDrcXrefMangleName)
    setNameRaw(VyString(u"SHAPE|REF"));
  return true;
}

void VyDbTextStyleTableRecordImpl::bindName(const VyDbIdPair& pair, VyDbIdMapping& idMap,
                                            VyDbIdMapping& resultMap) {
  if (!isShapeFile()) {
    VyDbSymbolTableRecordImpl::bindName(pair, idMap, resultMap);
    return;
  }
  setNameRaw(VyString());
  vyDbMarkOwnerIndexUnsorted(m_id);
  VyDbIdPair result(m_id, m_id, true, true);
  resultMap.addPair(result);
}

void VyDbTextStyleTableRecordImpl::setXrefBlockIdFromName(const VyDbSymbolTable* blockTable) {
  VyDbSymbolTableRecordImpl::setXrefBlockIdFromName(blockTable);
  if (isShapeFile() && m_xrefBlockId.isNull())
    setStubErasedBit(true);
}

void VyDbTextStyleTableRecordImpl::restoreAfterOlderLoad(VyDbObject* object, int32_t saveType,
                                                         int32_t version) {
  VyDbSymbolTableRecordImpl::restoreAfterOlderLoad(object, saveType, version);
  VyDbTextStyleTableRecord* record = VyDbTextStyleTableRecord::cast(object);
  if (record && !record->isErased())
    record->takeTypefaceFromXData();
}

void VyDbTextStyleTableRecordImpl::setTypeface(const VyString& typeface, uint32_t descriptor) {
  m_typeface = typeface;
  m_ttfDescriptor = descriptor;
  if (typeface.isEmpty() || !fileName().isEmpty())
    return;
  // The style part takes the face only while no font file is named (its setter drops the file
  // names); the big-font name is given back.
  const VyString bigFont = bigFontFileName();
  setTtfDescriptor(typeface, (descriptor >> 25) & 1, (descriptor >> 24) & 1,
                   static_cast<int>((descriptor >> 8) & 0xFF), static_cast<int>(descriptor & 0xFF));
  if (!bigFont.isEmpty())
    setBigFontFileName(bigFont);
}

void VyDbTextStyleTableRecordImpl::setFontFileRaw(const VyString& name) {
  setFileName(name);
  m_typeface.clear();
  m_ttfDescriptor = 0;
}

VyString VyDbTextStyleTableRecordImpl::fontFileForDependency() const {
  if (!m_typeface.isEmpty()) {
    VyString found;
    if (textStyleHostTrueTypeFile(m_pDatabase, m_typeface, m_ttfDescriptor, found))
      return found;
    return fileName();
  }
  return vyDefaultShxFileName(fileName());
}

VyString VyDbTextStyleTableRecordImpl::bigFontFileForDependency() const {
  return vyDefaultShxFileName(bigFontFileName());
}

void VyDbTextStyleTableRecordImpl::updateDependencyNames(VyDbDatabase* database) {
  m_fontDependency.setFileName(fontFileForDependency(), database, true);
  m_bigFontDependency.setFileName(bigFontFileForDependency(), database, true);
}

VyString vyDefaultShxFileName(const VyString& fileName) {
  const int32_t n = fileName.length();
  if (n == 0)
    return fileName;
  if (n >= 4 && fileName.getAt(n - 4) == u'.')
    return fileName;
  VyString out = fileName;
  out += u".shx";
  return out;
}

// ---- Accessors ----------------------------------------------------------------------------------

namespace {

// The "ACAD" extended data after a change of the typeface: exactly the typeface name and the
// descriptor word, or none at all.
void textStyleWriteTypefaceXData(VyDbTextStyleTableRecord* record) {
  const VyDbTextStyleTableRecordImpl* d = textStyleData(record);
  if (!d->m_typeface.isEmpty() || d->m_ttfDescriptor != 0) {
    VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(textStyleXDataLayout(record));
    it->setString(1000, d->m_typeface);
    it->next();
    it->setInt32(1071, static_cast<int32_t>(d->m_ttfDescriptor));
    record->setXDataGroup(textStyleAcadApp(), it->buffer());
  } else if (record->hasXData(textStyleAcadApp())) {
    record->setXDataGroup(textStyleAcadApp(), VyUInt8Array());
  }
}

} // namespace

VyString VyDbTextStyleTableRecord::fileName() const { return textStyleReadable(this)->fileName(); }

void VyDbTextStyleTableRecord::setFileName(const VyString& name) {
  VyDbTextStyleTableRecordImpl* d = textStyleWritable(this);
  d->setFontFileRaw(name);
  textStyleWriteTypefaceXData(this);
  if (isDatabaseResident())
    d->m_fontDependency.setFileName(d->fontFileForDependency(), database(), true);
}

VyString VyDbTextStyleTableRecord::bigFontFileName() const {
  return textStyleReadable(this)->bigFontFileName();
}

void VyDbTextStyleTableRecord::setBigFontFileName(const VyString& name) {
  VyDbTextStyleTableRecordImpl* d = textStyleWritable(this);
  d->VyGiTextStyle::setBigFontFileName(name);
  if (isDatabaseResident())
    d->m_bigFontDependency.setFileName(d->bigFontFileForDependency(), database(), true);
}

void VyDbTextStyleTableRecord::font(VyString& typeface, bool& bold, bool& italic, int32_t& charset,
                                    int32_t& pitchAndFamily) const {
  const VyDbTextStyleTableRecordImpl* d = textStyleReadable(this);
  typeface = d->m_typeface;
  bold = (d->m_ttfDescriptor >> 25) & 1;
  italic = (d->m_ttfDescriptor >> 24) & 1;
  charset = static_cast<int32_t>((d->m_ttfDescriptor >> 8) & 0xFF);
  pitchAndFamily = static_cast<int32_t>(d->m_ttfDescriptor & 0xFF);
}

void VyDbTextStyleTableRecord::setFont(const VyString& typeface, bool bold, bool italic,
                                       int32_t charset, int32_t pitchAndFamily) {
  VyDbTextStyleTableRecordImpl* d = textStyleWritable(this);
  uint32_t word = d->m_ttfDescriptor & 0xFC000000u;
  if (bold)
    word |= 1u << 25;
  if (italic)
    word |= 1u << 24;
  word |= (static_cast<uint32_t>(charset) & 0xFF) << 8;
  word |= static_cast<uint32_t>(pitchAndFamily) & 0xFF;
  d->setTypeface(typeface, word);
  if (isDatabaseResident())
    d->m_fontDependency.setFileName(d->fontFileForDependency(), database(), true);
  textStyleWriteTypefaceXData(this);
}

uint32_t VyDbTextStyleTableRecord::fontDescriptor() const {
  return textStyleReadable(this)->m_ttfDescriptor;
}

double VyDbTextStyleTableRecord::textSize() const { return textStyleReadable(this)->textSize(); }
void VyDbTextStyleTableRecord::setTextSize(double size) {
  textStyleWritable(this)->VyGiTextStyle::setTextSize(size);
}
double VyDbTextStyleTableRecord::xScale() const { return textStyleReadable(this)->xScale(); }
void VyDbTextStyleTableRecord::setXScale(double factor) {
  textStyleWritable(this)->VyGiTextStyle::setXScale(factor);
}
double VyDbTextStyleTableRecord::obliquingAngle() const {
  return textStyleReadable(this)->obliquingAngle();
}
void VyDbTextStyleTableRecord::setObliquingAngle(double angle) {
  textStyleWritable(this)->VyGiTextStyle::setObliquingAngle(angle);
}
bool VyDbTextStyleTableRecord::isVertical() const { return textStyleReadable(this)->isVertical(); }
void VyDbTextStyleTableRecord::setIsVertical(bool on) { textStyleWritable(this)->setVertical(on); }
bool VyDbTextStyleTableRecord::isShapeFile() const {
  return textStyleReadable(this)->isShapeFile();
}
void VyDbTextStyleTableRecord::setIsShapeFile(bool on) {
  textStyleWritable(this)->setShapeFile(on);
}
bool VyDbTextStyleTableRecord::isBackwards() const { return textStyleReadable(this)->isBackward(); }
void VyDbTextStyleTableRecord::setIsBackwards(bool on) { textStyleWritable(this)->setBackward(on); }
bool VyDbTextStyleTableRecord::isUpsideDown() const {
  return textStyleReadable(this)->isUpsideDown();
}
void VyDbTextStyleTableRecord::setIsUpsideDown(bool on) {
  textStyleWritable(this)->setUpsideDown(on);
}
double VyDbTextStyleTableRecord::priorSize() const { return textStyleReadable(this)->m_priorSize; }
void VyDbTextStyleTableRecord::setPriorSize(double height) {
  // Written so that no number is refused as well.
  if (!(height > 0.0))
    throw VyError(eInvalidInput);
  textStyleWritable(this)->m_priorSize = height;
}
uint32_t VyDbTextStyleTableRecord::changeCount() const {
  return textStyleReadable(this)->m_changeCount;
}
bool VyDbTextStyleTableRecord::isAnnotative() const {
  return textStyleReadable(this)->isAnnotativeByXData(this);
}

void VyDbTextStyleTableRecord::setName(const VyString& name) {
  VyDbTextStyleTableRecordImpl* d = textStyleWritable(this);
  if (!d->isShapeFile()) {
    VyDbSymbolTableRecord::setName(name);
    return;
  }
  // Shape files are not in the name index: any name is taken as it is.
  d->setNameRaw(name);
}

void VyDbTextStyleTableRecord::takeTypefaceFromXData() {
  VyDbTextStyleTableRecordImpl* d = textStyleReadable(this);
  VyUInt8Array items;
  if (!xDataGroup(textStyleAcadApp(), items))
    return;
  VyString typeface = d->m_typeface;
  uint32_t word = d->m_ttfDescriptor;
  bool any = false;
  VySmartPtr<VyXDataIterator> it = VyXDataIterator::create(textStyleXDataLayout(this), items);
  try {
    for (; !it->atEnd(); it->next()) {
      if (it->restype() == 1000) {
        typeface = it->getString();
        any = true;
      } else if (it->restype() == 1071) {
        word = static_cast<uint32_t>(it->getInt32());
        any = true;
      }
    }
  } catch (const VyError&) {
    // A damaged item ends the data: what was read before it counts.
  }
  if (any)
    d->setTypeface(typeface, word);
}

// ---- Hooks --------------------------------------------------------------------------------------

VyResult VyDbTextStyleTableRecord::subErase(bool erasing) {
  VyDbTextStyleTableRecordImpl* d = textStyleData(this);
  VyDbDatabase* db = database();
  const VyDbObjectId own = d->m_id;
  if (erasing && db && !own.isNull()) {
    if (own == textStyleFirstRecord(db) || own == textStyleHeaderCurrentStyle(db))
      return eObjectCantBeErased;
  }
  // The base decides first: a refused un-erase must not register the files again.
  const VyResult r = VyDbSymbolTableRecord::subErase(erasing);
  if (r != eOk)
    return r;
  if (erasing) {
    d->m_fontDependency.update(true, db);
    d->m_bigFontDependency.update(true, db);
  } else {
    d->m_fontDependency.setFileName(d->m_fontDependency.fileName(), db, true);
    d->m_bigFontDependency.setFileName(d->m_bigFontDependency.fileName(), db, true);
  }
  return eOk;
}

void VyDbTextStyleTableRecord::subHandOverTo(VyDbObject* newObject) {
  VyDbTextStyleTableRecordImpl* d = textStyleData(this);
  d->m_fontDependency.update(true, database());
  d->m_bigFontDependency.update(true, database());
  VyDbSymbolTableRecord::subHandOverTo(newObject);
}

void VyDbTextStyleTableRecord::subClose() {
  VyDbTextStyleTableRecordImpl* d = textStyleData(this);
  VyDbDatabase* db = database();
  const bool suppressed = db && db->isRecomputeSuppressed();
  if (db && !suppressed && isNewObject() && !isUndoing() && !isErased())
    d->m_priorSize = textStyleHeaderTextSize(db);
  if (isModified()) {
    if (db && !suppressed && !isNewObject())
      ++d->m_changeCount;
    // Erased records keep no registrations.
    if (db && !isErased()) {
      if (!d->m_fontDependency.isRegistered())
        d->m_fontDependency.setFileName(d->fontFileForDependency(), db, true);
      if (!d->m_bigFontDependency.isRegistered())
        d->m_bigFontDependency.setFileName(d->bigFontFileForDependency(), db, true);
    }
    d->setLoaded(false);
  }
  VyDbSymbolTableRecord::subClose();
}

uint32_t VyDbTextStyleTableRecord::setAttributesHook(VyGiDrawableTraits* traits) const {
  const uint32_t flags = VyDbSymbolTableRecord::setAttributesHook(traits);
  VyDbTextStyleTableRecordImpl* d = textStyleData(this);
  if (VyDbDatabase* db = database())
    textStyleLoadFonts(d, db);
  // The text style traits take no style yet; the loaded fonts stay with the record.
  return flags;
}

// ---- Module functions ---------------------------------------------------------------------------

void vyGiFromDbTextStyle(const VyDbTextStyleTableRecord* record, VyGiTextStyle& style) {
  if (!record) {
    style.loadStyleRecord(nullptr);
    return;
  }
  VyDbTextStyleTableRecordImpl* d =
      static_cast<VyDbTextStyleTableRecordImpl*>(record->checkReadable());
  VyDbDatabase* db = record->database();
  if (db && !d->isLoaded()) {
    VyDbStubLock lock(d->m_id.stub(), db);
    if (!d->isLoaded())
      textStyleLoadFonts(d, db);
  }
  style = static_cast<const VyGiTextStyle&>(*d);
}

void vyGiFromDbTextStyle(const VyDbObjectId& styleId, VyGiTextStyle& style) {
  VySmartPtr<VyDbObject> obj = styleId.tryOpenObject(kVyDbForRead, true);
  if (const VyDbTextStyleTableRecord* record = VyDbTextStyleTableRecord::cast(obj.get()))
    vyGiFromDbTextStyle(record, style);
}

namespace {

// The loaded font of a shape-file style; null when the id leads to no shape-file style or its
// font is no SHX font.
VySmartPtr<VyFont> textStyleShxFontOf(const VyDbObjectId& styleId) {
  VySmartPtr<VyDbObject> obj = styleId.tryOpenObject(kVyDbForRead, true);
  const VyDbTextStyleTableRecord* record = VyDbTextStyleTableRecord::cast(obj.get());
  if (!record || !record->isShapeFile())
    return VySmartPtr<VyFont>();
  VyGiTextStyle style;
  vyGiFromDbTextStyle(record, style);
  VyFont* font = style.font();
  if (!font || !font->isShxFont())
    return VySmartPtr<VyFont>();
  return VySmartPtr<VyFont>(font);
}

} // namespace

uint16_t vyDbShapeNumberByName(const VyDbObjectId& styleId, const VyString&) {
  if (!textStyleShxFontOf(styleId))
    return 0;
  // SHX fonts cannot be asked for their shapes yet.
  throw VyError(eNotImplementedYet);
}

VyString vyDbShapeNameByNumber(const VyDbObjectId& styleId, uint16_t) {
  if (!textStyleShxFontOf(styleId))
    return VyString();
  throw VyError(eNotImplementedYet);
}

void vyDbSetTextStyleDefaults(VyDbTextStyleTableRecord* record, bool metric) {
  if (!record)
    throw VyError(eInvalidInput);
  record->setTextSize(0.0);
  record->setObliquingAngle(0.0);
  record->setXScale(1.0);
  record->setIsBackwards(false);
  record->setIsUpsideDown(false);
  record->setPriorSize(metric ? 2.5 : 0.2);
}
