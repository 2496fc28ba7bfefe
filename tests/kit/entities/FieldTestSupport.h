#pragma once
// Shared helpers of the field tests: the multiline text fixture (symbol tables, named objects
// dictionary) with the single-line text, field and field list classes registered, and makers of
// resident fields.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "tests/kit/entities/MTextTestSupport.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/entities/fields/VyDbField.h"
#include "kit/entities/fields/VyDbFieldImpl.h"
#include "kit/database/dictionaries/VyDbFieldList.h"
#include "kit/entities/text/VyDbText.h"

class FieldTestFixture : public MTextTestFixture {
protected:
  void SetUp() override {
    MTextTestFixture::SetUp();
    if (!VyDbText::desc()) {
      VyDbText::rxInit();
      m_bText = true;
    }
    VyDbField::rxInit();
    VyDbFieldList::rxInit();
  }
  void TearDown() override {
    m_db = nullptr;
    VyDbFieldList::rxUninit();
    VyDbField::rxUninit();
    if (m_bText)
      VyDbText::rxUninit();
    MTextTestFixture::TearDown();
  }

  static VySmartPtr<VyDbField> newField() {
    return VySmartPtr<VyDbField>(new VyDbField(), kVyRxObjAttach);
  }
  static VySmartPtr<VyDbField> openField(const VyDbObjectId& id, VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> o = id.openOrThrow(mode);
    return VySmartPtr<VyDbField>(VyDbField::cast(o.get()));
  }
  // A resident field whose last evaluation gave the whole number; closed.
  VyDbObjectId addNumberField(int32_t number) {
    VySmartPtr<VyDbField> f = newField();
    f->setFieldCode(VyString(u"\\AcVar Number"));
    f->fieldImpl()->m_value.set(number);
    f->fieldImpl()->m_evaluationStatus = VyDbField::kSuccess;
    return m_db->registerObject(f.get());
  }
  // The ids listed in the drawing's field list.
  std::vector<VyDbObjectId> listedFields() const {
    std::vector<VyDbObjectId> ids;
    VySmartPtr<VyDbFieldList> list = vyDbOpenFieldList(m_db.get(), false);
    for (uint32_t i = 0; list && i < list->fieldCount(); ++i)
      ids.push_back(list->fieldAt(i));
    return ids;
  }

  bool m_bText = false;
};
