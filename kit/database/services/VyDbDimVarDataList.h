#pragma once
// The dimension variables in their fixed order, one entry each:
//   X(Name, accessor, DXF group code, kind, imperial default, metric default, check, low, high)
// Kinds: I16 signed 16-bit, Bool a flag kept in one byte, U8 unsigned 8-bit, Dbl double, Str text,
// Id a record id, Clr colour, LW lineweight (signed 32-bit).
// Checks of the audit: None; R16 / R16U / R8 an integer range (R16U compares the 16 bits
// unsigned); B01 a byte that must be 0 or 1; GE0 a double >= 0; GT0 a double > 0; RD / RDS a
// double range (RDS with 1e-10 of slack at both ends); LWT a lineweight; CLR a colour; BLK a block
// record; TXS a text style record; LTP a linetype record.
// Defaults of Str, Id and Clr kinds are fixed by the kind (empty text, null id, colour by block).
// This list is the one place that names the variables: the value block, its conversions and its
// audit are all generated from it.

#define VY_DIMVAR_DBL_MAX 1.7976931348623157e308

#define VY_DIMVAR_LIST(X)                                                                          \
  X(Dimadec, dimadec, 179, I16, 0, 0, R16, 0, 8)                                                   \
  X(Dimalt, dimalt, 170, Bool, 0, 0, None, 0, 0)                                                   \
  X(Dimaltd, dimaltd, 171, I16, 2, 3, R16U, 0, 8)                                                  \
  X(Dimaltf, dimaltf, 143, Dbl, 25.4, 0.03937007874016, RD, 2.2250738585072014e-308,               \
    VY_DIMVAR_DBL_MAX)                                                                             \
  X(Dimaltrnd, dimaltrnd, 148, Dbl, 0.0, 0.0, RD, 0.0, VY_DIMVAR_DBL_MAX)                          \
  X(Dimalttd, dimalttd, 274, I16, 2, 3, R16, 0, 8)                                                 \
  X(Dimalttz, dimalttz, 286, U8, 0, 0, R8, 0, 15)                                                  \
  X(Dimaltu, dimaltu, 273, I16, 2, 2, R16, 1, 8)                                                   \
  X(Dimaltz, dimaltz, 285, U8, 0, 0, R8, 0, 15)                                                    \
  X(Dimapost, dimapost, 4, Str, 0, 0, None, 0, 0)                                                  \
  X(Dimasz, dimasz, 41, Dbl, 0.18, 2.5, RD, 0.0, VY_DIMVAR_DBL_MAX)                                \
  X(Dimatfit, dimatfit, 289, I16, 3, 3, R16, 0, 3)                                                 \
  X(Dimaunit, dimaunit, 275, I16, 0, 0, R16, 0, 4)                                                 \
  X(Dimazin, dimazin, 79, I16, 0, 0, R16, 0, 3)                                                    \
  X(Dimblk, dimblk, 342, Id, 0, 0, BLK, 0, 0)                                                      \
  X(Dimblk1, dimblk1, 343, Id, 0, 0, BLK, 0, 0)                                                    \
  X(Dimblk2, dimblk2, 344, Id, 0, 0, BLK, 0, 0)                                                    \
  X(Dimcen, dimcen, 141, Dbl, 0.09, 2.5, None, 0, 0)                                               \
  X(Dimclrd, dimclrd, 176, Clr, 0, 0, CLR, 0, 0)                                                   \
  X(Dimclre, dimclre, 177, Clr, 0, 0, CLR, 0, 0)                                                   \
  X(Dimclrt, dimclrt, 178, Clr, 0, 0, CLR, 0, 0)                                                   \
  X(Dimdec, dimdec, 271, I16, 4, 2, R16, 0, 8)                                                     \
  X(Dimdle, dimdle, 46, Dbl, 0.0, 0.0, RD, 0.0, VY_DIMVAR_DBL_MAX)                                 \
  X(Dimdli, dimdli, 43, Dbl, 0.38, 3.75, GE0, 0, 0)                                                \
  X(Dimdsep, dimdsep, 278, I16, 46, 44, None, 0, 0)                                                \
  X(Dimexe, dimexe, 44, Dbl, 0.18, 1.25, GE0, 0, 0)                                                \
  X(Dimexo, dimexo, 42, Dbl, 0.0625, 0.625, GE0, 0, 0)                                             \
  X(Dimfrac, dimfrac, 276, I16, 0, 0, R16, 0, 2)                                                   \
  X(Dimgap, dimgap, 147, Dbl, 0.09, 0.625, None, 0, 0)                                             \
  X(Dimjust, dimjust, 280, I16, 0, 0, R16U, 0, 4)                                                  \
  X(Dimldrblk, dimldrblk, 341, Id, 0, 0, BLK, 0, 0)                                                \
  X(Dimlfac, dimlfac, 144, Dbl, 1.0, 1.0, None, 0, 0)                                              \
  X(Dimlim, dimlim, 72, Bool, 0, 0, None, 0, 0)                                                    \
  X(Dimlunit, dimlunit, 277, I16, 2, 2, R16, 1, 6)                                                 \
  X(Dimlwd, dimlwd, 371, LW, -2, -2, LWT, 0, 0)                                                    \
  X(Dimlwe, dimlwe, 372, LW, -2, -2, LWT, 0, 0)                                                    \
  X(Dimpost, dimpost, 3, Str, 0, 0, None, 0, 0)                                                    \
  X(Dimrnd, dimrnd, 45, Dbl, 0.0, 0.0, GE0, 0, 0)                                                  \
  X(Dimsah, dimsah, 173, Bool, 0, 0, None, 0, 0)                                                   \
  X(Dimscale, dimscale, 40, Dbl, 1.0, 1.0, GE0, 0, 0)                                              \
  X(Dimsd1, dimsd1, 281, Bool, 0, 0, None, 0, 0)                                                   \
  X(Dimsd2, dimsd2, 282, Bool, 0, 0, None, 0, 0)                                                   \
  X(Dimse1, dimse1, 75, Bool, 0, 0, None, 0, 0)                                                    \
  X(Dimse2, dimse2, 76, Bool, 0, 0, None, 0, 0)                                                    \
  X(Dimsoxd, dimsoxd, 175, Bool, 0, 0, None, 0, 0)                                                 \
  X(Dimtad, dimtad, 77, I16, 0, 1, R16, 0, 4)                                                      \
  X(Dimtdec, dimtdec, 272, I16, 4, 2, R16, 0, 8)                                                   \
  X(Dimtfac, dimtfac, 146, Dbl, 1.0, 1.0, GT0, 0, 0)                                               \
  X(Dimtih, dimtih, 73, Bool, 1, 0, None, 0, 0)                                                    \
  X(Dimtix, dimtix, 174, Bool, 0, 0, None, 0, 0)                                                   \
  X(Dimtm, dimtm, 48, Dbl, 0.0, 0.0, None, 0, 0)                                                   \
  X(Dimtmove, dimtmove, 279, I16, 0, 0, R16, 0, 2)                                                 \
  X(Dimtofl, dimtofl, 172, Bool, 0, 1, None, 0, 0)                                                 \
  X(Dimtoh, dimtoh, 74, Bool, 1, 0, None, 0, 0)                                                    \
  X(Dimtol, dimtol, 71, Bool, 0, 0, None, 0, 0)                                                    \
  X(Dimtolj, dimtolj, 283, U8, 1, 0, R8, 0, 2)                                                     \
  X(Dimtp, dimtp, 47, Dbl, 0.0, 0.0, None, 0, 0)                                                   \
  X(Dimtsz, dimtsz, 142, Dbl, 0.0, 0.0, GE0, 0, 0)                                                 \
  X(Dimtvp, dimtvp, 145, Dbl, 0.0, 0.0, None, 0, 0)                                                \
  X(Dimtxsty, dimtxsty, 340, Id, 0, 0, TXS, 0, 0)                                                  \
  X(Dimtxt, dimtxt, 140, Dbl, 0.18, 2.5, GT0, 0, 0)                                                \
  X(Dimtzin, dimtzin, 284, U8, 0, 8, R8, 0, 15)                                                    \
  X(Dimupt, dimupt, 288, Bool, 0, 0, None, 0, 0)                                                   \
  X(Dimzin, dimzin, 78, U8, 0, 8, R8, 0, 15)                                                       \
  X(Dimfxl, dimfxl, 49, Dbl, 1.0, 1.0, None, 0, 0)                                                 \
  X(Dimfxlon, dimfxlon, 290, Bool, 0, 0, B01, 0, 0)                                                \
  X(Dimjogang, dimjogang, 50, Dbl, 0.7853981633974483, 0.7853981633974483, RDS,                    \
    0.08726646259971647, 1.5707963267948966)                                                       \
  X(Dimtfill, dimtfill, 69, I16, 0, 0, R16, 0, 2)                                                  \
  X(Dimtfillclr, dimtfillclr, 70, Clr, 0, 0, CLR, 0, 0)                                            \
  X(Dimarcsym, dimarcsym, 90, I16, 0, 0, R16, 0, 2)                                                \
  X(Dimltype, dimltype, 345, Id, 0, 0, LTP, 0, 0)                                                  \
  X(Dimltex1, dimltex1, 346, Id, 0, 0, LTP, 0, 0)                                                  \
  X(Dimltex2, dimltex2, 347, Id, 0, 0, LTP, 0, 0)                                                  \
  X(Dimtxtdirection, dimtxtdirection, 294, Bool, 0, 0, B01, 0, 0)                                  \
  X(Dimmzf, dimmzf, 297, Dbl, 100.0, 100.0, None, 0, 0)                                            \
  X(Dimmzs, dimmzs, 298, Str, 0, 0, None, 0, 0)                                                    \
  X(Dimaltmzf, dimaltmzf, 295, Dbl, 100.0, 100.0, None, 0, 0)                                      \
  X(Dimaltmzs, dimaltmzs, 296, Str, 0, 0, None, 0, 0)

