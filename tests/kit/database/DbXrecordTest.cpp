// Xrecords: the item stream in both layouts, storing and decoding chains, the iterator, the DWG
// fields (plain, converted between layouts, translated, damaged), the DXF fields, the audit, the
// older-format step and opening by key path.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/kit/database/DbObjectFilingTestSupport.h"
#include "kit/database/objects/VyDbAuditInfo.h"
#include "kit/database/dictionaries/VyDbDictionary.h"
#include "kit/database/objects/VyDbFixedTypeClassMap.h"
#include "kit/database/core/VyDbHostAppServices.h"
#include "kit/database/dictionaries/VyDbXrecord.h"
#include "kit/database/dictionaries/VyDbXrecordImpl.h"
#include "kit/database/dictionaries/VyResBuf.h"
#include "kit/runtime/VyRxClass.h"

namespace {

// One buffer of a test chain.
struct XrecTestValue {
  int32_t code;
  enum { kText, kInt, kReal, kPoint, kHandle, kBinary, kBool, kNone } what;
  VyString text;
  int64_t integer = 0;
  VyGePoint3d point;
  std::vector<uint8_t> bytes;
};

VySmartPtr<VyResBuf> xrecTestBuffer(const XrecTestValue& v) {
  VySmartPtr<VyResBuf> rb = VyResBuf::createWithType(v.code);
  switch (v.what) {
  case XrecTestValue::kText:
    rb->setString(v.text);
    break;
  case XrecTestValue::kInt:
    if (rb->valueKind() == kindInt16)
      rb->setInt16(int16_t(v.integer));
    else if (rb->valueKind() == kindInt32)
      rb->setInt32(int32_t(v.integer));
    else if (rb->valueKind() == kindInt8)
      rb->setInt8(int8_t(v.integer));
    else
      rb->setInt64(v.integer);
    break;
  case XrecTestValue::kReal:
    rb->setDouble(double(v.integer) / 4.0);
    break;
  case XrecTestValue::kPoint:
    rb->setPoint3d(v.point);
    break;
  case XrecTestValue::kHandle:
    rb->setHandle(VyDbHandle(uint64_t(v.integer)));
    break;
  case XrecTestValue::kBinary: {
    VyArray<uint8_t> a;
    for (uint8_t b : v.bytes)
      a.append(b);
    rb->setBinaryChunk(a);
    break;
  }
  case XrecTestValue::kBool:
    rb->setBool(v.integer != 0);
    break;
  case XrecTestValue::kNone:
    break;
  }
  return rb;
}

VySmartPtr<VyResBuf> xrecTestChain(const std::vector<XrecTestValue>& values) {
  VySmartPtr<VyResBuf> first, last;
  for (const XrecTestValue& v : values) {
    VySmartPtr<VyResBuf> rb = xrecTestBuffer(v);
    if (!first)
      first = rb;
    else
      last->setNext(rb.get());
    last = rb;
  }
  return first;
}

// Whether two chains hold the same codes and values.
bool xrecTestSameChain(const VyResBuf* a, const VyResBuf* b) {
  while (a && b) {
    if (!a->isSameValue(b))
      return false;
    a = a->next().get();
    b = b->next().get();
  }
  return !a && !b;
}

int32_t xrecTestChainLength(const VyResBuf* a) {
  int32_t n = 0;
  for (; a; a = a->next().get())
    ++n;
  return n;
}

// The four buffers of the worked example: 1 "abc", 70 5, 10 (1,2,3), 330 handle 2F.
std::vector<XrecTestValue> xrecTestExample() {
  XrecTestValue text{1, XrecTestValue::kText, VyString(u"abc")};
  XrecTestValue i16{70, XrecTestValue::kInt};
  i16.integer = 5;
  XrecTestValue pt{10, XrecTestValue::kPoint};
  pt.point = VyGePoint3d(1, 2, 3);
  XrecTestValue ref{330, XrecTestValue::kHandle};
  ref.integer = 0x2F;
  return {text, i16, pt, ref};
}

class DbXrecordTest : public DbObjTestRuntime {
protected:
  void SetUp() override {
    DbObjTestRuntime::SetUp();
    VyDbDictionary::rxInit();
    VyDbXrecord::rxInit();
    VyDbXrecordIterator::rxInit();
    m_db = newDatabase();
  }
  void TearDown() override {
    m_db.release();
    VyDbXrecordIterator::rxUninit();
    VyDbXrecord::rxUninit();
    VyDbDictionary::rxUninit();
    DbObjTestRuntime::TearDown();
  }

