/*
 * Turns lists of name and value pairs into plain enums with the preprocessor, so that a constant
 * is written in one place and can be expanded again with another macro. Data flows in one
 * direction: a table near the end pairs each enum name with its list, a helper macro turns one
 * such pair into an enum, and a single use of the table declares them all. The enums are unscoped
 * and global, so CDLG.h can write eprAll or epsLetter without a prefix, and a name may therefore
 * occur only once across all lists. Each list ends its lines with a backslash except the last, and
 * the helpers must be defined before the table is expanded and undefined only afterwards.
 */
#pragma once

#include <QtGlobal>

// The common-dialog constants of the dialog class's type library: flag bits,
// paper sizes, print qualities, orientations, units, error codes and ranges,
// under the names and values the classic common dialogs publish. Each list is
// written once as (name, value) pairs; the enums below and the type library's
// enum tables are both made from it.
#define CDLG_EOPENFILE(X)                                                                                              \
    X(OFN_READONLY, 0x1)                                                                                               \
    X(OFN_OVERWRITEPROMPT, 0x2)                                                                                        \
    X(OFN_HIDEREADONLY, 0x4)                                                                                           \
    X(OFN_NOCHANGEDIR, 0x8)                                                                                            \
    X(OFN_SHOWHELP, 0x10)                                                                                              \
    X(OFN_ENABLEHOOK, 0x20)                                                                                            \
    X(OFN_ENABLETEMPLATE, 0x40)                                                                                        \
    X(OFN_ENABLETEMPLATEHANDLE, 0x80)                                                                                  \
    X(OFN_NOVALIDATE, 0x100)                                                                                           \
    X(OFN_ALLOWMULTISELECT, 0x200)                                                                                     \
    X(OFN_EXTENSIONDIFFERENT, 0x400)                                                                                   \
    X(OFN_PATHMUSTEXIST, 0x800)                                                                                        \
    X(OFN_FILEMUSTEXIST, 0x1000)                                                                                       \
    X(OFN_CREATEPROMPT, 0x2000)                                                                                        \
    X(OFN_SHAREAWARE, 0x4000)                                                                                          \
    X(OFN_NOREADONLYRETURN, 0x8000)                                                                                    \
    X(OFN_NOTESTFILECREATE, 0x10000)                                                                                   \
    X(OFN_NONETWORKBUTTON, 0x20000)                                                                                    \
    X(OFN_NOLONGNAMES, 0x40000)                                                                                        \
    X(OFN_EXPLORER, 0x80000)                                                                                           \
    X(OFN_NODEREFERENCELINKS, 0x100000)                                                                                \
    X(OFN_LONGNAMES, 0x200000)

// Single-bit flags, combined with OR: CC_RGBInit and CC_AnyColor together are 0x101, and adding
// CC_FullOpen makes 0x103. The hook and template bits are 0x10, 0x20 and 0x40, a mask of 0x70.
// They sit elsewhere in the other flag lists (0xE0 for the file dialogs, 0x38 for the font
// dialog), so a mask that clears them for one dialog would clear unrelated flags of another. The
// names are in mixed case, unlike the platform's own upper-case CC_ macros, and C++ treats the two
// spellings as different identifiers.
#define CDLG_ECHOOSECOLOR(X)                                                                                           \
    X(CC_RGBInit, 0x1)                                                                                                 \
    X(CC_FullOpen, 0x2)                                                                                                \
    X(CC_PreventFullOpen, 0x4)                                                                                         \
    X(CC_ShowHelp, 0x8)                                                                                                \
    X(CC_EnableHook, 0x10)                                                                                             \
    X(CC_EnableTemplate, 0x20)                                                                                         \
    X(CC_EnableTemplateHandle, 0x40)                                                                                   \
    X(CC_SolidColor, 0x80)                                                                                             \
    X(CC_AnyColor, 0x100)

