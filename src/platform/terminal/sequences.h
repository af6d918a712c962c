// The terminal's escape sequences, named once: every part that writes to a terminal, or reads
// its answers, takes them from here. ESC is 0x1B, CSI is ESC [, ST ends a string (ESC \).
#pragma once

#include <string_view>

namespace gridlevs {

inline constexpr char kEsc = '\x1b';
inline constexpr std::string_view kCsi = "\x1b[";                // then parameters and a final
inline constexpr std::string_view kStringTerminator = "\x1b\\";  // ST

// Cursor and screen.
inline constexpr std::string_view kCursorHome = "\x1b[H";
inline constexpr std::string_view kClearScreen = "\x1b[2J";
inline constexpr std::string_view kIndex =
    "\x1b"
    "D";  // down a row, scrolling at the bottom
inline constexpr std::string_view kSaveCursor =
    "\x1b"
    "7";
inline constexpr std::string_view kRestoreCursor =
    "\x1b"
    "8";
inline constexpr std::string_view kResetScrollRegion = "\x1b[r";  // homes the cursor
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kTerminalCursorShape = "\x1b[0 q";  // the terminal's own
inline constexpr std::string_view kBlockCursor = "\x1b[1 q";
inline constexpr std::string_view kUnderlineCursor = "\x1b[3 q";
inline constexpr std::string_view kAlternateScreen = "\x1b[?1049h";
inline constexpr std::string_view kMainScreen = "\x1b[?1049l";  // with its text as it was

// Colours.
inline constexpr std::string_view kResetAttributes = "\x1b[0m";
inline constexpr std::string_view kTextColours = "\x1b[0;37;40m";  // light grey on black

// xterm's "meta sends escape" (Alt-x as ESC x): saved, set, and put back as it was.
inline constexpr std::string_view kSaveMetaSendsEscape = "\x1b[?1036s";
inline constexpr std::string_view kMetaSendsEscapeOn = "\x1b[?1036h";
inline constexpr std::string_view kRestoreMetaSendsEscape = "\x1b[?1036r";

// Pictures.
inline constexpr std::string_view kSixelScrollingOff = "\x1b[?80h";  // the image sits at the top
inline constexpr std::string_view kSixelScrollingOn = "\x1b[?80l";
inline constexpr std::string_view kSixelStart = "\x1bP0;1;0q";     // DCS: aspect 1, 0 transparent
inline constexpr std::string_view kKittyGraphicsStart = "\x1b_G";  // APC G, keys ; payload ST
inline constexpr std::string_view kKittyDeleteImage = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";  // ours
inline constexpr std::string_view kInlineImageStart = "\x1b]1337;File=";              // OSC 1337

// Questions asked at start, and how their answers begin.
inline constexpr std::string_view kCursorQuery = "\x1b[6n";  // ESC [ row ; column R
inline constexpr std::string_view kKittyGraphicsQuery =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";  // a 1 x 1 image: ESC _ G i=31;OK ST
inline constexpr std::string_view kTextAreaPixelsQuery = "\x1b[14t";   // ESC [ 4 ; h ; w t
inline constexpr std::string_view kCellPixelsQuery = "\x1b[16t";       // ESC [ 6 ; h ; w t
inline constexpr std::string_view kSixelGeometryQuery = "\x1b[?2;1S";  // ESC [ ? 2 ; 0 ; w ; h S
inline constexpr std::string_view kVersionQuery = "\x1b[>q";           // ESC P > | name ST
inline constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";   // ESC [ ? p ; ... c
inline constexpr std::string_view kKittyAnswerStart = "\x1b_G";
inline constexpr std::string_view kVersionAnswerStart = "\x1bP>|";

}  // namespace gridlevs