  static VySmartPtr<VyDbXrecord> newXrecord() {
    return VySmartPtr<VyDbXrecord>(new VyDbXrecord(), kVyRxObjAttach);
  }
  VySmartPtr<VyDbXrecord> newResident() {
    VySmartPtr<VyDbXrecord> x = newXrecord();
    m_db->registerObject(x.get());
    return x;
  }
  VyArray<uint8_t> writeDwg(const VyDbXrecord* x, VyDbFilerKind kind, int32_t version) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_kind = kind;
    st.m_version = version;
    st.openWrite();
    x->writeDwgFields(&st);
    return st.closeWrite();
  }
  void readDwg(VyDbXrecord* x, const VyArray<uint8_t>& bytes, VyDbFilerKind kind, int32_t version) {
    DbFilingTestStream st;
    st.m_db = m_db.get();
    st.m_kind = kind;
    st.m_version = version;
    st.openReadBytes(bytes);
    ASSERT_EQ(x->readDwgFields(&st), eOk);
  }
  // The object part of a copy-filer record followed by a hand-made data count and bytes.
  VyArray<uint8_t> craftedCopy(int32_t count, const std::vector<uint8_t>& bytes) {
    VySmartPtr<VyDbXrecord> x = newXrecord();
    DbFilingTestStream st;
    st.m_kind = kVyDbCopyFiler;
    st.openWrite();
    x->VyDbObject::writeDwgFields(&st);
    st.writeInt32(count);
    if (!bytes.empty())
      st.writeBytes(bytes.data(), uint32_t(bytes.size()));
    st.writeInt16(1);
    return st.closeWrite();
  }
  // An xrecord whose stream holds the bytes as they are (wide layout).
  VySmartPtr<VyDbXrecord> xrecordWithBytes(const std::vector<uint8_t>& bytes) {
    VySmartPtr<VyDbXrecord> x = newXrecord();
    readDwg(x.get(), craftedCopy(int32_t(bytes.size()), bytes), kVyDbCopyFiler, 33);
    return x;
  }

  VySmartPtr<VyDbDatabase> m_db;
};

// ---- Class record -------------------------------------------------------------------------------

TEST_F(DbXrecordTest, RegisteredAtItsFixedType) {
  VyRxClass* cls = VyDbXrecord::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(vyDbClassForFixedType(79), cls);
  EXPECT_EQ(cls->name(), VyString(u"AcDbXrecord"));
  EXPECT_EQ(cls->dxfName(), VyString(u"XRECORD"));
  EXPECT_EQ(cls->classVersion(), 21);
  EXPECT_EQ(dbObjTestErrorCode([] { VyDbXrecord::rxInit(); }), int32_t(eExtendedError));
  VySmartPtr<VyDbXrecord> made = VyDbXrecord::createObject();
  EXPECT_EQ(made->mergeStyle(), 1);
  EXPECT_TRUE(made->translatesReferences());
  EXPECT_FALSE(made->isNarrowTextLayout());
}

// ---- The item stream ----------------------------------------------------------------------------

