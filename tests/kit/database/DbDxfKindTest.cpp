#include <gtest/gtest.h>

#include <climits>

#include "tests/kit/database/DbFilerTestSupport.h"
#include "kit/database/filers/VyDbDxfFiler.h"

namespace {

struct DbDxfKindCase {
  int32_t code;
  VyDxfCodeKind kind;
};

TEST(DbDxfKindTest, RangeEndsHaveTheirKinds) {
  const DbDxfKindCase cases[] = {
      {-4, kVyDxfKindString},
      {-2, kVyDxfKindHardPointerId},
      {-1, kVyDxfKindSoftPointerId},
      {0, kVyDxfKindString},
      {4, kVyDxfKindString},
      {5, kVyDxfKindHandle},
      {6, kVyDxfKindName},
      {8, kVyDxfKindName},
      {9, kVyDxfKindString},
      {10, kVyDxfKindPoint},
      {19, kVyDxfKindPoint},
      {20, kVyDxfKindDouble},
      {49, kVyDxfKindDouble},
      {50, kVyDxfKindAngle},
      {59, kVyDxfKindAngle},
      {60, kVyDxfKindInt16},
      {79, kVyDxfKindInt16},
      {90, kVyDxfKindInt32},
      {99, kVyDxfKindInt32},
      {100, kVyDxfKindString},
      {102, kVyDxfKindString},
      {105, kVyDxfKindHandle},
      {110, kVyDxfKindPoint},
      {119, kVyDxfKindPoint},
      {120, kVyDxfKindDouble},
      {149, kVyDxfKindDouble},
      {160, kVyDxfKindInt64},
      {169, kVyDxfKindInt64},
      {170, kVyDxfKindInt16},
      {179, kVyDxfKindInt16},
      {210, kVyDxfKindPoint},
      {219, kVyDxfKindPoint},
      {220, kVyDxfKindDouble},
      {221, kVyDxfKindPoint},
      {223, kVyDxfKindPoint},
      {230, kVyDxfKindDouble},
      {231, kVyDxfKindPoint},
      {233, kVyDxfKindPoint},
      {270, kVyDxfKindInt16},
      {279, kVyDxfKindInt16},
      {280, kVyDxfKindInt8},
      {289, kVyDxfKindInt8},
      {290, kVyDxfKindBool},
      {299, kVyDxfKindBool},
      {300, kVyDxfKindString},
      {309, kVyDxfKindString},
      {310, kVyDxfKindBinaryChunk},
      {319, kVyDxfKindBinaryChunk},
      {320, kVyDxfKindObjectId},
      {329, kVyDxfKindObjectId},
      {330, kVyDxfKindSoftPointerId},
      {339, kVyDxfKindSoftPointerId},
      {340, kVyDxfKindHardPointerId},
      {349, kVyDxfKindHardPointerId},
      {350, kVyDxfKindSoftOwnershipId},
      {359, kVyDxfKindSoftOwnershipId},
      {360, kVyDxfKindHardOwnershipId},
      {369, kVyDxfKindHardOwnershipId},
      {370, kVyDxfKindInt16},
      {389, kVyDxfKindInt16},
      {390, kVyDxfKindObjectId},
      {399, kVyDxfKindObjectId},
      {400, kVyDxfKindInt16},
      {409, kVyDxfKindInt16},
      {410, kVyDxfKindString},
      {419, kVyDxfKindString},
      {420, kVyDxfKindInt32},
      {429, kVyDxfKindInt32},
      {430, kVyDxfKindString},
      {439, kVyDxfKindString},
      {440, kVyDxfKindInt32},
      {459, kVyDxfKindInt32},
      {460, kVyDxfKindDouble},
      {469, kVyDxfKindDouble},
      {470, kVyDxfKindString},
      {479, kVyDxfKindString},
      {999, kVyDxfKindString},
      {1002, kVyDxfKindString},
      {1003, kVyDxfKindXDataHandle},
      {1004, kVyDxfKindBinaryChunk},
      {1005, kVyDxfKindHandle},
      {1010, kVyDxfKindPoint},
      {1013, kVyDxfKindPoint},
      {1020, kVyDxfKindDouble},
      {1023, kVyDxfKindDouble},
      {1030, kVyDxfKindDouble},
      {1033, kVyDxfKindDouble},
      {1040, kVyDxfKindDouble},
      {1042, kVyDxfKindDouble},
      {1070, kVyDxfKindInt16},
      {1071, kVyDxfKindInt32},
      {5001, kVyDxfKindDouble},
      {5002, kVyDxfKindPoint},
      {5003, kVyDxfKindInt16},
      {5004, kVyDxfKindAngle},
      {5005, kVyDxfKindString},
      {5006, kVyDxfKindHardPointerId},
      {5008, kVyDxfKindAngle},
      {5009, kVyDxfKindPoint},
      {5010, kVyDxfKindInt32},
      {5020, kVyDxfKindString},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vyDxfGroupCodeKind(c.code), c.kind) << c.code;
}

TEST(DbDxfKindTest, EntityHandleGroups480And481AreHardPointers) {
  EXPECT_EQ(vyDxfGroupCodeKind(480), kVyDxfKindHardPointerId);
  EXPECT_EQ(vyDxfGroupCodeKind(481), kVyDxfKindHardPointerId);
  EXPECT_EQ(vyDxfGroupCodeKind(482), kVyDxfKindNone);
}

TEST(DbDxfKindTest, CodesWithoutAKindGiveNone) {
  const int32_t codes[] = {-5,   -3,   80,   89,   103,  104,  150,  159,  180,     209,
                           234,  269,  500,  998,  1006, 1009, 1014, 1043, 1069,    1072,
                           4999, 5000, 5007, 5011, 5019, 5021, -6,   -7,   INT_MIN, INT_MAX};
  for (int32_t code : codes)
    EXPECT_EQ(vyDxfGroupCodeKind(code), kVyDxfKindNone) << code;
}

} // namespace
