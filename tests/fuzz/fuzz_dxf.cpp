// Feeds arbitrary bytes to the DXF loader: ASCII text, or binary when the bytes start with the
// binary sentinel. A load either succeeds or throws VyError; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "VyCmColor.h"
#include "VyDbCoreClasses.h"
#include "VyDbDatabase.h"
#include "VyDbDxfAdapters.h"
#include "VyDbDxfClasses.h"
#include "VyDbDxfFilerImpl.h"
#include "VyDbDxfLoader.h"
#include "VyDbEntitiesModule.h"
#include "VyDbFixedTypeClassMap.h"
#include "VyDbHostAppServices.h"
#include "VyDbLayoutsModule.h"
#include "VyDbMlineStyle.h"
#include "VyDbObjectImpl.h"
#include "VyError.h"
#include "VyMemoryStream.h"
#include "VyRxClass.h"
#include "VyRxDynamicLinker.h"
#include "VyRxInit.h"
#include "VyRxSystemServices.h"

namespace {

// The multiline style class is not built yet; a stand-in lets the object completion after a
// load run, so that the fuzzer reaches it.
class FuzzDxfMlineStyle : public VyDbMlineStyle {
public:
  FuzzDxfMlineStyle() : VyDbMlineStyle(new VyDbObjectImpl()) {}
  VyResult setName(const VyString&) override { return eOk; }
  int32_t addElement(double, const VyCmColor&, const VyDbObjectId&) override { return 0; }
};
VySmartPtr<VyRxObject> fuzzDxfMakeMlineStyle() {
  return VySmartPtr<VyRxObject>(new FuzzDxfMlineStyle(), kVyRxObjAttach);
}

template <class T> void fuzzDxfInitClass() {
  if (!T::desc())
    T::rxInit();
}

// The kit, started once for the whole run.
struct FuzzDxfKit {
  VyStaticRxObject<RxSystemServicesImpl> services;
  VyDbHostAppServices host;
  VyRxModulePtr entities;

  FuzzDxfKit() {
    vyrxInitialize(&services);
    vyDbRegisterCoreClassGroup();
    vyDbLayoutsRegisterClasses();
    entities = vyrxLoadModuleWithEntry(VyString(kVyDbEntitiesModuleName), vyDbEntitiesModuleCreate);
    if (!vyDbClassForFixedType(73))
      VyDbFixedTypeClassMap::registerClass(73, VyDbObject::desc(), fuzzDxfMakeMlineStyle,
                                           VyString(u"AcDbMlineStyle"), VyString(u"MLINESTYLE"), 19,
                                           0, 0, 0x103);
    fuzzDxfInitClass<VyDbCommonDxfFilerImpl>();
    fuzzDxfInitClass<VyDbAsciiDxfFilerImpl>();
    fuzzDxfInitClass<VyDbBinaryDxfFilerImpl>();
    if (!VyDbDxfBase::desc())
      vyDbDxfAdaptersRxInit();
    if (!VyDbProxyEntityWrapper::desc())
      vyDbDxfClassesRxInit();
    if (!VyDbDxfLoader::desc())
      vyDbDxfLoaderRxInit();
  }
};

void fuzzDxfLoad(FuzzDxfKit& kit, const uint8_t* data, size_t size) {
  VySmartPtr<VyDbDatabase> db(new VyDbDatabase(), kVyRxObjAttach);
  db->setHostServices(&kit.host);
  VySmartPtr<VyMemoryStream> stream = VyMemoryStream::createNew();
  stream->writeBytes(data, static_cast<uint32_t>(size));
  stream->rewind();
  auto loader = std::make_unique<VyDbDxfLoader>();
  loader->startDbLoading(db.get(), nullptr);
  loader->setStream(stream.get());
  if (vyDxfIsBinarySentinel(data, size)) {
    VySmartPtr<VyDbBinaryDxfFilerImpl> filer = VyDbBinaryDxfFilerImpl::create(stream.get());
    filer->readSentinel();
    loader->setFiler(filer.get());
    loader->loadDatabase();
  } else {
    VySmartPtr<VyDbAsciiDxfFilerImpl> filer = VyDbAsciiDxfFilerImpl::create(stream.get());
    loader->setFiler(filer.get());
    loader->loadDatabase();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzDxfKit* kit = new FuzzDxfKit(); // lives for the process; never torn down
  // Keep single inputs small: the reader's cost is linear, and small inputs explore faster.
  if (size > (1u << 20))
    return 0;
  try {
    fuzzDxfLoad(*kit, data, size);
  } catch (const VyError&) {
    // A kit error is the expected answer to bad input.
  }
  return 0;
}
