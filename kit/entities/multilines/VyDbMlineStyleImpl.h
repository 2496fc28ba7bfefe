#pragma once
// The data of a multiline style and the rules on its name and element list. The multiline reads
// this record directly.
#include <cstdint>
#include <numbers>

#include "kit/database/objects/VyDbObjectId.h"
#include "kit/database/objects/VyDbObjectImpl.h"
#include "kit/database/styles/VyCmColor.h"
#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyString.h"

class VyDbAuditInfo;
class VyDbMlineStyle;

// One parallel line of a style. The offset is in drawing units before the multiline's scale,
// positive to the left of the direction of travel.
struct VyDbMlineStyleElement {
  VyCmColor color;
  VyDbObjectId linetypeId;
  double offset = 0.0;
};

class VyDbMlineStyleImpl : public VyDbObjectImpl {
public:
  VY_DB_OBJECT_BLOCK_OPERATORS()
  // Names are limited to 31 characters.
  static constexpr int32_t kMaxNameLength = 31;

  // Shorter than 32 characters and without a space.
  static bool isValidName(const VyString& name);
  // The name cut to 31 characters, then every space replaced by "_".
  static VyString repairedName(const VyString& name);
  // Leaves a valid name alone. Otherwise reports it to the audit (when there is one) and, unless
  // that audit does not fix errors, repairs it: the repaired name, made unique in the owning
  // dictionary with a number, becomes the style's name and its entry's key.
  void checkName(VyDbMlineStyle* style, VyDbAuditInfo* audit);
  // Sorted: before the first element whose offset is not greater than the new one; else at the
  // end. Answers the index.
  int32_t insertElement(double offset, const VyCmColor& color, const VyDbObjectId& linetypeId,
                        bool sorted);

  // Angles outside 10..170 degrees, an empty element list, elements whose linetype does not
  // open, and the name.
  void auditObject(VyDbObject* object, VyDbAuditInfo* audit) override;

  VyString m_name;
  VyString m_description;
  VyCmColor m_fillColor;
  double m_startAngle = std::numbers::pi / 2;
  double m_endAngle = std::numbers::pi / 2;
  uint16_t m_flags = 0;
  VyArray<VyDbMlineStyleElement> m_elements;
};
