// The database text iterator: forwarding to the character iterator it adapts, the end of the
// text, its lifetime, and the text form, which goes through the registered character iterator
// service.
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/services/VyDbTextIterator.h"
#include "kit/fonts/VyTextCharIterator.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxInit.h"

namespace {

// Hands out the characters of a text as they are (the font subsystem would process control
// sequences); counts the calls it gets after the end.
class DbTextIteratorFakeChars : public VyTextCharIterator {
public:
  DbTextIteratorFakeChars(const char16_t* text, int* destroyed)
      : m_text(text), m_pDestroyed(destroyed) {}
  ~DbTextIteratorFakeChars() override { ++*m_pDestroyed; }
  char16_t nextChar() override {
    if (m_pos >= m_text.size()) {
      ++m_callsAfterEnd;
      return 0;
    }
    m_charIndex = static_cast<int>(m_pos);
    return m_text[m_pos++];
  }
  // The record's fields belong to the font subsystem: the test only follows its address.
  const VyTextCharProperties* currentProperties() const override {
    return reinterpret_cast<const VyTextCharProperties*>(&m_charIndex);
  }
  const char16_t* currentPosition() const override { return m_text.c_str() + m_pos; }

  std::u16string m_text;
  size_t m_pos = 0;
  int m_callsAfterEnd = 0;
  int m_charIndex = -1;
  int* m_pDestroyed;
};

TEST(DbTextIterator, ForwardsCharactersPropertiesAndPosition) {
  int destroyed = 0;
  auto* chars = new DbTextIteratorFakeChars(u"%%d5", &destroyed);
  VySmartPtr<VyDbTextIterator> it = vyDbCreateTextIterator(chars);
  EXPECT_EQ(it->referenceCount(), 1u);
  EXPECT_EQ(it->runtimeClass(), VyRxObject::desc());
  std::u16string out;
  for (char16_t ch; (ch = it->nextCharacter()) != 0;) {
    out += ch;
    EXPECT_EQ(it->currentPosition(), chars->m_text.c_str() + out.size());
    EXPECT_EQ(it->currentCharacterProperties(), chars->currentProperties());
    EXPECT_EQ(chars->m_charIndex, static_cast<int>(out.size()) - 1);
  }
  EXPECT_EQ(out, u"%%d5");
  // Exhausted for good: the character iterator is not asked again.
  EXPECT_EQ(it->nextCharacter(), 0);
  EXPECT_EQ(it->nextCharacter(), 0);
  EXPECT_EQ(chars->m_callsAfterEnd, 1);
  EXPECT_EQ(destroyed, 0);
  it = nullptr;
  EXPECT_EQ(destroyed, 1);
}

TEST(DbTextIterator, EmptyTextAndNoCharacterIterator) {
  int destroyed = 0;
  VySmartPtr<VyDbTextIterator> empty =
      vyDbCreateTextIterator(new DbTextIteratorFakeChars(u"", &destroyed));
  EXPECT_EQ(empty->nextCharacter(), 0);
  VySmartPtr<VyDbTextIterator> none = vyDbCreateTextIterator(nullptr);
  EXPECT_EQ(none->nextCharacter(), 0);
  EXPECT_EQ(none->currentPosition(), nullptr);
  EXPECT_EQ(none->currentCharacterProperties(), nullptr);
}

// The text form asks the registered service; without one it answers 3.
class DbTextIterFakeService : public VyDbTextCharIteratorService {
public:
  VyTextCharIterator* newCharIterator(const char16_t* text, int32_t length, bool, int32_t,
                                      const VyGiTextStyle*) const override {
    std::u16string chars(text);
    if (length >= 0 && size_t(length) < chars.size())
      chars.resize(size_t(length));
    return new DbTextIteratorFakeChars(chars.c_str(), &madeDestroyed);
  }
  mutable int madeDestroyed = 0;
};

class DbTextIteratorServiceTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbTextCharIteratorService::rxInit();
  }
  void TearDown() override {
    if (VySmartPtr<VyRxDictionary> services = vyrxServiceDictionary())
      services->removeByKey(vyDbTextCharIteratorServiceName());
    if (VyDbTextCharIteratorService::desc())
      VyDbTextCharIteratorService::rxUninit();
    DbObjTestRuntime::TearDown();
  }
  static void put(VyRxObject* service) {
    vyrxServiceDictionary()->putByKey(vyDbTextCharIteratorServiceName(), service);
  }
};

