#pragma once
// Helpers of the DXF loader tests: a runtime with the database, layout, entity and DXF classes,
// DXF texts built from (code, value) pairs, and a load of such a text into a new database.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/blocks/VyDbBlockTable.h"
#include "kit/database/blocks/VyDbBlockTableRecord.h"
#include "kit/database/core/VyDbCoreClasses.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/dxf/VyDbDxfAdapters.h"
#include "kit/dxf/VyDbDxfClasses.h"
#include "kit/dxf/VyDbDxfFilerImpl.h"
#include "kit/dxf/VyDbDxfLoader.h"
#include "kit/entities/module/VyDbEntitiesModule.h"
#include "kit/database/objects/VyDbEntity.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/layouts/VyDbLayoutsModule.h"
#include "kit/database/styles/VyDbMlineStyle.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/blocks/VyDbObjectIterator.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyMemoryStream.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxSystemServices.h"

// The multiline style class is not built yet; a stand-in takes its place for the object
// completion after a load.
class DxfLoaderTestMlineStyle : public VyDbMlineStyle {
public:
  DxfLoaderTestMlineStyle() : VyDbMlineStyle(new VyDbObjectImpl()) {}
  VyResult setName(const VyString&) override { return eOk; }
  int32_t addElement(double, const VyCmColor&, const VyDbObjectId&) override { return 0; }
};
inline VySmartPtr<VyRxObject> dxfLoaderTestMakeMlineStyle() {
  return VySmartPtr<VyRxObject>(new DxfLoaderTestMlineStyle(), kVyRxObjAttach);
}

using DxfLoaderItems = std::vector<std::pair<int, std::string>>;

inline std::string dxfLoaderText(const DxfLoaderItems& items) {
  std::string text;
  for (const auto& item : items) {
    text += std::to_string(item.first);
    text += '\n';
    text += item.second;
    text += '\n';
  }
  return text;
}

inline void dxfLoaderAppend(DxfLoaderItems& to, const DxfLoaderItems& more) {
  to.insert(to.end(), more.begin(), more.end());
}

template <class T> void dxfLoaderInitClass() {
  if (!T::desc())
    T::rxInit();
}
template <class T> void dxfLoaderUninitClass() {
  if (T::desc())
    T::rxUninit();
}

class DxfLoaderTestRuntime : public ::testing::Test {
protected:
  void SetUp() override {
    vyrxInitialize(&m_services);
    vyDbRegisterCoreClassGroup();
    vyDbLayoutsRegisterClasses();
    m_entities =
        vyrxLoadModuleWithEntry(VyString(kVyDbEntitiesModuleName), vyDbEntitiesModuleCreate);
    m_mlineStyle = !vyDbClassForFixedType(73);
    if (m_mlineStyle)
      VyDbFixedTypeClassMap::registerClass(73, VyDbObject::desc(), dxfLoaderTestMakeMlineStyle,
                                           VyString(u"AcDbMlineStyle"), VyString(u"MLINESTYLE"), 19,
                                           0, 0, 0x103);
    dxfLoaderInitClass<VyDbCommonDxfFilerImpl>();
    dxfLoaderInitClass<VyDbAsciiDxfFilerImpl>();
    dxfLoaderInitClass<VyDbBinaryDxfFilerImpl>();
    if (!VyDbDxfBase::desc())
      vyDbDxfAdaptersRxInit();
    if (!VyDbProxyEntityWrapper::desc())
      vyDbDxfClassesRxInit();
    if (!VyDbDxfLoader::desc())
      vyDbDxfLoaderRxInit();
  }
  void TearDown() override {
    m_loader.reset();
    m_filer = nullptr;
    m_stream = nullptr;
    m_db = nullptr;
    vyDbDxfLoaderRxUninit();
    vyDbDxfClassesRxUninit();
    vyDbDxfAdaptersRxUninit();
    dxfLoaderUninitClass<VyDbBinaryDxfFilerImpl>();
    dxfLoaderUninitClass<VyDbAsciiDxfFilerImpl>();
    dxfLoaderUninitClass<VyDbCommonDxfFilerImpl>();
    if (m_mlineStyle)
      VyDbFixedTypeClassMap::unregisterClass(73);
    m_entities = nullptr;
    if (VyRxDynamicLinker* linker = vyrxDynamicLinker())
      linker->unloadModule(VyString(kVyDbEntitiesModuleName));
    if (vyDbLayoutsClassesRegistered())
      vyDbLayoutsUnregisterClasses();
    vyDbUnregisterCoreClassGroup();
    vyrxUninitialize();
  }

