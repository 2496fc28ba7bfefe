#pragma once
// The layout manager as the database core sees it. Layout objects live in the layouts library,
// above the database core, so the core reaches them only through this interface: the layouts
// library registers the class record "VyDbLayoutManager" with a pseudo-constructor that creates
// its implementation, and every host gets one manager on first request. The database's own layout
// operations (VyDbDatabase::setCurrentLayout and its neighbours) forward to the manager of the
// database's host; without the layouts library they throw 255 "Not initialized yet".
//
// Every operation reports to the manager's reactors. A notification copies the reactor list and
// calls each reactor of the copy that is still registered at its turn, in list order.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;
class VyDbHostAppServices;
class VyDbObject;

// Hears every layout creation, removal, copy, rename and switch. Every operation does nothing by
// default. Nothing in the kit implements it; clients may.
class VyDbLayoutManagerReactor : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbLayoutManagerReactor);
  ~VyDbLayoutManagerReactor() override;

  virtual void layoutCreated(const VyString& name, const VyDbObjectId& id);
  virtual void layoutToBeRemoved(const VyString& name, const VyDbObjectId& id);
  virtual void layoutRemoved(const VyString& name, const VyDbObjectId& id);
  virtual void layoutRemovalAborted(const VyString& name, const VyDbObjectId& id);
  virtual void layoutToBeCopied(const VyString& name, const VyDbObjectId& id);
  virtual void layoutCopied(const VyString& oldName, const VyDbObjectId& oldId,
                            const VyString& newName, const VyDbObjectId& newId);
  virtual void layoutCopyAborted(const VyString& name, const VyDbObjectId& id);
  virtual void layoutToBeRenamed(const VyString& oldName, const VyString& newName,
                                 const VyDbObjectId& id);
  virtual void layoutRenamed(const VyString& oldName, const VyString& newName,
                             const VyDbObjectId& id);
  virtual void layoutRenameAborted(const VyString& oldName, const VyString& newName,
                                   const VyDbObjectId& id);
  virtual void layoutSwitched(const VyString& name, const VyDbObjectId& id);
  // Kept for reactors that want a slot here; no operation of the kit sends it.
  virtual void plotStyleTableChanged(const VyString& name, const VyDbObjectId& id);
  virtual void layoutToBeDeactivated(const VyString& name, const VyDbObjectId& id);
};

class VyDbLayoutManager : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyDbLayoutManager);
  ~VyDbLayoutManager() override;

  // ---- Operations of the manager (each on the database given first) ----
  // Makes the layout current: nothing when it already is; otherwise switches (TILEMODE and the
  // paper-space block follow) and sends layoutSwitched.
  virtual void setCurrentLayout(VyDbDatabase* database, const VyDbObjectId& layoutId) = 0;
  // 228 "Setting active Layout failed" when no layout has the name.
  virtual void setCurrentLayoutByName(VyDbDatabase* database, const VyString& name) = 0;
  // The name of the layout of the active block (with allowModel) or of the paper-space block;
  // empty when that block does not open or has no layout in the layout dictionary.
  virtual VyString findActiveLayout(VyDbDatabase* database, bool allowModel) = 0;
  // The model-space block when TILEMODE is 1, else the paper-space block.
  virtual VyDbObjectId getActiveLayoutBlockId(VyDbDatabase* database) = 0;
  // The layout dictionary's entry of the name; null when absent.
  virtual VyDbObjectId findLayoutNamed(VyDbDatabase* database, const VyString& name) = 0;
  // 38 "Invalid key" for an unknown or erased name, 230 for the model layout, 231 for the last
  // paper layout.
  virtual void deleteLayout(VyDbDatabase* database, const VyString& name) = 0;
  // A new paper-space block and its layout; the block id goes to blockId when given.
  virtual VyDbObjectId createLayout(VyDbDatabase* database, const VyString& name,
                                    VyDbObjectId* blockId = nullptr) = 0;
  // 235/236/237 from the layout's rename, after layoutRenameAborted.
  virtual void renameLayout(VyDbDatabase* database, const VyString& oldName,
                            const VyString& newName) = 0;
  // A copy of the layout (and its block) in the database; null on any failure.
  virtual VyDbObjectId cloneLayout(VyDbDatabase* database, VyDbObject* layout,
                                   const VyString& newName, int32_t newTabOrder) = 0;
  // The number of entries of the layout dictionary.
  virtual uint32_t countLayouts(VyDbDatabase* database) = 0;

  // ---- Used inside the kit ----
  // The layout of the block given by getActiveLayoutBlockId (null when it has none).
  virtual VyDbObjectId currentLayoutId(VyDbDatabase* database) = 0;
  // The layout of a block table record; null when the block does not open or has none.
  virtual VyDbObjectId layoutIdOfBlock(VyDbDatabase* database, const VyDbObjectId& blockId) = 0;
  // The layout "Model" of the model-space block of a new or repaired drawing.
  virtual VyDbObjectId createModelLayout(VyDbDatabase* database,
                                         const VyDbObjectId& modelSpaceBlockId) = 0;
  // The paper layout "Layout<n>" of a paper-space block, with tab order n.
  virtual VyDbObjectId createDefaultPaperLayout(VyDbDatabase* database, const VyDbObjectId& blockId,
                                                int32_t number) = 0;
  // Attaches the process-wide layout updater (the database reactor that keeps the model layout and
  // the layout of the paper-space block in step with their header variables); once per database.
  virtual void attachLayoutUpdater(VyDbDatabase* database) = 0;

  // ---- Reactors ----
  // Appended unless listed already (a reference is kept while listed).
  void addReactor(VyDbLayoutManagerReactor* reactor);
  // Its first occurrence goes.
  void removeReactor(VyDbLayoutManagerReactor* reactor);
  bool hasReactor(const VyDbLayoutManagerReactor* reactor) const;
  // The listed reactors in order.
  VyArray<VyDbLayoutManagerReactor*> reactors() const;

protected:
  VyDbLayoutManager();

private:
  VyArray<VyDbLayoutManagerReactor*> m_reactors;
};

// Registers (and removes) the records "VyDbLayoutManagerReactor" (no pseudo-constructor) and
// "VyDbLayoutManager" (with the given pseudo-constructor, which the layouts library supplies).
// 313 when a record exists, 255 "Not initialized yet" when removing one that does not.
void vyDbRegisterLayoutManagerClasses(VyPseudoConstructor layoutManagerConstructor);
void vyDbUnregisterLayoutManagerClasses();

// The layout manager of the host, created through its class record on first request and kept
// (the request runs under a lock). 255 "Not initialized yet" when the record is absent or has no
// pseudo-constructor. A null host means the process's default host services.
VySmartPtr<VyDbLayoutManager> vyDbLayoutManagerOf(VyDbHostAppServices* host);
// The manager of the database's host.
VySmartPtr<VyDbLayoutManager> vyDbLayoutManagerFor(const VyDbDatabase* database);
// Forgets the managers kept for the host (a host that goes away calls it; also for tests).
void vyDbForgetLayoutManager(VyDbHostAppServices* host);
