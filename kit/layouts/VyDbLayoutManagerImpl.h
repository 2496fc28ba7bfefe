#pragma once
// The layout manager of this library: the database's layout operations and the reports to the
// manager's reactors.
#include "kit/database/core/VyDbLayoutManager.h"

class VyDbLayout;

class VyDbLayoutManagerImpl : public VyDbLayoutManager {
public:
  void setCurrentLayout(VyDbDatabase* database, const VyDbObjectId& layoutId) override;
  void setCurrentLayoutByName(VyDbDatabase* database, const VyString& name) override;
  VyString findActiveLayout(VyDbDatabase* database, bool allowModel) override;
  VyDbObjectId getActiveLayoutBlockId(VyDbDatabase* database) override;
  VyDbObjectId findLayoutNamed(VyDbDatabase* database, const VyString& name) override;
  void deleteLayout(VyDbDatabase* database, const VyString& name) override;
  VyDbObjectId createLayout(VyDbDatabase* database, const VyString& name,
                            VyDbObjectId* blockId = nullptr) override;
  void renameLayout(VyDbDatabase* database, const VyString& oldName,
                    const VyString& newName) override;
  VyDbObjectId cloneLayout(VyDbDatabase* database, VyDbObject* layout, const VyString& newName,
                           int32_t newTabOrder) override;
  uint32_t countLayouts(VyDbDatabase* database) override;
  VyDbObjectId currentLayoutId(VyDbDatabase* database) override;
  VyDbObjectId layoutIdOfBlock(VyDbDatabase* database, const VyDbObjectId& blockId) override;
  VyDbObjectId createModelLayout(VyDbDatabase* database,
                                 const VyDbObjectId& modelSpaceBlockId) override;
  VyDbObjectId createDefaultPaperLayout(VyDbDatabase* database, const VyDbObjectId& blockId,
                                        int32_t number) override;
  void attachLayoutUpdater(VyDbDatabase* database) override;

  // The work shared by making a layout current and by undo.
  void switchLayout(VyDbDatabase* database, const VyDbObjectId& newLayoutId,
                    const VyDbObjectId& previousLayoutId);
  // A new layout named and put into the layout dictionary for the block.
  VySmartPtr<VyDbLayout> createLayoutObject(VyDbDatabase* database, const VyString& name,
                                            const VyDbObjectId& blockId);
};

// The pseudo-constructor of the "VyDbLayoutManager" record.
VySmartPtr<VyRxObject> vyDbLayoutManagerPseudoConstructor();
