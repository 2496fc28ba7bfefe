// The multiline style: its class record, the standard style of a new drawing, names, element
// order, flags, the DWG and DXF forms, name repair and the audit.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "kit/database/core/VyDbCoreClasses.h"
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseCreate.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/filers/VyDbIdMapping.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/database/styles/VyDbMlineStyle.h"
#include "kit/database/tables/VyDbLinetypeTableRecord.h"
#include "kit/database/tables/VyDbSymbolTable.h"
#include "kit/entities/module/VyDbEntitiesModule.h"
#include "kit/entities/multilines/VyDbMlineStyleImpl.h"
#include "kit/entities/multilines/VyDbMlineStyleObject.h"
#include "kit/layouts/VyDbLayoutsModule.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyRxInit.h"
#include "tests/kit/database/DbObjectFilingTestSupport.h"

namespace {

constexpr double kMlPi = std::numbers::pi;

// A DXF recorder that belongs to a database, as the filers of a drawing do.
class MlDxfRecorder : public DbDxfRecorder {
public:
  explicit MlDxfRecorder(VyDbDatabase* db) : m_db(db) {}
  VyDbDatabase* database() const override { return m_db; }
  VyDbDatabase* m_db;
};

struct MlElement {
  double offset;
  int16_t colorIndex;
  VyDbObjectId linetype;
};

class MlineStyleTest : public ::testing::Test {
protected:
  void SetUp() override {
    vyrxInitialize(&m_services);
    vyDbRegisterCoreClassGroup();
    vyDbLayoutsRegisterClasses();
    m_entities =
        vyrxLoadModuleWithEntry(VyString(kVyDbEntitiesModuleName), vyDbEntitiesModuleCreate);
    ASSERT_TRUE(m_entities);
    m_db = vyDbCreateDatabase(&m_host, true, 0);
    m_dashed = addLinetype(u"Dashed");
  }
  void TearDown() override {
    m_db = nullptr;
    m_entities = nullptr;
    if (VyRxDynamicLinker* linker = vyrxDynamicLinker())
      linker->unloadModule(VyString(kVyDbEntitiesModuleName));
    if (vyDbLayoutsClassesRegistered())
      vyDbLayoutsUnregisterClasses();
    vyDbUnregisterCoreClassGroup();
    vyrxUninitialize();
  }

  VyDbObjectId addLinetype(const char16_t* name) {
    VySmartPtr<VyDbObject> o = m_db->linetypeTableId().openOrThrow(kVyDbForWrite);
    VySmartPtr<VyDbLinetypeTableRecord> record(new VyDbLinetypeTableRecord(), kVyRxObjAttach);
    record->setName(VyString(name));
    return VyDbSymbolTable::cast(o.get())->add(record.get());
  }
  VySmartPtr<VyDbDictionary> styleDictionary(VyDbOpenMode mode) {
    VySmartPtr<VyDbObject> o = m_db->mlStyleDictionaryId(false).openOrThrow(mode);
    return VySmartPtr<VyDbDictionary>(VyDbDictionary::cast(o.get()));
  }
  // A new style stored in the drawing's style dictionary under the key, left open for write.
  VySmartPtr<VyDbMlineStyle> addStyle(const VyString& key) {
    VySmartPtr<VyDbMlineStyle> style = VyDbMlineStyle::createNew();
    styleDictionary(kVyDbForWrite)->putEntry(key, style.get());
    return style;
  }
  static VyCmColor index(int16_t i) {
    VyCmColor c;
    c.setColorIndex(i);
    return c;
  }
  static VyDbMlineStyleImpl* data(VyDbMlineStyle* style) {
    return dynamic_cast<VyDbMlineStyleImpl*>(style->impl());
  }
  static std::vector<MlElement> elements(const VyDbMlineStyle* style) {
    std::vector<MlElement> out;
    for (int32_t i = 0; i < style->numElements(); ++i) {
      MlElement e{};
      VyCmColor color;
      style->getElementAt(i, e.offset, color, e.linetype);
      e.colorIndex = color.colorIndex();
      out.push_back(e);
    }
    return out;
  }
  // A style with every field away from its default and elements out of offset order.
  VySmartPtr<VyDbMlineStyle> fullStyle() {
    VySmartPtr<VyDbMlineStyle> s = addStyle(VyString(u"Full"));
    s->setName(VyString(u"Full"));
    s->setDescription(VyString(u"walls, 3 lines"));
    s->setFillColor(index(3));
    s->setStartAngle(kMlPi / 3);
    s->setEndAngle(kMlPi * 0.75);
    s->setFilled(true);
    s->setStartInnerArcs(true);
    s->setEndRoundCap(true);
    VyDbMlineStyleImpl* d = data(s.get());
    d->insertElement(-0.25, index(1), m_db->byBlockLinetypeId(), false);
    d->insertElement(1.5, index(256), m_db->byLayerLinetypeId(), false);
    d->insertElement(0.0, index(5), m_db->continuousLinetypeId(), false);
    d->insertElement(-2.0, index(0), m_dashed, false);
    return s;
  }
  static void expectSameData(const VyDbMlineStyle* a, const VyDbMlineStyle* b) {
    EXPECT_EQ(a->name(), b->name());
    EXPECT_EQ(a->description(), b->description());
    EXPECT_EQ(a->fillColor(), b->fillColor());
    EXPECT_DOUBLE_EQ(a->startAngle(), b->startAngle());
    EXPECT_DOUBLE_EQ(a->endAngle(), b->endAngle());
    EXPECT_EQ(a->flags(), b->flags());
    const std::vector<MlElement> ea = elements(a), eb = elements(b);
    ASSERT_EQ(ea.size(), eb.size());
    for (size_t i = 0; i < ea.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(ea[i].offset, eb[i].offset);
      EXPECT_EQ(ea[i].colorIndex, eb[i].colorIndex);
      EXPECT_EQ(ea[i].linetype, eb[i].linetype);
    }
  }
  VyArray<uint8_t> dwgBytes(const VyDbMlineStyle* style, VyDbFilerKind kind, int32_t version) {
    DbFilingTestStream s;
    s.m_kind = kind;
    s.m_version = version;
    s.m_db = m_db.get();
    s.openWrite();
    style->writeDwgFields(&s);
    return s.closeWrite();
  }
  VyResult readDwg(VyDbMlineStyle* style, const VyArray<uint8_t>& bytes, VyDbFilerKind kind,
                   int32_t version, VyDbDatabase* db = nullptr) {
    DbFilingTestStream s;
    s.m_kind = kind;
    s.m_version = version;
    s.m_db = db ? db : m_db.get();
    s.openReadBytes(bytes);
    return style->readDwgFields(&s);
  }
  static void setText(MlDxfRecorder& f, int32_t code, const char16_t* text) {
    for (DbDxfRecItem& i : f.items)
      if (i.code == code) {
        i.text = VyString(text);
        return;
      }
    ADD_FAILURE() << "no group " << code;
  }

