// External-file registrations: the database's file dependency manager and the entry its objects
// keep registered in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/kit/database/DbObjectTestSupport.h"
#include "kit/database/core/VyDbFileDependencyEntry.h"
#include "kit/database/core/VyDbFileDependencyManager.h"

namespace {

// The manager of the database, made on first use and then always the same.
VyFileDependencyManager* fileDepTestManager(VyDbDatabase* db) {
  VyFileDependencyManager* manager = db->fileDependencyManager();
  EXPECT_NE(manager, nullptr);
  EXPECT_EQ(manager, db->fileDependencyManager());
  return manager;
}

} // namespace

class DbFileDependencyTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    m_db = newDatabase();
    m_manager = fileDepTestManager(m_db.get());
  }
  void TearDown() override {
    m_db = nullptr;
    DbObjTestRuntime::TearDown();
  }
  uint32_t countOf(const char16_t* file) const {
    return m_manager->referenceCountOf(VyString(u"Acad:Image"), VyString(file));
  }
  // The entries in the list, as stored: counting proper would look the (made-up) files up and
  // drop those it cannot find.
  uint32_t listed() const {
    uint32_t n = 0;
    VySmartPtr<VyFileDependencyInfo> entry;
    for (int32_t index = 1; index < 64; ++index)
      n += m_manager->getEntry(index, entry, true) == eOk ? 1 : 0;
    return n;
  }

  VySmartPtr<VyDbDatabase> m_db;
  VyFileDependencyManager* m_manager = nullptr;
};

TEST_F(DbFileDependencyTest, ManagerCountsReferencesPerFeatureAndFile) {
  const VyString image(u"Acad:Image");
  const VyString font(u"Acad:Text");
  const int32_t first = m_manager->createEntry(image, VyString(u"/data/Site.png"));
  EXPECT_GT(first, 0);
  // The same file again, in another letter case, is the same entry with one more reference.
  EXPECT_EQ(m_manager->createEntry(VyString(u"ACAD:IMAGE"), VyString(u"/data/site.PNG")), first);
  EXPECT_NE(m_manager->createEntry(font, VyString(u"/data/Site.png")), first);
  EXPECT_EQ(listed(), 2u);
  EXPECT_EQ(countOf(u"/data/Site.png"), 2u);

  EXPECT_EQ(m_manager->eraseEntry(image, VyString(u"/data/Site.png")), eOk);
  EXPECT_EQ(countOf(u"/data/Site.png"), 1u);
  EXPECT_EQ(m_manager->eraseEntry(image, VyString(u"/data/Site.png")), eOk);
  EXPECT_EQ(countOf(u"/data/Site.png"), 0u);
  EXPECT_EQ(m_manager->eraseEntry(image, VyString(u"/data/Site.png")), eKeyNotFound);
  EXPECT_EQ(listed(), 1u);

  // A forced removal ignores the count.
  m_manager->createEntry(font, VyString(u"/data/Site.png"));
  EXPECT_EQ(m_manager->eraseEntry(font, VyString(u"/data/Site.png"), true), eOk);
  EXPECT_EQ(listed(), 0u);

  EXPECT_EQ(dbObjTestErrorCode([&] { m_manager->createEntry(image, VyString()); }), eInvalidInput);
  EXPECT_EQ(dbObjTestErrorCode([&] { m_manager->createEntry(VyString(), VyString(u"a")); }),
            eInvalidInput);
}

