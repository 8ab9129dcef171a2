#pragma once
// The keys of the main window's image list Diags, in order, and the other
// pictures that ship in the pictures folder beside the programs. The
// picture tool draws one file for each; the windows load them by these names.
// After the first 64 come the relay pictures that the definition rows and the
// relay actions name besides: RLY1 set by the equation, reverse pulse width,
// and the older model's two latching actions; then the voltage output.
#include <array>

namespace vyr {

inline constexpr std::array<const char*, 72> kDiagKeys{
    "A1HiVolt", "A1Disabl", "A1LoVolt", "A1Pt12Wi", "A1MilAmp", "A1Pot3Wi", "A1Pt13Wi", "A1PotH1",
    "A1Pt14Wi", "A1Thermo", "A1StrGau", "Differen", "A2HiVolt", "A2Disabl", "A2LoVolt", "A2MilAmp",
    "A2Pt12Wi", "A2Pot3Wi", "A2Thermo", "A2PotH1",  "CoVyrIde", "CoTimer",  "FiBus",    "D1ExtSou",
    "D1Disabl", "D1Contac", "D1NamurP", "D2Contac", "D1PNPinp", "D1ResHol", "D1NPNinp", "D-ResHol",
    "D2ResHol", "D1Over",   "D2Over",   "D2ExtSou", "D2Disabl", "D2NamurP", "D2NPNinp", "D2PNPinp",
    "O1OpenCo", "O1Disabl", "O1Transm", "R1Direct", "R1Disabl", "R1DirLon", "R1RevLof", "R1DirLof",
    "R1RevLon", "R1DirWin", "R1DirPwm", "R1Revers", "R1RevWin", "R2Direct", "R2Disabl", "R2DirWin",
    "R2DirPwm", "R2Revers", "R2RevWin", "R2DirLon", "R2RevLon", "R2DirLof", "R2RevLof", "R2Eq",
    "R1Eq",     "R1RevPwm", "R2RevPwm", "R1DirLat", "R1RevLat", "R2DirLat", "R2RevLat", "O1Voltag"};

// Diags pictures are 64 by 64 PNG files named after their key.
inline constexpr int kDiagPictureSize = 64;

// The record kinds' pictures of the New/Open dialog's image lists: small
// (16 by 16) and large (32 by 32), "<kind>-16.png" and "<kind>-32.png".
inline constexpr std::array<const char*, 3> kRecordKindPictures{"Module", "Script", "Read"};

// The equation keypad's image list (32 by 32): key and file.
struct KeypadPicture {
  const char* key;
  const char* file;
};
inline constexpr std::array<KeypadPicture, 7> kKeypadPictures{{{";", "KeyExp.png"},
                                                               {"D", "KeyTenPow.png"},
                                                               {"=", "KeyPower.png"},
                                                               {"G", "KeySqrt.png"},
                                                               {"X", "KeyReciprocal.png"},
                                                               {"B", "KeySquare.png"},
                                                               {"!", "KeyChangeSign.png"}}};

// The splash picture, in the program's own folder (not the pictures folder).
inline constexpr const char* kSplashPicture = "VyrStart.jpg";

}  // namespace vyr