  VyStaticRxObject<RxSystemServicesImpl> m_services;
  VyDbHostAppServices m_host;
  VyRxModulePtr m_entities;
  VySmartPtr<VyDbDatabase> m_db;
  VyDbObjectId m_dashed;
};

} // namespace

// ---- Class record and the standard style -------------------------------------------------------

TEST_F(MlineStyleTest, TheEntityModuleRegistersTheStyleAtFixedType73) {
  VyRxClass* cls = vyDbClassForFixedType(73);
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls, VyDbMlineStyle::desc());
  EXPECT_EQ(cls, VyDbMlineStyleObject::desc());
  EXPECT_EQ(cls->name(), VyString(u"AcDbMlineStyle"));
  EXPECT_EQ(cls->dxfName(), VyString(u"MLINESTYLE"));
  EXPECT_EQ(cls->myParent(), VyDbObject::desc());
  EXPECT_EQ(cls->customFlags(), 0x103u);
  VySmartPtr<VyDbMlineStyle> style = VyDbMlineStyle::createNew();
  EXPECT_EQ(style->runtimeClass(), cls);
  // The module's stop takes the number back.
  m_db = nullptr;
  m_entities = nullptr;
  style = nullptr;
  vyrxDynamicLinker()->unloadModule(VyString(kVyDbEntitiesModuleName));
  EXPECT_EQ(vyDbClassForFixedType(73), nullptr);
}

TEST_F(MlineStyleTest, ANewStyleHasTheDefaults) {
  VySmartPtr<VyDbMlineStyle> s = VyDbMlineStyle::createNew();
  EXPECT_TRUE(s->name().isEmpty());
  EXPECT_TRUE(s->description().isEmpty());
  EXPECT_TRUE(s->fillColor().isByLayer());
  EXPECT_DOUBLE_EQ(s->startAngle(), kMlPi / 2);
  EXPECT_DOUBLE_EQ(s->endAngle(), kMlPi / 2);
  EXPECT_EQ(s->flags(), 0);
  EXPECT_EQ(s->numElements(), 0);
}

