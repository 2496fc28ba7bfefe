#pragma once
// The steps the header-variable setters share, for the setters that do more than the generated
// ones (current text style and size, multileader style, annotation scale).
#include <cstdint>

class VyDbDatabase;
class VyDbDatabaseImpl;
class VyDbDatabaseReactor;
class VyDbUndoFiler;
class VyDbObjectId;
class VyString;

// The variable's own notifications: the implementation's members, or the reactor operations for a
// variable whose setter walks the reactors itself.
struct VyDbHvNotifiers {
  void (VyDbDatabaseImpl::*implWill)(VyDbDatabase*) = nullptr;
  void (VyDbDatabaseImpl::*implChanged)(VyDbDatabase*) = nullptr;
  void (VyDbDatabaseReactor::*reactorWill)(const VyDbDatabase*) = nullptr;
  void (VyDbDatabaseReactor::*reactorChanged)(const VyDbDatabase*) = nullptr;
};

// The three will-change notifications (database reactors by name, the variable's own, the editor
// reactors), and the three changed ones in the same order.
void vyDbHvFireWillChange(VyDbDatabase* database, const VyString& name,
                          const VyDbHvNotifiers& notifiers);
void vyDbHvFireChanged(VyDbDatabase* database, const VyString& name,
                       const VyDbHvNotifiers& notifiers);

// The undo filer positioned after the database's class and the variable's code, ready for the old
// value; null when nothing is recorded (undo suppressed, no controller, or no recorder).
VyDbUndoFiler* vyDbHvBeginUndo(VyDbDatabase* database, int16_t code);

// Whether a real is a number a checked variable can hold: NaN and the infinities never are.
bool vyDbHvIsFinite(double value);

// The checks of TEXTSTYLE, TEXTSIZE and CMLEADERSTYLE as the variable list gives them (each throws
// VyError_InvalidSysvarValue naming the variable).
void vyDbHvCheckTextStyle(VyDbDatabase* database, const VyDbObjectId& id);
void vyDbHvCheckTextSize(VyDbDatabase* database, double height);
void vyDbHvCheckMLeaderStyle(VyDbDatabase* database, const VyDbObjectId& id);
