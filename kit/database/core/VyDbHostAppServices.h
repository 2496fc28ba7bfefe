#pragma once
// The services the host gives a database: product identity, message texts of audits and
// warnings, the warnings themselves, the drawing-password cache and the host variables
// (settings that belong to the program rather than to the drawing, such as "ATTREQ", "FONTALT"
// or "THUMBSIZE"). This host keeps the warnings it is given so that callers and tests can read
// them back.
#include <cstdarg>
#include <cstdint>
#include <mutex>

#include "kit/runtime/VyArray.h"
#include "kit/database/objects/VyDbObjectId.h"
#include "kit/gi/VyGiBasePE.h"
#include "kit/runtime/VyMemory.h"
#include "kit/runtime/VyResult.h"
#include "kit/runtime/VyRxObject.h"
#include "kit/runtime/VySmartPtr.h"
#include "kit/runtime/VyString.h"

class VyDbAuditInfo;
class VyDbDatabase;
class VyDbLayoutManager;
class VyDbObject;
class VyPwdCache;
class VyRxClass;
class VyRxObject;
class VyStreamBuf;

// The host variables with virtual accessors, in accessor order: X(type, parameter type, name,
// default). Each gives get<name>() and set<name>(value); setters store without range checks (the
// system-variable registry checks ranges before it calls them).
#define VY_DB_HOST_VARS(X)                                                                         \
  X(int16_t, int16_t, PLOTTRANSPARENCYOVERRIDE, 1)                                                 \
  X(uint8_t, uint8_t, ATTREQ, 1)                                                                   \
  X(uint8_t, uint8_t, ATTDIA, 0)                                                                   \
  X(uint8_t, uint8_t, BLIPMODE, 0)                                                                 \
  X(uint8_t, uint8_t, DELOBJ, 1)                                                                   \
  X(uint8_t, uint8_t, FILEDIA, 1)                                                                  \
  X(int16_t, int16_t, COORDS, 1)                                                                   \
  X(int16_t, int16_t, DRAGMODE, 2)                                                                 \
  X(int16_t, int16_t, OSMODE, 37)                                                                  \
  X(uint8_t, uint8_t, PICKFIRST, 1)                                                                \
  X(int16_t, int16_t, PICKBOX, 3)                                                                  \
  X(int16_t, int16_t, APERTURE, 10)                                                                \
  X(int16_t, int16_t, PICKADD, 2)                                                                  \
  X(int16_t, int16_t, PICKSTYLE, 1)                                                                \
  X(double, double, LWDISPSCALE, 0.55)                                                             \
  X(int32_t, int32_t, LWDEFAULT, 25)                                                               \
  X(VyString, const VyString&, FONTALT, VyString(u"simplex.shx"))                                  \
  X(int16_t, int16_t, PLINETYPE, 2)                                                                \
  X(int32_t, int32_t, PROXYSHOW, 1)                                                                \
  X(uint8_t, uint8_t, TEXTFILL, 1)                                                                 \
  X(int16_t, int16_t, GRIPHOVER, 3)                                                                \
  X(int16_t, int16_t, GRIPOBJLIMIT, 100)                                                           \
  X(int16_t, int16_t, GRIPTIPS, 1)                                                                 \
  X(int16_t, int16_t, HPASSOC, 1)                                                                  \
  X(VyString, const VyString&, LOCALROOTPREFIX, VyString())                                        \
  X(int16_t, int16_t, LOGFILEMODE, 0)                                                              \
  X(int32_t, int32_t, MAXHATCHDENSITY, 1000000)                                                    \
  X(int16_t, int16_t, FIELDDISPLAY, 1)                                                             \
  X(uint8_t, uint8_t, AcisProxyMode, 1)                                                            \
  X(int16_t, int16_t, UCSVIEW, 1)                                                                  \
  X(int16_t, int16_t, GRIPBLOCK, 0)                                                                \
  X(int16_t, int16_t, GRIPCOLOR, 160)                                                              \
  X(int16_t, int16_t, GRIPDYNCOLOR, 140)                                                           \
  X(int16_t, int16_t, GRIPHOT, 1)                                                                  \
  X(int16_t, int16_t, GRIPS, 1)                                                                    \
  X(int16_t, int16_t, GRIPSIZE, 5)                                                                 \
  X(int16_t, int16_t, SAVEFIDELITY, 1)                                                             \
  X(uint8_t, uint8_t, DWFOSNAP, 1)                                                                 \
  X(uint8_t, uint8_t, DGNOSNAP, 1)                                                                 \
  X(uint8_t, uint8_t, OLEQUALITY, 3)                                                               \
  X(uint8_t, uint8_t, OLEHIDE, 0)                                                                  \
  X(int16_t, int16_t, ISAVEPERCENT, 50)                                                            \
  X(int16_t, int16_t, DEMANDLOAD, 3)                                                               \
  X(int16_t, int16_t, LAYLOCKFADECTL, 50)                                                          \
  X(int16_t, int16_t, THUMBSIZE, 3)                                                                \
  X(int16_t, int16_t, PUBLISHHATCH, 1)                                                             \
  X(int16_t, int16_t, OPENPARTIAL, 1)                                                              \
  X(double, double, DGNIMPORTMAX, 0.0)                                                             \
  X(int16_t, int16_t, PLINECONVERTMODE, 0)                                                         \
  X(uint8_t, uint8_t, PDFOSNAP, 1)                                                                 \
  X(int16_t, int16_t, XFADECTL, 50)                                                                \
  X(int16_t, int16_t, XDWGFADECTL, 50)                                                             \
  X(int16_t, int16_t, PARAMETERCOPYMODE, 1)                                                        \
  X(int16_t, int16_t, OBJECTISOLATIONMODE, 0)                                                      \
  X(int16_t, int16_t, ARRAYTYPE, 0)                                                                \
  X(int16_t, int16_t, POINTCLOUDAUTOUPDATE, 1)                                                     \
  X(int16_t, int16_t, POINTCLOUDDENSITY, 15)                                                       \
  X(int16_t, int16_t, POINTCLOUDLOCK, 0)                                                           \
  X(int16_t, int16_t, POINTCLOUDRTDENSITY, 5)                                                      \
  X(int16_t, int16_t, ARRAYASSOCIATIVITY, 1)                                                       \
  X(int16_t, int16_t, POINTCLOUDBOUNDARY, 1)                                                       \
  X(int32_t, int32_t, POINTCLOUDPOINTMAX, 1500000)                                                 \
  X(int16_t, int16_t, TEXTALIGNMODE, 9)                                                            \
  X(int16_t, int16_t, LINESMOOTHING, 0)                                                            \
  X(int16_t, int16_t, HPLINETYPE, 0)                                                               \
  X(int32_t, int32_t, POINTCLOUDPOINTMAXLEGACY, 1500000)                                           \
  X(int16_t, int16_t, POINTCLOUDLOD, 10)                                                           \
  X(int16_t, int16_t, REVCLOUDCREATEMODE, 1)                                                       \
  X(int16_t, int16_t, REVCLOUDGRIPS, 1)                                                            \
  X(uint8_t, uint8_t, LTGAPSELECTION, 0)                                                           \
  X(uint8_t, uint8_t, SAVEROUNDTRIP, 1)                                                            \
  X(double, double, R12SaveDeviation, 0.0)                                                         \
  X(int16_t, int16_t, R12SaveAccuracy, 8)                                                          \
  X(int16_t, int16_t, AcisSaveAsMode, 0)                                                           \
  X(uint8_t, uint8_t, PLINECACHE, 0)                                                               \
  X(uint8_t, uint8_t, DxfTextAdjustAlignment, 0)                                                   \
  X(uint8_t, uint8_t, RecomputeDimBlocksRequired, 1)                                               \
  X(uint8_t, uint8_t, AllowSavingEmptyAcisObjects, 0)                                              \
  X(uint8_t, uint8_t, RestoreHatchFromBlkRef, 1)