TEST_F(DbXrecordTest, WorkedExampleTakes52BytesWideAnd48Narrow) {
  VySmartPtr<VyResBuf> chain = xrecTestChain(xrecTestExample());
  uint32_t wide = 0, narrow = 0;
  for (const VyResBuf* rb = chain.get(); rb; rb = rb->next().get()) {
    wide += vyXrecordItemSize(rb, false);
    narrow += vyXrecordItemSize(rb, true);
  }
  EXPECT_EQ(wide, 52u);
  EXPECT_EQ(narrow, 48u);

  VySmartPtr<VyDbXrecord> x = newXrecord();
  EXPECT_EQ(x->setDataChain(chain.get()), eOk);
  const VyArray<uint8_t> bytes = x->dataBytes();
  ASSERT_EQ(bytes.length(), 52u);
  // The wide text's count includes its terminating zero unit.
  const uint8_t textItem[] = {1, 0, 4, 0, 'a', 0, 'b', 0, 'c', 0, 0, 0};
  const uint8_t intItem[] = {70, 0, 5, 0};
  const uint8_t refItem[] = {0x4A, 0x01, 0x2F, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes.getPtr(), textItem, sizeof textItem), 0);
  EXPECT_EQ(std::memcmp(bytes.getPtr() + 12, intItem, sizeof intItem), 0);
  EXPECT_EQ(bytes[16], 10); // point item code
  EXPECT_EQ(std::memcmp(bytes.getPtr() + 42, refItem, sizeof refItem), 0);

  VyResult r = eNotApplicable;
  VySmartPtr<VyResBuf> back = x->getDataChain(nullptr, &r);
  EXPECT_EQ(r, eOk);
  EXPECT_TRUE(xrecTestSameChain(back.get(), chain.get()));

  // A write for version 25 re-encodes in the narrow layout; reading it gives a narrow xrecord
  // with the same chain.
  const VyArray<uint8_t> copy = writeDwg(x.get(), kVyDbCopyFiler, 25);
  VySmartPtr<VyDbXrecord> old = newXrecord();
  readDwg(old.get(), copy, kVyDbCopyFiler, 25);
  EXPECT_TRUE(old->isNarrowTextLayout());
  EXPECT_EQ(old->dataBytes().length(), 48u);
  EXPECT_TRUE(xrecTestSameChain(old->getDataChain().get(), chain.get()));
}

