#pragma once
// A text style: an entry of the text style table that texts, multiline texts, attributes,
// dimension texts and shapes refer to. It is a complete vectorizer text style (font and big-font
// files, TrueType typeface, size, width, slant, generation flags) and hands a copy of it, fonts
// loaded, to whoever draws text. A record flagged as shape file stands for an SHX shape file
// instead: it has no name and is reached by index only.
#include <cstdint>

#include "kit/database/tables/VyDbSymbolTableRecord.h"

class VyDbTextStyleTableRecordImpl;
class VyDbAuditInfo;
class VyGiTextStyle;

class VyDbTextStyleTableRecord : public VyDbSymbolTableRecord {
public:
  // Registered as "AcDbTextStyleTableRecord" (DXF name "STYLE") at DWG fixed type 53.
  VY_RX_DECLARE_MEMBERS(VyDbTextStyleTableRecord);

  // Text size 0.2, width factor 1, upright, no files, last height used 0.2; open for write, not
  // resident.
  VyDbTextStyleTableRecord();
  ~VyDbTextStyleTableRecord() override;

  // Getters require the record open for read (61), setters open for write (62).
  // The font file name as the drawing holds it (any case, separators and drive letters kept).
  VyString fileName() const;
  // Clears the typeface, marks the fonts for reloading, rewrites the typeface data ("ACAD"
  // extended data) and, for a resident record, registers the file with the database.
  void setFileName(const VyString& name);
  VyString bigFontFileName() const;
  void setBigFontFileName(const VyString& name);
  // The TrueType typeface description; the descriptor word holds bold (bit 25), italic (24),
  // the character set (8..15) and pitch and family (0..7).
  void font(VyString& typeface, bool& bold, bool& italic, int32_t& charset,
            int32_t& pitchAndFamily) const;
  void setFont(const VyString& typeface, bool bold, bool italic, int32_t charset,
               int32_t pitchAndFamily);
  uint32_t fontDescriptor() const;

  // 0: the height is not fixed.
  double textSize() const;
  void setTextSize(double size);
  // Zero or negative factors become 1.
  double xScale() const;
  void setXScale(double factor);
  // Radians; reduced to one turn, and slants between 85 and 275 degrees become 0.
  double obliquingAngle() const;
  void setObliquingAngle(double angle);
  bool isVertical() const;
  void setIsVertical(bool on);
  bool isShapeFile() const;
  void setIsShapeFile(bool on);
  bool isBackwards() const;
  void setIsBackwards(bool on);
  bool isUpsideDown() const;
  void setIsUpsideDown(bool on);
  // The text height last used with the style; 0 or less (or no number) is refused with 5
  // "Invalid input".
  double priorSize() const;
  void setPriorSize(double height);
  // Counts the modifications of a record that existed when the drawing was opened; texts that
  // cache their layout compare it.
  uint32_t changeCount() const;
  // Whether the "AcadAnnotative" extended data marks the style annotative.
  bool isAnnotative() const;

  // Shape files accept any name (an empty one too) and answer an empty name.
  void setName(const VyString& name) override;

  // The file forms. Files carry the typeface as "ACAD" extended data (1000 typeface name, 1071
  // descriptor word); in-memory copies carry it in the fields.
  VyResult readDwgFields(VyDbDwgFiler* filer) override;
  void writeDwgFields(VyDbDwgFiler* filer) const override;
  VyResult readDxfFields(VyDbDxfFiler* filer) override;
  void writeDxfFields(VyDbDxfFiler* filer) const override;
  VyResult readDxfFieldsR12(VyDbDxfFiler* filer) override;
  void writeDxfFieldsR12(VyDbDxfFiler* filer) const override;
  // The whole DXF object; a file filer's "ACAD" extended data then gives the typeface.
  VyResult dxfIn(VyDbDxfFiler* filer) override;

  // The record base's audits, then the last height used, the width factor and the text size.
  void audit(VyDbAuditInfo* audit) override;

  // Takes the typeface from the record's "ACAD" extended data (the last 1000 and 1071 items win;
  // other items are skipped).
  void takeTypefaceFromXData();

  VyDbTextStyleTableRecordImpl* textStyleImpl() const;

protected:
  // The table's first record and the current style are refused with 116 "Object can't be
  // erased"; otherwise the file registrations follow the erase state.
  VyResult subErase(bool erasing) override;
  // New records take the drawing's text size as last height used; modified ones count the
  // change, register their files and reload their fonts when next used.
  void subClose() override;
  void subHandOverTo(VyDbObject* newObject) override;
  // Loads the fonts for the record's database.
  uint32_t setAttributesHook(VyGiDrawableTraits* traits) const override;
};

// Fills a vectorizer text style from the record: loads the record's fonts once (under the
// per-object lock while several threads load), then copies its text style part. Without a
// record only the target's own fonts are loaded.
void vyGiFromDbTextStyle(const VyDbTextStyleTableRecord* record, VyGiTextStyle& style);
// The same from an id (erased records included); nothing when it does not lead to a text style.
void vyGiFromDbTextStyle(const VyDbObjectId& styleId, VyGiTextStyle& style);

// The number of the named shape in the style's shape file; 0 when the id does not open a text
// style, the style is no shape file or its font is no SHX font. SHX fonts cannot be asked for
// their shapes yet: a loaded SHX font throws 3 "Not implemented yet".
uint16_t vyDbShapeNumberByName(const VyDbObjectId& styleId, const VyString& shapeName);
// The name of the shape with the number; empty in the same cases.
VyString vyDbShapeNameByNumber(const VyDbObjectId& styleId, uint16_t shapeNumber);

// The values of a database's default style: text size 0, upright, width 1, neither backwards nor
// upside down; last height used 2.5 (metric) or 0.2.
void vyDbSetTextStyleDefaults(VyDbTextStyleTableRecord* record, bool metric);

// The name under which a font file is registered with the file dependency manager: ".shx" is
// appended unless the fourth character from the end is a dot; an empty name stays empty.
VyString vyDefaultShxFileName(const VyString& fileName);
