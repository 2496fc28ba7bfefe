// The section order of the paged loaders: optional sections may be missing, a missing required
// section needs recovery (and fails a recovery with one reported error), and a section whose
// reader fails is reported and passed over in recovery.
#include "tests/kit/dwg/R2004LoaderTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/runtime/VyRxDictionary.h"

namespace {

// A paged loader that loses one section after reading the maps, or damages the header variables
// it reads, as a damaged file would present them.
template <class Base> class PagedSectionsLoader : public Base {
public:
  VyString m_drop;
  bool m_damageHeader = false;
  void readFileHeader() override {
    Base::readFileHeader();
    if (!m_drop.isEmpty())
      this->fileInfo()->m_sections->removeByKey(m_drop);
  }
  void readHeaderVariables() override {
    if (m_damageHeader)
      this->m_file.at(this->locator(VyDwgFileSectionsInfo::kHeaderVars).address + 40) ^= 0x5A;
    Base::readHeaderVariables();
  }
};

struct PagedSectionsOutcome {
  int32_t code = 0;
  VySmartPtr<VyDbDatabase> db;
};

class R2004LoaderSectionsTest : public PagedLoaderRuntime,
                                public ::testing::WithParamInterface<const char*> {
protected:
  template <class Base>
  PagedSectionsOutcome run(const DwgIoBytes& bytes, const char16_t* drop, bool damageHeader,
                           VyDbAuditInfo* audit) {
    PagedSectionsOutcome out;
    VySmartPtr<PagedSectionsLoader<Base>> loader(new VyRxObjectImpl<PagedSectionsLoader<Base>>(),
                                                 kVyRxObjAttach);
    loader->m_drop = drop ? VyString(drop) : VyString();
    loader->m_damageHeader = damageHeader;
    VySmartPtr<VyMemoryStream> s = dwgIoStream(bytes);
    VySmartPtr<VyDbDatabase> db = bareDatabase();
    loader->setAuditInfo(audit);
    loader->setStream(s.get());
    try {
      loader->attachDatabase(db.get(), nullptr);
      loader->loadDrawing();
      loader->loadingWillEnd();
    } catch (const VyError& e) {
      out.code = e.code();
      loader->loadingWillEnd();
      return out;
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      return out;
    }
    out.db = db;
    return out;
  }
  PagedSectionsOutcome load(const char16_t* drop, bool damageHeader, VyDbAuditInfo* audit) {
    const bool r18 = std::string(GetParam()) == "2004";
    return r18 ? run<VyDwgR18FileLoader>(m_bytes, drop, damageHeader, audit)
               : run<VyDwgR24FileLoader>(m_bytes, drop, damageHeader, audit);
  }
  void SetUp() override {
    PagedLoaderRuntime::SetUp();
    const std::filesystem::path path = fixtureDrawing(std::string(GetParam()) + "/Line.dwg");
    ASSERT_FALSE(path.empty());
    m_bytes = pagedReadFile(path);
  }
  DwgIoBytes m_bytes;
};

uint32_t pagedSectionsLines(VyDbDatabase* db) {
  return pagedDrawingFacts(db).modelSpace["AcDbLine"];
}

TEST_P(R2004LoaderSectionsTest, OptionalSectionsMayBeMissing) {
  for (const char16_t* name : {u"AcDb:AuxHeader", u"AcDb:Template", u"AcDb:SummaryInfo",
                               u"AcDb:ObjFreeSpace", u"AcDb:AcDsPrototype_1b", u"AcDb:Security"}) {
    SCOPED_TRACE(VyString(name).toUtf8());
    PagedSectionsOutcome out = load(name, false, nullptr);
    ASSERT_TRUE(out.db) << out.code;
    EXPECT_EQ(pagedSectionsLines(out.db.get()), 1u);
  }
}

TEST_P(R2004LoaderSectionsTest, MissingRequiredSectionNeedsRecovery) {
  for (const char16_t* name :
       {u"AcDb:Handles", u"AcDb:AcDbObjects", u"AcDb:Classes", u"AcDb:Header"}) {
    SCOPED_TRACE(VyString(name).toUtf8());
    EXPECT_EQ(load(name, false, nullptr).code, 169);

    VyDbAuditInfo audit(true);
    EXPECT_EQ(load(name, false, &audit).code, 170);
    ASSERT_EQ(audit.numErrors(), 1);
    ASSERT_EQ(audit.messages().length(), 1u);
    const VyDbAuditInfo::Message& m = audit.messages()[0];
    EXPECT_EQ(m.name, VyString(u".dwg file"));
    EXPECT_EQ(m.value, VyString().format(u"File section \"%ls\" has invalid data", name));
    EXPECT_EQ(m.defaultValue, VyString(u"Failed"));
  }
}

TEST_P(R2004LoaderSectionsTest, UnreadableHeaderIsRemovedInRecovery) {
  // Without audit information the header's CRC error ends the load.
  EXPECT_EQ(load(nullptr, true, nullptr).code, 81);

  VyDbAuditInfo audit(true);
  PagedSectionsOutcome out = load(nullptr, true, &audit);
  ASSERT_TRUE(out.db) << out.code;
  ASSERT_GE(audit.messages().length(), 1u);
  const VyDbAuditInfo::Message& m = audit.messages()[0];
  EXPECT_EQ(m.value, VyString(u"File section \"AcDb:Header\" has invalid data"));
  EXPECT_EQ(m.defaultValue, VyString(u"Removed"));
  // The table ids live in the header variables; the objects themselves were still read, the
  // line of the drawing among them.
  VyDbObjectId line = out.db->idForHandle(VyDbHandle(0x1ca), false);
  ASSERT_FALSE(line.isNull());
  VySmartPtr<VyDbObject> object = line.openOrThrow(kVyDbForRead);
  EXPECT_TRUE(VyDbLine::cast(object.get()));
}

INSTANTIATE_TEST_SUITE_P(PagedReleases, R2004LoaderSectionsTest,
                         ::testing::Values("2004", "2010", "2013", "2018"));

} // namespace