  // Builds the loader over the text without loading.
  void prepare(const std::string& text) {
    m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
    m_db->setHostServices(&m_host);
    m_stream = VyMemoryStream::createNew();
    m_stream->writeBytes(text.data(), static_cast<uint32_t>(text.size()));
    m_stream->rewind();
    m_loader = std::make_unique<VyDbDxfLoader>();
    m_loader->startDbLoading(m_db.get(), nullptr);
    m_loader->setStream(m_stream.get());
    m_filer = VyDbAsciiDxfFilerImpl::create(m_stream.get());
    m_loader->setFiler(m_filer.get());
  }
  void load(const std::string& text) {
    prepare(text);
    m_loader->loadDatabase();
  }
  // Loads binary DXF bytes, sentinel included.
  void loadBinary(const std::string& bytes) {
    m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
    m_db->setHostServices(&m_host);
    m_stream = VyMemoryStream::createNew();
    m_stream->writeBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    m_stream->rewind();
    m_loader = std::make_unique<VyDbDxfLoader>();
    m_loader->startDbLoading(m_db.get(), nullptr);
    m_loader->setStream(m_stream.get());
    VySmartPtr<VyDbBinaryDxfFilerImpl> filer = VyDbBinaryDxfFilerImpl::create(m_stream.get());
    filer->readSentinel();
    m_loader->setFiler(filer.get());
    m_loader->loadDatabase();
  }
  // A load that must succeed: an error fails the test with its text.
  bool loadOk(const std::string& text) {
    try {
      load(text);
    } catch (const VyError& e) {
      ADD_FAILURE() << "load failed: " << e.code() << " " << e.description().toUtf8();
      return false;
    }
    return true;
  }
  // The result code of the error a load throws, -1 without one.
  int32_t loadError(const std::string& text, std::string* message = nullptr) {
    try {
      load(text);
    } catch (const VyError& e) {
      if (message)
        *message = e.description().toUtf8();
      return e.code();
    }
    return -1;
  }

  // The block of the name; null: model space.
  VySmartPtr<VyDbBlockTableRecord> block(const char16_t* name) {
    if (!name) {
      VySmartPtr<VyDbObject> ms = m_db->modelSpaceId().openOrThrow(kVyDbForRead);
      return VySmartPtr<VyDbBlockTableRecord>(VyDbBlockTableRecord::cast(ms.get()));
    }
    VySmartPtr<VyDbObject> obj = m_db->blockTableId().openOrThrow(kVyDbForRead);
    VyDbBlockTable* table = VyDbBlockTable::cast(obj.get());
    if (!table)
      return VySmartPtr<VyDbBlockTableRecord>();
    const VyDbObjectId id = table->getIdByName(VyString(name));
    if (id.isNull())
      return VySmartPtr<VyDbBlockTableRecord>();
    VySmartPtr<VyDbObject> rec = id.openOrThrow(kVyDbForRead);
    return VySmartPtr<VyDbBlockTableRecord>(VyDbBlockTableRecord::cast(rec.get()));
  }
  // The class names of the block's entities in order.
  std::vector<std::string> classesIn(const char16_t* blockName) {
    std::vector<std::string> names;
    VySmartPtr<VyDbBlockTableRecord> rec = block(blockName);
    if (!rec)
      return names;
    for (VySmartPtr<VyDbObjectIterator> it = rec->newIterator(); !it->done(); it->step()) {
      VySmartPtr<VyDbEntity> entity = it->entity();
      names.push_back(entity ? entity->runtimeClass()->name().toUtf8() : std::string("?"));
    }
    return names;
  }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
  VyDbHostAppServices m_host;
  VyRxModulePtr m_entities;
  bool m_mlineStyle = false;
  VySmartPtr<VyDbDatabase> m_db;
  VySmartPtr<VyMemoryStream> m_stream;
  VySmartPtr<VyDbAsciiDxfFilerImpl> m_filer;
  std::unique_ptr<VyDbDxfLoader> m_loader;
};