TEST_F(MlineStyleTest, ANewDrawingHoldsTheStandardStyle) {
  VySmartPtr<VyDbDictionary> dict = styleDictionary(kVyDbForRead);
  VySmartPtr<VyDbObject> o = dict->getAtAndOpen(VyString(u"Standard"), kVyDbForRead);
  VyDbMlineStyle* s = VyDbMlineStyle::cast(o.get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name(), VyString(u"Standard"));
  const std::vector<MlElement> e = elements(s);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].offset, 0.5);
  EXPECT_EQ(e[1].offset, -0.5);
  for (const MlElement& x : e) {
    EXPECT_EQ(x.colorIndex, 256);
    EXPECT_EQ(x.linetype, m_db->byLayerLinetypeId());
  }
  EXPECT_EQ(s->flags(), 0);
  EXPECT_DOUBLE_EQ(s->startAngle(), kMlPi / 2);
  // The current multiline style of the drawing is that one.
  EXPECT_EQ(m_db->getCMLSTYLE(), o->objectId());
}

// ---- Names, elements and flags -----------------------------------------------------------------

TEST_F(MlineStyleTest, NamesShorterThan32CharactersWithoutSpacesAreTaken) {
  const struct {
    std::u16string name;
    bool valid;
  } cases[] = {
      {u"", true},
      {std::u16string(31, u'a'), true},
      {std::u16string(32, u'a'), false},
      {u"A B", false},
      {u" Lead", false},
      {u"Tab\tIn", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(VyString(c.name.c_str()).toUtf8());
    VySmartPtr<VyDbMlineStyle> s = VyDbMlineStyle::createNew();
    s->setName(VyString(u"Before"));
    EXPECT_EQ(VyDbMlineStyleImpl::isValidName(VyString(c.name.c_str())), c.valid);
    if (c.valid) {
      EXPECT_EQ(s->setName(VyString(c.name.c_str())), eOk);
      EXPECT_EQ(s->name(), VyString(c.name.c_str()));
    } else {
      try {
        s->setName(VyString(c.name.c_str()));
        ADD_FAILURE() << "no error";
      } catch (const VyError& e) {
        EXPECT_EQ(e.code(), eInvalidInput);
      }
      EXPECT_EQ(s->name(), VyString(u"Before"));
    }
  }
}

TEST_F(MlineStyleTest, RepairedNamesAreCutThenLoseTheirSpaces) {
  const struct {
    std::u16string in, out;
  } cases[] = {
      {u"My Style", u"My_Style"},
      {u"  ", u"__"},
      {std::u16string(40, u'x'), std::u16string(31, u'x')},
      {std::u16string(30, u'x') + u" y z", std::u16string(30, u'x') + u"_"},
      {u"Fine", u"Fine"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VyDbMlineStyleImpl::repairedName(VyString(c.in.c_str())), VyString(c.out.c_str()));
}

TEST_F(MlineStyleTest, AddedElementsStayInDescendingOffsetOrder) {
  VySmartPtr<VyDbMlineStyle> s = VyDbMlineStyle::createNew();
  EXPECT_EQ(s->addElement(0.5, index(1), m_dashed), 0);
  EXPECT_EQ(s->addElement(-0.5, index(2), m_dashed), 1);
  EXPECT_EQ(s->addElement(0.0, index(3), m_dashed), 1);
  // An equal offset goes before the element it equals.
  EXPECT_EQ(s->addElement(0.0, index(4), m_db->byLayerLinetypeId()), 1);
  const std::vector<MlElement> e = elements(s.get());
  const double offsets[] = {0.5, 0.0, 0.0, -0.5};
  const int16_t colors[] = {1, 4, 3, 2};
  ASSERT_EQ(e.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(e[i].offset, offsets[i]);
    EXPECT_EQ(e[i].colorIndex, colors[i]);
  }
  EXPECT_EQ(e[1].linetype, m_db->byLayerLinetypeId());
  double offset = 0;
  VyCmColor color;
  VyDbObjectId id;
  EXPECT_THROW(s->getElementAt(4, offset, color, id), VyError);
  EXPECT_THROW(s->getElementAt(-1, offset, color, id), VyError);
}

TEST_F(MlineStyleTest, EachFlagSetterTouchesOnlyItsBit) {
  using S = VyDbMlineStyle;
  const struct {
    uint16_t bit;
    void (S::*set)(bool);
    bool (S::*get)() const;
  } cases[] = {
      {S::kFilled, &S::setFilled, &S::filled},
      {S::kShowMiters, &S::setShowMiters, &S::showMiters},
      {S::kStartSquareCap, &S::setStartSquareCap, &S::startSquareCap},
      {S::kStartInnerArcs, &S::setStartInnerArcs, &S::startInnerArcs},
      {S::kStartRoundCap, &S::setStartRoundCap, &S::startRoundCap},
      {S::kEndSquareCap, &S::setEndSquareCap, &S::endSquareCap},
      {S::kEndInnerArcs, &S::setEndInnerArcs, &S::endInnerArcs},
      {S::kEndRoundCap, &S::setEndRoundCap, &S::endRoundCap},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bit);
    VySmartPtr<VyDbMlineStyle> s = VyDbMlineStyle::createNew();
    data(s.get())->m_flags = 0x8008;
    ((*s).*c.set)(true);
    EXPECT_TRUE(((*s).*c.get)());
    EXPECT_EQ(s->flags(), 0x8008 | c.bit);
    ((*s).*c.set)(false);
    EXPECT_FALSE(((*s).*c.get)());
    EXPECT_EQ(s->flags(), 0x8008);
  }
}

TEST_F(MlineStyleTest, AccessorsFollowTheOpenMode) {
  VySmartPtr<VyDbMlineStyle> s = addStyle(VyString(u"Mode"));
  const VyDbObjectId id = s->objectId();
  s = nullptr;
  VySmartPtr<VyDbObject> o = id.openOrThrow(kVyDbForRead);
  VyDbMlineStyle* read = VyDbMlineStyle::cast(o.get());
  try {
    read->setDescription(VyString(u"x"));
    ADD_FAILURE() << "no error";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eNotOpenedForWrite);
  }
  EXPECT_THROW(read->addElement(1.0, index(1), m_dashed), VyError);
  EXPECT_EQ(read->numElements(), 0);
}

