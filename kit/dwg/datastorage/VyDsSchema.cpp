#include "kit/dwg/datastorage/VyDsSchema.h"

#include <cstring>

#include "kit/dwg/datastorage/VyDbDataStorage.h"
#include "kit/database/filers/VyDbDxfFiler.h"
#include "kit/runtime/VyError.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VyRxClass.h"

VY_RX_DEFINE_MEMBERS(VyDs::Object, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyDs::Schema, VyDs::Object, vyrxPseudoConstructor<VyDs::Schema>)
VY_RX_DEFINE_MEMBERS(VyDs::Record, VyDs::Object, vyrxPseudoConstructor<VyDs::Record>)

namespace {

// Group codes of item values by type: schema family, data family. 0: no value. Type 2 has no
// code of its own in the format; 74 and 75 are free 16-bit codes.
struct DsItemCodes {
  int16_t schema;
  int16_t data;
};
constexpr DsItemCodes kDsItemCodes[16] = {
    {0, 0},   {292, 291}, {74, 75},   {283, 281}, {72, 70}, {97, 92}, {162, 160}, {284, 282},
    {73, 71}, {98, 93},   {163, 320}, {43, 41},   {42, 40}, {0, 0},   {0, 94},    {94, 94},
};

int32_t dsItemCode(int32_t type, bool data) {
  if (type < 0 || type > 15)
    return 0;
  return data ? kDsItemCodes[type].data : kDsItemCodes[type].schema;
}

void dsWriteBinary(VyDbDxfFiler* filer, const VyArray<uint8_t>& bytes) {
  filer->writeInt32(94, static_cast<int32_t>(bytes.length()));
  // Binary chunks of at most 127 bytes, as DXF writers keep them.
  for (uint32_t at = 0; at < bytes.length(); at += 127) {
    const uint32_t n = bytes.length() - at < 127 ? bytes.length() - at : 127;
    filer->writeBinaryChunk(310, bytes.getPtr() + at, n);
  }
}

bool dsIsEndOfData(int32_t code) { return code == 0 || code == 100 || code == 101 || code == 1001; }

} // namespace

