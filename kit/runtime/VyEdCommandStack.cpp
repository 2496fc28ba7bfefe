#include "kit/runtime/VyEdCommandStack.h"

#include <atomic>

#include "kit/runtime/VyMutex.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyRxClassGroup.h"
#include "kit/runtime/VyRxDictionary.h"
#include "kit/runtime/VyRxDictionaryImpl.h"
#include "kit/runtime/VyRxDynamicLinker.h"
#include "kit/runtime/VyRxInit.h"
#include "kit/runtime/VyRxIterator.h"

VY_RX_DEFINE_MEMBERS(VyEdCommandContext, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyEdCommand, VyRxObject, nullptr)
VY_RX_DEFINE_MEMBERS(VyEdCommandStackReactor, VyRxObject, nullptr)

// ---- Errors and defaults --------------------------------------------------------------------

namespace {

class CmdStackCancelCtx : public EdExceptionCtx {
public:
  VyString description() const override { return VyString(u"Exception: VyEdCancel()"); }
};

// The error a notification threw, with the run's own error as its previous one. Contexts never
// change once built, so the pair gets a context of its own that answers as the newer one does.
class CmdStackChainedCtx : public VyErrorContext {
public:
  CmdStackChainedCtx(const VyErrorContextPtr& own, const VyErrorContextPtr& previous)
      : VyErrorContext(previous), m_pOwn(own) {}
  VyString description() const override { return m_pOwn ? m_pOwn->description() : VyString(); }
  VyResult code() const override { return m_pOwn ? m_pOwn->code() : eExtendedError; }

private:
  VyErrorContextPtr m_pOwn;
};

VyError cmdStackChainErrors(const VyError& newer, const VyError& older) {
  return VyError(VyRxObjectImpl<CmdStackChainedCtx, VyErrorContext>::createObject(newer.context(),
                                                                                  older.context()));
}

} // namespace

VyEdCancel::VyEdCancel()
    : VyEdException(VyRxObjectImpl<CmdStackCancelCtx, VyErrorContext>::createObject()) {}

VyString VyEdCommand::aliasName() const { return primaryName(); }
VyRxModule* VyEdCommand::owningModule() const { return nullptr; }
void VyEdCommand::setWithdrawn(bool) {}
uint32_t VyEdCommand::commandFlags() const { return 0; }

void VyEdCommandStackReactor::onCommandInserted(VyEdCommand*) {}
void VyEdCommandStackReactor::onCommandDropping(VyEdCommand*) {}
void VyEdCommandStackReactor::onCommandStarting(VyEdCommand*, VyEdCommandContext*) {}
void VyEdCommandStackReactor::onCommandFinished(VyEdCommand*, VyEdCommandContext*) {}
void VyEdCommandStackReactor::onCommandCancelled(VyEdCommand*, VyEdCommandContext*) {}
void VyEdCommandStackReactor::onCommandFailed(VyEdCommand*, VyEdCommandContext*) {}
VySmartPtr<VyEdCommand> VyEdCommandStackReactor::onUnknownCommand(const VyString&,
                                                                  VyEdCommandContext*) {
  return VySmartPtr<VyEdCommand>();
}

// ---- Commands built from parts --------------------------------------------------------------

namespace {

class VyEdCommandImpl : public VyEdCommand {
public:
  VyEdCommandImpl(const VyString& group, const VyString& primaryName, const VyString& aliasName,
                  uint32_t flags, VyEdCommandFunction function, VyRxModule* module)
      : m_group(group), m_primaryName(primaryName), m_aliasName(aliasName), m_flags(flags),
        m_function(function), m_pModule(module) {}

  VyString commandGroup() const override { return m_group; }
  VyString primaryName() const override { return m_primaryName; }
  VyString aliasName() const override { return m_aliasName; }
  void perform(VyEdCommandContext* context) override {
    if (!m_function)
      throw VyError(eNotApplicable);
    m_function(context);
  }
  VyRxModule* owningModule() const override { return m_pModule; }
  void setWithdrawn(bool withdrawn) override {
    if (withdrawn)
      m_flags.fetch_or(kCmdWithdrawn, std::memory_order_relaxed);
    else
      m_flags.fetch_and(~uint32_t(kCmdWithdrawn), std::memory_order_relaxed);
  }
  uint32_t commandFlags() const override { return m_flags.load(std::memory_order_relaxed); }

private:
  VyString m_group;
  VyString m_primaryName;
  VyString m_aliasName;
  std::atomic<uint32_t> m_flags;
  VyEdCommandFunction m_function;
  VyRxModule* m_pModule;
};

} // namespace

