#pragma once
// The checks that an id-valued header variable names a record of the right table or an entry of
// the right dictionary. Built for one call by a setter or by the header audit; each check throws
// VyError_InvalidSysvarValue with the variable's name when it fails, and also when neither the
// record nor the id supplies a database. A dictionary check first makes the dictionary (with
// creation allowed), so checking can add a missing standard dictionary.
#include "kit/database/objects/VyDbObjectId.h"

class VyDbDatabase;

struct VyDbHeaderIdCheck {
  const char16_t* m_name = u"";
  // May be null: the database of the id is used then.
  VyDbDatabase* m_pDatabase = nullptr;
  VyDbObjectId m_id;
  // The value for MLEADERSCALE.
  double m_value = 0.0;

  // Tables; a null id passes only when allowNull (setters and the audit pass false).
  void checkTextStyle(bool allowNull = false) const;
  void checkLayer(bool allowNull = false) const;
  void checkLinetype(bool allowNull = false) const;
  void checkDimStyle() const;
  // UCS table; a null id passes.
  void checkUcs() const;
  // Dictionaries. A null id passes for material, plot style name and visual style.
  void checkMaterial() const;
  void checkMlineStyle() const;
  void checkPlotStyleName() const;
  void checkTableStyle() const;
  void checkMLeaderStyle() const;
  void checkDetailViewStyle() const;
  void checkSectionViewStyle() const;
  void checkVisualStyle() const;
  // MLEADERSCALE: below 0 refused; anything but 0 refused while the current multileader style
  // is annotative.
  void checkMLeaderScale() const;
};
