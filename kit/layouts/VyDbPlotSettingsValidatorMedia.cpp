// The paper list of the built-in device "None".
#include "kit/layouts/VyDbPlotSettingsValidatorImpl.h"

namespace {

struct ValidatorMediaRow {
  const char16_t* canonical;
  double width, height;
  int32_t units; // 0 inches, 1 millimetres, 2 pixels
  double left, bottom, right, top;
};

// The margins are the values the device has always reported, not rounded.
constexpr ValidatorMediaRow kValidatorNoneMedia[] = {
    {u"Letter_(8.50_x_11.00_Inches)", 8.5, 11.0, 0, 0.25, 0.25, 0.2500002, 0.2500002},
    {u"Legal_(8.50_x_14.0_Inches)", 8.5, 14.0, 0, 0.25, 0.25, 0.2500002, 0.2500002},
    {u"ANSI_A_(8.50_x_11.00_Inches)", 8.5, 11.0, 0, 0.25, 0.75, 0.2500002, 0.7499995},
    {u"ANSI_A_(11.00_x_8.50_Inches)", 11.0, 8.5, 0, 0.25, 0.75, 0.2500002, 0.7500001},
    {u"ANSI_B_(11.00_x_17.00_Inches)", 11.0, 17.0, 0, 0.25, 0.75, 0.2500002, 0.7499995},
    {u"ANSI_B_(17.00_x_11.00_Inches)", 17.0, 11.0, 0, 0.25, 0.75, 0.2500002, 0.7499995},
    {u"ANSI_C_(17.00_x_22.00_Inches)", 17.0, 22.0, 0, 0.25, 0.75, 0.2500002, 0.7499995},
    {u"ANSI_C_(22.00_x_17.00_Inches)", 22.0, 17.0, 0, 0.25, 0.75, 0.249999, 0.7499995},
    {u"ANSI_D_(22.00_x_34.00_Inches)", 22.0, 34.0, 0, 0.25, 0.75, 0.249999, 0.7499995},
    {u"ANSI_D_(34.00_x_22.00_Inches)", 34.0, 22.0, 0, 0.25, 0.75, 0.249999, 0.7499995},
    {u"ANSI_E_(34.00_x_44.00_Inches)", 34.0, 44.0, 0, 0.25, 0.75, 0.249999, 0.7500019},
    {u"ANSI_E_(44.00_x_34.00_Inches)", 44.0, 34.0, 0, 0.25, 0.75, 0.249999, 0.7499995},
    {u"ARCH_C_(18.00_x_24.00_Inches)", 18.0, 24.0, 0, 0.25, 0.75, 0.2500002, 0.7499995},
    {u"ARCH_C_(24.00_x_18.00_Inches)", 24.0, 18.0, 0, 0.25, 0.75, 0.249999, 0.7499995},
    {u"ARCH_D_(24.00_x_36.00_Inches)", 24.0, 36.0, 0, 0.25, 0.75, 0.249999, 0.7499995},
    {u"ARCH_D_(36.00_x_24.00_Inches)", 36.0, 24.0, 0, 0.25, 0.75, 0.249999, 0.7499995},
    {u"ARCH_E_(36.00_x_48.00_Inches)", 36.0, 48.0, 0, 0.25, 0.75, 0.249999, 0.7500019},
    {u"ARCH_E_(48.00_x_36.00_Inches)", 48.0, 36.0, 0, 0.25, 0.75, 0.249999, 0.7499995},
    {u"ARCH_E1_(30.00_x_42.00_Inches)", 30.0, 42.0, 0, 0.25, 0.75, 0.249999, 0.7500019},
    {u"ARCH_E1_(42.00_x_30.00_Inches)", 42.0, 30.0, 0, 0.25, 0.75, 0.249999, 0.7499995},
    {u"ISO_A4_(210.00_x_297.00_MM)", 210, 297, 1, 7.5, 20, 7.5, 20},
    {u"ISO_A4_(297.00_x_210.00_MM)", 297, 210, 1, 7.5, 20, 7.5, 20},
    {u"ISO_A3_(297.00_x_420.00_MM)", 297, 420, 1, 7.5, 20, 7.5, 20},
    {u"ISO_A3_(420.00_x_297.00_MM)", 420, 297, 1, 7.5, 20, 7.5, 20},
    {u"ISO_A2_(420.00_x_594.00_MM)", 420, 594, 1, 7.5, 20, 7.5, 20},
    {u"ISO_A2_(594.00_x_420.00_MM)", 594, 420, 1, 7.5, 20, 7.5, 20},
    {u"ISO_A1_(594.00_x_841.00_MM)", 594, 841, 1, 7.5, 20, 7.5, 20},
    {u"ISO_A1_(841.00_x_594.00_MM)", 841, 594, 1, 7.5, 20, 7.5, 20},
    {u"ISO_A0_(841.00_x_1189.00_MM)", 841, 1189, 1, 7.5, 20, 7.5, 20},
    {u"ISO_A0_(1189.00_x_841.00_MM)", 1189, 841, 1, 7.5, 20, 7.5, 20},
    {u"ISO_B5_(182.00_x_237.00_MM)", 182, 237, 1, 7.5, 20, 7.5, 20},
    {u"ISO_B5_(237.00_x_182.00_MM)", 237, 182, 1, 7.5, 20, 7.5, 20},
    {u"ISO_B4_(250.00_x_354.00_MM)", 250, 354, 1, 7.5, 20, 7.5, 20},
    {u"ISO_B4_(354.00_x_250.00_MM)", 354, 250, 1, 7.5, 20, 7.5, 20},
    {u"ISO_B2_(500.00_x_707.00_MM)", 500, 707, 1, 7.5, 20, 7.5, 20},
    {u"ISO_B2_(707.00_x_500.00_MM)", 707, 500, 1, 7.5, 20, 7.5, 20},
    {u"ISO_B1_(707.00_x_1000.00_MM)", 707, 1000, 1, 7.5, 20, 7.5, 20},
    {u"ISO_B1_(1000.00_x_707.00_MM)", 1000, 707, 1, 7.5, 20, 7.5, 20},
    {u"ISO_C5_(229.00_x_162.00_MM)", 229, 162, 1, 7.5, 20, 7.5, 20},
    {u"700mm_(700.00_x_1000.00_MM)", 700, 1000, 1, 7.5, 20, 7.5, 20},
    {u"VGA_(480.00_x_640.00_Pixels)", 480, 640, 2, 0, 0, 0, 0},
    {u"XGA_(768.00_x_1024.00_Pixels)", 768, 1024, 2, 0, 0, 0, 0},
    {u"Super_VGA_(600.00_x_800.00_Pixels)", 600, 800, 2, 0, 0, 0, 0},
    {u"XGA_Hi-Res_(1200.00_x_1600.00_Pixels)", 1200, 1600, 2, 0, 0, 0, 0},
    {u"Sun_Hi-Res_(1280.00_x_1600.00_Pixels)", 1280, 1600, 2, 0, 0, 0, 0},
    {u"Sun_Standard_(900.00_x_1152.00_Pixels)", 900, 1152, 2, 0, 0, 0, 0},
};
static_assert(sizeof(kValidatorNoneMedia) / sizeof(kValidatorNoneMedia[0]) ==
                  VyDbPlotSettingsValidatorImpl::kNoneMediaCount,
              "the device None has 46 papers");

} // namespace

void VyDbPlotSettingsValidatorImpl::fillNoneMedia() {
  m_mediaList.clear();
  for (const ValidatorMediaRow& row : kValidatorNoneMedia) {
    VyDbPlotMediaRecord r;
    r.canonicalName = VyString(row.canonical);
    // The shown name is the canonical one with blanks for underscores.
    std::u16string shown(row.canonical);
    for (char16_t& c : shown)
      if (c == u'_')
        c = u' ';
    r.localeName = VyString(shown.c_str());
    r.width = row.width;
    r.height = row.height;
    r.units = row.units;
    r.leftMargin = row.left;
    r.bottomMargin = row.bottom;
    r.rightMargin = row.right;
    r.topMargin = row.top;
    m_mediaList.append(r);
  }
}
