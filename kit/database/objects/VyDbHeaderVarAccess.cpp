// The typed getters and setters of the header variables, generated from the variable list.
#include "VyDbDatabase.h"
#include "VyDbDatabaseImpl.h"

#define VY_DB_DEFINE_HV_GETTER(NAME, TYPE, ACCESS, VALUE)                                          \
  VY_DB_HV_IF_STORED_##TYPE(VY_DB_HV_CTYPE_##TYPE VyDbDatabase::get##NAME()                        \
                                const { return dbImpl()->m_hv##NAME; })
VY_DB_HEADER_VARS_MAIN(VY_DB_DEFINE_HV_GETTER)
#undef VY_DB_DEFINE_HV_GETTER

// The common part of a setter: nothing when the value is unchanged; otherwise the will-change
// notification, the store and the changed notification.
#define VY_DB_DEFINE_HV_SETTER(NAME, TYPE, ACCESS, VALUE)                                          \
  VY_DB_HV_IF_STORED_##TYPE(                                                                       \
      VY_DB_HV_IF_SETTABLE_##ACCESS(void VyDbDatabase::set##NAME(VY_DB_HV_PARAM_##TYPE value) {    \
        VyDbDatabaseImpl* impl = dbImpl();                                                         \
        if (impl->m_hv##NAME == value)                                                             \
          return;                                                                                  \
        impl->notifyHeaderVariableWillChange(this, VyString(u## #NAME));                           \
        impl->m_hv##NAME = value;                                                                  \
        impl->notifyHeaderVariableChanged(this, VyString(u## #NAME));                              \
      }))
VY_DB_HEADER_VARS_MAIN(VY_DB_DEFINE_HV_SETTER)
#undef VY_DB_DEFINE_HV_SETTER

#define VY_DB_DEFINE_HV_DIM(NAME, TYPE, ACCESS, VALUE)                                             \
  VY_DB_HV_CTYPE_##TYPE VyDbDatabase::get##NAME() const {                                          \
    return VY_DB_HV_CTYPE_##TYPE(dbImpl()->m_dimVars.m_##VALUE);                                   \
  }                                                                                                \
  void VyDbDatabase::set##NAME(VY_DB_HV_PARAM_##TYPE value) {                                      \
    VyDbDatabaseImpl* impl = dbImpl();                                                             \
    if (get##NAME() == value)                                                                      \
      return;                                                                                      \
    impl->notifyHeaderVariableWillChange(this, VyString(u## #NAME));                               \
    impl->m_dimVars.m_##VALUE = value;                                                             \
    impl->notifyHeaderVariableChanged(this, VyString(u## #NAME));                                  \
  }
VY_DB_HEADER_VARS_DIM(VY_DB_DEFINE_HV_DIM)
#undef VY_DB_DEFINE_HV_DIM