// The host variables with plain (non-virtual) accessors.
#define VY_DB_HOST_PLAIN_VARS(X)                                                                   \
  X(int32_t, int32_t, VerticalApplicationsMode, -1)                                                \
  X(uint8_t, uint8_t, EnableAcisAudit, 0)                                                          \
  X(uint8_t, uint8_t, HonourLockedLayer, 0)                                                        \
  X(uint8_t, uint8_t, TableIndicator, 1)                                                           \
  X(uint8_t, uint8_t, TableLinkIndicator, 1)                                                       \
  X(uint8_t, uint8_t, TableSelectIndicator, 1)                                                     \
  X(uint32_t, uint32_t, TableIndicatorColor, 0xC2ADADADu)                                          \
  X(VyString, const VyString&, PDFIMPORTIMAGEPATH, VyString())                                     \
  X(uint8_t, uint8_t, PartialViewingMode, 0)

// The progress display of a long operation (reading a drawing, converting it). This kit shows
// nothing; the meter keeps what it was told, for a host or a test to read.
class VyDbHostAppProgressMeter {
public:
  virtual ~VyDbHostAppProgressMeter() = default;
  virtual void start(const VyString& displayText = VyString());
  virtual void stop();
  virtual void meterProgress();
  virtual void setLimit(int32_t max);

