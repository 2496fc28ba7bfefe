#pragma once
// Small routines of the database core shared with other subsystems: the reserved names
// "ByLayer" and "ByBlock", and the differential-undo switch.
#include "kit/runtime/VyString.h"

// The two reserved names, made once for the whole process.
const VyString& vyDbByLayerNameText();
const VyString& vyDbByBlockNameText();

// True exactly when the name equals "ByLayer" / "ByBlock" ignoring letter case.
bool vyDbIsByLayerName(const VyString& name);
bool vyDbIsByBlockName(const VyString& name);

// Whether undo data records per-object differences instead of whole states. Nothing turns it on:
// undo always records whole object states.
bool vyDbDiffUndoEnabled();