// ---- Groups ---------------------------------------------------------------------------------
// At namespace scope: the record's members are defined here whether or not they are used.

class GroupHolder;

// A dictionary inside a group. Its counting is the group's, so a dictionary handed out by the
// group iterator keeps its group (and the commands in it) alive.
class CmdStackGroupDictionary final : public VyRxDictionaryNoCaseAux {
public:
  explicit CmdStackGroupDictionary(GroupHolder* owner) : m_pOwner(owner) {}
  void addReference() override;
  void releaseReference() override;
  uint32_t referenceCount() const override;

private:
  GroupHolder* m_pOwner;
};

class GroupHolder : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(GroupHolder);

  GroupHolder() : m_primary(this), m_alias(this) {}

  CmdStackGroupDictionary m_primary; // primary name -> command
  CmdStackGroupDictionary m_alias;   // alias -> command
  // Search-list links; both null while the group is not in the list.
  GroupHolder* m_pPrev = nullptr;
  GroupHolder* m_pNext = nullptr;
  bool m_bLinked = false;
  // Set while the dropping events of its removal are out: a removal of the same group from
  // inside one of them sends no events again (and so cannot recurse without end).
  bool m_bDropping = false;
};

VY_RX_DEFINE_MEMBERS(GroupHolder, VyRxObject, nullptr)

void CmdStackGroupDictionary::addReference() { m_pOwner->addReference(); }
void CmdStackGroupDictionary::releaseReference() { m_pOwner->releaseReference(); }
uint32_t CmdStackGroupDictionary::referenceCount() const { return m_pOwner->referenceCount(); }

namespace {

// Entries of the stack's dictionaries are only ever put there by the stack itself.
VySmartPtr<GroupHolder> cmdStackAsGroup(VySmartPtr<VyRxObject>&& obj) {
  return VySmartPtr<GroupHolder>(static_cast<GroupHolder*>(obj.detach()), kVyRxObjAttach);
}
VySmartPtr<VyEdCommand> cmdStackAsCommand(VySmartPtr<VyRxObject>&& obj) {
  return VySmartPtr<VyEdCommand>(static_cast<VyEdCommand*>(obj.detach()), kVyRxObjAttach);
}
VySmartPtr<VyRxIterator> cmdStackAsIterator(VySmartPtr<VyRxDictionaryIterator>&& it) {
  return VySmartPtr<VyRxIterator>(it.detach(), kVyRxObjAttach);
}

// The id under which a dictionary holds the object, or kNoId.
uint32_t cmdStackIdOfValue(const VyRxDictionary& dict, const VyRxObject* value) {
  VySmartPtr<VyRxDictionaryIterator> it = dict.newIterator(kVyDictIdUp);
  for (; !it->done(); it->next()) {
    if (it->object().get() == value)
      return it->currentId();
  }
  return VyRxDictionary::kNoId;
}

// ---- Iterators ------------------------------------------------------------------------------

class VyEdCommandStackImpl;
VyMutex& cmdStackLockOf(const VySmartPtr<VyEdCommandStack>& stack);

// Every command: the groups in id order, each group's commands in id order. Both levels walk
// snapshots, so changes to the stack during the walk do not disturb it.
class CmdRxIterator : public VyRxIterator {
public:
  CmdRxIterator(VyEdCommandStack* stack, VySmartPtr<VyRxDictionaryIterator> groups)
      : m_pStack(stack), m_pGroups(groups) {
    openNextGroup();
  }
  bool done() const override { return m_pGroups->done() && (!m_pCommands || m_pCommands->done()); }
  bool next() override {
    if (!m_pCommands)
      return false;
    if (m_pCommands->next())
      return true;
    return openNextGroup();
  }
  VySmartPtr<VyRxObject> object() const override {
    if (!m_pCommands || m_pCommands->done())
      return VySmartPtr<VyRxObject>();
    return m_pCommands->object();
  }

private:
  // Opens the next group that holds a command; true when a command is current afterwards.
  bool openNextGroup() {
    VyMutexAutoLock<VyMutex> lock(cmdStackLockOf(m_pStack));
    while (!m_pGroups->done()) {
      VySmartPtr<GroupHolder> group = cmdStackAsGroup(m_pGroups->object());
      m_pCommands = group->m_primary.newIterator(kVyDictIdUp);
      m_pGroups->next();
      if (!m_pCommands->done())
        return true;
    }
    return false;
  }