// ---- DWG ---------------------------------------------------------------------------------------

TEST_F(MlineStyleTest, DwgFlagsSwapThreeBitPairs) {
  const struct {
    uint16_t memory, dwg;
  } cases[] = {
      {0x1, 0x2},     {0x2, 0x1},     {0x10, 0x10},   {0x20, 0x40},   {0x40, 0x20},
      {0x100, 0x100}, {0x200, 0x400}, {0x400, 0x200}, {0x773, 0x773}, {0x808C, 0x0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.memory);
    EXPECT_EQ(vyDbMlineStyleFlagsToDwg(c.memory), c.dwg);
    if (c.dwg) {
      EXPECT_EQ(vyDbMlineStyleFlagsFromDwg(c.dwg), c.memory);
    }
  }
}

TEST_F(MlineStyleTest, DwgRoundTripKeepsEveryFieldAndTheFileOrderInEveryRelease) {
  VySmartPtr<VyDbMlineStyle> full = fullStyle();
  const struct {
    VyDbFilerKind kind;
    int32_t version;
  } cases[] = {
      {kVyDbFileFiler, 19}, {kVyDbFileFiler, 21}, {kVyDbFileFiler, 23}, {kVyDbFileFiler, 25},
      {kVyDbFileFiler, 27}, {kVyDbFileFiler, 29}, {kVyDbFileFiler, 31}, {kVyDbFileFiler, 33},
      {kVyDbCopyFiler, 33}, {kVyDbUndoFiler, 33}, {kVyDbCopyFiler, 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " version " << c.version);
    const VyArray<uint8_t> bytes = dwgBytes(full.get(), c.kind, c.version);
    VySmartPtr<VyDbMlineStyle> back = VyDbMlineStyle::createNew();
    back->addElement(9.0, index(1), m_dashed); // replaced by what is read
    ASSERT_EQ(readDwg(back.get(), bytes, c.kind, c.version), eOk);
    expectSameData(full.get(), back.get());
  }
}

TEST_F(MlineStyleTest, DwgFlagsAreStoredInTheirDwgPlaces) {
  VySmartPtr<VyDbMlineStyle> s = VyDbMlineStyle::createNew();
  s->setFilled(true);
  const VyArray<uint8_t> bytes = dwgBytes(s.get(), kVyDbFileFiler, 33);
  // The stored word carries 0x2; a reader that knows no swap would see "show miters".
  DbFilingTestStream in;
  in.m_db = m_db.get();
  in.openReadBytes(bytes);
  VySmartPtr<DbFilingPlainObject> plain(new DbFilingPlainObject(), kVyRxObjAttach);
  ASSERT_EQ(plain->VyDbObject::readDwgFields(&in), eOk);
  in.readString();
  in.readString();
  EXPECT_EQ(in.readInt16(), 0x2);
  VySmartPtr<VyDbMlineStyle> back = VyDbMlineStyle::createNew();
  ASSERT_EQ(readDwg(back.get(), bytes, kVyDbFileFiler, 33), eOk);
  EXPECT_TRUE(back->filled());
  EXPECT_FALSE(back->showMiters());
}

