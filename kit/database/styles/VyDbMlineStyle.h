#pragma once
// The multiline style object ("MLINESTYLE", class "AcDbMlineStyle", fixed type 73): the set of
// parallel lines (elements) a multiline draws, its fill, miters and end caps. The class record is
// the one registered at fixed type 73 by the entity module, whose concrete class keeps the data
// (kit/entities/multilines); the database creates styles through that record only.
#include <cstdint>

#include "kit/database/objects/VyDbObject.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyString.h"

class VyCmColor;
class VyDbMlineStyleImpl;

class VyDbMlineStyle : public VyDbObject {
public:
  // Flag bits of the style (memory and DXF layout).
  enum Flags : uint16_t {
    kFilled = 0x1,
    kShowMiters = 0x2,
    kStartSquareCap = 0x10,
    kStartInnerArcs = 0x20,
    kStartRoundCap = 0x40,
    kEndSquareCap = 0x100,
    kEndInnerArcs = 0x200,
    kEndRoundCap = 0x400,
  };

  // The record registered at fixed type 73; null while no module has registered it.
  static VyRxClass* desc();
  static VyDbMlineStyle* cast(const VyRxObject* p);
  VyRxClass* runtimeClass() const override;
  VyRxObject* queryProtocol(const VyRxClass* protocolClass) const override;

  ~VyDbMlineStyle() override;

  // A new style made through the record at fixed type 73. Throws VyError "VyDbMlineStyle is not
  // loaded" when no class is registered there, and 63 "Not that kind of class" when the record
  // makes something that is no multiline style.
  static VySmartPtr<VyDbMlineStyle> createNew();
  // A new style named "Standard" with two by-layer elements at offsets 0.5 and -0.5 drawn in the
  // linetype. A name or element the style refuses throws its result code.
  static VySmartPtr<VyDbMlineStyle> createStandard(const VyDbObjectId& linetypeId);

  // eOk; a name the style refuses (32 characters or more, or a space) throws (or answers) 5
  // "Invalid input" and changes nothing.
  virtual VyResult setName(const VyString& name) = 0;
  // The style's name; the base keeps none and answers an empty text.
  virtual VyString name() const;
  // Adds an element before the first one whose offset is not greater, and answers its index
  // (negative when the style refuses it).
  virtual int32_t addElement(double offset, const VyCmColor& color,
                             const VyDbObjectId& linetypeId) = 0;

  // ---- Accessors of the style's data (getters 61 unless open for read, setters 62 unless open
  // for write; no value is checked). Only a style made by the registered class keeps data: on
  // any other they throw 63 "Not that kind of class". Angles are in radians. ----
  VyString description() const;
  void setDescription(const VyString& text);
  VyCmColor fillColor() const;
  void setFillColor(const VyCmColor& color);
  double startAngle() const;
  void setStartAngle(double angle);
  double endAngle() const;
  void setEndAngle(double angle);
  int32_t numElements() const;
  // The element at the index (28 "Invalid index" outside the list).
  void getElementAt(int32_t index, double& offset, VyCmColor& color,
                    VyDbObjectId& linetypeId) const;
  uint16_t flags() const;

  bool filled() const;
  void setFilled(bool on);
  bool showMiters() const;
  void setShowMiters(bool on);
  bool startSquareCap() const;
  void setStartSquareCap(bool on);
  bool startInnerArcs() const;
  void setStartInnerArcs(bool on);
  bool startRoundCap() const;
  void setStartRoundCap(bool on);
  bool endSquareCap() const;
  void setEndSquareCap(bool on);
  bool endInnerArcs() const;
  void setEndInnerArcs(bool on);
  bool endRoundCap() const;
  void setEndRoundCap(bool on);

protected:
  explicit VyDbMlineStyle(VyDbObjectImpl* impl);
  // The style's data under the read or write guard; 63 for a style of another class.
  const VyDbMlineStyleImpl* styleReadImpl() const;
  VyDbMlineStyleImpl* styleWriteImpl();

private:
  bool flag(uint16_t bit) const;
  void setFlag(uint16_t bit, bool on);
};