// Mostly single bits, with two exceptions to watch. CF_BOTH is CF_SCREENFONTS and CF_PRINTERFONTS
// together, so testing flags & CF_BOTH for non-zero is true when just one is set; compare the
// result with CF_BOTH to ask for both. CF_ANSIONLY and CF_SCRIPTSONLY share 0x400, and
// CF_NOVECTORFONTS and CF_NOOEMFONTS share 0x800: an enum allows that, but a switch with both
// names as case labels does not compile, and a lookup from value to name finds two answers. In the
// classic dialog, size limits count only when CF_LIMITSIZE is set.
#define CDLG_ECHOOSEFONT(X)                                                                                            \
    X(CF_SCREENFONTS, 0x1)                                                                                             \
    X(CF_PRINTERFONTS, 0x2)                                                                                            \
    X(CF_BOTH, 0x3)                                                                                                    \
    X(CF_SHOWHELP, 0x4)                                                                                                \
    X(CF_ENABLEHOOK, 0x8)                                                                                              \
    X(CF_ENABLETEMPLATE, 0x10)                                                                                         \
    X(CF_ENABLETEMPLATEHANDLE, 0x20)                                                                                   \
    X(CF_INITTOLOGFONTSTRUCT, 0x40)                                                                                    \
    X(CF_USESTYLE, 0x80)                                                                                               \
    X(CF_EFFECTS, 0x100)                                                                                               \
    X(CF_APPLY, 0x200)                                                                                                 \
    X(CF_ANSIONLY, 0x400)                                                                                              \
    X(CF_SCRIPTSONLY, 0x400)                                                                                           \
    X(CF_NOVECTORFONTS, 0x800)                                                                                         \
    X(CF_NOOEMFONTS, 0x800)                                                                                            \
    X(CF_NOSIMULATIONS, 0x1000)                                                                                        \
    X(CF_LIMITSIZE, 0x2000)                                                                                            \
    X(CF_FIXEDPITCHONLY, 0x4000)                                                                                       \
    X(CF_WYSIWYG, 0x8000)                                                                                              \
    X(CF_FORCEFONTEXIST, 0x10000)                                                                                      \
    X(CF_SCALABLEONLY, 0x20000)                                                                                        \
    X(CF_TTONLY, 0x40000)                                                                                              \
    X(CF_NOFACESEL, 0x80000)                                                                                           \
    X(CF_NOSTYLESEL, 0x100000)                                                                                         \
    X(CF_NOSIZESEL, 0x200000)                                                                                          \
    X(CF_SELECTSCRIPT, 0x400000)                                                                                       \
    X(CF_NOSCRIPTSEL, 0x800000)                                                                                        \
    X(CF_NOVERTFONTS, 0x1000000)

// A separate set of bits that describes a font, not the flags of the font dialog, although the
// numbers overlap: 0x100 is Bold_FontType here but CF_EFFECTS in the list above, and 0x2000 is
// Screen_FontType here but CF_LIMITSIZE there. Both enums convert silently to an integer, so the
// compiler does not notice when a value of one is tested against the other. The bits combine: a
// bold italic font has 0x100 | 0x200 = 0x300.
#define CDLG_EFONTTYPE(X)                                                                                              \
    X(Bold_FontType, 0x100)                                                                                            \
    X(Italic_FontType, 0x200)                                                                                          \
    X(Regular_FontType, 0x400)                                                                                         \
    X(Screen_FontType, 0x2000)                                                                                         \
    X(Printer_FontType, 0x4000)                                                                                        \
    X(Simulated_FontType, 0x8000)