TEST_F(DbTextIteratorServiceTest, TextFormGoesThroughTheRegisteredService) {
  VySmartPtr<VyDbTextIterator> out = vyDbCreateTextIterator(nullptr);
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbCreateTextIterator(out, u"abc", -1, false, 0, nullptr); }),
            eNotImplementedYet);
  EXPECT_FALSE(out);

  VySmartPtr<DbTextIterFakeService> service = VyRxObjectImpl<DbTextIterFakeService>::createObject();
  put(service.get());
  EXPECT_EQ(vyDbTextCharIteratorService().get(), service.get());
  vyDbCreateTextIterator(out, u"abc", 2, false, 0, nullptr);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->nextCharacter(), u'a');
  EXPECT_EQ(out->nextCharacter(), u'b');
  EXPECT_EQ(out->nextCharacter(), 0);
  out = nullptr; // the iterator owns what the service made
  EXPECT_EQ(service->madeDestroyed, 1);
}

TEST_F(DbTextIteratorServiceTest, AnEntryOfAnotherClassIsNoService) {
  VySmartPtr<VyRxDictionary> other = vyrxCreateDictionary();
  put(other.get());
  EXPECT_FALSE(vyDbTextCharIteratorService());
  VySmartPtr<VyDbTextIterator> out;
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbCreateTextIterator(out, u"abc", -1, false, 0, nullptr); }),
            eNotImplementedYet);
}

// The font layer's walker, registered and removed as the entity module does it: percent codes
// are decoded, and the removal leaves the text form without a walker again.
TEST_F(DbTextIteratorServiceTest, FontWalkerRegistrationAndRemoval) {
  vyDbRegisterFontTextCharIterators();
  VySmartPtr<VyDbTextIterator> out;
  vyDbCreateTextIterator(out, u"a%%%\\U+0042", -1, false, 30, nullptr);
  std::u16string text;
  for (char16_t c; (c = out->nextCharacter()) != 0;)
    text += c;
  EXPECT_EQ(text, u"a%B");
  const VyTextCharProperties* props = out->currentCharacterProperties();
  ASSERT_NE(props, nullptr);
  EXPECT_TRUE(props->lastCharacter);
  out = nullptr;

  vyDbUnregisterFontTextCharIterators();
  EXPECT_FALSE(vyDbTextCharIteratorService());
  EXPECT_TRUE(VyDbTextCharIteratorService::desc()) << "the record it did not make stays";
  EXPECT_EQ(dbObjTestErrorCode([&] { vyDbCreateTextIterator(out, u"abc", -1, false, 0, nullptr); }),
            eNotImplementedYet);
}

// A service someone else put after the registration is theirs: the removal leaves it.
TEST_F(DbTextIteratorServiceTest, RemovalLeavesAServiceItDidNotPut) {
  vyDbRegisterFontTextCharIterators();
  VySmartPtr<DbTextIterFakeService> service = VyRxObjectImpl<DbTextIterFakeService>::createObject();
  put(service.get());
  vyDbUnregisterFontTextCharIterators();
  EXPECT_EQ(vyDbTextCharIteratorService().get(), service.get());
}

// Without a class record of its own, the registration makes one and its removal takes it out.
TEST(DbTextIteratorRegistration, MakesAndRemovesTheClassRecord) {
  VyStaticRxObject<RxSystemServicesImpl> services;
  vyrxInitialize(&services);
  ASSERT_FALSE(VyDbTextCharIteratorService::desc());
  vyDbRegisterFontTextCharIterators();
  EXPECT_TRUE(VyDbTextCharIteratorService::desc());
  EXPECT_TRUE(vyDbTextCharIteratorService());
  vyDbUnregisterFontTextCharIterators();
  EXPECT_FALSE(VyDbTextCharIteratorService::desc());
  EXPECT_FALSE(vyrxServiceDictionary()->hasKey(vyDbTextCharIteratorServiceName()));
  vyrxUninitialize();
  EXPECT_EQ(dbObjTestErrorCode([] { vyDbRegisterFontTextCharIterators(); }), eNotInitializedYet);
}

} // namespace