  VySmartPtr<VyEdCommandStack> m_pStack; // its lock guards the group dictionaries
  VySmartPtr<VyRxDictionaryIterator> m_pGroups;
  VySmartPtr<VyRxDictionaryIterator> m_pCommands;
};

// The groups in search order; each item is a group's primary-name dictionary.
class CmdGroupIterator : public VyRxIterator {
public:
  CmdGroupIterator(VyEdCommandStack* stack, GroupHolder* head)
      : m_pStack(stack), m_pCurrent(head) {}
  bool done() const override { return !m_pCurrent; }
  bool next() override {
    VyMutexAutoLock<VyMutex> lock(cmdStackLockOf(m_pStack));
    // A group that left the list has no links: the walk ends there.
    if (m_pCurrent)
      m_pCurrent = m_pCurrent->m_pNext;
    return !m_pCurrent.isNull();
  }
  VySmartPtr<VyRxObject> object() const override {
    if (!m_pCurrent)
      return VySmartPtr<VyRxObject>();
    return VySmartPtr<VyRxObject>(&m_pCurrent->m_primary);
  }

private:
  VySmartPtr<VyEdCommandStack> m_pStack; // its lock guards the links
  VySmartPtr<GroupHolder> m_pCurrent;
};

// ---- The stack ------------------------------------------------------------------------------

class VyEdCommandStackImpl : public VyEdCommandStack {
public:
  VyEdCommandStackImpl() = default;
  ~VyEdCommandStackImpl() override;

  void attachReactor(VyEdCommandStackReactor* reactor) override;
  void detachReactor(VyEdCommandStackReactor* reactor) override;
  VyEdCommandStackReactorArray reactorList() const override;
  VyEdCommand* defineCommand(const VyString& group, const VyString& primaryName,
                             const VyString& aliasName, uint32_t flags,
                             VyEdCommandFunction function, VyRxModule* module) override;
  void insertCommand(VyEdCommand* command) override;
  VySmartPtr<VyRxIterator> groupCommands(const VyString& group) const override;
  VySmartPtr<VyRxIterator> allCommands() const override;
  VySmartPtr<VyRxIterator> allGroups() const override;
  VySmartPtr<VyEdCommand> findCommand(const VyString& name, uint32_t lookupFlags,
                                      const VyString& group) const override;
  void runCommandByName(const VyString& name, VyEdCommandContext* context, uint32_t lookupFlags,
                        const VyString& group) override;
  void runCommand(VyEdCommand* command, VyEdCommandContext* context) override;
  void dropCommand(VyEdCommand* command) override;
  void dropCommandByName(const VyString& group, const VyString& primaryName) override;
  void dropGroup(const VyString& group) override;
  VyResult promoteGroup(const VyString& group) override;

  VyMutex& stackLock() const { return m_lock; }

private:
  using Lock = VyMutexAutoLock<VyMutex>;

  VySmartPtr<GroupHolder> findGroup(const VyString& name) const {
    return cmdStackAsGroup(m_groups.getByKey(name));
  }
  static VySmartPtr<VyEdCommand> findInGroup(const GroupHolder* group, const VyString& name,
                                             uint32_t lookupFlags);
  void linkAtHead(GroupHolder* group);
  void unlink(GroupHolder* group);
  // Sends the dropping events of the group's commands, then removes and unlinks it.
  void removeGroup(const VySmartPtr<GroupHolder>& group, uint32_t id);
  bool isAttached(const VyEdCommandStackReactor* reactor) const;
  // One pass over a copy of the reactor list; a reactor gets the event only while it is still
  // attached at its turn.
  template <class TSend> void notifyReactors(TSend send) const;
  VySmartPtr<VyEdCommand> askReactors(const VyString& name, VyEdCommandContext* context) const;

