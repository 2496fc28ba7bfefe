#pragma once
// Editor commands and the process-wide command stack: commands live in named groups, are found
// by primary name or alias (in one group or along the search list of groups) and run with a
// context while the stack's reactors hear about every step.
#include <cstdint>

#include "kit/runtime/VyArray.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyErrorContext.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VyString.h"

class VyRxModule;
class VyRxIterator;

// What a command performs with. Hosts derive their own contexts; the stack passes it through.
class VyEdCommandContext : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyEdCommandContext);
};

// ---- Errors ---------------------------------------------------------------------------------

// Base of the editor's error contexts: no previous error, code 313 "Extended error".
class EdExceptionCtx : public VyErrorContext {
public:
  VyResult code() const override { return eExtendedError; }

protected:
  EdExceptionCtx() : VyErrorContext(nullptr) {}
};

class VyEdException : public VyError {
public:
  explicit VyEdException(const VyErrorContextPtr& context) : VyError(context) {}

protected:
  VyEdException() = default;
};

// Thrown by a command to cancel itself; describes itself as "Exception: VyEdCancel()".
class VyEdCancel : public VyEdException {
public:
  VyEdCancel();
  explicit VyEdCancel(const VyErrorContextPtr& context) : VyEdException(context) {}
};

// Running by name was asked to report a name that finds no command.
class VyEdUnknownCommand {};

// ---- Commands -------------------------------------------------------------------------------

using VyEdCommandFunction = void (*)(VyEdCommandContext* context);

class VyEdCommand : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyEdCommand);

  // Flag bits the stack interprets; every other bit is carried unchanged.
  enum Flags : uint32_t {
    kCmdWithdrawn = 0x200, // skipped by lookups that ask to skip withdrawn commands
    kCmdFallback = 0x800   // found across groups only when no other group has the name
  };

  virtual VyString commandGroup() const = 0;
  virtual VyString primaryName() const = 0;
  // The primary name unless a command class has an alias of its own.
  virtual VyString aliasName() const;
  virtual void perform(VyEdCommandContext* context) = 0;
  // Not counted; null unless a command class knows its module.
  virtual VyRxModule* owningModule() const;
  virtual void setWithdrawn(bool withdrawn);
  virtual uint32_t commandFlags() const;
};

// Observer of the command stack; every event does nothing unless a reactor class provides it.
class VyEdCommandStackReactor : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyEdCommandStackReactor);

  virtual void onCommandInserted(VyEdCommand* command);
  virtual void onCommandDropping(VyEdCommand* command);
  virtual void onCommandStarting(VyEdCommand* command, VyEdCommandContext* context);
  virtual void onCommandFinished(VyEdCommand* command, VyEdCommandContext* context);
  virtual void onCommandCancelled(VyEdCommand* command, VyEdCommandContext* context);
  virtual void onCommandFailed(VyEdCommand* command, VyEdCommandContext* context);
  // Asked when running by name finds nothing; a command answers the question.
  virtual VySmartPtr<VyEdCommand> onUnknownCommand(const VyString& name,
                                                   VyEdCommandContext* context);
};

using VyEdCommandStackReactorArray = VyArray<VySmartPtr<VyEdCommandStackReactor>>;

class VyEdCommandStack : public VyRxObject {
public:
  VY_RX_DECLARE_MEMBERS(VyEdCommandStack);

  // Lookup flags of findCommand and runCommandByName.
  enum LookupFlags : uint32_t {
    kFindPrimary = 1,        // primary-name dictionaries
    kFindAlias = 2,          // alias dictionaries, searched first
    kFindSkipWithdrawn = 8,  // a withdrawn command counts as not found
    kFindThrowUnknown = 0x10 // runCommandByName: throw VyEdUnknownCommand when nothing is found
  };

  // Appends the reactor with a reference unless it is attached already.
  virtual void attachReactor(VyEdCommandStackReactor* reactor) = 0;
  virtual void detachReactor(VyEdCommandStackReactor* reactor) = 0;
  // A shared copy of the reactor list, in attachment order.
  virtual VyEdCommandStackReactorArray reactorList() const = 0;

  // Builds a command from its parts and registers it. A null module stands for the module whose
  // initialization is running; an empty alias for the primary name. The stack holds the command:
  // the pointer stays valid while it is registered.
  virtual VyEdCommand* defineCommand(const VyString& group, const VyString& primaryName,
                                     const VyString& aliasName, uint32_t flags,
                                     VyEdCommandFunction function,
                                     VyRxModule* module = nullptr) = 0;
  // 27 "Duplicate key" when its group already has the primary name or the alias (names compared
  // without regard to case); the group's dictionaries then keep their content.
  virtual void insertCommand(VyEdCommand* command) = 0;

  // The group's commands in registration-id order; 38 "Invalid key" without such a group.
  virtual VySmartPtr<VyRxIterator> groupCommands(const VyString& group) const = 0;
  // Every command, group by group in order of creation.
  virtual VySmartPtr<VyRxIterator> allCommands() const = 0;
  // The groups in search order; each item is the group's primary-name dictionary.
  virtual VySmartPtr<VyRxIterator> allGroups() const = 0;

  // In one group, or along the search list when the group name is empty.
  virtual VySmartPtr<VyEdCommand> findCommand(const VyString& name,
                                              uint32_t lookupFlags = kFindPrimary | kFindAlias,
                                              const VyString& group = VyString()) const = 0;
  virtual void runCommandByName(const VyString& name, VyEdCommandContext* context,
                                uint32_t lookupFlags = kFindPrimary | kFindAlias,
                                const VyString& group = VyString()) = 0;
  virtual void runCommand(VyEdCommand* command, VyEdCommandContext* context) = 0;

  virtual void dropCommand(VyEdCommand* command) = 0;
  // 5 "Invalid input" when the group, the name or the command's alias entry is missing.
  virtual void dropCommandByName(const VyString& group, const VyString& primaryName) = 0;
  // Removes the group with its commands; nothing for a name without a group.
  virtual void dropGroup(const VyString& group) = 0;
  // Moves the group to the head of the search list: eOk, or eKeyNotFound without such a group.
  virtual VyResult promoteGroup(const VyString& group) = 0;
};

// The stack of the running runtime (registry entry "VYRX_REGISTERED_COMMANDS"), or null.
VySmartPtr<VyEdCommandStack> vyedCommandStack();
// A new stack made through the "VyEdCommandStack" record; 255 while that record is missing.
VySmartPtr<VyEdCommandStack> vyedNewCommandStack();

// Records "VyEdCommandContext", "VyEdCommand", "VyEdCommandStackReactor", "GroupHolder" and
// "VyEdCommandStack", created in this order and deleted in the reverse one. Init throws 313
// (creating nothing) when one exists already; uninit removes every one that exists and throws
// 255 when one was missing.
void vyedInitCommandStackClasses();
void vyedUninitCommandStackClasses();