  const VyString& displayText() const { return m_displayText; }
  int32_t limit() const { return m_limit; }
  int32_t position() const { return m_position; }
  bool isRunning() const { return m_bRunning; }
  // How many times the meter was started.
  int32_t startCount() const { return m_starts; }

private:
  VyString m_displayText;
  int32_t m_limit = 0;
  int32_t m_position = 0;
  int32_t m_starts = 0;
  bool m_bRunning = false;
};

// A kit object with the class record "VyDbHostAppServices" (no pseudo-constructor: a host makes
// its own). Hosts live as long as the program and count no references: adding and releasing one
// does nothing, and the count reads 1.
class VyDbHostAppServices : public VyDbBaseHostAppServices {
public:
  VY_RX_DECLARE_MEMBERS(VyDbHostAppServices);
  VyDbHostAppServices();
  ~VyDbHostAppServices() override;
  void addReference() override {}
  void releaseReference() override {}
  VyDbHostAppServices(const VyDbHostAppServices&) = delete;
  VyDbHostAppServices& operator=(const VyDbHostAppServices&) = delete;
  VY_HEAP_OPERATORS()

  // Product identity (from the process's product information).
  virtual VyString productName() const;
  virtual VyString programName() const { return productName(); }
  virtual VyString companyName() const;
  virtual int32_t productCode() const { return 3; }
  virtual VyString releaseVersionText() const;
  virtual int32_t releaseMajorVersion() const { return 20; }
  virtual int32_t releaseMinorVersion() const { return 8; }
  virtual VyString versionText() const { return releaseVersionText(); }

  // The text of a message number from the kit's message table with "%ls" (const char16_t*) and
  // "%d" (int) arguments filled in. A number without text gives "Unknown message (code: n)".
  VyString formatMessage(int32_t number, ...) const;
  virtual VyString formatMessageV(int32_t number, va_list args) const;
  VyString formatMessageArgs(int32_t number, va_list args) const {
    return formatMessageV(number, args);
  }

  // Passes a warning text to the host.
  virtual void warning(const VyString& text);
  // With a context (a group name the host may use to sort or silence warnings; may be null).
  virtual void warning(const char16_t* context, const VyString& text);
  void warningText(const VyString& text) { warning(nullptr, text); }
  // The message text of the code as a warning.
  void warningCode(int32_t code);
  void warningForCode(const char16_t* context, int32_t code);
  // The message text of the code, a line break and the description of the object behind the id
  // (its handle text when it is not in memory); no line for a null id.
  virtual void warningForObject(const char16_t* context, int32_t code, const VyDbObjectId& id);
  // The message text of the number, followed by the description of the object behind the id.
  virtual void warning(int32_t number, const VyDbObjectId& id);