  mutable VyMutex m_lock;
  mutable VyStaticRxObject<VyRxDictionaryCaseSensitive> m_groups; // group name -> GroupHolder
  VyEdCommandStackReactorArray m_reactors;
  GroupHolder* m_pHead = nullptr;
};

VyMutex& cmdStackLockOf(const VySmartPtr<VyEdCommandStack>& stack) {
  return static_cast<VyEdCommandStackImpl*>(stack.get())->stackLock();
}

VyEdCommandStackImpl::~VyEdCommandStackImpl() {
  // Groups that outlive the stack (held through a dictionary) must not point at freed ones.
  for (GroupHolder* g = m_pHead; g;) {
    GroupHolder* next = g->m_pNext;
    g->m_pPrev = g->m_pNext = nullptr;
    g->m_bLinked = false;
    g = next;
  }
  m_pHead = nullptr;
}

bool VyEdCommandStackImpl::isAttached(const VyEdCommandStackReactor* reactor) const {
  for (uint32_t i = 0, n = m_reactors.length(); i < n; ++i) {
    if (m_reactors.getAt(i).get() == reactor)
      return true;
  }
  return false;
}

template <class TSend> void VyEdCommandStackImpl::notifyReactors(TSend send) const {
  Lock lock(m_lock);
  if (m_reactors.isEmpty())
    return;
  // The copy shares the list's buffer and so holds each reactor: one detached during the pass
  // stays alive until the pass ends.
  const VyEdCommandStackReactorArray pass = m_reactors;
  for (uint32_t i = 0, n = pass.length(); i < n; ++i) {
    VyEdCommandStackReactor* reactor = pass.getAt(i).get();
    if (isAttached(reactor))
      send(reactor);
  }
}

void VyEdCommandStackImpl::attachReactor(VyEdCommandStackReactor* reactor) {
  if (!reactor)
    throw VyError(eInvalidInput);
  Lock lock(m_lock);
  if (!isAttached(reactor))
    m_reactors.append(VySmartPtr<VyEdCommandStackReactor>(reactor));
}

void VyEdCommandStackImpl::detachReactor(VyEdCommandStackReactor* reactor) {
  Lock lock(m_lock);
  for (uint32_t i = 0, n = m_reactors.length(); i < n; ++i) {
    if (m_reactors.getAt(i).get() == reactor) {
      // Released only once the list is consistent again: its destructor may call back here.
      VySmartPtr<VyEdCommandStackReactor> gone = m_reactors.getAt(i);
      m_reactors.removeAt(i);
      return;
    }
  }
}

VyEdCommandStackReactorArray VyEdCommandStackImpl::reactorList() const {
  Lock lock(m_lock);
  return m_reactors;
}

VyEdCommand* VyEdCommandStackImpl::defineCommand(const VyString& group, const VyString& primaryName,
                                                 const VyString& aliasName, uint32_t flags,
                                                 VyEdCommandFunction function, VyRxModule* module) {
  if (!module)
    module = vyrxModuleBeingInitialized();
  VySmartPtr<VyEdCommand> command = VyRxObjectImpl<VyEdCommandImpl, VyEdCommand>::createObject(
      group, primaryName, aliasName.isEmpty() ? primaryName : aliasName, flags, function, module);
  insertCommand(command.get());
  return command.get(); // the group's dictionaries hold it
}

void VyEdCommandStackImpl::linkAtHead(GroupHolder* group) {
  group->m_pPrev = nullptr;
  group->m_pNext = m_pHead;
  if (m_pHead)
    m_pHead->m_pPrev = group;
  m_pHead = group;
  group->m_bLinked = true;
}

void VyEdCommandStackImpl::unlink(GroupHolder* group) {
  if (!group->m_bLinked)
    return;
  if (group->m_pNext)
    group->m_pNext->m_pPrev = group->m_pPrev;
  if (group->m_pPrev)
    group->m_pPrev->m_pNext = group->m_pNext;
  else
    m_pHead = group->m_pNext;
  group->m_pPrev = group->m_pNext = nullptr;
  group->m_bLinked = false;
}

void VyEdCommandStackImpl::insertCommand(VyEdCommand* command) {
  if (!command)
    throw VyError(eInvalidInput);
  VySmartPtr<VyEdCommand> hold(command);
  const VyString groupName = command->commandGroup();
  const VyString primary = command->primaryName();
  const VyString alias = command->aliasName();

  Lock lock(m_lock);
  VySmartPtr<GroupHolder> group = findGroup(groupName);
  bool created = false;
  uint32_t groupId = VyRxDictionary::kNoId;
  if (!group) {
    group = VyRxObjectImpl<GroupHolder>::createObject();
    m_groups.putByKey(groupName, group.get(), &groupId);
    linkAtHead(group.get());
    created = true;
  }
  try {
    if (group->m_primary.hasKey(primary) || group->m_alias.hasKey(alias))
      throw VyError(eDuplicateKey);
    uint32_t primaryId = VyRxDictionary::kNoId;
    group->m_primary.putByKey(primary, command, &primaryId);
    try {
      group->m_alias.putByKey(alias, command);
    } catch (...) {
      group->m_primary.removeById(primaryId);
      throw;
    }
  } catch (...) {
    // A group made for this command alone does not outlive the failure.
    if (created) {
      m_groups.removeById(groupId);
      unlink(group.get());
    }
    throw;
  }
  notifyReactors([command](VyEdCommandStackReactor* r) { r->onCommandInserted(command); });
}

VySmartPtr<VyEdCommand> VyEdCommandStackImpl::findInGroup(const GroupHolder* group,
                                                          const VyString& name,
                                                          uint32_t lookupFlags) {
  VySmartPtr<VyEdCommand> found;
  if (lookupFlags & kFindAlias)
    found = cmdStackAsCommand(group->m_alias.getByKey(name));
  if (!found && (lookupFlags & kFindPrimary))
    found = cmdStackAsCommand(group->m_primary.getByKey(name));
  if (found && (lookupFlags & kFindSkipWithdrawn) &&
      (found->commandFlags() & VyEdCommand::kCmdWithdrawn))
    found = nullptr;
  return found;
}

VySmartPtr<VyEdCommand> VyEdCommandStackImpl::findCommand(const VyString& name,
                                                          uint32_t lookupFlags,
                                                          const VyString& group) const {
  Lock lock(m_lock);
  if (!group.isEmpty()) {
    VySmartPtr<GroupHolder> holder = findGroup(group);
    return holder ? findInGroup(holder.get(), name, lookupFlags) : VySmartPtr<VyEdCommand>();
  }
  VySmartPtr<VyEdCommand> fallback;
  // The current group is held, so a callback that drops it cannot pull it from under the walk.
  for (VySmartPtr<GroupHolder> g(m_pHead); g; g = g->m_pNext) {
    VySmartPtr<VyEdCommand> found = findInGroup(g.get(), name, lookupFlags);
    if (!found)
      continue;
    if (!(found->commandFlags() & VyEdCommand::kCmdFallback))
      return found;
    if (!fallback)
      fallback = found;
  }
  return fallback;
}

VySmartPtr<VyEdCommand> VyEdCommandStackImpl::askReactors(const VyString& name,
                                                          VyEdCommandContext* context) const {
  Lock lock(m_lock);
  // The live list, read again at each step.
  for (uint32_t i = 0; i < m_reactors.length(); ++i) {
    VySmartPtr<VyEdCommandStackReactor> reactor = m_reactors.getAt(i);
    VySmartPtr<VyEdCommand> answer = reactor->onUnknownCommand(name, context);
    if (answer)
      return answer;
  }
  return VySmartPtr<VyEdCommand>();
}

void VyEdCommandStackImpl::runCommandByName(const VyString& name, VyEdCommandContext* context,
                                            uint32_t lookupFlags, const VyString& group) {
  VySmartPtr<VyEdCommand> command = findCommand(name, lookupFlags, group);
  if (!command)
    command = askReactors(name, context);
  if (!command) {
    if (lookupFlags & kFindThrowUnknown)
      throw VyEdUnknownCommand();
    return;
  }
  runCommand(command.get(), context);
}

void VyEdCommandStackImpl::runCommand(VyEdCommand* command, VyEdCommandContext* context) {
  if (!command)
    throw VyError(eInvalidInput);
  // Held for the run: a reactor may drop the command while it performs.
  VySmartPtr<VyEdCommand> hold(command);
  notifyReactors(
      [command, context](VyEdCommandStackReactor* r) { r->onCommandStarting(command, context); });
  try {
    command->perform(context);
    notifyReactors(
        [command, context](VyEdCommandStackReactor* r) { r->onCommandFinished(command, context); });
  } catch (const VyEdCancel& cancel) {
    try {
      notifyReactors([command, context](VyEdCommandStackReactor* r) {
        r->onCommandCancelled(command, context);
      });
    } catch (const VyError& err) {
      throw cmdStackChainErrors(err, cancel);
    }
    throw;
  } catch (const VyError& err) {
    try {
      notifyReactors(
          [command, context](VyEdCommandStackReactor* r) { r->onCommandFailed(command, context); });
    } catch (const VyError& err2) {
      throw cmdStackChainErrors(err2, err);
    }
    throw VyError(err.context());
  } catch (...) {
    notifyReactors(
        [command, context](VyEdCommandStackReactor* r) { r->onCommandFailed(command, context); });
    throw;
  }
}

void VyEdCommandStackImpl::dropCommand(VyEdCommand* command) {
  if (!command)
    throw VyError(eInvalidInput);
  VySmartPtr<VyEdCommand> hold(command);
  dropCommandByName(command->commandGroup(), command->primaryName());
}

void VyEdCommandStackImpl::dropCommandByName(const VyString& groupName,
                                             const VyString& primaryName) {
  Lock lock(m_lock);
  const uint32_t groupId = m_groups.idOfKey(groupName);
  if (groupId == VyRxDictionary::kNoId)
    throw VyError(eInvalidInput);
  VySmartPtr<GroupHolder> group = cmdStackAsGroup(m_groups.getById(groupId));
  const uint32_t primaryId = group->m_primary.idOfKey(primaryName);
  if (primaryId == VyRxDictionary::kNoId)
    throw VyError(eInvalidInput);
  VySmartPtr<VyEdCommand> command = cmdStackAsCommand(group->m_primary.getById(primaryId));
  uint32_t aliasId = group->m_alias.idOfKey(command->aliasName());
  // A command whose alias changed since it was registered is found by value, so that another
  // command's alias entry is never taken with it.
  if (aliasId != VyRxDictionary::kNoId && group->m_alias.getById(aliasId).get() != command.get())
    aliasId = cmdStackIdOfValue(group->m_alias, command.get());
  if (aliasId == VyRxDictionary::kNoId)
    throw VyError(eInvalidInput);

  notifyReactors([&command](VyEdCommandStackReactor* r) { r->onCommandDropping(command.get()); });

  // A reactor may have changed the group meanwhile: remove only what still is this command.
  if (group->m_primary.getById(primaryId).get() == command.get())
    group->m_primary.removeById(primaryId);
  if (group->m_alias.getById(aliasId).get() == command.get())
    group->m_alias.removeById(aliasId);
  if (group->m_primary.entryCount() == 0 && m_groups.getById(groupId).get() == group.get())
    removeGroup(group, groupId);
}

void VyEdCommandStackImpl::removeGroup(const VySmartPtr<GroupHolder>& group, uint32_t id) {
  if (!group->m_bDropping && !m_reactors.isEmpty() && group->m_primary.entryCount() != 0) {
    struct DroppingScope {
      GroupHolder* group;
      explicit DroppingScope(GroupHolder* g) : group(g) { g->m_bDropping = true; }
      ~DroppingScope() { group->m_bDropping = false; }
    } scope(group.get());
    VySmartPtr<VyRxDictionaryIterator> it = group->m_primary.newIterator(kVyDictIdUp);
    for (; !it->done(); it->next()) {
      VySmartPtr<VyEdCommand> command = cmdStackAsCommand(it->object());
      notifyReactors(
          [&command](VyEdCommandStackReactor* r) { r->onCommandDropping(command.get()); });
    }
  }
  // A reactor may have removed the group already; its id may even belong to a new one now.
  if (m_groups.getById(id).get() == group.get())
    m_groups.removeById(id);
  unlink(group.get());
}

void VyEdCommandStackImpl::dropGroup(const VyString& groupName) {
  Lock lock(m_lock);
  const uint32_t id = m_groups.idOfKey(groupName);
  if (id == VyRxDictionary::kNoId)
    return;
  removeGroup(cmdStackAsGroup(m_groups.getById(id)), id);
}

VyResult VyEdCommandStackImpl::promoteGroup(const VyString& groupName) {
  Lock lock(m_lock);
  VySmartPtr<GroupHolder> group = findGroup(groupName);
  if (!group)
    return eKeyNotFound;
  if (group.get() != m_pHead) {
    unlink(group.get());
    linkAtHead(group.get());
  }
  return eOk;
}

VySmartPtr<VyRxIterator> VyEdCommandStackImpl::groupCommands(const VyString& groupName) const {
  Lock lock(m_lock);
  VySmartPtr<GroupHolder> group = findGroup(groupName);
  if (!group)
    throw VyError_InvalidKey();
  return cmdStackAsIterator(group->m_primary.newIterator(kVyDictIdUp));
}

VySmartPtr<VyRxIterator> VyEdCommandStackImpl::allCommands() const {
  Lock lock(m_lock);
  return VyRxObjectImpl<CmdRxIterator, VyRxIterator>::createObject(
      const_cast<VyEdCommandStackImpl*>(this), m_groups.newIterator(kVyDictIdUp));
}

VySmartPtr<VyRxIterator> VyEdCommandStackImpl::allGroups() const {
  Lock lock(m_lock);
  return VyRxObjectImpl<CmdGroupIterator, VyRxIterator>::createObject(
      const_cast<VyEdCommandStackImpl*>(this), m_pHead);
}

} // namespace

