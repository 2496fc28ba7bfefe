#pragma once
// Shared helpers of the attribute tests: the text fixture with the multiline text, attribute and
// attribute definition classes registered, and makers of free attributes and definitions.
#include <gtest/gtest.h>

#include "tests/kit/database/DbEntityTestSupport.h"
#include "tests/kit/entities/TextTestSupport.h"
#include "kit/entities/text/VyDbAttribute.h"
#include "kit/entities/text/VyDbAttributeDefinition.h"
#include "kit/entities/text/VyDbAttributeImpl.h"
#include "kit/entities/text/VyDbMText.h"
#include "kit/entities/text/VyDbMTextImpl.h"

class AttribTestBase : public TextTestBase {
protected:
  void SetUp() override {
    TextTestBase::SetUp();
    // Each record once: a second registration would fail with 313.
    if (!VyDbMText::desc()) {
      VyDbMText::rxInit();
      m_bOwnMText = true;
    }
    if (!VyDbAttribute::desc()) {
      VyDbAttribute::rxInit();
      m_bOwnAttribute = true;
    }
    if (!VyDbAttributeDefinition::desc()) {
      VyDbAttributeDefinition::rxInit();
      m_bOwnDefinition = true;
    }
  }
  void TearDown() override {
    if (m_bOwnDefinition)
      VyDbAttributeDefinition::rxUninit();
    if (m_bOwnAttribute)
      VyDbAttribute::rxUninit();
    if (m_bOwnMText)
      VyDbMText::rxUninit();
    TextTestBase::TearDown();
  }

  // Free objects, open for write.
  static VySmartPtr<VyDbAttribute> newAttribute() {
    return VySmartPtr<VyDbAttribute>(new VyDbAttribute(), kVyRxObjAttach);
  }
  static VySmartPtr<VyDbAttributeDefinition> newDefinition() {
    return VySmartPtr<VyDbAttributeDefinition>(new VyDbAttributeDefinition(), kVyRxObjAttach);
  }
  static VySmartPtr<VyDbMText> newMText() {
    return VySmartPtr<VyDbMText>(new VyDbMText(), kVyRxObjAttach);
  }

  bool m_bOwnMText = false;
  bool m_bOwnAttribute = false;
  bool m_bOwnDefinition = false;
};