// PD_ALLPAGES is 0, so it is the absence of a choice and cannot be tested with &, which would give
// 0 for any flags. All pages are meant when flags & (PD_SELECTION | PD_PAGENUMS), a mask of 0x3,
// is 0. PD_NOSELECTION and PD_NOPAGENUMS are bits of their own, which disable a choice and do not
// clear it. PD_USEDEVMODECOPIES and PD_USEDEVMODECOPIESANDCOLLATE are two names for the same bit,
// 0x40000. The hook and template bits run without a gap from 0x1000 to 0x20000, a mask of 0x3F000.
#define CDLG_EPRINTDIALOG(X)                                                                                           \
    X(PD_ALLPAGES, 0x0)                                                                                                \
    X(PD_SELECTION, 0x1)                                                                                               \
    X(PD_PAGENUMS, 0x2)                                                                                                \
    X(PD_NOSELECTION, 0x4)                                                                                             \
    X(PD_NOPAGENUMS, 0x8)                                                                                              \
    X(PD_COLLATE, 0x10)                                                                                                \
    X(PD_PRINTTOFILE, 0x20)                                                                                            \
    X(PD_PRINTSETUP, 0x40)                                                                                             \
    X(PD_NOWARNING, 0x80)                                                                                              \
    X(PD_RETURNDC, 0x100)                                                                                              \
    X(PD_RETURNIC, 0x200)                                                                                              \
    X(PD_RETURNDEFAULT, 0x400)                                                                                         \
    X(PD_SHOWHELP, 0x800)                                                                                              \
    X(PD_ENABLEPRINTHOOK, 0x1000)                                                                                      \
    X(PD_ENABLESETUPHOOK, 0x2000)                                                                                      \
    X(PD_ENABLEPRINTTEMPLATE, 0x4000)                                                                                  \
    X(PD_ENABLESETUPTEMPLATE, 0x8000)                                                                                  \
    X(PD_ENABLEPRINTTEMPLATEHANDLE, 0x10000)                                                                           \
    X(PD_ENABLESETUPTEMPLATEHANDLE, 0x20000)                                                                           \
    X(PD_USEDEVMODECOPIES, 0x40000)                                                                                    \
    X(PD_USEDEVMODECOPIESANDCOLLATE, 0x40000)                                                                          \
    X(PD_DISABLEPRINTTOFILE, 0x80000)                                                                                  \
    X(PD_HIDEPRINTTOFILE, 0x100000)                                                                                    \
    X(PD_NONETWORKBUTTON, 0x200000)

// Numbers that each name one size, not bits: epsA4 is 9, and combining two sizes with OR gives the
// number of some other size, for example epsLetter | epsA3 = 1 | 8 = 9. The values run without a
// gap from 1 to 41 and then jump to 256 for epsUser, so a table indexed by size or a range check
// must treat epsUser on its own. There is no entry for 0, so a field that was merely zeroed holds
// no listed size; the page setup arguments start at epsLetter for that reason or an equal effect.
#define CDLG_EPAPERSIZE(X)                                                                                             \
    X(epsLetter, 1)                                                                                                    \
    X(epsLetterSmall, 2)                                                                                               \
    X(epsTabloid, 3)                                                                                                   \
    X(epsLedger, 4)                                                                                                    \
    X(epsLegal, 5)                                                                                                     \
    X(epsStatement, 6)                                                                                                 \
    X(epsExecutive, 7)                                                                                                 \
    X(epsA3, 8)                                                                                                        \
    X(epsA4, 9)                                                                                                        \
    X(epsA4Small, 10)                                                                                                  \
    X(epsA5, 11)                                                                                                       \
    X(epsB4, 12)                                                                                                       \
    X(epsB5, 13)                                                                                                       \
    X(epsFolio, 14)                                                                                                    \
    X(epsQuarto, 15)                                                                                                   \
    X(eps10x14, 16)                                                                                                    \
    X(eps11x17, 17)                                                                                                    \
    X(epsNote, 18)                                                                                                     \
    X(epsEnv9, 19)                                                                                                     \
    X(epsEnv10, 20)                                                                                                    \
    X(epsEnv11, 21)                                                                                                    \
    X(epsEnv12, 22)                                                                                                    \
    X(epsEnv14, 23)                                                                                                    \
    X(epsCSheet, 24)                                                                                                   \
    X(epsDSheet, 25)                                                                                                   \
    X(epsESheet, 26)                                                                                                   \
    X(epsEnvDL, 27)                                                                                                    \
    X(epsEnvC5, 28)                                                                                                    \
    X(epsEnvC3, 29)                                                                                                    \
    X(epsEnvC4, 30)                                                                                                    \
    X(epsEnvC6, 31)                                                                                                    \
    X(epsEnvC65, 32)                                                                                                   \
    X(epsEnvB4, 33)                                                                                                    \
    X(epsEnvB5, 34)                                                                                                    \
    X(epsEnvB6, 35)                                                                                                    \
    X(epsEnvItaly, 36)                                                                                                 \
    X(epsEnvMonarch, 37)                                                                                               \
    X(epsEnvPersonal, 38)                                                                                              \
    X(epsFanfoldUS, 39)                                                                                                \
    X(epsFanfoldStdGerman, 40)                                                                                         \
    X(epsFanfoldLglGerman, 41)                                                                                         \
    X(epsUser, 256)