TEST_F(DbXrecordTest, StoringAChainFollowsTheCodeRules) {
  struct Case {
    const char* name;
    std::vector<XrecTestValue> values;
    VyResult result;
    int32_t storedItems;
  };
  const XrecTestValue none{5000, XrecTestValue::kNone};
  const XrecTestValue text{1, XrecTestValue::kText, VyString(u"x")};
  const XrecTestValue code5005{5005, XrecTestValue::kText, VyString(u"kept")};
  const XrecTestValue entity{-1, XrecTestValue::kNone};
  const XrecTestValue unknown{5096, XrecTestValue::kNone};
  XrecTestValue flag{290, XrecTestValue::kBool};
  flag.integer = 1;
  const Case cases[] = {
      {"type 5000 is skipped", {text, none, text}, eOk, 2},
      {"text of code 5005 is stored with 67", {text, code5005}, eInvalidGroupCode, 2},
      {"an id code is not stored", {entity, text}, eInvalidGroupCode, 1},
      {"a code of no kind is not stored", {unknown, text}, eInvalidGroupCode, 1},
      {"booleans are stored", {flag}, eOk, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VySmartPtr<VyDbXrecord> x = newXrecord();
    VySmartPtr<VyResBuf> chain = xrecTestChain(c.values);
    EXPECT_EQ(x->setDataChain(chain.get()), c.result);
    EXPECT_EQ(xrecTestChainLength(x->getDataChain().get()), c.storedItems);
  }
  VySmartPtr<VyDbXrecord> x = newXrecord();
  VySmartPtr<VyResBuf> last = xrecTestChain({code5005});
  x->setDataChain(last.get());
  EXPECT_EQ(x->getDataChain()->getString(), VyString(u"kept"));
}

TEST_F(DbXrecordTest, AppendingKeepsTheItemsInFront) {
  VySmartPtr<VyDbXrecord> x = newXrecord();
  VySmartPtr<VyResBuf> first = xrecTestChain({{1, XrecTestValue::kText, VyString(u"one")}});
  VySmartPtr<VyResBuf> second = xrecTestChain({{2, XrecTestValue::kText, VyString(u"two")}});
  ASSERT_EQ(x->setDataChain(first.get()), eOk);
  ASSERT_EQ(x->appendDataChain(second.get()), eOk);
  VySmartPtr<VyResBuf> back = x->getDataChain();
  ASSERT_EQ(xrecTestChainLength(back.get()), 2);
  EXPECT_EQ(back->getString(), VyString(u"one"));
  EXPECT_EQ(back->next()->getString(), VyString(u"two"));
  ASSERT_EQ(x->setDataChain(nullptr), eOk);
  EXPECT_EQ(x->getDataChain().get(), nullptr);
}

// Values the length fields cannot hold are refused whole; nothing is truncated.
TEST_F(DbXrecordTest, OversizedValuesAreRefusedAndTheDataKept) {
  VySmartPtr<VyDbXrecord> x = newXrecord();
  VySmartPtr<VyResBuf> keep = xrecTestChain({{1, XrecTestValue::kText, VyString(u"keep")}});
  ASSERT_EQ(x->setDataChain(keep.get()), eOk);
  const VyArray<uint8_t> before = x->dataBytes();

  XrecTestValue binary255{310, XrecTestValue::kBinary};
  binary255.bytes.assign(255, 0xAB);
  XrecTestValue binary256 = binary255;
  binary256.bytes.push_back(1);
  XrecTestValue longText{1, XrecTestValue::kText, VyString(65535, u'q')};
  XrecTestValue fullText{1, XrecTestValue::kText, VyString(65534, u'q')};

  // Fits the wide layout, but each unit needs a seven-byte escape in the narrow one.
  XrecTestValue escapedText{1, XrecTestValue::kText, VyString(10000, u'\u4e2d')};

  VySmartPtr<VyResBuf> ok = xrecTestChain({binary255});
  EXPECT_EQ(vyXrecordItemSize(ok.get(), false), 258u);
  for (const XrecTestValue& bad : {binary256, longText, escapedText}) {
    VySmartPtr<VyResBuf> chain = xrecTestChain({binary255, bad});
    EXPECT_EQ(dbObjTestErrorCode([&] { x->setDataChain(chain.get()); }), int32_t(eInvalidInput));
    EXPECT_EQ(dbObjTestErrorCode([&] { x->appendDataChain(chain.get()); }), int32_t(eInvalidInput));
    EXPECT_TRUE(x->dataBytes() == before);
  }
  VySmartPtr<VyResBuf> full = xrecTestChain({fullText});
  EXPECT_EQ(x->setDataChain(full.get()), eOk);
  EXPECT_EQ(x->getDataChain()->getString().length(), 65534);
}

TEST_F(DbXrecordTest, ALoopingChainIsRefused) {
  VySmartPtr<VyResBuf> a = xrecTestChain(
      {{1, XrecTestValue::kText, VyString(u"a")}, {2, XrecTestValue::kText, VyString(u"b")}});
  a->next()->setNext(a.get());
  VySmartPtr<VyDbXrecord> x = newXrecord();
  EXPECT_EQ(dbObjTestErrorCode([&] { x->setDataChain(a.get()); }), int32_t(eInvalidInput));
  a->next()->setNext(nullptr); // breaks the cycle so the buffers are freed
}

TEST_F(DbXrecordTest, DamagedStreamsStopDecodingWithTheirError) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    VyResult result;
    int32_t decoded;
  };
  const Case cases[] = {
      {"text count past the end", {1, 0, 'a', 0, 1, 0, 9, 0, 'b', 0}, eInvalidIndex, 0},
      {"lone code byte", {70, 0, 5, 0, 70}, eInvalidIndex, 1},
      {"code without kind", {70, 0, 5, 0, 0xE8, 0x03 + 0x10, 0, 0}, eInvalidGroupCode, 1},
      {"binary length past the end", {0x36, 0x01, 200, 1, 2}, eInvalidIndex, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VySmartPtr<VyDbXrecord> x = xrecordWithBytes(c.bytes);
    VyResult r = eOk;
    VySmartPtr<VyResBuf> chain = x->getDataChain(nullptr, &r);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(xrecTestChainLength(chain.get()), c.decoded);
    EXPECT_EQ(dbObjTestErrorCode([&] { x->getDataChain(); }), int32_t(c.result));
  }
}

// ---- Iterator -----------------------------------------------------------------------------------

TEST_F(DbXrecordTest, IteratorWalksItemsAndCannotBeCopied) {
  VySmartPtr<VyDbXrecord> x = newXrecord();
  VySmartPtr<VyResBuf> chain = xrecTestChain(xrecTestExample());
  x->setDataChain(chain.get());
  VySmartPtr<VyDbXrecordIterator> it = x->createIterator();
  ASSERT_NE(it->runtimeClass(), nullptr);
  std::vector<int32_t> codes;
  for (; !it->isDone(); it->advance())
    codes.push_back(it->restype());
  EXPECT_EQ(codes, (std::vector<int32_t>{1, 70, 10, 330}));
  EXPECT_FALSE(it->advance());
  EXPECT_EQ(dbObjTestErrorCode([&] { it->restype(); }), int32_t(eInvalidIndex));
  VySmartPtr<VyDbXrecordIterator> other = x->createIterator();
  EXPECT_EQ(other->currentItem()->getString(), VyString(u"abc"));
  EXPECT_EQ(dbObjTestErrorCode([&] { other->copyFrom(it.get()); }), int32_t(eNotApplicable));

  // An item of no kind can be named but not stepped over.
  VySmartPtr<VyDbXrecord> bad = xrecordWithBytes({0xE8, 0x13, 1, 2});
  VySmartPtr<VyDbXrecordIterator> badIt = bad->createIterator();
  EXPECT_EQ(badIt->restype(), 0x13E8);
  EXPECT_EQ(dbObjTestErrorCode([&] { badIt->advance(); }), eInvalidGroupCode);
}

