#pragma once
// Shared fixture of the round-trip hook, drawing-properties, 2007 dimension variable and pre-save
// tests: a runtime with the core classes, a database with a named-objects dictionary and a host
// that keeps its warnings.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/core/VyDbCoreClasses.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/runtime/VyError.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VyString.h"

class RtHooksDbTest : public ::testing::Test {
protected:
  void SetUp() override {
    vyrxInitialize(&m_services);
    vyDbRegisterCoreClassGroup();
    m_db = VySmartPtr<VyDbDatabase>(new VyDbDatabase(), kVyRxObjAttach);
    m_db->setHostServices(&m_host);
    VySmartPtr<VyDbDictionary> nod(new VyDbDictionary(), kVyRxObjAttach);
    m_nodId = m_db->registerObject(nod.get());
    m_db->setRootObjectId(VyDbDatabase::kNamedObjectsDictionary, m_nodId);
  }
  void TearDown() override {
    m_db = nullptr;
    vyDbUnregisterCoreClassGroup();
    vyrxUninitialize();
  }
  // A new runtime and database, for the next case of a table.
  void fresh() {
    TearDown();
    m_host.clearWarnings();
    SetUp();
  }

  VySmartPtr<VyDbDictionary> openDict(const VyDbObjectId& id, VyDbOpenMode mode = kVyDbForWrite) {
    return VySmartPtr<VyDbDictionary>(id.openOrThrow(mode));
  }
  // A dictionary under the key of the dictionary (made when missing).
  VyDbObjectId subDict(const VyDbObjectId& parentId, const char16_t* key) {
    VySmartPtr<VyDbDictionary> parent = openDict(parentId);
    VyDbObjectId id = parent->getIdByKey(VyString(key));
    if (id.isNull()) {
      VySmartPtr<VyDbDictionary> made(new VyDbDictionary(), kVyRxObjAttach);
      id = parent->putEntry(VyString(key), made.get());
    }
    return id;
  }
  VyDbObjectId subDict(const char16_t* key) { return subDict(m_nodId, key); }
  VyDbObjectId putXrecord(const VyDbObjectId& dictId, const char16_t* key, const VyResBuf* chain) {
    VySmartPtr<VyDbDictionary> dict = openDict(dictId);
    VySmartPtr<VyDbXrecord> xrec(new VyDbXrecord(), kVyRxObjAttach);
    const VyDbObjectId id = dict->putEntry(VyString(key), xrec.get());
    if (chain)
      xrec->setDataChain(chain);
    return id;
  }
  bool hasKey(const VyDbObjectId& dictId, const char16_t* key) {
    return openDict(dictId, kVyDbForRead)->hasKey(VyString(key));
  }
  VyDbObjectId idOfKey(const VyDbObjectId& dictId, const char16_t* key) {
    return openDict(dictId, kVyDbForRead)->getIdByKey(VyString(key));
  }
  std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    const VyArray<VyString> all = m_host.warnings();
    for (uint32_t i = 0; i < all.length(); ++i)
      out.push_back(all[i].toUtf8());
    return out;
  }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
  VyDbHostAppServices m_host;
  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_nodId;
};

// The result code of the VyError the action throws, 0 when it throws none.
inline int32_t rtHooksErrorCode(const std::function<void()>& action) {
  try {
    action();
  } catch (const VyError& e) {
    return e.code();
  }
  return 0;
}

// A chain of texts under the codes (one item per pair).
inline VySmartPtr<VyResBuf>
rtHooksTextChain(const std::vector<std::pair<int32_t, const char16_t*>>& items) {
  VySmartPtr<VyResBuf> head;
  VySmartPtr<VyResBuf> last;
  for (const auto& item : items) {
    VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(item.first);
    rb->setString(VyString(item.second));
    if (!head)
      head = rb;
    else
      last->setNext(rb.get());
    last = rb;
  }
  return head;
}
