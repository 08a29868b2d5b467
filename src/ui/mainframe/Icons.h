// Glyphs of the icon font merged into the regular UI font, as UTF-8 texts, named by what they
// show (the code point follows each).
#pragma once

namespace Tolmerand::UI::Icon {

inline constexpr const char* kFile = "\xef\x85\x9b";  // U+F15B
inline constexpr const char* kUpload = "\xef\x82\x93";  // U+F093
inline constexpr const char* kDownload = "\xef\x80\x99";  // U+F019
inline constexpr const char* kCamera = "\xef\x80\xb0";  // U+F030
inline constexpr const char* kFileImage = "\xef\x87\x85";  // U+F1C5
inline constexpr const char* kFileVideo = "\xef\x87\x88";  // U+F1C8
inline constexpr const char* kCameraRetro = "\xef\x82\x83";  // U+F083
inline constexpr const char* kCubes = "\xef\x86\xb3";  // U+F1B3
inline constexpr const char* kQuestionCircle = "\xef\x81\x99";  // U+F059
inline constexpr const char* kCog = "\xef\x80\x93";  // U+F013
inline constexpr const char* kBell = "\xef\x82\xa2";  // U+F0A2
inline constexpr const char* kHome = "\xef\x80\x95";  // U+F015
inline constexpr const char* kHistory = "\xef\x87\x9a";  // U+F1DA
inline constexpr const char* kSignIn = "\xef\x82\x90";  // U+F090
inline constexpr const char* kDiamond = "\xef\x88\x99";  // U+F219
inline constexpr const char* kLock = "\xef\x80\xa3";  // U+F023
inline constexpr const char* kLowVision = "\xef\x8a\xa8";  // U+F2A8
inline constexpr const char* kVideoCamera = "\xef\x80\xbd";  // U+F03D
inline constexpr const char* kRotate = "\xef\x80\x9e";  // U+F01E
inline constexpr const char* kCube = "\xef\x86\xb2";  // U+F1B2
inline constexpr const char* kPlusCircle = "\xef\x81\x95";  // U+F055
inline constexpr const char* kMinusCircle = "\xef\x81\x96";  // U+F056
inline constexpr const char* kEye = "\xef\x81\xae";  // U+F06E
inline constexpr const char* kDotCircle = "\xef\x86\x92";  // U+F192
inline constexpr const char* kCheckCircle = "\xef\x81\x98";  // U+F058
inline constexpr const char* kTimesCircle = "\xef\x81\x97";  // U+F057
inline constexpr const char* kWarning = "\xef\x81\xb1";  // U+F071
inline constexpr const char* kCopy = "\xef\x83\x85";  // U+F0C5
inline constexpr const char* kList = "\xef\x83\x8a";  // U+F0CA
inline constexpr const char* kStethoscope = "\xef\x83\xb1";  // U+F0F1
inline constexpr const char* kPicture = "\xef\x80\xbe";  // U+F03E
inline constexpr const char* kBarChart = "\xef\x82\x80";  // U+F080
inline constexpr const char* kArrows = "\xef\x82\xb2";  // U+F0B2
inline constexpr const char* kPaintBrush = "\xef\x87\xbc";  // U+F1FC
inline constexpr const char* kGlobe = "\xef\x82\xac";  // U+F0AC
inline constexpr const char* kRefresh = "\xef\x80\xa1";  // U+F021
inline constexpr const char* kInfoCircle = "\xef\x81\x9a";  // U+F05A

} // namespace Tolmerand::UI::Icon
