#include "kit/gi/VyGiDefaultContext.h"

#include "kit/gi/VyGiBasePE.h"
#include "kit/runtime/VyError.h"
#include "kit/runtime/VyGiTextStyle.h"
#include "kit/runtime/VyRxClass.h"
#include "kit/runtime/VyString.h"

VY_RX_DEFINE_MEMBERS(VyGiDefaultContext, VyGiContext, nullptr)

namespace {

VySmartPtr<VyDbBaseDatabasePE> defaultContextDatabasePE(const VyGiDefaultContext& context) {
  return VySmartPtr<VyDbBaseDatabasePE>::query(context.database());
}

} // namespace

void VyGiDefaultContext::defaultTextStyle(VyGiTextStyle& style) const {
  style.set(VyString(u"simplex.shx"), VyString(), 1.0, 1.0, 0.0, 0.0, false, false, false, false,
            false);
}

VyDbStub* VyGiDefaultContext::idForHandle(uint64_t handle) const {
  VySmartPtr<VyDbBaseDatabasePE> pe = defaultContextDatabasePE(*this);
  return pe ? pe->idForHandle(database(), handle) : nullptr;
}

uint64_t VyGiDefaultContext::handleOfId(VyDbStub* id) const {
  if (!id)
    return 0;
  VySmartPtr<VyDbBaseDatabasePE> pe = defaultContextDatabasePE(*this);
  return pe ? pe->handleOf(id) : 0;
}

VyDbBaseDatabase* VyGiDefaultContext::databaseOfId(VyDbStub* id) const {
  if (!id)
    return nullptr;
  VySmartPtr<VyDbBaseDatabasePE> pe = defaultContextDatabasePE(*this);
  return pe ? pe->databaseOfId(id) : nullptr;
}

VyDbStub* VyGiDefaultContext::ownerOfId(VyDbStub* id) const {
  if (!id)
    return nullptr;
  VySmartPtr<VyDbBaseDatabasePE> pe = defaultContextDatabasePE(*this);
  return pe ? pe->ownerIdOf(id) : nullptr;
}

bool VyGiDefaultContext::textRenderHint() const { return false; }
bool VyGiDefaultContext::verticalTextLayout() const { return false; }
bool VyGiDefaultContext::useGsModel() const { return false; }
void VyGiDefaultContext::setUseGsModel(bool) { throw VyError(eNotImplementedYet); }
uint32_t VyGiDefaultContext::colorPolicy() const { return 0; }
void VyGiDefaultContext::setColorPolicy(uint32_t) { throw VyError(eNotImplementedYet); }

namespace {

class StaticDefaultContext : public VyGiDefaultContext {
public:
  VyDbBaseDatabase* database() const override { return nullptr; }
  VySmartPtr<VyGiDrawable> openDrawable(VyDbStub*) const override { return nullptr; }
  uint32_t paletteBackground() const override { return 0; }
  void setPlotGeneration(bool) override {}
  void setPaletteBackground(uint32_t) override {}
};

} // namespace

VyGiContext* vyGiStaticDefaultContext() {
  static VyStaticRxObject<StaticDefaultContext> s_context;
  return &s_context;
}