// The storage, getter and setter types of each kind.
#define VY_DIMVAR_FIELD_I16 int16_t
#define VY_DIMVAR_FIELD_Bool uint8_t
#define VY_DIMVAR_FIELD_U8 uint8_t
#define VY_DIMVAR_FIELD_Dbl double
#define VY_DIMVAR_FIELD_Str VyString
#define VY_DIMVAR_FIELD_Id VyDbObjectId
#define VY_DIMVAR_FIELD_Clr VyCmColor
#define VY_DIMVAR_FIELD_LW int32_t

#define VY_DIMVAR_GET_I16 int16_t
#define VY_DIMVAR_GET_Bool bool
#define VY_DIMVAR_GET_U8 uint8_t
#define VY_DIMVAR_GET_Dbl double
#define VY_DIMVAR_GET_Str const VyString&
#define VY_DIMVAR_GET_Id const VyDbObjectId&
#define VY_DIMVAR_GET_Clr const VyCmColor&
#define VY_DIMVAR_GET_LW int32_t

// A flag's setter takes the byte as it is (a reader stores what the file holds; the audit
// repairs a byte that is neither 0 nor 1).
#define VY_DIMVAR_SET_I16 int16_t
#define VY_DIMVAR_SET_Bool uint8_t
#define VY_DIMVAR_SET_U8 uint8_t
#define VY_DIMVAR_SET_Dbl double
#define VY_DIMVAR_SET_Str const VyString&
#define VY_DIMVAR_SET_Id const VyDbObjectId&
#define VY_DIMVAR_SET_Clr const VyCmColor&
#define VY_DIMVAR_SET_LW int32_t