// ---- DWG fields ---------------------------------------------------------------------------------

TEST_F(DbXrecordTest, MergeStyleFollowsTheFileVersion) {
  VySmartPtr<VyDbXrecord> x = newXrecord();
  x->setMergeStyle(3);
  x->setTranslatesReferences(false);
  EXPECT_EQ(x->mergeStyle(), 3);
  EXPECT_FALSE(x->translatesReferences());
  x->setMergeStyle(0x12); // only the low four bits
  EXPECT_EQ(x->mergeStyle(), 2);

  VySmartPtr<VyDbXrecord> back = newXrecord();
  readDwg(back.get(), writeDwg(x.get(), kVyDbCopyFiler, 33), kVyDbCopyFiler, 33);
  EXPECT_EQ(back->mergeStyle(), 2);
  back->setMergeStyle(4);
  readDwg(back.get(), writeDwg(x.get(), kVyDbCopyFiler, 21), kVyDbCopyFiler, 21);
  EXPECT_EQ(back->mergeStyle(), 1); // no merge style before version 22
  EXPECT_TRUE(back->translatesReferences());
}

TEST_F(DbXrecordTest, NarrowDataWrittenForAWideVersionIsConverted) {
  std::vector<XrecTestValue> values = xrecTestExample();
  values.push_back({3, XrecTestValue::kText, VyString(u"\u00e9t\u00e9")});
  VySmartPtr<VyResBuf> chain = xrecTestChain(values);
  VySmartPtr<VyDbXrecord> narrow = newXrecord();
  readDwg(narrow.get(), writeDwg(newXrecord().get(), kVyDbCopyFiler, 25), kVyDbCopyFiler, 25);
  ASSERT_TRUE(narrow->isNarrowTextLayout());
  ASSERT_EQ(narrow->setDataChain(chain.get()), eOk); // keeps the narrow layout
  EXPECT_TRUE(narrow->isNarrowTextLayout());

  VySmartPtr<VyDbXrecord> wide = newXrecord();
  readDwg(wide.get(), writeDwg(narrow.get(), kVyDbCopyFiler, 27), kVyDbCopyFiler, 27);
  EXPECT_FALSE(wide->isNarrowTextLayout());
  EXPECT_TRUE(xrecTestSameChain(wide->getDataChain().get(), chain.get()));
}