// Negative because, in the platform's printer settings, a positive print quality is a resolution
// in dots per inch and a negative one is a general level. The order is reversed as a result:
// epqHigh (-4) is numerically less than epqDraft (-1), so a comparison with > picks the lower
// quality. The values need a signed type to survive; stored in an unsigned 16-bit field, -1 would
// read back as 65535. Note also that epqDraft equals the -1 which the dialog arguments use
// elsewhere for an absent owner or a cancelled colour, so here -1 is a real choice.
#define CDLG_EPRINTQUALITY(X)                                                                                          \
    X(epqDraft, -1)                                                                                                    \
    X(epqLow, -2)                                                                                                      \
    X(epqMedium, -3)                                                                                                   \
    X(epqHigh, -4)

// Counts from 1, so 0 is neither orientation and a zeroed field does not mean portrait. The two
// values are alternatives, not flags: 1 | 2 gives 3, which is not in the list.
#define CDLG_EORIENTATION(X)                                                                                           \
    X(eoPortrait, 1)                                                                                                   \
    X(eoLandscape, 2)

// Both zero entries stand for defaults, so they cannot be tested with &; the default minimum
// margins apply when PSD_MINMARGINS is clear, and the default measure when neither 0x4 nor 0x8 is
// set. Some bits agree with the print dialog's, such as 0x80 for no warning and 0x400 for
// returning the defaults, but others do not: 0x10 is PSD_DISABLEMARGINS here and PD_COLLATE there,
// so flags must not be carried from one dialog to the other. The hook and template bits are not
// adjacent: 0x2000, 0x8000, 0x20000 and 0x40000, a mask of 0x6A000 that includes the page painting
// hook.
#define CDLG_EPAGESETUP(X)                                                                                             \
    X(PSD_DEFAULTMINMARGINS, 0x0)                                                                                      \
    X(PSD_INWININIINTLMEASURE, 0x0)                                                                                    \
    X(PSD_MINMARGINS, 0x1)                                                                                             \
    X(PSD_MARGINS, 0x2)                                                                                                \
    X(PSD_INTHOUSANDTHSOFINCHES, 0x4)                                                                                  \
    X(PSD_INHUNDREDTHSOFMILLIMETERS, 0x8)                                                                              \
    X(PSD_DISABLEMARGINS, 0x10)                                                                                        \
    X(PSD_DISABLEPRINTER, 0x20)                                                                                        \
    X(PSD_NOWARNING, 0x80)                                                                                             \
    X(PSD_DISABLEORIENTATION, 0x100)                                                                                   \
    X(PSD_DISABLEPAPER, 0x200)                                                                                         \
    X(PSD_RETURNDEFAULT, 0x400)                                                                                        \
    X(PSD_SHOWHELP, 0x800)                                                                                             \
    X(PSD_ENABLEPAGESETUPHOOK, 0x2000)                                                                                 \
    X(PSD_ENABLEPAGESETUPTEMPLATE, 0x8000)                                                                             \
    X(PSD_ENABLEPAGESETUPTEMPLATEHANDLE, 0x20000)                                                                      \
    X(PSD_ENABLEPAGEPAINTHOOK, 0x40000)                                                                                \
    X(PSD_DISABLEPAGEPAINTING, 0x80000)