  // The warnings received so far, oldest first; and forgetting them. At most kKeptWarnings are
  // kept (a host that converts drawing after drawing would otherwise grow without end); the
  // later ones are only counted.
  static constexpr int32_t kKeptWarnings = 1000;
  VyArray<VyString> warnings() const;
  int64_t droppedWarningCount() const;
  void clearWarnings();

  // ---- File search and fonts ----
  // The path of a file that a drawing names, or the empty text. The hint says what kind of file
  // it is (1 font, 2 big font or shape, 3 TrueType, 4/9/10/11 beside the drawing, 5 external
  // reference, 6 support file). Only readable regular files are answered.
  virtual VyString findFile(const VyString& fileName, VyDbDatabase* database, int32_t hint);
  // The same search with the path of the drawing the name comes from (may be empty).
  VyString findFileBeside(const VyString& fileName, const VyString& drawingPath, int32_t hint);
  // The value of "FONTALT" (through its getter).
  virtual VyString alternateFontName() const { return getFONTALT(); }
  // The font mapping file; none in the base.
  virtual VyString fontMapFileName() const { return VyString(); }
  // The font to use instead of a missing one: none for TrueType kinds (3, 4) and for "gdt" as a
  // text style font; "FONTALT" otherwise.
  virtual VyString substituteFontName(const VyString& fontName, int32_t fontKind) const;
  // The folders of the "ACAD" variable (empty entries left out); true when there is any.
  virtual bool fontSearchFolders(VyArray<VyString>& folders);
  // Environment access through the system services: 0, 26 "Key not found", or 417 "Null Ptr"
  // when the runtime has no system services.
  virtual VyResult getEnvironmentVariable(const VyString& name, VyString& value);
  // 0, 465 "Can not set environment variable", or 417 without system services.
  virtual VyResult setEnvironmentVariable(const VyString& name, const VyString& value);
  // The temporary folder of the system services (empty without them).
  virtual VyString tempFolder() const;
  // Kind 1 the account name, any other kind the display name; empty without system services.
  virtual VyString userName(int32_t kind) const;

  // Always "*unsupported*".
  virtual VyString unsupportedMarkerText() const;
  // True: the DWG loaders check CRCs.
  virtual bool verifyCrc() const { return true; }

  // The progress meter of this host (one, embedded in it); a caller hands it back when done.
  virtual VyDbHostAppProgressMeter* progressMeter() { return &m_progressMeter; }
  virtual void releaseProgressMeter(VyDbHostAppProgressMeter* /*meter*/) {}

  // The flag every database this host creates keeps as its EMR flag (isEmr); 0 in the base.
  virtual int32_t emrFlag() const { return 0; }

  // Threads for a kind of work (bit 1 of "MtMode": loading, bit 2: regeneration). This kit
  // has no thread pool, so the answer is 1.
  virtual int32_t threadCountFor(int32_t kind) const;

  // The drawing password the user gives for the file; the base has no way to ask and answers false.
  virtual bool getPassword(const VyString& fileName, bool secondTry, VyString& password);
  // The cache of drawing passwords, created on first request (one per host).
  VySmartPtr<VyPwdCache> passwordCache();
  // Wipes every password of the cache (see VyDbPasswordCacheScope); nothing when none was made.
  void clearPasswordCache();
  // The layout manager of this host, made through its class record on first request and kept
  // until the host goes away: 255 "Not initialized yet" without the record.
  VySmartPtr<VyDbLayoutManager> layoutManager();