TEST_F(DbXrecordTest, ADataCountBeyondTheBytesIsRefused) {
  struct Case {
    const char* name;
    int32_t count;
    size_t present;
  };
  const Case cases[] = {
      {"count past the end", 100, 10},
      {"negative count", -1, 0},
      {"huge count", 0x7FFFFFF0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VySmartPtr<VyDbXrecord> x = newXrecord();
    DbFilingTestStream st;
    st.m_kind = kVyDbCopyFiler;
    st.openReadBytes(craftedCopy(c.count, std::vector<uint8_t>(c.present, 0)));
    EXPECT_EQ(dbObjTestErrorCode([&] { x->readDwgFields(&st); }), eObjectImproperlyRead);
  }
}

TEST_F(DbXrecordTest, TranslatedFormCarriesIdsAndEndsAtTypeMinusOne) {
  const VyDbObjectId target = dbFilingAddPlain(m_db.get());
  VySmartPtr<VyResBuf> chain = xrecTestChain({{1, XrecTestValue::kText, VyString(u"t")}});
  VySmartPtr<VyResBuf> ref = VyResBuf::createWithType(340);
  ref->setObjectId(target);
  chain->setNext(ref.get());
  VySmartPtr<VyDbXrecord> x = newResident();
  ASSERT_EQ(x->setDataChain(chain.get()), eOk);

  const VyArray<uint8_t> bytes = writeDwg(x.get(), kVyDbIdXlateFiler, 33);
  VySmartPtr<VyDbXrecord> back = newResident();
  readDwg(back.get(), bytes, kVyDbIdXlateFiler, 33);
  VySmartPtr<VyResBuf> got = back->getDataChain();
  ASSERT_EQ(xrecTestChainLength(got.get()), 2);
  EXPECT_EQ(got->next()->getObjectId(m_db.get()), target);

  // Without the terminating buffer the read ends with the data instead of running on.
  VyArray<uint8_t> cut;
  for (uint32_t i = 0; i + 3 < bytes.length(); ++i)
    cut.append(bytes[i]);
  VySmartPtr<VyDbXrecord> damaged = newResident();
  DbFilingTestStream st;
  st.m_db = m_db.get();
  st.m_kind = kVyDbIdXlateFiler;
  st.openReadBytes(cut);
  EXPECT_EQ(dbObjTestErrorCode([&] { damaged->readDwgFields(&st); }), eObjectImproperlyRead);
}

TEST_F(DbXrecordTest, FileFilerReportsOwnedIdsWhenWritingAndReading) {
  const VyDbObjectId owned = dbFilingAddPlain(m_db.get());
  const VyDbObjectId pointed = dbFilingAddPlain(m_db.get());
  VySmartPtr<VyResBuf> chain = VyResBuf::createWithType(360);
  chain->setObjectId(owned);
  VySmartPtr<VyResBuf> soft = VyResBuf::createWithType(340);
  soft->setObjectId(pointed);
  chain->setNext(soft.get());
  VySmartPtr<VyDbXrecord> x = newResident();
  ASSERT_EQ(x->setDataChain(chain.get()), eOk);
  DbFilingTestStream st;
  st.m_db = m_db.get();
  st.openWrite();
  x->writeDwgFields(&st);
  EXPECT_EQ(st.m_refs, (std::vector<VyDbObjectId>{owned}));

  DbFilingTestStream in;
  in.m_db = m_db.get();
  in.openReadBytes(st.closeWrite());
  VySmartPtr<VyDbXrecord> back = newResident();
  ASSERT_EQ(back->readDwgFields(&in), eOk);
  EXPECT_EQ(in.m_refs, (std::vector<VyDbObjectId>{owned}));
}

// ---- DXF fields ---------------------------------------------------------------------------------

// From version 22 on the first group decides the merge style: 280 sets it, anything else sets 1
// and is data. Before, every group is data.
TEST_F(DbXrecordTest, DxfFirstGroupDecidesTheMergeStyle) {
  struct Case {
    int32_t version;
    int32_t firstCode;
    int32_t mergeStyle;
    int32_t items;
  };
  const Case cases[] = {{21, 280, 7, 2}, {22, 280, 3, 1}, {22, 70, 1, 2}, {21, 70, 7, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.firstCode);
    DbDxfRecorder rec(c.version);
    rec.add(100).text = VyString(u"AcDbXrecord");
    rec.add(c.firstCode).integer = 3;
    rec.add(1).text = VyString(u"data");
    VySmartPtr<VyDbXrecord> x = newXrecord();
    x->setMergeStyle(7);
    ASSERT_EQ(x->readDxfFields(&rec), eOk);
    EXPECT_EQ(x->mergeStyle(), c.mergeStyle);
    VySmartPtr<VyResBuf> got = x->getDataChain();
    ASSERT_EQ(xrecTestChainLength(got.get()), c.items);
    if (c.items == 2)
      EXPECT_EQ(got->restype(), c.firstCode);
  }
  // Another subclass: nothing is read.
  DbDxfRecorder other;
  other.add(100).text = VyString(u"AcDbOther");
  VySmartPtr<VyDbXrecord> x = newXrecord();
  ASSERT_EQ(x->readDxfFields(&other), eOk);
  EXPECT_EQ(other.readIndex, 0u);
}

TEST_F(DbXrecordTest, DxfRoundTripWritesEveryItem) {
  VySmartPtr<VyDbXrecord> x = newResident();
  const VyDbObjectId target = dbFilingAddPlain(m_db.get());
  VySmartPtr<VyResBuf> chain = xrecTestChain(xrecTestExample());
  chain->lastInChain()->setObjectId(target);
  ASSERT_EQ(x->setDataChain(chain.get()), eOk);
  x->setMergeStyle(2);
  DbDxfRecorder rec;
  x->writeDxfFields(&rec);
  ASSERT_NE(rec.find(280), nullptr);
  EXPECT_EQ(rec.find(280)->integer, 2);
  ASSERT_NE(rec.find(330), nullptr);

  // Read back from the subclass marker on.
  DbDxfRecorder in;
  bool inside = false;
  for (const DbDxfRecItem& i : rec.items) {
    inside = inside || (i.code == 100 && i.text.compare(u"AcDbXrecord") == 0);
    if (inside)
      in.items.push_back(i);
  }
  VySmartPtr<VyDbXrecord> back = newResident();
  ASSERT_EQ(back->readDxfFields(&in), eOk);
  EXPECT_EQ(back->mergeStyle(), 2);
  EXPECT_TRUE(xrecTestSameChain(back->getDataChain().get(), chain.get()));
}

TEST_F(DbXrecordTest, LongDxfTextIsSplitWithOneWarning) {
  VySmartPtr<VyDbXrecord> x = newResident();
  VySmartPtr<VyResBuf> chain = xrecTestChain({{1, XrecTestValue::kText, VyString(3000, u'w')}});
  ASSERT_EQ(x->setDataChain(chain.get()), eOk);
  VyDbHostAppServices* host =
      m_db->getHostServices() ? m_db->getHostServices() : vyDbDefaultHostServices();
  host->clearWarnings();
  DbDxfRecorder rec;
  x->writeDxfFields(&rec);
  std::vector<int32_t> lengths;
  for (const DbDxfRecItem& i : rec.items)
    if (i.code == 1)
      lengths.push_back(i.text.length());
  std::vector<int32_t> expected(11, 255);
  expected.push_back(195);
  EXPECT_EQ(lengths, expected);
  EXPECT_EQ(host->warnings().length(), 1u);

  // A copy filer writes it whole and warns nobody.
  host->clearWarnings();
  DbDxfRecorder copy(33, kVyDbCopyFiler);
  x->writeDxfFields(&copy);
  ASSERT_NE(copy.find(1), nullptr);
  EXPECT_EQ(copy.find(1)->text.length(), 3000);
  EXPECT_EQ(host->warnings().length(), 0u);
}

TEST_F(DbXrecordTest, DxfUnknownOwnedHandleIsLeftOut) {
  VySmartPtr<VyDbXrecord> x = newResident();
  VySmartPtr<VyResBuf> chain = VyResBuf::createWithType(360);
  chain->setHandle(VyDbHandle(0xFFFF0));
  ASSERT_EQ(x->setDataChain(chain.get()), eOk);
  DbDxfRecorder rec;
  x->writeDxfFields(&rec);
  EXPECT_EQ(rec.find(360), nullptr);
}

TEST_F(DbXrecordTest, LongDxfBinaryChunkBecomesSeveralItems) {
  DbDxfRecorder rec;
  rec.add(100).text = VyString(u"AcDbXrecord");
  rec.add(310).bytes.assign(600, 7);
  VySmartPtr<VyDbXrecord> x = newXrecord();
  ASSERT_EQ(x->readDxfFields(&rec), eOk);
  std::vector<uint32_t> sizes;
  for (VySmartPtr<VyResBuf> rb = x->getDataChain(); rb; rb = rb->next())
    sizes.push_back(rb->getBinaryChunk().length());
  EXPECT_EQ(sizes, (std::vector<uint32_t>{255, 255, 90}));
}

// ---- Audit --------------------------------------------------------------------------------------

TEST_F(DbXrecordTest, AuditReportsAndRepairsMergeStyleAndBadItems) {
  VySmartPtr<VyDbXrecord> x = xrecordWithBytes({70, 0, 5, 0, 0xE8, 0x13, 1, 2});
  x->setMergeStyle(9);
  VyDbAuditInfo look(false);
  x->audit(&look);
  EXPECT_EQ(look.numErrors(), 2);
  EXPECT_EQ(look.numFixes(), 0);
  ASSERT_EQ(look.messages().length(), 2u);
  EXPECT_EQ(look.messages()[1].value, VyString(u"XRecord contains invalid groupcode"));
  EXPECT_EQ(x->mergeStyle(), 9);

  VyDbAuditInfo fix(true);
  x->audit(&fix);
  EXPECT_EQ(fix.numFixes(), 2);
  EXPECT_EQ(x->mergeStyle(), 1);
  VyResult r = eNotApplicable;
  EXPECT_EQ(xrecTestChainLength(x->getDataChain(nullptr, &r).get()), 1);
  EXPECT_EQ(r, eOk);
}

// ---- Older formats ------------------------------------------------------------------------------

TEST_F(DbXrecordTest, OlderSaveErasesOrKeepsByVersionAndCodes) {
  struct Case {
    const char* name;
    int32_t code;
    int32_t saveType;
    int32_t version;
    bool roundTrip;
    bool erased;
  };
  const Case cases[] = {
      {"version 16 erases any xrecord", 1, 0, 16, true, true},
      {"code 300 fits DXF 21", 300, 1, 21, false, false},
      {"code 420 is too new without round trip", 420, 1, 21, false, true},
      {"DWG keeps new codes", 420, 0, 21, false, false},
      {"version 24 keeps new codes", 420, 1, 24, false, false},
      {"code 295 is too new for 21", 295, 1, 21, false, true},
  };
  VyDbHostAppServices* host =
      m_db->getHostServices() ? m_db->getHostServices() : vyDbDefaultHostServices();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host->setSaveRoundTrip(c.roundTrip);
    VySmartPtr<VyDbXrecord> x = newResident();
    const VyDbObjectId id = x->objectId();
    VySmartPtr<VyResBuf> chain = VyResBuf::createWithType(c.code);
    if (chain->valueKind() == kindInt32)
      chain->setInt32(1);
    else if (chain->valueKind() == kindBool)
      chain->setBool(true);
    else
      chain->setString(VyString(u"s"));
    ASSERT_EQ(x->setDataChain(chain.get()), eOk);
    x->impl()->prepareForOlderSave(x.get(), c.saveType, c.version);
    EXPECT_EQ(id.isErased(), c.erased);
  }
  host->setSaveRoundTrip(true);
}

