// Audit information and the host services: counts, recorded messages, message texts, warnings
// and the round-trip setting.
#include <gtest/gtest.h>

#include <climits>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/core/VyDbHostAppServices.h"

namespace {

class DbAuditInfoTest : public DbObjTestRuntime {};

TEST_F(DbAuditInfoTest, CountsOnlyGrow) {
  VyDbAuditInfo audit;
  EXPECT_FALSE(audit.fixErrors());
  audit.countErrorsFound(2);
  audit.countErrorsFound();
  audit.countErrorsFound(-5);
  audit.countErrorsFixed(1);
  audit.countErrorsFixed(0);
  EXPECT_EQ(audit.numErrors(), 3);
  EXPECT_EQ(audit.numFixes(), 1);
  audit.setFixErrors(true);
  EXPECT_TRUE(audit.fixesErrors());
  audit.setRequestFlag(1);
  EXPECT_EQ(audit.requestFlag(), 1);
}

TEST_F(DbAuditInfoTest, IsTheKitsAuditInformation) {
  VyDbAuditInfo audit(true);
  VyAuditInfo& base = audit;
  EXPECT_TRUE(base.fixErrors());
  audit.countErrorsFound(3);
  audit.countErrorsFixed(2);
  EXPECT_EQ(base.numErrors(), 3);
  EXPECT_EQ(base.numFixes(), 2);
  EXPECT_EQ(base.errorCount(), 3);
  // Reported through the base with no object, the message is still recorded, under "Null".
  base.printError(static_cast<const VyRxObject*>(nullptr), VyString(u"v"), VyString(u"c"),
                  VyString(u"d"));
  base.printInfo(VyString(u"line"));
  ASSERT_EQ(audit.messages().length(), 1u);
  EXPECT_EQ(audit.messages()[0].name.compare(VyString(u"Null")), 0);
  EXPECT_EQ(audit.infoLines().length(), 1u);
}

TEST_F(DbAuditInfoTest, PrintErrorRecordsTheObjectDescriptionAndTheThreeTexts) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VySmartPtr<DbObjTestObject> o = DbObjTestObject::make();
  db->registerObject(o.get());
  VyDbAuditInfo audit;
  audit.printError(o.get(), VyString(u"value"), VyString(u"check"), VyString(u"fix"));
  audit.printError(static_cast<const VyDbObject*>(nullptr), VyString(), VyString(), VyString());
  audit.printInfo(VyString(u"line"));
  ASSERT_EQ(audit.messages().length(), 2u);
  EXPECT_EQ(audit.messages()[0].name.compare(vyDbObjectDescription(o.get())), 0);
  EXPECT_EQ(audit.messages()[0].value.compare(u"value"), 0);
  EXPECT_EQ(audit.messages()[0].validation.compare(u"check"), 0);
  EXPECT_EQ(audit.messages()[0].defaultValue.compare(u"fix"), 0);
  EXPECT_EQ(audit.messages()[1].name.compare(u"Null"), 0);
  ASSERT_EQ(audit.infoLines().length(), 1u);
  // Printing does not count: the checks count what they find and fix.
  EXPECT_EQ(audit.numErrors(), 0);
}

TEST_F(DbAuditInfoTest, MessagesComeFromTheTableWithArgumentsFilledIn) {
  VyDbHostAppServices host;
  struct Case {
    VyString text;
    const char16_t* expected;
  };
  const Case cases[] = {
      {host.formatMessage(eUndefinedLineType), u"Undefined LineType"},
      {host.formatMessage(eInvalid), u"Invalid"},
      {host.formatMessage(eSetToText, u"1F"), u"Set to 1F"},
      {host.formatMessage(eSetToIntegerAlt, -3), u"Set to -3"},
      {host.formatMessage(eColorIndex, 256), u"Color index 256"},
      {host.formatMessage(eNot1To255), u"Not 1..255"},
      {host.formatMessage(eOwnerId, u"A0"), u"Owner Id A0"},
      {host.formatMessage(eInvalidUseOfEntity, u"AcDbXrecord"),
       u"Invalid use of entity AcDbXrecord"},
      {host.formatMessage(eUndoingConversion), u"Undoing conversion"},
      {host.formatMessage(-1), u"Unknown message (code: -1)"},
      {host.formatMessage(INT_MAX), u"Unknown message (code: 2147483647)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text.compare(c.expected), 0) << c.text.toUtf8();
}

TEST_F(DbAuditInfoTest, WarningsAreKeptInOrderWithTheObjectDescription) {
  VySmartPtr<VyDbDatabase> db = newDatabase();
  VySmartPtr<DbObjTestObject> o = DbObjTestObject::make();
  const VyDbObjectId id = db->registerObject(o.get());
  VyDbHostAppServices host;
  host.warning(VyString(u"first"));
  host.warning(eInvalidOwnerObject, id);
  host.warning(eInvalidOwnerObject, VyDbObjectId());
  ASSERT_EQ(host.warnings().length(), 3u);
  EXPECT_EQ(host.warnings()[0].compare(u"first"), 0);
  EXPECT_EQ(host.warnings()[1].compare(VyString(u"Invalid owner Object ") +
                                       vyDbObjectDescription(o.get())),
            0);
  EXPECT_EQ(host.warnings()[2].compare(u"Invalid owner Object (0)"), 0);
  host.clearWarnings();
  EXPECT_TRUE(host.warnings().isEmpty());
}

TEST_F(DbAuditInfoTest, RoundTripDefaultsOnAndDatabasesShareTheDefaultHost) {
  VyDbHostAppServices host;
  EXPECT_TRUE(host.getSaveRoundTrip());
  host.setSaveRoundTrip(false);
  EXPECT_FALSE(host.getSaveRoundTrip());
  VySmartPtr<VyDbDatabase> db = newDatabase();
  ASSERT_NE(db->getHostServices(), nullptr);
  EXPECT_EQ(db->getHostServices(), vyDbDefaultHostServices());
  db->setHostServices(&host);
  EXPECT_EQ(db->getHostServices(), &host);
  db->setHostServices(nullptr);
  EXPECT_EQ(db->getHostServices(), vyDbDefaultHostServices());
}

} // namespace
