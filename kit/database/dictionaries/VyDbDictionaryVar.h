#pragma once
// One named drawing setting kept as text. The variables live in the dictionary under
// "AcDbVariableDictionary" of the named-object dictionary, each under its variable's name; the
// typed accessors convert to and from the text, which is all that is stored.
#include <cstdint>

#include "kit/database/objects/VyDbObject.h"
#include "kit/runtime/VyErrorContext.h"
#include "kit/runtime/VyString.h"

class VyGePoint2d;

class VyDbDictionaryVar : public VyDbObject {
public:
  // Registered as "AcDbDictionaryVar" (DXF name "DICTIONARYVAR", application "ObjectDBX Classes").
  VY_RX_DECLARE_MEMBERS(VyDbDictionaryVar);

  // Schema 0, empty value; open for write, not resident.
  VyDbDictionaryVar();
  ~VyDbDictionaryVar() override;

  // The stored text and the schema number kept with it. Readers 61, writers 62.
  VyString value() const;
  void setValue(const VyString& text);
  uint8_t schema() const;
  void setSchema(uint8_t schema);

  // Typed setters (62 "Not opened for write" unless open for write). Integers are written in
  // decimal, booleans as "1" or "0", reals in the shortest decimal text that reads back as the
  // same double (never through a locale), a 2D point as its two reals joined by ";". A real (or
  // coordinate) of magnitude 1e100 or more, or one that is no finite number, is refused and the
  // text stays: a variable of a database throws the invalid-value error naming its key (below),
  // any other 5 "Invalid input".
  void setIntValue(int32_t value);
  void setBoolValue(bool value);
  void setDoubleValue(double value);
  void setPoint2dValue(const VyGePoint2d& point);

  // Typed getters (61): true when a value could be read. An empty text has no value. An integer
  // is read from the start of the text in base 10 (12abc gives 12; a text without digits gives
  // 0), saturating at the 32-bit limits; a boolean is true when that integer is not 0 (no value
  // sets false). A real is any decimal text, with or without exponent; a text that reads as no
  // finite number has no value. The integer and real getters leave the out value unchanged when
  // they answer false; the point getter may already have set x.
  bool intValue(int32_t& value) const;
  bool boolValue(bool& value) const;
  bool doubleValue(double& value) const;
  bool point2dValue(VyGePoint2d& point) const;

  // Stored forms: schema (8 bits) and value in DWG; "DictionaryVariables", 280 schema and 1
  // value in DXF.
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
};

// Reads one real from the start of the text; false when nothing could be read. Otherwise the
// number and the one character after it (a separator) are removed from the text.
bool vyParseLeadingDouble(VyString& text, double& value);

// The invalid value of a variable that belongs to a database: code 5 "Invalid input", with the
// variable's key (empty when the variable dictionary does not hold it).
class VyDbDictionaryVarValueErrCtx : public VyErrorContext {
public:
  explicit VyDbDictionaryVarValueErrCtx(const VyString& variableName)
      : VyErrorContext(nullptr), m_name(variableName) {}
  VyString description() const override;
  VyResult code() const override { return eInvalidInput; }
  const VyString& variableName() const { return m_name; }

private:
  VyString m_name;
};