TEST_F(MlineStyleTest, OlderDwgNamesLinetypesByTableIndex) {
  VySmartPtr<VyDbMlineStyle> full = fullStyle();
  // Release 2013 file streams hold a 16-bit index per element; later ones a handle.
  const VyArray<uint8_t> indexed = dwgBytes(full.get(), kVyDbFileFiler, 31);
  const VyArray<uint8_t> handles = dwgBytes(full.get(), kVyDbFileFiler, 33);
  EXPECT_NE(indexed, handles);
  // In a drawing without the "Dashed" linetype its index falls back to Continuous.
  VySmartPtr<VyDbDatabase> other = vyDbCreateDatabase(&m_host, true, 0);
  VySmartPtr<VyDbMlineStyle> back = VyDbMlineStyle::createNew();
  ASSERT_EQ(readDwg(back.get(), indexed, kVyDbFileFiler, 31, other.get()), eOk);
  const std::vector<MlElement> e = elements(back.get());
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].linetype, other->byBlockLinetypeId());
  EXPECT_EQ(e[1].linetype, other->byLayerLinetypeId());
  EXPECT_EQ(e[2].linetype, other->continuousLinetypeId());
  EXPECT_EQ(e[3].linetype, other->continuousLinetypeId());
}

TEST_F(MlineStyleTest, OlderDwgRefusesALinetypeOutsideTheTable) {
  VySmartPtr<VyDbMlineStyle> s = VyDbMlineStyle::createNew();
  // Any object but a linetype record of the drawing has no index.
  s->addElement(0.0, index(1), m_db->mlStyleDictionaryId(false));
  try {
    dwgBytes(s.get(), kVyDbFileFiler, 31);
    ADD_FAILURE() << "no error";
  } catch (const VyError& e) {
    EXPECT_EQ(e.code(), eInvalidKey);
  }
  // Release 2018 stores the reference as it is.
  EXPECT_NO_THROW(dwgBytes(s.get(), kVyDbFileFiler, 33));
}

TEST_F(MlineStyleTest, DwgKeepsTheElementsItsByteCanCount) {
  VySmartPtr<VyDbMlineStyle> s = VyDbMlineStyle::createNew();
  for (int i = 0; i < 300; ++i)
    s->addElement(double(i), index(1), m_db->byLayerLinetypeId());
  VySmartPtr<VyDbMlineStyle> back = VyDbMlineStyle::createNew();
  ASSERT_EQ(readDwg(back.get(), dwgBytes(s.get(), kVyDbFileFiler, 33), kVyDbFileFiler, 33), eOk);
  ASSERT_EQ(back->numElements(), 255);
  // The first ones, in the same order.
  const std::vector<MlElement> e = elements(back.get());
  EXPECT_EQ(e.front().offset, 299.0);
  EXPECT_EQ(e.back().offset, 45.0);
}

TEST_F(MlineStyleTest, TruncatedDwgDataIsRefused) {
  VySmartPtr<VyDbMlineStyle> full = fullStyle();
  const VyArray<uint8_t> bytes = dwgBytes(full.get(), kVyDbFileFiler, 33);
  for (size_t keep : {size_t(0), size_t(bytes.size() / 3), size_t(bytes.size() - 9)}) {
    SCOPED_TRACE(keep);
    VyArray<uint8_t> cut;
    for (size_t i = 0; i < keep; ++i)
      cut.append(bytes[uint32_t(i)]);
    VySmartPtr<VyDbMlineStyle> back = VyDbMlineStyle::createNew();
    EXPECT_THROW(readDwg(back.get(), cut, kVyDbFileFiler, 33), VyError);
  }
}

// ---- DXF ---------------------------------------------------------------------------------------

TEST_F(MlineStyleTest, DxfGroupsComeInTheirOrder) {
  VySmartPtr<VyDbMlineStyle> full = fullStyle();
  MlDxfRecorder f(m_db.get());
  full->writeDxfFields(&f);
  std::vector<int32_t> codes;
  bool own = false;
  for (const DbDxfRecItem& i : f.items) {
    own = own || (i.code == 100 && i.text == VyString(u"AcDbMlineStyle"));
    if (own)
      codes.push_back(i.code);
  }
  const std::vector<int32_t> expected = {100, 2,  70, 3, 62, 51, 52, 71, 49, 62,
                                         6,   49, 62, 6, 49, 62, 6,  49, 62, 6};
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(f.find(70)->integer, 0x1 | 0x20 | 0x400);
  EXPECT_DOUBLE_EQ(f.find(51)->real, kMlPi / 3);
  std::vector<std::u16string> names;
  for (const DbDxfRecItem& i : f.items)
    if (i.code == 6)
      names.push_back(i.text.c_str());
  const std::vector<std::u16string> expectedNames = {u"BYBLOCK", u"BYLAYER", u"Continuous",
                                                     u"Dashed"};
  EXPECT_EQ(names, expectedNames);
}