// Chooses the unit of the margins, and is not itself a page setup flag: inches go with
// PSD_INTHOUSANDTHSOFINCHES (0x4) and millimetres with PSD_INHUNDREDTHSOFMILLIMETERS (0x8), so a
// unit has to be translated before it joins the flags. The factor to the dialog's own units
// changes with it: a margin of 1.5 is 1500 in thousandths of an inch but 150 in hundredths of a
// millimetre. Inches being 0 makes them what a zeroed field means.
#define CDLG_EPAGESETUPUNITS(X)                                                                                        \
    X(epsuInches, 0)                                                                                                   \
    X(epsuMillimeters, 1)

// Codes are grouped by their upper digit, and the first name of each group is its base: general
// codes from 0x0, printing from 0x1000, fonts from 0x2000, file names from 0x3000, colours at
// 0x5000. Masking with 0xF000 gives the group, for example 0x1008 & 0xF000 = 0x1000 for
// PDERR_NODEFAULTPRN. CDERR_DIALOGFAILURE must be checked before that, since it masks to 0xF000,
// which is no group; in a 32-bit value it is 65535, not -1. CDERR_GENERALCODES is 0, which is also
// the extended error when the user simply cancels, so 0 alone does not prove that a dialog
// returned OK.
#define CDLG_EDIALOGERROR(X)                                                                                           \
    X(CDERR_DIALOGFAILURE, 0xFFFF)                                                                                     \
    X(CDERR_GENERALCODES, 0x0)                                                                                         \
    X(CDERR_STRUCTSIZE, 0x1)                                                                                           \
    X(CDERR_INITIALIZATION, 0x2)                                                                                       \
    X(CDERR_NOTEMPLATE, 0x3)                                                                                           \
    X(CDERR_NOHINSTANCE, 0x4)                                                                                          \
    X(CDERR_LOADSTRFAILURE, 0x5)                                                                                       \
    X(CDERR_FINDRESFAILURE, 0x6)                                                                                       \
    X(CDERR_LOADRESFAILURE, 0x7)                                                                                       \
    X(CDERR_LOCKRESFAILURE, 0x8)                                                                                       \
    X(CDERR_MEMALLOCFAILURE, 0x9)                                                                                      \
    X(CDERR_MEMLOCKFAILURE, 0xA)                                                                                       \
    X(CDERR_NOHOOK, 0xB)                                                                                               \
    X(CDERR_REGISTERMSGFAIL, 0xC)                                                                                      \
    X(PDERR_PRINTERCODES, 0x1000)                                                                                      \
    X(PDERR_SETUPFAILURE, 0x1001)                                                                                      \
    X(PDERR_PARSEFAILURE, 0x1002)                                                                                      \
    X(PDERR_RETDEFFAILURE, 0x1003)                                                                                     \
    X(PDERR_LOADDRVFAILURE, 0x1004)                                                                                    \
    X(PDERR_GETDEVMODEFAIL, 0x1005)                                                                                    \
    X(PDERR_INITFAILURE, 0x1006)                                                                                       \
    X(PDERR_NODEVICES, 0x1007)                                                                                         \
    X(PDERR_NODEFAULTPRN, 0x1008)                                                                                      \
    X(PDERR_DNDMMISMATCH, 0x1009)                                                                                      \
    X(PDERR_CREATEICFAILURE, 0x100A)                                                                                   \
    X(PDERR_PRINTERNOTFOUND, 0x100B)                                                                                   \
    X(PDERR_DEFAULTDIFFERENT, 0x100C)                                                                                  \
    X(CFERR_CHOOSEFONTCODES, 0x2000)                                                                                   \
    X(CFERR_NOFONTS, 0x2001)                                                                                           \
    X(CFERR_MAXLESSTHANMIN, 0x2002)                                                                                    \
    X(FNERR_FILENAMECODES, 0x3000)                                                                                     \
    X(FNERR_SUBCLASSFAILURE, 0x3001)                                                                                   \
    X(FNERR_INVALIDFILENAME, 0x3002)                                                                                   \
    X(FNERR_BUFFERTOOSMALL, 0x3003)                                                                                    \
    X(CCERR_CHOOSECOLORCODES, 0x5000)

