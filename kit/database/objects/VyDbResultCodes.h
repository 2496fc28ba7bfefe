#pragma once
// Result codes of the object model that the runtime's enumeration does not name.
#include "kit/runtime/VyResult.h"

struct VyDbErr {
  static constexpr VyResult kInvalidOpenState = static_cast<VyResult>(12);
  static constexpr VyResult kHandleExists = static_cast<VyResult>(15);
  static constexpr VyResult kNullObjectPointer = static_cast<VyResult>(20);
  static constexpr VyResult kNullObjectId = static_cast<VyResult>(21);
  static constexpr VyResult kWrongObjectType = static_cast<VyResult>(39);
  static constexpr VyResult kWrongDatabase = static_cast<VyResult>(40);
  static constexpr VyResult kNotOpenForRead = static_cast<VyResult>(61);
  static constexpr VyResult kNotOpenForWrite = static_cast<VyResult>(62);
  static constexpr VyResult kWasErased = static_cast<VyResult>(88);
  static constexpr VyResult kWasPermanentlyErased = static_cast<VyResult>(89);
  static constexpr VyResult kWasOpenForWrite = static_cast<VyResult>(91);
  static constexpr VyResult kWasOpenForUndo = static_cast<VyResult>(92);
  static constexpr VyResult kWasNotifying = static_cast<VyResult>(93);
  static constexpr VyResult kNotAnEntity = static_cast<VyResult>(101);
  static constexpr VyResult kSelfReference = static_cast<VyResult>(108);
  static constexpr VyResult kNoDatabase = static_cast<VyResult>(122);
  static constexpr VyResult kXDataSizeExceeded = static_cast<VyResult>(123);
  static constexpr VyResult kNotInDatabase = static_cast<VyResult>(138);
  static constexpr VyResult kDwgNeedsRecovery = static_cast<VyResult>(169);
  static constexpr VyResult kInvalidOwner = static_cast<VyResult>(187);
  static constexpr VyResult kNoActiveTransactions = static_cast<VyResult>(192);
  static constexpr VyResult kExcludedFromLongTransaction = static_cast<VyResult>(198);
  static constexpr VyResult kVetoed = static_cast<VyResult>(219);
  static constexpr VyResult kUndoNotAvailable = static_cast<VyResult>(290);
};
