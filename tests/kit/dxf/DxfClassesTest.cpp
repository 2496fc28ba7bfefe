// The CLASSES section: class records in the loader's name map, records that override a built-in
// name, damaged sections, and the wrapper and zombie classes.
#include "tests/kit/dxf/DxfLoaderTestSupport.h"

#include "kit/database/services/VyDbProxyClass.h"

namespace {

class DxfClassesTest : public DxfLoaderTestRuntime {
protected:
  static DxfLoaderItems withClasses(const DxfLoaderItems& classes, const DxfLoaderItems& body) {
    DxfLoaderItems items = {{0, "SECTION"}, {2, "HEADER"},  {9, "$ACADVER"}, {1, "AC1015"},
                            {0, "ENDSEC"},  {0, "SECTION"}, {2, "CLASSES"}};
    dxfLoaderAppend(items, classes);
    dxfLoaderAppend(items, {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    dxfLoaderAppend(items, body);
    dxfLoaderAppend(items, {{0, "ENDSEC"}, {0, "EOF"}});
    return items;
  }
};

const DxfLoaderItems kDxfClassesLine = {
    {0, "LINE"}, {100, "AcDbEntity"}, {8, "0"},  {100, "AcDbLine"}, {10, "0"},
    {20, "0"},   {30, "0"},           {11, "1"}, {21, "0"},         {31, "0"}};

TEST_F(DxfClassesTest, RecordsOfUnknownClassesBecomeClassRecordsWithTheirEntityFlag) {
  const DxfLoaderItems classes = {{0, "CLASS"}, {1, "MYTHING"}, {2, "MyThing"}, {3, "OtherApp"},
                                  {90, "1025"}, {280, "0"},     {281, "1"},     {999, "ignored"},
                                  {0, "CLASS"}, {1, "MYDATA"},  {2, "MyData"},  {3, "OtherApp"},
                                  {90, "0"},    {281, "0"}};
  ASSERT_TRUE(loadOk(dxfLoaderText(withClasses(classes, kDxfClassesLine))));
  VyProxyClass* thing = VyProxyClass::cast(m_loader->classForDxfName(VyString(u"mything")));
  ASSERT_NE(thing, nullptr);
  EXPECT_TRUE(thing->isEntityClass());
  EXPECT_EQ(thing->itemClassId(), 498);
  EXPECT_EQ(thing->proxyClassName(), VyString(u"MyThing"));
  EXPECT_EQ(thing->proxyAppName(), VyString(u"OtherApp"));
  EXPECT_EQ(thing->proxyFlagsValue(), 1025u);
  VyProxyClass* data = VyProxyClass::cast(m_loader->classForDxfName(VyString(u"MYDATA")));
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->isEntityClass());
  EXPECT_EQ(data->itemClassId(), 499);
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine"}));
}

TEST_F(DxfClassesTest, ObjectsOfClassRecordsAreSkippedWhileProxiesAreNotMade) {
  const DxfLoaderItems classes = {{0, "CLASS"}, {1, "MYTHING"}, {2, "MyThing"},
                                  {3, "App"},   {90, "0"},      {281, "1"}};
  DxfLoaderItems body = {{0, "MYTHING"}, {5, "60"}, {100, "AcDbEntity"}, {8, "0"}};
  DxfLoaderItems line = kDxfClassesLine;
  line.insert(line.begin() + 1, {5, "62"});
  dxfLoaderAppend(body, line);
  dxfLoaderAppend(body, {{0, "ACAD_ZOMBIE_ENTITY"}, {5, "61"}, {100, "AcDbEntity"}, {8, "0"}});
  ASSERT_TRUE(loadOk(dxfLoaderText(withClasses(classes, body))));
  EXPECT_EQ(classesIn(nullptr), (std::vector<std::string>{"AcDbLine"}));
  EXPECT_EQ(m_loader->skippedObjectCount(), 2u);
}

TEST_F(DxfClassesTest, RecordReplacesTheBuiltInMappingOfItsName) {
  // An unknown class under the built-in name "LINE" takes the name over for the rest of the file;
  // a known class keeps its own record.
  const DxfLoaderItems classes = {{0, "CLASS"},  {1, "LINE"},       {2, "SomeoneElsesLine"},
                                  {3, "App"},    {281, "1"},        {0, "CLASS"},
                                  {1, "CIRCLE"}, {2, "AcDbCircle"}, {3, "ObjectDBX Classes"},
                                  {281, "1"}};
  ASSERT_TRUE(loadOk(dxfLoaderText(withClasses(classes, kDxfClassesLine))));
  EXPECT_NE(VyProxyClass::cast(m_loader->classForDxfName(VyString(u"LINE"))), nullptr);
  EXPECT_EQ(m_loader->classForDxfName(VyString(u"CIRCLE"))->name(), VyString(u"AcDbCircle"));
  EXPECT_TRUE(classesIn(nullptr).empty());
  EXPECT_EQ(m_loader->skippedObjectCount(), 1u);
}

TEST_F(DxfClassesTest, DamagedSectionsFail) {
  const struct {
    const char* what;
    DxfLoaderItems classes;
    int32_t code;
  } cases[] = {
      {"record that is not CLASS", {{0, "KLASS"}, {1, "X"}}, 69},
      {"group other than 0 at the start", {{1, "X"}, {0, "CLASS"}}, 67},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(loadError(dxfLoaderText(withClasses(c.classes, kDxfClassesLine))), c.code);
  }
  // A section cut inside a record ends with the data.
  std::string text = dxfLoaderText({{0, "SECTION"},
                                    {2, "HEADER"},
                                    {9, "$ACADVER"},
                                    {1, "AC1015"},
                                    {0, "ENDSEC"},
                                    {0, "SECTION"},
                                    {2, "CLASSES"},
                                    {0, "CLASS"},
                                    {1, "MYTHING"},
                                    {2, "MyThing"}});
  EXPECT_EQ(loadError(text), 46);
}

TEST_F(DxfClassesTest, WrapperAndZombieClassesCarryTheirNames) {
  const struct {
    VyRxClass* cls;
    const char16_t* dxfName;
    const char16_t* appName;
  } cases[] = {
      {VyDbProxyEntityWrapper::desc(), u"ACAD_PROXY_ENTITY_WRAPPER", u"AutoCAD 2000"},
      {VyDbProxyObjectWrapper::desc(), u"ACAD_PROXY_OBJECT_WRAPPER", u"AutoCAD 2000"},
      {VyDbDxfZombieEntity::desc(), u"ACAD_ZOMBIE_ENTITY", u"AutoCAD"},
      {VyDbDxfZombieObject::desc(), u"ACAD_ZOMBIE_OBJECT", u"AutoCAD"},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.cls, nullptr);
    EXPECT_EQ(c.cls->dxfName(), VyString(c.dxfName));
    EXPECT_EQ(c.cls->appName(), VyString(c.appName));
    // Proxies are not made yet: creating one names the missing proxy class.
    try {
      c.cls->create();
      ADD_FAILURE() << "created";
    } catch (const VyError& e) {
      EXPECT_NE(e.description().toUtf8().find("AcDbProxy"), std::string::npos);
    }
  }
}

} // namespace