namespace VyDs {

int32_t valueTypeSize(int32_t type) {
  static constexpr int8_t kSizes[16] = {0, 0, 2, 1, 2, 4, 8, 1, 2, 4, 8, 4, 8, 0, 0, 0};
  return type >= 0 && type < 16 ? kSizes[type] : 0;
}

int32_t recordGroupOfSchema(const VyAnsiString& name) {
  if (std::strcmp(name.c_str(), kModelerSchemaName) == 0)
    return kModelerGroup;
  if (std::strcmp(name.c_str(), kThumbnailSchemaName) == 0)
    return kThumbnailGroup;
  return -1;
}

// ---- Items ------------------------------------------------------------------------------------

Item::Item(const Item& other) : m_name(other.m_name), m_type(other.m_type) {
  if (other.m_value) {
    m_value = VyResBuf::createWithType(other.m_value->restype());
    m_value->copyFrom(other.m_value.get());
  }
}

Item& Item::operator=(const Item& other) {
  if (this != &other) {
    Item copy(other);
    m_name = copy.m_name;
    m_type = copy.m_type;
    m_value = copy.m_value;
  }
  return *this;
}

Item::~Item() = default;

void Item::dxfOutValue(VyDbDxfFiler* filer) const {
  if (!m_value)
    return;
  const int32_t code = dsItemCode(m_type, isDataFamily());
  switch (m_type) {
  case kTypeBool:
    filer->writeBool(code, m_value->getBool());
    break;
  case kTypeInt8:
  case kTypeUInt8:
    filer->writeInt8(code, m_value->getInt8());
    break;
  case kTypeInt16Other:
  case kTypeInt16:
  case kTypeUInt16:
    filer->writeInt16(code, m_value->getInt16());
    break;
  case kTypeInt32:
  case kTypeUInt32:
    filer->writeInt32(code, m_value->getInt32());
    break;
  case kTypeInt64:
    filer->writeInt64(code, m_value->getInt64());
    break;
  case kTypeUInt64:
    if (isDataFamily())
      filer->writeHandle(code, m_value->getHandle());
    else
      filer->writeUInt64(code, static_cast<uint64_t>(m_value->getInt64()));
    break;
  case kTypeReal4:
  case kTypeReal8:
    filer->writeDouble(code, m_value->getDouble());
    break;
  case kTypeFixedBytes:
    if (isDataFamily())
      dsWriteBinary(filer, m_value->getBinaryChunk());
    break;
  case kTypeBinary:
    dsWriteBinary(filer, m_value->getBinaryChunk());
    break;
  default:
    break;
  }
}

void Item::dxfOut(VyDbDxfFiler* filer) const {
  filer->writeString(2, m_name);
  filer->writeUInt8(280, m_type);
  dxfOutValue(filer);
}

void Item::dxfInValue(VyDbDxfFiler* filer) {
  const bool data = isDataFamily();
  if (m_type == kTypeNoBytes || (m_type == kTypeFixedBytes) || (m_type == kTypeBinary && !data)) {
    m_value = nullptr;
    return;
  }
  const int32_t code = filer->nextItem();
  VySmartPtr<VyResBuf> value = VyResBuf::createWithType(code);
  switch (m_type) {
  case kTypeBool:
    value->setBool(filer->readBool());
    break;
  case kTypeInt16Other:
  case kTypeInt16:
  case kTypeUInt16:
    value->setInt16(filer->readInt16());
    break;
  case kTypeInt8:
  case kTypeUInt8:
    value->setInt8(filer->readInt8());
    break;
  case kTypeInt32:
  case kTypeUInt32:
    value->setInt32(filer->readInt32());
    break;
  case kTypeInt64:
    value->setInt64(filer->readInt64());
    break;
  case kTypeUInt64:
    if (!data || code == 161)
      value->setInt64(static_cast<int64_t>(filer->readUInt64()));
    else
      value->setHandle(filer->readHandle());
    break;
  case kTypeReal4:
  case kTypeReal8:
    value->setDouble(filer->readDouble());
    break;
  case kTypeBinary: {
    filer->readInt32(); // the byte count; the chunks decide
    VyArray<uint8_t> bytes;
    for (;;) {
      const int32_t next = filer->nextItem();
      if (next != 310) {
        filer->pushBackItem();
        break;
      }
      bytes.append(filer->readBinaryChunk());
    }
    value = VyResBuf::createWithType(310);
    value->setBinaryChunk(bytes);
    break;
  }
  default:
    value = nullptr;
    break;
  }
  m_value = value;
}

void Item::dxfIn(VyDbDxfFiler* filer) {
  filer->nextItem();
  m_name = filer->readString();
  filer->nextItem();
  m_type = filer->readUInt8();
  dxfInValue(filer);
}

// ---- Objects ----------------------------------------------------------------------------------

void Object::dxfIn(VyDbDxfFiler* filer) { dxfInFields(filer); }
void Object::dxfOut(VyDbDxfFiler* filer) const { dxfOutFields(filer); }

namespace {

void dsWriteAttributeRecord(VyDbDxfFiler* filer, const AttributeRecord& record) {
  filer->writeString(101, VyString(u"ACDSRECORD"));
  if (record.ownerSchemaIndex == -1)
    filer->writeString(1, record.ownerPropertyName);
  else
    filer->writeInt32(95, record.ownerSchemaIndex);
  filer->writeInt32(90, record.attributeSchemaIndex);
  record.value.dxfOut(filer);
}

void dsWriteProperty(VyDbDxfFiler* filer, const Property& property) {
  filer->writeString(2, property.name);
  filer->writeUInt8(280, static_cast<uint8_t>(property.type));
  const bool hasDefault = property.defaultValue.m_type != 0 && property.defaultValue.m_value;
  const int32_t flags = (property.attributeRecords.isEmpty() ? 0 : 8) + (hasDefault ? 1 : 0);
  filer->writeInt32(91, flags);
  if (hasDefault)
    property.defaultValue.dxfOutValue(filer);
}

void dsWriteBracket(VyDbDxfFiler* filer, const AttributeRecord& record) {
  filer->writeString(102, VyString(u"{ATTRRECORD"));
  filer->writeObjectId(341, record.decomposedSchemaId);
  record.value.dxfOut(filer);
  filer->writeString(102, VyString(u"ATTRRECORD}"));
}

} // namespace

void Schema::dxfOutFields(VyDbDxfFiler* filer) const {
  filer->writeInt32(90, m_index);
  filer->writeString(1, VyString(m_name));
  for (const Property& p : m_properties)
    dsWriteProperty(filer, p);
  for (const AttributeRecord& r : m_attributeRecords)
    dsWriteAttributeRecord(filer, r);
}

void Schema::dxfOut(VyDbDxfFiler* filer) const {
  filer->writeString(1, VyString(m_name));
  for (const AttributeRecord& r : m_attributeRecords)
    if (r.ownerPropertyName.isEmpty())
      dsWriteBracket(filer, r);
  for (const Property& p : m_properties) {
    dsWriteProperty(filer, p);
    for (const AttributeRecord& r : p.attributeRecords)
      dsWriteBracket(filer, r);
  }
}

void Schema::dxfInFields(VyDbDxfFiler* filer) {
  filer->nextItem();
  m_index = filer->readInt32();
  filer->nextItem();
  m_name = VyAnsiString(filer->readString(), 0);
  // Every pass consumes at least one item, and the filer ends at the end of its data.
  for (;;) {
    const int32_t code = filer->nextItem();
    if (code < 0 || (dsIsEndOfData(code) && code != 101)) {
      filer->pushBackItem();
      return;
    }
    if (code == 2) {
      filer->pushBackItem();
      Property p;
      filer->nextItem();
      p.name = filer->readString();
      filer->nextItem();
      p.type = filer->readUInt8();
      filer->nextItem();
      p.extra8 = filer->readInt32();
      if (p.extra8 == 1) {
        p.defaultValue.m_type = static_cast<uint8_t>(p.type);
        p.defaultValue.dxfInValue(filer);
      }
      m_properties.append(p);
    } else if (code == 101) {
      filer->readString();
      AttributeRecord r;
      const int32_t owner = filer->nextItem();
      if (owner == 95) {
        r.ownerSchemaIndex = filer->readInt32();
      } else if (owner == 1) {
        r.ownerSchemaIndex = -1;
        r.ownerPropertyName = filer->readString();
      } else {
        filer->pushBackItem();
      }
      if (filer->nextItem() == 90)
        r.attributeSchemaIndex = filer->readInt32();
      else
        filer->pushBackItem();
      r.value.dxfIn(filer);
      m_attributeRecords.append(r);
    }
    // Any other group is skipped: its value was read with its code.
  }
}

void Schema::addToDatabase() {
  VyDbDataStorage* store = vyDbDataStorage(m_pDatabase);
  if (!store)
    return;
  SchemaPtr self(this);
  store->m_schemas.append(self);
  store->m_schemaMap[m_index] = self;
}

void Record::dxfOutFields(VyDbDxfFiler* filer) const {
  filer->writeInt32(90, m_schemaIndex);
  for (const DataItem& item : m_items)
    item.dxfOut(filer);
}

void Record::dxfInFields(VyDbDxfFiler* filer) {
  filer->nextItem();
  m_schemaIndex = filer->readInt32();
  for (int i = 0; i < 2; ++i) {
    DataItem item;
    item.dxfIn(filer);
    m_items.append(item);
  }
}

void Record::addToDatabase() {
  if (m_items.length() != 2 || !m_pDatabase)
    return;
  const DataItem& key = m_items[0];
  const DataItem& data = m_items[1];
  int32_t group;
  if (data.m_name == VyString(u"ASM_Data"))
    group = kModelerGroup;
  else if (data.m_name == VyString(u"Thumbnail_Data"))
    group = kThumbnailGroup;
  else
    return;
  if (!key.m_value || !data.m_value)
    return;
  const uint64_t handle = key.m_value->getHandle().value();
  vyDbDataStorage(m_pDatabase)->putBytes(group, handle, data.m_value->getBinaryChunk());
}

} // namespace VyDs
