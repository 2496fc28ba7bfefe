#pragma once
// The dictionary of runtime classes by class name that every drawing keeps: the classes its class
// section lists, as the loaders and writers look them up. Keys compare case-sensitively (plain
// ordinal order of the UTF-16 units, so upper case sorts first); an embedded lock serialises every
// operation, and an iterator holds it while it lives.
#include "VyRxDictionaryImpl.h"

class VyDbClassDictionary : public VyRxDictionaryCaseSensitive {
public:
  VyDbClassDictionary() = default;
  ~VyDbClassDictionary() override = default;

  // A new empty dictionary (one reference, the caller's).
  static VySmartPtr<VyDbClassDictionary> newDictionary();
};