TEST_F(DbFileDependencyTest, SettingANameWithUpdateMovesTheManagersEntry) {
  VyDbFileDependencyEntry entry(VyString(u"Acad:Image"));
  EXPECT_FALSE(entry.isRegistered());
  EXPECT_TRUE(entry.fileName().isEmpty());

  entry.setFileName(VyString(u"a.png"), m_db.get(), true);
  EXPECT_TRUE(entry.isRegistered());
  EXPECT_EQ(countOf(u"a.png"), 1u);

  // Another object refers to the new file already: the rename must leave it one reference more,
  // and a.png must be gone before b.png is counted.
  m_manager->createEntry(VyString(u"Acad:Image"), VyString(u"b.png"));
  entry.setFileName(VyString(u"b.png"), m_db.get(), true);
  EXPECT_EQ(entry.fileName(), VyString(u"b.png"));
  EXPECT_EQ(countOf(u"a.png"), 0u);
  EXPECT_EQ(countOf(u"b.png"), 2u);
  EXPECT_EQ(listed(), 1u);

  // Renaming to the same file in another case: the only reference goes first, so the entry is
  // made anew (under its reserved index) rather than counted twice and then once.
  VyDbFileDependencyEntry single(VyString(u"Acad:Image"));
  single.setFileName(VyString(u"e.png"), m_db.get(), true);
  const int32_t before = m_manager->indexOf(VyString(u"Acad:Image"), VyString(u"e.png"));
  single.setFileName(VyString(u"E.PNG"), m_db.get(), true);
  EXPECT_EQ(m_manager->indexOf(VyString(u"Acad:Image"), VyString(u"E.PNG")), before);
  EXPECT_EQ(countOf(u"e.png"), 1u);
  single.update(true, m_db.get());

  // Clearing the name with update erases the entry and makes none.
  entry.setFileName(VyString(), m_db.get(), true);
  EXPECT_EQ(countOf(u"b.png"), 1u);
  EXPECT_TRUE(entry.fileName().isEmpty());
  EXPECT_TRUE(entry.isRegistered());
}

TEST_F(DbFileDependencyTest, EmptyNameOnEmptyEntryAndUpdatesWithoutDatabaseLeaveTheManagerAlone) {
  struct Case {
    const char* what;
    const char16_t* name;
    bool withDatabase;
    bool update;
    bool registered;
  };
  const Case cases[] = {
      {"empty on empty, update", u"", true, true, false},
      {"empty on empty, no update", u"", true, false, false},
      {"no update: declared registered", u"c.png", true, false, true},
      {"update without database: unchanged", u"c.png", false, true, false},
  };
  for (const Case& c : cases) {
    VyDbFileDependencyEntry entry(VyString(u"Acad:Image"));
    entry.setFileName(VyString(c.name), c.withDatabase ? m_db.get() : nullptr, c.update);
    EXPECT_EQ(entry.isRegistered(), c.registered) << c.what;
    EXPECT_EQ(entry.fileName(), VyString(c.name)) << c.what;
    EXPECT_EQ(listed(), 0u) << c.what;
  }
}

TEST_F(DbFileDependencyTest, CloseRegistersOnceAndEraseUneraseFollowTheOwner) {
  VyDbFileDependencyEntry entry(VyString(u"Acad:Image"));
  // A name given without update (as a reader does) is registered at the owner's close.
  entry.setFileName(VyString(u"d.png"), nullptr, true);
  EXPECT_FALSE(entry.isRegistered());
  entry.registerIfNeeded(m_db.get());
  EXPECT_TRUE(entry.isRegistered());
  entry.registerIfNeeded(m_db.get());
  EXPECT_EQ(countOf(u"d.png"), 1u);

  entry.update(true, m_db.get());
  EXPECT_FALSE(entry.isRegistered());
  EXPECT_EQ(countOf(u"d.png"), 0u);
  entry.update(false, m_db.get());
  EXPECT_TRUE(entry.isRegistered());
  EXPECT_EQ(countOf(u"d.png"), 1u);

  // Without database nothing moves.
  entry.update(true, nullptr);
  EXPECT_TRUE(entry.isRegistered());
  EXPECT_EQ(countOf(u"d.png"), 1u);

  // An entry without name never registers.
  VyDbFileDependencyEntry unnamed(VyString(u"Acad:Image"));
  unnamed.registerIfNeeded(m_db.get());
  unnamed.update(false, m_db.get());
  EXPECT_FALSE(unnamed.isRegistered());
  EXPECT_EQ(listed(), 1u);
}

// ---- The list itself: indices, counts, resolution, file checks and walks ----

