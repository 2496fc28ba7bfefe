#pragma once
// The in-memory model of the data-storage records kept outside the objects of a drawing
// (release 2013 and later): schemas with their properties and attributes, the binary attribute
// and search entries, and the DXF form of schemas and records.
#include <cstdint>

#include "kit/runtime/VyAnsiString.h"
#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;
class VyDbDxfFiler;
class VyResBuf;

namespace VyDs {

// The value type codes of schema properties and items.
enum ValueType : int32_t {
  kTypeNone = 0,
  kTypeBool = 1,
  kTypeInt16Other = 2,
  kTypeInt8 = 3,
  kTypeInt16 = 4,
  kTypeInt32 = 5,
  kTypeInt64 = 6,
  kTypeUInt8 = 7,
  kTypeUInt16 = 8,
  kTypeUInt32 = 9,
  kTypeUInt64 = 10,
  kTypeReal4 = 11,
  kTypeReal8 = 12,
  kTypeNoBytes = 13,
  kTypeFixedBytes = 14,
  kTypeBinary = 15,
};

// Bytes per stored value of a type code: 0 for types without value bytes, for 14 (its size is
// stored with the property) and for unknown codes.
int32_t valueTypeSize(int32_t type);

// The binary form of an attribute instance.
struct AttributeEntry {
  int32_t first = 8;
  int32_t second = 1;
  int32_t attributeSchemaIndex = 0;
};

struct IndexElement {
  uint64_t key = 0; // the object handle
  VyArray<int64_t> recordNumbers;
};

struct SearchEntry {
  int32_t schemaIndex = 0;
  VyArray<int64_t> recordNumbers;
  VyArray<VyArray<IndexElement>> indexes;
};

// A named, typed value: the DXF form of property defaults and record values. The two families
// differ only in the group codes of their values.
class Item {
public:
  Item() = default;
  Item(const Item&);
  Item& operator=(const Item&);
  virtual ~Item();

  virtual void dxfIn(VyDbDxfFiler* filer);
  virtual void dxfOut(VyDbDxfFiler* filer) const;

  // The value alone, in the group code of this family for the item's type.
  void dxfOutValue(VyDbDxfFiler* filer) const;
  // Reads the value of the item's type from the filer's next item.
  void dxfInValue(VyDbDxfFiler* filer);

  VyString m_name;
  uint8_t m_type = 0;
  VySmartPtr<VyResBuf> m_value;

protected:
  virtual bool isDataFamily() const { return false; }
};

class SchemaItem : public Item {};

class DataItem : public Item {
protected:
  bool isDataFamily() const override { return true; }
};

struct AttributeRecord {
  int32_t ownerSchemaIndex = -1; // -1: owned by the property named below
  VyString ownerPropertyName;
  int32_t attributeSchemaIndex = 0;
  DataItem value;
  VyDbObjectId decomposedSchemaId;
};

struct Property {
  int32_t flags = 0;
  int32_t nameIndex = 0; // -1 once the name is resolved
  int32_t type = 0;
  int32_t elementSize = 0;
  int32_t extra1 = 0; // stored when flags == 1
  int32_t extra8 = 0; // stored when flags == 8
  VyArray<VyArray<uint8_t>> values;
  SchemaItem defaultValue;
  VyString name;
  VyArray<AttributeRecord> attributeRecords;
};

class Object : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(Object);

  virtual void dxfInFields(VyDbDxfFiler* filer) = 0;
  virtual void dxfOutFields(VyDbDxfFiler* filer) const = 0;
  virtual void addToDatabase() = 0;
  virtual void dxfIn(VyDbDxfFiler* filer);
  virtual void dxfOut(VyDbDxfFiler* filer) const;

  VyDbDatabase* database() const { return m_pDatabase; }
  void setDatabase(VyDbDatabase* db) { m_pDatabase = db; }

protected:
  VyDbDatabase* m_pDatabase = nullptr;
};

class Schema : public Object {
public:
  VY_RX_DECLARE_MEMBERS(Schema);

  void dxfInFields(VyDbDxfFiler* filer) override;
  void dxfOutFields(VyDbDxfFiler* filer) const override;
  void addToDatabase() override;
  // The bracketed form of the decomposed xrecords.
  void dxfOut(VyDbDxfFiler* filer) const override;

  int32_t m_index = 0;
  VyAnsiString m_name;
  VyArray<Property> m_properties;
  VyArray<AttributeRecord> m_attributeRecords;
  VyArray<int64_t> m_attributeEntryIndices;
  int32_t m_recordGroup = -1;
};
using SchemaPtr = VySmartPtr<Schema>;

class Record : public Object {
public:
  VY_RX_DECLARE_MEMBERS(Record);

  void dxfInFields(VyDbDxfFiler* filer) override;
  void dxfOutFields(VyDbDxfFiler* filer) const override;
  // Puts the record into the database's store when it is a modeler-data or a thumbnail record.
  void addToDatabase() override;

  int32_t m_schemaIndex = 0;
  VyArray<DataItem> m_items;
};

// The record groups and the schema names and value properties that select them.
constexpr int32_t kThumbnailGroup = 0;
constexpr int32_t kModelerGroup = 1;
constexpr const char* kThumbnailSchemaName = "AcDb_Thumbnail_Schema";
constexpr const char* kModelerSchemaName = "AcDb3DSolid_ASM_Data";
// The record group of a schema name: 0, 1, or -1 for any other schema.
int32_t recordGroupOfSchema(const VyAnsiString& name);

} // namespace VyDs