TEST_F(MlineStyleTest, DxfRoundTripSortsTheElements) {
  VySmartPtr<VyDbMlineStyle> full = fullStyle();
  MlDxfRecorder f(m_db.get());
  full->writeDxfFields(&f);
  VySmartPtr<VyDbMlineStyle> back = addStyle(VyString(u"Back"));
  ASSERT_EQ(back->readDxfFields(&f), eOk);
  EXPECT_EQ(back->name(), VyString(u"Full"));
  EXPECT_EQ(back->description(), full->description());
  EXPECT_EQ(back->fillColor(), full->fillColor());
  EXPECT_DOUBLE_EQ(back->endAngle(), full->endAngle());
  EXPECT_EQ(back->flags(), full->flags());
  const std::vector<MlElement> e = elements(back.get());
  ASSERT_EQ(e.size(), 4u);
  const double offsets[] = {1.5, 0.0, -0.25, -2.0};
  const VyDbObjectId linetypes[] = {m_db->byLayerLinetypeId(), m_db->continuousLinetypeId(),
                                    m_db->byBlockLinetypeId(), m_dashed};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(e[i].offset, offsets[i]);
    EXPECT_EQ(e[i].linetype, linetypes[i]);
  }
}

TEST_F(MlineStyleTest, DxfElementGroupsMayComeInEitherOrder) {
  struct G {
    int32_t code;
    double real;
    int16_t integer;
    const char16_t* text;
  };
  const std::vector<G> offsetFirst = {{49, 1.0, 0, nullptr}, {62, 0, 1, nullptr},
                                      {6, 0, 0, u"Dashed"},  {49, -1.0, 0, nullptr},
                                      {62, 0, 2, nullptr},   {6, 0, 0, u"BYLAYER"}};
  const std::vector<G> offsetLast = {{62, 0, 1, nullptr},   {6, 0, 0, u"Dashed"},
                                     {49, 1.0, 0, nullptr}, {62, 0, 2, nullptr},
                                     {6, 0, 0, u"BYLAYER"}, {49, -1.0, 0, nullptr}};
  const std::vector<G> mixed = {{6, 0, 0, u"Dashed"},   {49, 1.0, 0, nullptr}, {62, 0, 1, nullptr},
                                {49, -1.0, 0, nullptr}, {6, 0, 0, u"BYLAYER"}, {62, 0, 2, nullptr}};
  for (const std::vector<G>* groups : {&offsetFirst, &offsetLast, &mixed}) {
    MlDxfRecorder f(m_db.get());
    f.add(100).text = VyString(u"AcDbMlineStyle");
    f.add(2).text = VyString(u"Order");
    f.add(71).integer = 2;
    for (const G& g : *groups) {
      DbDxfRecItem& i = f.add(g.code);
      i.real = g.real;
      i.integer = g.integer;
      if (g.text)
        i.text = VyString(g.text);
    }
    f.add(0).text = VyString(u"MLINESTYLE");
    VySmartPtr<VyDbMlineStyle> s = addStyle(VyString(u"Order"));
    ASSERT_EQ(s->readDxfFields(&f), eOk);
    const std::vector<MlElement> e = elements(s.get());
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].offset, 1.0);
    EXPECT_EQ(e[0].colorIndex, 1);
    EXPECT_EQ(e[0].linetype, m_dashed);
    EXPECT_EQ(e[1].offset, -1.0);
    EXPECT_EQ(e[1].colorIndex, 2);
    EXPECT_EQ(e[1].linetype, m_db->byLayerLinetypeId());
    // The group that ends the object is left for the caller.
    EXPECT_EQ(f.nextItem(), 0);
  }
}

TEST_F(MlineStyleTest, DxfElementsFillTheGapsTheirOwnWay) {
  const VyDbObjectId erased = addLinetype(u"Gone");
  erased.openOrThrow(kVyDbForWrite)->erase();
  MlDxfRecorder f(m_db.get());
  f.add(100).text = VyString(u"AcDbMlineStyle");
  f.add(71).integer = 5;
  f.add(49).real = 2.0;                        // no colour, no linetype
  f.add(6).text = VyString(u"NoSuchLinetype"); // unknown name
  f.add(49).real = 1.0;
  f.add(49).real = 0.0;
  f.add(6).text = VyString(u"Gone"); // erased records are not taken
  f.add(330);                        // unknown groups are passed over
  f.add(62).integer = 7;             // an element without offset is dropped
  f.add(1001).text = VyString(u"ACAD");
  VySmartPtr<VyDbMlineStyle> s = addStyle(VyString(u"Gaps"));
  ASSERT_EQ(s->readDxfFields(&f), eOk);
  const std::vector<MlElement> e = elements(s.get());
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].colorIndex, 0); // by block, not by layer
  EXPECT_EQ(e[0].linetype, m_db->continuousLinetypeId());
  EXPECT_EQ(e[1].offset, 1.0);
  EXPECT_EQ(e[1].linetype, m_db->continuousLinetypeId());
  EXPECT_EQ(e[2].linetype, m_db->continuousLinetypeId());
  EXPECT_EQ(e[2].colorIndex, 7);
  EXPECT_EQ(f.nextItem(), 1001);
}