namespace {

// A manager that reads "referenced drawings" from a table of databases instead of files.
class FileDepTestWalkManager : public VyFileDependencyManager {
public:
  std::vector<std::pair<std::string, VySmartPtr<VyDbDatabase>>> m_drawings;
  int m_nReads = 0;
  bool m_bFail = false;

protected:
  VySmartPtr<VyDbDatabase> readReferencedDrawing(const VyString& path) override {
    ++m_nReads;
    if (m_bFail)
      throw VyError(eDwgFileNeedsRecovery);
    for (auto& d : m_drawings)
      if (path.toUtf8().size() >= d.first.size() &&
          path.toUtf8().compare(path.toUtf8().size() - d.first.size(), d.first.size(), d.first) ==
              0)
        return d.second;
    return VySmartPtr<VyDbDatabase>();
  }
};

} // namespace

class DbFileDependencyListTest : public DbFileDependencyTest {
protected:
  void SetUp() override {
    DbFileDependencyTest::SetUp();
    if (!VyFileDependencyInfo::desc())
      VyFileDependencyInfo::rxInit();
    namespace fs = std::filesystem;
    m_root = fs::temp_directory_path() /
             ("plotmeld-filedep-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::remove_all(m_root);
    fs::create_directories(m_root / "folder.dwg");
    write("plan.dwg", "ab");
    write("site.png", "abc");
    write("romans.shx", "x");
  }
  void TearDown() override {
    std::filesystem::remove_all(m_root);
    if (VyFileDependencyInfo::desc())
      VyFileDependencyInfo::rxUninit();
    DbFileDependencyTest::TearDown();
  }
  void write(const char* name, const char* text) {
    std::ofstream(m_root / name, std::ios::binary | std::ios::trunc) << text;
  }
  VyString path(const char* name) const {
    return VyString::fromUtf8((m_root / name).string().c_str());
  }
  VySmartPtr<VyFileDependencyInfo> entryAt(VyFileDependencyManager* manager, int32_t index,
                                           bool cached) {
    VySmartPtr<VyFileDependencyInfo> entry;
    EXPECT_EQ(manager->getEntry(index, entry, cached), eOk) << index;
    return entry;
  }
  std::vector<int32_t> walk(VyFileDependencyManager* manager, const VyString& feature,
                            bool modifiedOnly, bool tree) {
    std::vector<int32_t> indices;
    manager->iteratorInitialize(feature, modifiedOnly, false, tree);
    // A walk is bounded by the entries of the drawings it visits.
    for (int guard = 0; guard < 100; ++guard) {
      const int32_t index = manager->iteratorNext();
      if (index == 0)
        return indices;
      indices.push_back(index);
    }
    ADD_FAILURE() << "walk does not end";
    return indices;
  }

  std::filesystem::path m_root;
  const VyString m_text{u"Acad:Text"};
  const VyString m_image{u"Acad:Image"};
  const VyString m_xref{u"Acad:XRef"};
};

TEST_F(DbFileDependencyListTest, IndicesStartAtOneAndStayReservedForTheirKey) {
  const int32_t txt = m_manager->createEntry(m_text, VyString(u"txt.shx"));
  EXPECT_EQ(txt, 1);
  EXPECT_EQ(m_manager->createEntry(m_text, VyString(u"txt.shx")), txt);
  EXPECT_EQ(m_manager->referenceCountOf(m_text, VyString(u"txt.shx")), 2u);
  EXPECT_EQ(m_manager->createEntry(m_text, VyString(u"txt.shx"), false, true), txt);
  EXPECT_EQ(m_manager->referenceCountOf(m_text, VyString(u"txt.shx")), 2u);

  // Count 2: one erase leaves it; force removes it at once; made again it keeps its index.
  EXPECT_EQ(m_manager->eraseEntry(txt), eOk);
  EXPECT_EQ(m_manager->referenceCountOf(m_text, VyString(u"txt.shx")), 1u);
  m_manager->createEntry(m_text, VyString(u"txt.shx"));
  EXPECT_EQ(m_manager->eraseEntry(txt, true), eOk);
  EXPECT_EQ(m_manager->indexOf(m_text, VyString(u"txt.shx")), 0);
  EXPECT_EQ(m_manager->createEntry(m_image, VyString(u"other.png")), 2);
  EXPECT_EQ(m_manager->createEntry(m_text, VyString(u"txt.shx")), txt);
  EXPECT_EQ(m_manager->referenceCountOf(m_text, VyString(u"txt.shx")), 1u);

  // Indices above 65536 address the entry of their id; bad indices are 28.
  VySmartPtr<VyFileDependencyInfo> entry;
  EXPECT_EQ(m_manager->getEntry(65537, entry, true), eOk);
  EXPECT_TRUE(entry->fullFileName == u"txt.shx");
  EXPECT_TRUE(entry->isModified);
  EXPECT_EQ(entry->index, 1);
  const int32_t bad[] = {0, -1, 3, 65536, 65539, INT32_MAX};
  for (int32_t index : bad) {
    EXPECT_EQ(m_manager->getEntry(index, entry, true), eInvalidIndex) << index;
    EXPECT_EQ(m_manager->updateEntry(index), eInvalidIndex) << index;
    EXPECT_EQ(m_manager->eraseEntry(index), eInvalidIndex) << index;
  }
  EXPECT_EQ(m_manager->getEntry(m_text, VyString(u"none.shx"), entry), eKeyNotFound);
  EXPECT_EQ(m_manager->updateEntry(m_text, VyString(u"none.shx")), eKeyNotFound);
}

TEST_F(DbFileDependencyListTest, EntriesWhoseFileTheHostCannotFindAreDropped) {
  // Each way of resolving drops an entry never found: get and update report 26, the walk passes
  // it over and the count (with entries pending) leaves it out.
  enum class Way { kGet, kUpdate, kWalk, kCount };
  for (Way way : {Way::kGet, Way::kUpdate, Way::kWalk, Way::kCount}) {
    SCOPED_TRACE(static_cast<int>(way));
    VySmartPtr<VyDbDatabase> db = newDatabase();
    VyFileDependencyManager* manager = db->fileDependencyManager();
    const int32_t missing = manager->createEntry(m_image, path("gone.png"));
    const int32_t folder = manager->createEntry(m_xref, path("folder.dwg")); // never a file
    const int32_t found = manager->createEntry(m_image, path("site.png"));
    VySmartPtr<VyFileDependencyInfo> entry;
    switch (way) {
    case Way::kGet:
      EXPECT_EQ(manager->getEntry(missing, entry), eKeyNotFound);
      EXPECT_TRUE(entry.isNull());
      EXPECT_EQ(manager->getEntry(m_xref, path("folder.dwg"), entry), eKeyNotFound);
      break;
    case Way::kUpdate:
      EXPECT_EQ(manager->updateEntry(missing), eKeyNotFound);
      EXPECT_EQ(manager->updateEntry(m_xref, path("folder.dwg")), eKeyNotFound);
      break;
    case Way::kWalk:
      EXPECT_EQ(walk(manager, VyString(), false, false), (std::vector<int32_t>{found}));
      break;
    case Way::kCount:
      EXPECT_EQ(manager->countEntries(), 1u);
      break;
    }
    EXPECT_EQ(manager->getEntry(missing, entry, true), eInvalidIndex);
    EXPECT_EQ(manager->getEntry(folder, entry, true), eInvalidIndex);
    EXPECT_EQ(manager->indexOf(m_image, path("gone.png")), 0);

    // Registered again once the file exists, it takes its old index and is found.
    write("gone.png", "now");
    EXPECT_EQ(manager->createEntry(m_image, path("gone.png")), missing);
    EXPECT_EQ(manager->updateEntry(missing), eOk);
    entry = entryAt(manager, missing, true);
    EXPECT_TRUE(entry->fileName == u"gone.png");
    EXPECT_EQ(entry->fileSize, 3);
    EXPECT_EQ(entryAt(manager, found, false)->fileSize, 3);
    std::filesystem::remove(m_root / "gone.png");
  }
}

TEST_F(DbFileDependencyListTest, ResolvedEntriesStayWhenTheirFileGoes) {
  const int32_t image = m_manager->createEntry(m_image, path("site.png"));
  EXPECT_EQ(m_manager->updateEntry(image), eOk);
  std::filesystem::remove(m_root / "site.png");
  // A new entry makes the next count resolve again; the known one is not looked for.
  m_manager->createEntry(m_text, path("romans.shx"));
  EXPECT_EQ(m_manager->countEntries(), 2u);
  VySmartPtr<VyFileDependencyInfo> entry = entryAt(m_manager, image, false);
  EXPECT_TRUE(entry->isModified);
  EXPECT_EQ(entry->fileSize, -1); // a file that cannot be examined
  EXPECT_EQ(entry->timestamp, -1);
  EXPECT_EQ(walk(m_manager, m_image, false, false), (std::vector<int32_t>{image}));
}

TEST_F(DbFileDependencyListTest, ChangedFilesAreModifiedUntilUpdated) {
  const int32_t image = m_manager->createEntry(m_image, path("site.png"));
  const int32_t font = m_manager->createEntry(m_text, path("romans.shx"));
  for (int32_t index : {image, font})
    EXPECT_EQ(m_manager->updateEntry(index), eOk);
  EXPECT_FALSE(entryAt(m_manager, image, true)->isModified);
  EXPECT_TRUE(walk(m_manager, VyString(), true, false).empty());

  write("site.png", "abcdef");
  VySmartPtr<VyFileDependencyInfo> entry = entryAt(m_manager, image, false);
  EXPECT_TRUE(entry->isModified);
  EXPECT_EQ(entry->fileSize, 6);
  EXPECT_TRUE(entry->fileName == u"site.png");
  // Found where it was named: no other folder is recorded.
  EXPECT_TRUE(entry->foundPath.isEmpty());
  EXPECT_EQ(walk(m_manager, VyString(), true, false), (std::vector<int32_t>{image}));
  EXPECT_EQ(walk(m_manager, m_text, false, false), (std::vector<int32_t>{font}));
  EXPECT_EQ(m_manager->updateEntry(m_image, path("site.png")), eOk);
  EXPECT_FALSE(entry->isModified);

  VyArray<VyString> features;
  m_manager->createEntry(m_image, path("other.png"));
  m_manager->getFeatures(features);
  ASSERT_EQ(features.length(), 2u);
  EXPECT_TRUE(features[0] == m_image);
  EXPECT_TRUE(features[1] == m_text);
}

TEST_F(DbFileDependencyListTest, WalkOfTheReferenceTreeListsNestedEntriesAfterTheirReference) {
  VySmartPtr<FileDepTestWalkManager> manager(new VyRxObjectImpl<FileDepTestWalkManager>(),
                                             kVyRxObjAttach);
  manager->attachDatabase(m_db.get());
  VySmartPtr<VyDbDatabase> nested = newDatabase();
  VyFileDependencyManager* nestedManager = nested->fileDependencyManager();
  write("nested.shx", "n");
  nestedManager->createEntry(m_text, path("nested.shx"));
  nestedManager->createEntry(m_image, path("site.png")); // also listed by the host drawing
  manager->m_drawings.emplace_back("plan.dwg", nested);

  const int32_t img = manager->createEntry(m_image, path("site.png"));
  const int32_t xref = manager->createEntry(m_xref, path("plan.dwg"));
  const int32_t font = manager->createEntry(m_text, path("romans.shx"));

  // Without the tree flag nothing is read and only own entries come back.
  EXPECT_EQ(walk(manager.get(), VyString(), false, false), (std::vector<int32_t>{img, xref, font}));
  EXPECT_EQ(manager->m_nReads, 0);

  const std::vector<int32_t> tree = walk(manager.get(), VyString(), false, true);
  ASSERT_EQ(tree.size(), 4u);
  EXPECT_EQ(tree[0], img);
  EXPECT_EQ(tree[1], xref);
  EXPECT_EQ(tree[2], 4 + VyFileDependencyManager::kNestedIndexBase); // nested.shx, copied
  EXPECT_EQ(tree[3], font);
  EXPECT_EQ(manager->m_nReads, 1);
  EXPECT_TRUE(entryAt(manager.get(), tree[2], true)->fullFileName == path("nested.shx"));

  // A walk without the flag never returns copied entries; erasing them frees their ids.
  EXPECT_EQ(walk(manager.get(), VyString(), false, false), (std::vector<int32_t>{img, xref, font}));
  manager->eraseNestedEntries();
  VySmartPtr<VyFileDependencyInfo> gone;
  EXPECT_EQ(manager->getEntry(tree[2], gone, true), eInvalidIndex);
}

TEST_F(DbFileDependencyListTest, ExternalReferenceChecksReadTheDrawingsGuidsAndIgnoreErrors) {
  VySmartPtr<FileDepTestWalkManager> manager(new VyRxObjectImpl<FileDepTestWalkManager>(),
                                             kVyRxObjAttach);
  manager->attachDatabase(m_db.get());
  VySmartPtr<VyDbDatabase> nested = newDatabase();
  manager->m_drawings.emplace_back("plan.dwg", nested);
  const int32_t xref = manager->createEntry(m_xref, path("plan.dwg"));

  // An update reads the drawing; new GUIDs are stored.
  EXPECT_EQ(manager->updateEntry(xref), eOk);
  EXPECT_EQ(manager->m_nReads, 1);
  VySmartPtr<VyFileDependencyInfo> entry = entryAt(manager.get(), xref, true);
  EXPECT_TRUE(entry->versionGuid == nested->getVERSIONGUID());
  EXPECT_TRUE(entry->fingerprintGuid == nested->getFINGERPRINTGUID());
  EXPECT_FALSE(entry->isModified);

  // The same GUIDs over an unchanged file: no change on a get.
  EXPECT_FALSE(entryAt(manager.get(), xref, false)->isModified);
  // Other GUIDs mark the entry modified.
  entry->versionGuid = VyString(u"{00000000-0000-0000-0000-000000000000}");
  EXPECT_TRUE(entryAt(manager.get(), xref, false)->isModified);
  EXPECT_TRUE(entry->versionGuid == nested->getVERSIONGUID());

  // A reader's error leaves the entry as last read.
  manager->m_bFail = true;
  EXPECT_EQ(manager->updateEntry(xref), eOk);
  EXPECT_EQ(entry->lastError, eDwgFileNeedsRecovery);
  EXPECT_TRUE(entry->versionGuid == nested->getVERSIONGUID());
  EXPECT_FALSE(entry->isModified);
}

TEST_F(DbFileDependencyListTest, OnlyDrawingsThatKeepGuidsAreReadForAGuidCheck) {
  struct Case {
    const char* head;
    bool read;
  };
  const Case cases[] = {
      {"AC1012", false}, // release 13 keeps no GUIDs
      {"AC1009", false},
      {"AC1014", true},
      {"AC1018", true},
      {"AC1032", true},
      {"AC1099", false}, // no known release
      {"  0\nSECTION", true},
      {"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    VySmartPtr<FileDepTestWalkManager> manager(new VyRxObjectImpl<FileDepTestWalkManager>(),
                                               kVyRxObjAttach);
    manager->attachDatabase(m_db.get());
    write("head.dwg", c.head);
    const int32_t xref = manager->createEntry(m_xref, path("head.dwg"));
    EXPECT_EQ(manager->updateEntry(xref), eOk);
    EXPECT_EQ(manager->m_nReads, c.read ? 1 : 0);
  }
  // Another feature's file is never read as a drawing.
  VySmartPtr<FileDepTestWalkManager> manager(new VyRxObjectImpl<FileDepTestWalkManager>(),
                                             kVyRxObjAttach);
  manager->attachDatabase(m_db.get());
  write("head.dwg", "AC1032");
  EXPECT_EQ(manager->updateEntry(manager->createEntry(m_image, path("head.dwg"))), eOk);
  EXPECT_EQ(manager->m_nReads, 0);
}