  // ---- Databases from streams ----
  // The class record of the databases this host makes (VyDbDatabase's).
  virtual VyRxClass* databaseClass() const;
  // A new database of this host's class; with createDefaults filled with the default content of
  // the measurement system (0 imperial, any other value metric).
  virtual VySmartPtr<VyDbDatabase> createDatabase(bool createDefaults = true,
                                                  int32_t measurement = 0);
  // A new empty database (no default content, imperial) read from the stream; the first option
  // goes to the reader as its last word. The reader's error passes on; the new database is
  // released then.
  virtual VySmartPtr<VyDbDatabase> readStream(VyStreamBuf* stream, int32_t firstOption,
                                              bool partialLoad, const VyString& password);
  // The same as a repair: the audit information (the entity module makes one when none is given)
  // fixes errors; no partial loading.
  virtual VySmartPtr<VyDbDatabase> recoverStream(VyStreamBuf* stream, VyDbAuditInfo* audit,
                                                 const VyString& password);
  // None in the base.
  virtual VySmartPtr<VyRxObject> historyManager();
  virtual VySmartPtr<VyRxObject> undoDataHandler();
  virtual VySmartPtr<VyStreamBuf> newUndoStream();
  // The history file beside the drawing (its file name with ".history" appended), opened for
  // reading and writing when the system services report it accessible that way; otherwise none.
  virtual VySmartPtr<VyStreamBuf> openHistoryStream(VyDbDatabase* database);

  // Preview size in pixels (square) for "THUMBSIZE": 0..8 give 64 to 2560; larger and negative
  // values count as 8.
  void thumbnailSize(uint32_t& width, uint32_t& height) const;

  // "$WX_AUDIT_GENERATED" (message 512), "_" and the handle text of the id.
  VyString auditGeneratedName(const VyDbObjectId& id) const;
  // The same for an object, which must be open: 61 "Not opened for read" otherwise.
  VyString auditGeneratedName(const VyDbObject* object) const;

#define VY_DB_HOST_VAR_ACCESSORS(Type, Param, Name, Default)                                       \
  virtual Type get##Name() const { return m_##Name; }                                              \
  virtual void set##Name(Param value) { m_##Name = value; }
  VY_DB_HOST_VARS(VY_DB_HOST_VAR_ACCESSORS)
#undef VY_DB_HOST_VAR_ACCESSORS

  virtual int16_t mtMode() const { return m_MtMode; }
  virtual void setMtMode(int16_t value) { m_MtMode = value; }
  virtual uint8_t getNegativeHandlesReserved() const { return m_NegativeHandlesReserved; }
  virtual void setNegativeHandlesReserved(uint8_t value) { m_NegativeHandlesReserved = value; }

#define VY_DB_HOST_PLAIN_ACCESSORS(Type, Param, Name, Default)                                     \
  Type get##Name() const { return m_##Name; }                                                      \
  void set##Name(Param value) { m_##Name = value; }
  VY_DB_HOST_PLAIN_VARS(VY_DB_HOST_PLAIN_ACCESSORS)
#undef VY_DB_HOST_PLAIN_ACCESSORS

  // "SAVEROUNDTRIP" under its earlier names: whether saves to older versions keep round-trip data.
  bool getSaveRoundTrip() const { return getSAVEROUNDTRIP() != 0; }
  void setSaveRoundTrip(bool on) { setSAVEROUNDTRIP(on ? 1 : 0); }

private:
#define VY_DB_HOST_VAR_FIELD(Type, Param, Name, Default) Type m_##Name;
  VY_DB_HOST_VARS(VY_DB_HOST_VAR_FIELD)
  int16_t m_MtMode;
  uint8_t m_NegativeHandlesReserved;
  VY_DB_HOST_PLAIN_VARS(VY_DB_HOST_VAR_FIELD)
#undef VY_DB_HOST_VAR_FIELD

  mutable std::mutex m_warningsLock;
  VyArray<VyString> m_warnings;
  int64_t m_droppedWarnings = 0;
  VyDbHostAppProgressMeter m_progressMeter;
  std::mutex m_passwordCacheLock;
  VyPwdCache* m_pPasswordCache = nullptr; // one counted reference while set
};

// The class record "VyDbHostAppServices" (313 "Extended error" when it exists), a child of the
// root module's "VyDbBaseHostAppServices" when that is registered, else of VyRxObject; and its
// removal (255 when it is gone).
void vyDbHostAppServicesRxInit();
void vyDbHostAppServicesRxUninit();

// The process's default host services (used by every database that was given no other).
VyDbHostAppServices* vyDbDefaultHostServices();