TEST_F(MlineStyleTest, DxfElementCountBoundsWhatIsRead) {
  MlDxfRecorder f(m_db.get());
  f.add(100).text = VyString(u"AcDbMlineStyle");
  f.add(71).integer = 1;
  f.add(49).real = 1.0;
  f.add(49).real = 2.0;
  f.add(62).integer = 3;
  VySmartPtr<VyDbMlineStyle> s = addStyle(VyString(u"Count"));
  ASSERT_EQ(s->readDxfFields(&f), eOk);
  ASSERT_EQ(s->numElements(), 1);
  // The groups past the counted elements belong to the style: 62 is its fill colour.
  EXPECT_EQ(elements(s.get())[0].offset, 1.0);
  EXPECT_EQ(s->fillColor().colorIndex(), 3);
}

TEST_F(MlineStyleTest, DxfWithoutTheSubclassReadsNothingOfTheStyle) {
  VySmartPtr<VyDbMlineStyle> s = addStyle(VyString(u"None"));
  s->setDescription(VyString(u"kept"));
  MlDxfRecorder f(m_db.get());
  f.add(100).text = VyString(u"AcDbSomethingElse");
  f.add(3).text = VyString(u"other");
  EXPECT_EQ(s->readDxfFields(&f), eOk);
  EXPECT_EQ(s->description(), VyString(u"kept"));
}

TEST_F(MlineStyleTest, DxfNamesAreRepairedAndMadeUniqueInTheDictionary) {
  const struct {
    std::u16string read;
    std::vector<std::u16string> taken;
    std::u16string result;
  } cases[] = {
      {u"  My Style", {}, u"My_Style"},
      {u"My Style", {u"My_Style"}, u"My_Style0"},
      {u"My Style", {u"My_Style", u"My_Style0"}, u"My_Style1"},
      {std::u16string(40, u'x'), {}, std::u16string(31, u'x')},
      {std::u16string(40, u'x'), {std::u16string(31, u'x')}, std::u16string(30, u'x') + u"0"},
      {u"Plain", {}, u"Plain"},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(VyString(c.result.c_str()).toUtf8());
    m_db = vyDbCreateDatabase(&m_host, true, 0);
    for (const std::u16string& key : c.taken)
      addStyle(VyString(key.c_str()));
    const VyString oldKey = VyString().format(u"Read %d", ++round);
    VySmartPtr<VyDbMlineStyle> s = addStyle(oldKey);
    MlDxfRecorder f(m_db.get());
    f.add(100).text = VyString(u"AcDbMlineStyle");
    f.add(2).text = VyString(c.read.c_str());
    ASSERT_EQ(s->readDxfFields(&f), eOk);
    EXPECT_EQ(s->name(), VyString(c.result.c_str()));
    const VyString trimmed = VyString(c.read.c_str()).trimLeft();
    // A valid name leaves the entry alone; a repaired one moves it to the repaired name.
    VySmartPtr<VyDbDictionary> dict = styleDictionary(kVyDbForRead);
    EXPECT_EQ(dict->keyOfId(s->objectId()),
              VyDbMlineStyleImpl::isValidName(trimmed) ? oldKey : VyString(c.result.c_str()));
  }
}

TEST_F(MlineStyleTest, ReadingUnderAnAuditReportsTheNameAndRepairsItOnlyWhenFixing) {
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    VyDbAuditInfo audit(fix);
    m_db->setAuditInfo(&audit);
    VySmartPtr<VyDbMlineStyle> s = addStyle(VyString(fix ? u"Fixed" : u"Kept"));
    MlDxfRecorder f(m_db.get());
    f.add(100).text = VyString(u"AcDbMlineStyle");
    f.add(2).text = VyString(u"My Style");
    ASSERT_EQ(s->readDxfFields(&f), eOk);
    m_db->setAuditInfo(nullptr);
    EXPECT_EQ(s->name(), VyString(fix ? u"My_Style" : u"My Style"));
    EXPECT_EQ(audit.numErrors(), 1);
    EXPECT_EQ(audit.numFixes(), fix ? 1 : 0);
    ASSERT_EQ(audit.messages().length(), 1u);
    EXPECT_EQ(audit.messages()[0].value, VyString(u"MLineStyle name \"My Style\""));
    EXPECT_EQ(audit.messages()[0].validation, VyString(u"Invalid"));
    EXPECT_EQ(audit.messages()[0].defaultValue, VyString(u"Repaired"));
  }
}

