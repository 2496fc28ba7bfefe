#pragma once
// The base of every DWG loader and writer: the filer controller plus the table of section
// locations and the four raw text readers and writers of the file containers. It also declares
// the operations the read entry drives a loader with; the loaders of each release override them.
#include <cstdint>

#include "kit/database/services/VyDbFilerController.h"
#include "kit/runtime/VyString.h"

class VyDbDatabase;
class VyStreamBuf;
class VyThumbnailImage;
class VyDbObject;

// Where the six located parts of a file lie (0 header variables, 1 classes, 2 handle map,
// 3 free-space record, 4 template record, 5 auxiliary header). A record is present when its
// address or size is not zero.
class VyDwgFileSectionsInfo {
public:
  enum Record : int32_t {
    kHeaderVars = 0,
    kClasses = 1,
    kHandleMap = 2,
    kFreeSpace = 3,
    kTemplate = 4,
    kAuxHeader = 5,
    kRecordCount = 6
  };
  struct Locator {
    uint64_t address = 0;
    uint64_t size = 0;
  };

  // Numbers outside 0..5 throw 28 "Invalid index".
  const Locator& locator(int32_t record) const;
  void setLocator(int32_t record, uint64_t address, uint64_t size);
  bool isPresent(int32_t record) const;
  int32_t numPresentLocators() const;
  void clearLocators();

  // The container form of the table: count records of a byte number, a 32-bit address and a
  // 32-bit size (little-endian); numbers outside 0..5 are read and dropped. A count that more
  // than the bytes left would hold throws 169 ".dwg file needs recovery" before anything is read.
  void readLocators(VyStreamBuf* stream, uint32_t count);
  // Writes the present records in number order (addresses and sizes above 32 bits throw 5).
  void writeLocators(VyStreamBuf* stream) const;

private:
  Locator m_locators[kRecordCount];
};

class VyDwgFileController : public VyDbFilerController, public VyDwgFileSectionsInfo {
  VY_RX_DECLARE_MEMBERS(VyDwgFileController);

public:
  VyDwgFileController();
  ~VyDwgFileController() override;

  // A 16-bit count c (negative: 83 "Object improperly read"), then c bytes whose first c - 1 are
  // the text in the database's drawing code page (the process ANSI code page without database).
  virtual VyString readString16();
  // A 32-bit count c (negative: 83), then c bytes of text without terminator, read in the process
  // ANSI code page.
  virtual VyString readString32();
  // The 16-bit count (narrow length + 1), then the narrow bytes and a zero. A text whose narrow
  // form does not fit the count throws 5 "Invalid input".
  virtual void writeString16(const VyString& text);
  // The 32-bit narrow length, then the narrow bytes.
  virtual void writeString32(const VyString& text);

  // ---- What the read entry drives a loader with (the release loaders override) ----
  // Binds the loader to the database and reads the file's structure; 3 "Not implemented yet".
  virtual void attachDatabase(VyDbDatabase* database, void* progressMeter);
  // Loads every object; 3 "Not implemented yet".
  virtual void loadDrawing();
  // False in the base.
  virtual bool supportsPartialLoad() const { return false; }
  // Ignored in the base (the paged loaders keep it).
  virtual void setPassword(const VyString& password);
  void setPartialLoading(bool on) { m_bPartialLoading = on; }
  bool partialLoading() const { return m_bPartialLoading; }
  void setLoadingThreads(int32_t count) { m_loadingThreads = count; }
  int32_t loadingThreads() const { return m_loadingThreads; }
  void setMultiThreaded(bool on) { m_bMultiThreaded = on; }
  bool multiThreaded() const { return m_bMultiThreaded; }
  // The preview: the base controller cannot read one (3 "Not implemented yet").
  virtual void readThumbnail(VyThumbnailImage& image);
  virtual void readPreviewSection(VyThumbnailImage& image);
  // Turning a proxy back into its class: 3 "Not implemented yet" in the base.
  virtual void restoreProxyObject(VyDbObject* proxy);

  // The code page texts of readString16/writeString16 are converted in.
  int32_t textCodePage() const;

private:
  bool m_bPartialLoading = false;
  bool m_bMultiThreaded = false;
  int32_t m_loadingThreads = 1;
};

// Create and delete the class record "VyDwgFileController" (313 when created twice, 255 when
// absent).
void vyDwgFileControllerRxInit();
void vyDwgFileControllerRxUninit();