// The same three choices as PD_ALLPAGES, PD_PAGENUMS and PD_SELECTION, but with different numbers:
// page numbers are 1 here and 0x2 as a flag, while the selection is 2 here and 0x1 as a flag. Only
// "all" agrees, at 0. A range must therefore be mapped case by case in both directions; cast
// straight to a flag, eprPageNumbers would ask for the selection.
#define CDLG_EPRINTRANGE(X)                                                                                            \
    X(eprAll, 0)                                                                                                       \
    X(eprPageNumbers, 1)                                                                                               \
    X(eprSelection, 2)

// One pair, still written as a list because the enum macro below calls whatever list it is given
// with a macro as argument. The number is not one of the dialogs' extended errors and should not
// be masked like them: 13450 is 0x348A, which would fall into the file name group at 0x3000.
#define CDLG_EERRORCOMMONDIALOG(X) X(eeBaseCommonDialog, 13450)

// Every enumeration of the type library with its name, in the library's order.
#define CDLG_ENUMERATIONS(X)                                                                                           \
    X(EOpenFile, CDLG_EOPENFILE)                                                                                       \
    X(EChooseColor, CDLG_ECHOOSECOLOR)                                                                                 \
    X(EChooseFont, CDLG_ECHOOSEFONT)                                                                                   \
    X(EFontType, CDLG_EFONTTYPE)                                                                                       \
    X(EPrintDialog, CDLG_EPRINTDIALOG)                                                                                 \
    X(EPaperSize, CDLG_EPAPERSIZE)                                                                                     \
    X(EPrintQuality, CDLG_EPRINTQUALITY)                                                                               \
    X(EOrientation, CDLG_EORIENTATION)                                                                                 \
    X(EPageSetup, CDLG_EPAGESETUP)                                                                                     \
    X(EPageSetupUnits, CDLG_EPAGESETUPUNITS)                                                                           \
    X(EDialogError, CDLG_EDIALOGERROR)                                                                                 \
    X(EPrintRange, CDLG_EPRINTRANGE)                                                                                   \
    X(EErrorCommonDialog, CDLG_EERRORCOMMONDIALOG)

// Makes one enumerator from one pair, so X(OFN_READONLY, 0x1) becomes OFN_READONLY = 0x1 and a
// comma. The comma after the last one is allowed in an enum. The name is an ordinary macro
// argument, so it is expanded first if a macro of that name already exists: the Windows header
// commdlg.h defines names such as OFN_READONLY, and including it before this point would turn the
// enumerator into a bare number and stop the compilation.
#define CDLG_ENUMERATOR(name, value) name = value,
// Takes a list by its name alone. A function-like macro is not expanded until a parenthesis
// follows it, so CDLG_EOPENFILE passes through as an argument and is expanded only when
// list(CDLG_ENUMERATOR) puts the parenthesis there. The fixed type qint32 gives every enum the
// same size and sign, whatever its values, which holds the negative print qualities as well as the
// highest flag, 0x1000000, and matches the qint32 fields of the dialog arguments.
#define CDLG_ENUM(enumName, list) enum enumName : qint32 { list(CDLG_ENUMERATOR) };
// Declares all the enums at once: the table hands each pair to CDLG_ENUM, so the first becomes
// enum EOpenFile : qint32 { OFN_READONLY = 0x1, and so on }. No semicolon follows because
// CDLG_ENUM supplies one per enum. A new enum needs its own list and a pair in the table, and then
// appears here by itself. Because everything expands on this line, the compiler may report a
// duplicate name or bad value in a list here. The two helpers are removed afterwards, while the
// lists and the table stay defined for other expansions.
CDLG_ENUMERATIONS(CDLG_ENUM)
#undef CDLG_ENUM
#undef CDLG_ENUMERATOR
