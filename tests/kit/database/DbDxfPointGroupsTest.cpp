// The first group of a point or vector split over DXF groups: the whole value from a bag filer,
// only x from any other.
#include <gtest/gtest.h>

#include "kit/database/filers/VyDbDxfPointGroups.h"
#include "kit/geometry/core/VyGePoint3d.h"
#include "kit/geometry/core/VyGeVector3d.h"
#include "tests/kit/database/DbDxfRecorderTestSupport.h"

namespace {

struct FirstCoordinateCase {
  const char* what;
  VyDbFilerKind kind;
  VyGePoint3d expected; // from a value of (9, 9, 9) and a group holding 7 or the point (1, 2, 3)
};

const FirstCoordinateCase kFirstCoordinateCases[] = {
    {"bag filer: the whole value", kVyDbBagFiler, VyGePoint3d(1.0, 2.0, 3.0)},
    {"file filer: x only", kVyDbFileFiler, VyGePoint3d(7.0, 9.0, 9.0)},
    {"copy filer: x only", kVyDbCopyFiler, VyGePoint3d(7.0, 9.0, 9.0)},
    {"undo filer: x only", kVyDbUndoFiler, VyGePoint3d(7.0, 9.0, 9.0)},
};

// A recorder whose one group answers 7 to a number read and (1, 2, 3) to a point read, so the
// result shows which read was made.
void addFirstGroup(DbDxfRecorder& filer, int32_t code) {
  DbDxfRecItem& item = filer.add(code);
  item.real = 7.0;
  item.point = VyGePoint3d(1.0, 2.0, 3.0);
  ASSERT_EQ(filer.nextItem(), code);
}

TEST(DbDxfPointGroups, FirstGroupOfAPoint) {
  for (const FirstCoordinateCase& c : kFirstCoordinateCases) {
    SCOPED_TRACE(c.what);
    DbDxfRecorder filer(12, c.kind);
    addFirstGroup(filer, 10);
    VyGePoint3d value(9.0, 9.0, 9.0);
    vyDbDxfReadFirstCoordinate(&filer, value);
    EXPECT_EQ(filer.readIndex, 1u); // the group in hand only
    EXPECT_EQ(value.x, c.expected.x);
    EXPECT_EQ(value.y, c.expected.y);
    EXPECT_EQ(value.z, c.expected.z);
  }
}

TEST(DbDxfPointGroups, FirstGroupOfANormal) {
  for (const FirstCoordinateCase& c : kFirstCoordinateCases) {
    SCOPED_TRACE(c.what);
    DbDxfRecorder filer(12, c.kind);
    addFirstGroup(filer, 210);
    VyGeVector3d value(9.0, 9.0, 9.0);
    vyDbDxfReadFirstCoordinate(&filer, value);
    EXPECT_EQ(filer.readIndex, 1u); // the group in hand only
    EXPECT_EQ(value.x, c.expected.x);
    EXPECT_EQ(value.y, c.expected.y);
    EXPECT_EQ(value.z, c.expected.z);
  }
}

} // namespace