VY_RX_DEFINE_MEMBERS(VyEdCommandStack, VyRxObject, vyrxPseudoConstructor<VyEdCommandStackImpl>)

// ---- Access and registration ----------------------------------------------------------------

VySmartPtr<VyEdCommandStack> vyedCommandStack() {
  VyRxDictionary* registry = vyrxSystemRegistry();
  if (!registry)
    return VySmartPtr<VyEdCommandStack>();
  return VySmartPtr<VyEdCommandStack>::query(
      registry->getByKey(VyString(u"VYRX_REGISTERED_COMMANDS")).get());
}

VySmartPtr<VyEdCommandStack> vyedNewCommandStack() { return VyEdCommandStack::createObject(); }

namespace {
const VyRxClassGroupStep kCmdStackClassSteps[] = {
    {VyEdCommandContext::rxInit, VyEdCommandContext::rxUninit},
    {VyEdCommand::rxInit, VyEdCommand::rxUninit},
    {VyEdCommandStackReactor::rxInit, VyEdCommandStackReactor::rxUninit},
    {GroupHolder::rxInit, GroupHolder::rxUninit},
    {VyEdCommandStack::rxInit, VyEdCommandStack::rxUninit},
};
const VyRxClassGroupStep kCmdStackClassStopSteps[] = {
    {VyEdCommandStack::rxInit, VyEdCommandStack::rxUninit},
    {GroupHolder::rxInit, GroupHolder::rxUninit},
    {VyEdCommandStackReactor::rxInit, VyEdCommandStackReactor::rxUninit},
    {VyEdCommand::rxInit, VyEdCommand::rxUninit},
    {VyEdCommandContext::rxInit, VyEdCommandContext::rxUninit},
};
} // namespace

void vyedInitCommandStackClasses() {
  vyrxInitClassGroup(kCmdStackClassSteps,
                     sizeof(kCmdStackClassSteps) / sizeof(kCmdStackClassSteps[0]));
}

void vyedUninitCommandStackClasses() {
  vyrxUninitClassGroup(kCmdStackClassStopSteps,
                       sizeof(kCmdStackClassStopSteps) / sizeof(kCmdStackClassStopSteps[0]));
}
