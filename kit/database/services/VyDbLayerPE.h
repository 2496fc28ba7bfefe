#pragma once
// The layer, visual-style and material extensions of the database core, and the iterator wrapper
// that turns a symbol-table iterator into a plain runtime iterator. Each extension converts its
// first argument by query (VyError_NotThatKindOfClass for an object of another class); a null
// argument gets the answer given per operation.
#include "kit/database/services/VyDbBasePE.h"

class VyDbSymbolTableIterator;

class VyDbBaseLayerPEImpl : public VyBaseLayerPEImpl {
public:
  // Empty for null.
  VyString layerName(const VyRxObject* layer) const override;
  // False for null.
  bool isOff(const VyRxObject* layer) const override;
  bool isFrozen(const VyRxObject* layer) const override;
  // Nothing for null. A layer open only for read is reopened for write for the change and is open
  // for read again afterwards.
  void setOff(VyRxObject* layer, bool value) const override;
  void setFrozen(VyRxObject* layer, bool value) const override;
  bool getLineType(const VyRxObject* layer, VyGiLinetype& out) const override;
};

class VyDbBaseVisualStylePEImpl : public VyBaseVisualStylePEImpl {
public:
  VyString visualStyleName(const VyRxObject* style) const override;
  bool isInternalUseOnly(const VyRxObject* style) const override;
};

class VyDbBaseMaterialPEImpl : public VyBaseMaterialPEImpl {
public:
  VyString materialName(const VyRxObject* material) const override;
  // True for the database's "ByLayer", "ByBlock" and "Global" materials.
  bool isDefaultMaterial(const VyRxObject* material) const override;
};

// Symbol-table records as a plain iterator: object() answers the current record opened for read.
class VyDbSymbolTableIteratorWrapper : public VyRxIterator {
public:
  // Takes a counted reference to the iterator; erased records are skipped.
  explicit VyDbSymbolTableIteratorWrapper(VyDbSymbolTableIterator* inner);
  ~VyDbSymbolTableIteratorWrapper() override;
  VyDbSymbolTableIteratorWrapper(const VyDbSymbolTableIteratorWrapper&) = delete;
  VyDbSymbolTableIteratorWrapper& operator=(const VyDbSymbolTableIteratorWrapper&) = delete;

  bool done() const override;
  bool next() override;
  VySmartPtr<VyRxObject> object() const override;

private:
  VyDbSymbolTableIterator* m_pInner;
};

VyDbBaseLayerPEImpl* vyDbBaseLayerPE();
VyDbBaseVisualStylePEImpl* vyDbBaseVisualStylePE();
VyDbBaseMaterialPEImpl* vyDbBaseMaterialPE();
