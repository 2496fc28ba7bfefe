// The typed getters of the header variables, generated from the variable list (the setters are in
// VyDbHeaderVarSetters.cpp).
#include "kit/database/core/VyDbDatabase.h"
#include "kit/database/core/VyDbDatabaseImpl.h"

#define VY_DB_DEFINE_HV_GETTER(NAME, TYPE, ACCESS, VALUE)                                          \
  VY_DB_HV_IF_STORED_##TYPE(VY_DB_HV_CTYPE_##TYPE VyDbDatabase::get##NAME()                        \
                                const { return dbImpl()->m_hv##NAME; })
VY_DB_HEADER_VARS_MAIN(VY_DB_DEFINE_HV_GETTER)
#undef VY_DB_DEFINE_HV_GETTER

#define VY_DB_DEFINE_HV_DIM_GETTER(NAME, TYPE, ACCESS, VALUE)                                      \
  VY_DB_HV_CTYPE_##TYPE VyDbDatabase::get##NAME() const {                                          \
    return VY_DB_HV_CTYPE_##TYPE(dbImpl()->m_dimVars.m_##VALUE);                                   \
  }
VY_DB_HEADER_VARS_DIM(VY_DB_DEFINE_HV_DIM_GETTER)
#undef VY_DB_DEFINE_HV_DIM_GETTER
