// The data-storage store (record groups, locators, takeRecord), the schema and record objects
// with their DXF forms, and the registration of their runtime classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/dwg/DwgIoTestSupport.h"
#include "tests/kit/dxf/DxfFilerTestSupport.h"
#include "tests/kit/dxf/DxfLoaderTestSupport.h"
#include "kit/dwg/datastorage/VyDbDataStorage.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/dxf/VyDbDxfFilerImpl.h"
#include "kit/database/services/VyDbInterfaceClasses.h"
#include "kit/dwg/datastorage/VyDsFileController.h"
#include "kit/dwg/datastorage/VyDsSchema.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyFlatMemStream.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/database/dictionaries/VyResBuf.h"

namespace {

std::vector<uint8_t> dsStoreAll(VyStreamBuf* s) {
  std::vector<uint8_t> out;
  if (!s)
    return out;
  out.resize(size_t(s->length()));
  s->seek(0, kVySeekFromStart);
  if (!out.empty())
    s->readBytes(out.data(), uint32_t(out.size()));
  return out;
}

VyArray<uint8_t> dsStoreBytes(std::initializer_list<uint8_t> b) {
  VyArray<uint8_t> a;
  for (uint8_t x : b)
    a.append(x);
  return a;
}

VyDs::DataItem dsStoreItem(const char16_t* name, uint8_t type, int32_t code) {
  VyDs::DataItem item;
  item.m_name = VyString(name);
  item.m_type = type;
  item.m_value = VyResBuf::createWithType(code);
  return item;
}

class DataStorageStore : public DxfLoaderTestRuntime {
protected:
  void SetUp() override {
    DxfLoaderTestRuntime::SetUp();
    m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
    m_db->setHostServices(&m_host);
  }
  VyDbDataStorage* store() { return vyDbDataStorage(m_db.get()); }
  // A section stream for file locators: 16 lead bytes, then the record bytes 1..10.
  void keepFileStream() {
    VySmartPtr<VyMemoryStream> s = VyMemoryStream::createNew();
    for (int i = 0; i < 16; ++i)
      s->writeByte(0xEE);
    for (uint8_t i = 1; i <= 10; ++i)
      s->writeByte(i);
    store()->retainedFiler()->setStream(s.get());
  }
};

TEST_F(DataStorageStore, TheDatabaseKeepsOneStore) {
  EXPECT_EQ(vyDbDataStorage(m_db.get()), vyDbDataStorage(m_db.get()));
  EXPECT_EQ(vyDbDataStorage(nullptr), nullptr);
}

TEST_F(DataStorageStore, InMemoryRecordsAreHandedOutFirstAndFileRecordsStay) {
  keepFileStream();
  store()->putFileRecord(1, 0x40, 18, 4);
  store()->putBytes(1, 0x40, dsStoreBytes({9, 8, 7}));
  // A second record under the same handle does not replace the first.
  ASSERT_EQ(store()->group(1).count(0x40), 2u);

  EXPECT_EQ(dsStoreAll(store()->takeRecord(1, 0x40).get()), (std::vector<uint8_t>{9, 8, 7}));
  EXPECT_EQ(store()->group(1).count(0x40), 1u);
  for (int pass = 0; pass < 2; ++pass) {
    VySmartPtr<VyStreamBuf> s = store()->takeRecord(1, 0x40);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->tell(), 0u);
    EXPECT_EQ(dsStoreAll(s.get()), (std::vector<uint8_t>{3, 4, 5, 6}));
  }
  EXPECT_TRUE(store()->hasRecord(1, 0x40));
  EXPECT_FALSE(store()->takeRecord(0, 0x40));
  EXPECT_FALSE(store()->takeRecord(1, 0x41));
}

