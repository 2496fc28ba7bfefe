#pragma once
// The multiline style object: the set of parallel lines (elements) a multiline draws. Its class
// record is the one registered at DWG fixed type 73 by the module that implements the style; this
// base gives what creating a style needs: its creation through that record and its standard form.
#include <cstdint>

#include "kit/database/objects/VyDbObject.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyString.h"

class VyCmColor;

class VyDbMlineStyle : public VyDbObject {
public:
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

  // eOk, or 5 "Invalid input" for a name the style refuses.
  virtual VyResult setName(const VyString& name) = 0;
  // Adds an element and answers its index (negative when the style refuses it).
  virtual int32_t addElement(double offset, const VyCmColor& color,
                             const VyDbObjectId& linetypeId) = 0;

protected:
  explicit VyDbMlineStyle(VyDbObjectImpl* impl);
};