// ---- Audit -------------------------------------------------------------------------------------

TEST_F(MlineStyleTest, AuditChecksTheCapAnglesAtTheirLimits) {
  const struct {
    double degrees;
    bool reported;
  } cases[] = {{5.0, true},    {10.0, false}, {90.0, false},
               {170.0, false}, {171.0, true}, {-90.0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    for (bool fix : {false, true}) {
      VySmartPtr<VyDbMlineStyle> s = addStyle(VyString().format(u"A%d", int(c.degrees) + 200));
      s->addElement(0.0, index(1), m_dashed);
      s->setStartAngle(c.degrees / 180.0 * kMlPi);
      s->setEndAngle(c.degrees / 180.0 * kMlPi);
      VyDbAuditInfo audit(fix);
      s->audit(&audit);
      EXPECT_EQ(audit.numErrors(), c.reported ? 2 : 0);
      EXPECT_EQ(audit.numFixes(), c.reported && fix ? 2 : 0);
      const double expected = c.reported && fix ? kMlPi / 2 : c.degrees / 180.0 * kMlPi;
      EXPECT_DOUBLE_EQ(s->startAngle(), expected);
      EXPECT_DOUBLE_EQ(s->endAngle(), expected);
      if (c.reported) {
        ASSERT_GE(audit.messages().length(), 1u);
        EXPECT_EQ(audit.messages()[0].validation, VyString(u"Not 10.000000..170.000000 degrees"));
      }
    }
  }
}

TEST_F(MlineStyleTest, AuditGivesAnEmptyStyleOneElementAndRepairsLinetypes) {
  VySmartPtr<VyDbMlineStyle> empty = addStyle(VyString(u"Empty"));
  VyDbAuditInfo audit(true);
  empty->audit(&audit);
  EXPECT_EQ(audit.numErrors(), 1);
  ASSERT_EQ(empty->numElements(), 1);
  const MlElement e = elements(empty.get())[0];
  EXPECT_EQ(e.offset, 0.0);
  EXPECT_EQ(e.colorIndex, 256);
  EXPECT_EQ(e.linetype, m_db->byLayerLinetypeId());

  VySmartPtr<VyDbMlineStyle> broken = addStyle(VyString(u"Broken"));
  broken->addElement(1.0, index(1), VyDbObjectId());
  broken->addElement(0.0, index(1), m_dashed);
  VyDbAuditInfo report(false);
  broken->audit(&report);
  EXPECT_EQ(report.numErrors(), 1);
  ASSERT_EQ(report.messages().length(), 1u);
  EXPECT_EQ(report.messages()[0].value, VyString(u"Element(0) lineType Id (0)"));
  EXPECT_TRUE(elements(broken.get())[0].linetype.isNull());
  VyDbAuditInfo repair(true);
  broken->audit(&repair);
  EXPECT_EQ(elements(broken.get())[0].linetype, m_db->byLayerLinetypeId());
  EXPECT_EQ(elements(broken.get())[1].linetype, m_dashed);
}

// ---- Cloning -----------------------------------------------------------------------------------

TEST_F(MlineStyleTest, ADeepCloneIntoADictionaryTakesItsKeyAsName) {
  for (int32_t context : {3, 8}) {
    SCOPED_TRACE(context);
    VySmartPtr<VyDbMlineStyle> source = addStyle(VyString(u"Alpha"));
    source->setName(VyString(u"Alpha"));
    source->addElement(0.25, index(2), m_dashed);
    VySmartPtr<VyRxObject> copy = source->clone();
    VyDbMlineStyle* clone = VyDbMlineStyle::cast(copy.get());
    ASSERT_NE(clone, nullptr);
    VySmartPtr<VyDbDictionary> dict = styleDictionary(kVyDbForWrite);
    dict->putEntry(VyString().format(u"Beta Key %d", context), clone);
    VyStaticRxObject<VyDbIdMappingImpl> map(m_db.get(), m_db.get(), context, VyDb::kDrcIgnore,
                                            false);
    VyDbIdPair pair(source->objectId(), clone->objectId(), true);
    clone->attachCloneToOwner(pair, dict.get(), map);
    EXPECT_EQ(clone->name(),
              context == 3 ? VyString().format(u"Beta_Key_%d", context) : VyString(u"Alpha"));
    EXPECT_EQ(clone->numElements(), 1);
  }
}