TEST_F(DataStorageStore, PutBytesKeepsItsOwnBytes) {
  VyArray<uint8_t> bytes = dsStoreBytes({1, 2, 3});
  store()->putBytes(0, 7, bytes);
  bytes[0] = 99; // the caller's later edits do not reach the record
  EXPECT_EQ(dsStoreAll(store()->takeRecord(0, 7).get()), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(DataStorageStore, FileRecordsOutsideTheStreamFailWithoutReading) {
  keepFileStream();
  store()->putFileRecord(1, 1, 20, 100);
  store()->putFileRecord(1, 2, 1000, 1);
  store()->putFileRecord(1, 3, 0, -5);
  for (uint64_t h : {1, 2, 3}) {
    SCOPED_TRACE(h);
    EXPECT_THROW(store()->takeRecord(1, h), VyError);
  }
}

TEST_F(DataStorageStore, GroupsOtherThanZeroAndOneAreInvalidAndClearEmptiesBoth) {
  EXPECT_EQ(dwgIoErrorCode([&] { store()->putBytes(2, 1, dsStoreBytes({1})); }), eInvalidIndex);
  EXPECT_EQ(dwgIoErrorCode([&] { store()->hasRecord(-1, 1); }), eInvalidIndex);
  store()->putBytes(0, 1, dsStoreBytes({1}));
  store()->putFileRecord(1, 2, 0, 1);
  store()->clearRecords();
  EXPECT_TRUE(store()->group(0).empty());
  EXPECT_TRUE(store()->group(1).empty());
}

TEST_F(DataStorageStore, RecordsGoToTheGroupOfTheirValueName) {
  struct Case {
    const char16_t* valueName;
    int32_t group; // -1: dropped
  };
  const Case cases[] = {{u"ASM_Data", 1}, {u"Thumbnail_Data", 0}, {u"Other_Data", -1}};
  uint64_t handle = 0x100;
  for (const Case& k : cases) {
    ++handle;
    VySmartPtr<VyDs::Record> r(new VyRxObjectImpl<VyDs::Record>(), kVyRxObjAttach);
    r->setDatabase(m_db.get());
    VyDs::DataItem key = dsStoreItem(u"AcDbDs::ID", VyDs::kTypeUInt64, 320);
    key.m_value->setHandle(VyDbHandle(handle));
    VyDs::DataItem value = dsStoreItem(k.valueName, VyDs::kTypeBinary, 310);
    value.m_value->setBinaryChunk(dsStoreBytes({5, 6}));
    r->m_items.append(key);
    r->m_items.append(value);
    r->addToDatabase();
    EXPECT_EQ(store()->hasRecord(0, handle), k.group == 0);
    EXPECT_EQ(store()->hasRecord(1, handle), k.group == 1);
  }
  // A record without its two items is ignored.
  VySmartPtr<VyDs::Record> lone(new VyRxObjectImpl<VyDs::Record>(), kVyRxObjAttach);
  lone->setDatabase(m_db.get());
  lone->m_items.append(dsStoreItem(u"ASM_Data", VyDs::kTypeBinary, 310));
  lone->addToDatabase();
  EXPECT_TRUE(store()->group(1).size() == 1u);
}

TEST_F(DataStorageStore, RecordsAndSchemasSurviveTheirDxfForm) {
  DxfFilerTestStream stream;
  VySmartPtr<VyDbAsciiDxfFilerImpl> filer = VyDbAsciiDxfFilerImpl::create(&stream);

  VySmartPtr<VyDs::Record> out(new VyRxObjectImpl<VyDs::Record>(), kVyRxObjAttach);
  out->m_schemaIndex = 3;
  VyDs::DataItem key = dsStoreItem(u"AcDbDs::ID", VyDs::kTypeUInt64, 320);
  key.m_value->setHandle(VyDbHandle(0x2F));
  VyDs::DataItem value = dsStoreItem(u"ASM_Data", VyDs::kTypeBinary, 310);
  VyArray<uint8_t> big;
  for (int i = 0; i < 300; ++i)
    big.append(uint8_t(i));
  value.m_value->setBinaryChunk(big);
  out->m_items.append(key);
  out->m_items.append(value);
  out->dxfOutFields(filer.get());

  VySmartPtr<VyDs::Schema> schema(new VyRxObjectImpl<VyDs::Schema>(), kVyRxObjAttach);
  schema->m_index = 4;
  schema->m_name = "AcDb3DSolid_ASM_Data";
  VyDs::Property p;
  p.name = VyString(u"ASM_Data");
  p.type = VyDs::kTypeBinary;
  schema->m_properties.append(p);
  VyDs::Property withDefault;
  withDefault.name = VyString(u"Count");
  withDefault.type = VyDs::kTypeInt32;
  withDefault.defaultValue.m_type = VyDs::kTypeInt32;
  withDefault.defaultValue.m_value = VyResBuf::createWithType(97);
  withDefault.defaultValue.m_value->setInt32(17);
  schema->m_properties.append(withDefault);
  VyDs::AttributeRecord attr;
  attr.ownerSchemaIndex = 4;
  attr.attributeSchemaIndex = 5;
  attr.value = dsStoreItem(u"AcDbDs::TreatedAsObjectData", VyDs::kTypeBool, 291);
  attr.value.m_value->setBool(true);
  schema->m_attributeRecords.append(attr);
  schema->dxfOutFields(filer.get());
  filer->writeString(0, VyString(u"EOF"));

  filer->seek(0, kVySeekFromStart);
  VySmartPtr<VyDs::Record> in(new VyRxObjectImpl<VyDs::Record>(), kVyRxObjAttach);
  in->setDatabase(m_db.get());
  in->dxfInFields(filer.get());
  ASSERT_EQ(in->m_items.length(), 2u);
  EXPECT_EQ(in->m_schemaIndex, 3);
  EXPECT_EQ(in->m_items[0].m_value->getHandle().value(), 0x2Fu);
  EXPECT_EQ(in->m_items[1].m_value->getBinaryChunk().length(), 300u);
  in->addToDatabase();
  EXPECT_EQ(dsStoreAll(store()->takeRecord(1, 0x2F).get()).size(), 300u);

  VySmartPtr<VyDs::Schema> back(new VyRxObjectImpl<VyDs::Schema>(), kVyRxObjAttach);
  back->dxfInFields(filer.get());
  EXPECT_EQ(back->m_index, 4);
  EXPECT_STREQ(back->m_name.c_str(), "AcDb3DSolid_ASM_Data");
  ASSERT_EQ(back->m_properties.length(), 2u);
  EXPECT_EQ(back->m_properties[0].name, VyString(u"ASM_Data"));
  EXPECT_EQ(back->m_properties[0].type, VyDs::kTypeBinary);
  ASSERT_TRUE(back->m_properties[1].defaultValue.m_value);
  EXPECT_EQ(back->m_properties[1].defaultValue.m_value->getInt32(), 17);
  ASSERT_EQ(back->m_attributeRecords.length(), 1u);
  EXPECT_EQ(back->m_attributeRecords[0].ownerSchemaIndex, 4);
  EXPECT_EQ(back->m_attributeRecords[0].attributeSchemaIndex, 5);
  EXPECT_TRUE(back->m_attributeRecords[0].value.m_value->getBool());
  EXPECT_EQ(filer->nextItem(), 0);

  back->setDatabase(m_db.get());
  back->addToDatabase();
  EXPECT_EQ(store()->m_schemaMap.at(4).get(), back.get());
}

TEST_F(DataStorageStore, ClassesRegisterOnceAndCreateTheirObjects) {
  ASSERT_EQ(VyDs::Schema::desc(), nullptr);
  vyDsRegisterClasses();
  EXPECT_EQ(dwgIoErrorCode([] { vyDsRegisterClasses(); }), eExtendedError);
  EXPECT_EQ(VyDs::Schema::desc()->name(), VyString(u"VyDs::Schema"));
  EXPECT_EQ(VyDs::FileController::desc()->name(), VyString(u"VyDs::FileController"));
  VySmartPtr<VyDs::Schema> s = VyDs::Schema::createObject();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->m_recordGroup, -1);
  EXPECT_TRUE(VyDs::Object::cast(s.get()));
  vyDsUnregisterClasses();
  EXPECT_EQ(dwgIoErrorCode([] { vyDsUnregisterClasses(); }), eNotInitializedYet);
}

} // namespace