TEST_F(DbXrecordTest, ReplacementWithRoundTripNeedsTheIoModule) {
  VyDbHostAppServices* host =
      m_db->getHostServices() ? m_db->getHostServices() : vyDbDefaultHostServices();
  host->setSaveRoundTrip(true);
  VySmartPtr<VyDbXrecord> x = newResident();
  VySmartPtr<VyResBuf> chain = VyResBuf::createWithType(420);
  chain->setInt32(5);
  ASSERT_EQ(x->setDataChain(chain.get()), eOk);
  EXPECT_FALSE(vyXrecordFitsVersion(x.get(), 21));
  const VyDbObjectId id = x->objectId();
  EXPECT_EQ(dbObjTestErrorCode([&] { x->impl()->prepareForOlderSave(x.get(), 1, 21); }),
            int32_t(eNotImplementedYet));
  EXPECT_FALSE(id.isErased());
}

// ---- Opening by key path ------------------------------------------------------------------------

TEST_F(DbXrecordTest, OpenByKeysCreatesFindsAndRefusesOtherClasses) {
  VySmartPtr<DbFilingPlainObject> owner(new DbFilingPlainObject(), kVyRxObjAttach);
  m_db->registerObject(owner.get());
  VyArray<VyString> path;
  path.append(VyString(u"OUTER"));
  path.append(VyString(u"REC"));

  EXPECT_EQ(vyOpenXrecordByKeys(owner.get(), path, false).get(), nullptr);
  VySmartPtr<VyDbXrecord> made = vyOpenXrecordByKeys(owner.get(), path, true, 3);
  ASSERT_NE(made.get(), nullptr);
  EXPECT_EQ(made->mergeStyle(), 3);
  EXPECT_TRUE(made->isWriteEnabled());
  const VyDbObjectId madeId = made->objectId();
  made.release();

  VySmartPtr<VyDbXrecord> found = vyOpenXrecordByKeys(owner.get(), path, false);
  ASSERT_NE(found.get(), nullptr);
  EXPECT_EQ(found->objectId(), madeId);
  found.release();

  // "OUTER" is a dictionary, not an xrecord.
  EXPECT_EQ(dbObjTestErrorCode([&] { vyOpenXrecordByKey(owner.get(), VyString(u"OUTER"), false); }),
            int32_t(eNotThatKindOfClass));
  VyArray<VyString> throughXrecord = path;
  throughXrecord.append(VyString(u"DEEPER"));
  EXPECT_EQ(dbObjTestErrorCode([&] { vyOpenXrecordByKeys(owner.get(), throughXrecord, true); }),
            int32_t(eNotThatKindOfClass));
}

} // namespace
