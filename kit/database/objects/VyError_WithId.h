#pragma once
// An error about one database object: the result code, the object's id and its class name. Its
// text is the code's message, a new line and the object's description, e.g. "Object was
// erased\nAcDbObject(1A)"; the class name and the text are made when the error is made, so the
// error and its text outlive the object and its database (the id itself is good only while its
// database lives).
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/runtime/VyError.h"

class VyString;

class VyError_WithId : public VyError {
public:
  VyError_WithId(VyResult code, const VyDbObjectId& id);
  // Another class name than the object's (for instance when the id holds no object).
  VyError_WithId(VyResult code, const VyDbObjectId& id, const VyString& className);

  VyDbObjectId objectId() const;
  VyString className() const;
};

// Throws VyError_WithId.
[[noreturn]] void vyDbThrowErrorWithId(VyResult code, const VyDbObjectId& id);
