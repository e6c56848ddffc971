#pragma once
// Every text number the program looks up, so a language file can be checked
// for completeness (`parlo-cli lang`).

#include <array>

namespace parlo {

inline constexpr int kTextWriteFailed = 8460;      // path + text: a file could not be written
inline constexpr int kTextTransferRunning = 8461;  // closing refused while a transfer runs
inline constexpr int kTextBadImage = 8462;         // path + text: image or project file unusable
inline constexpr int kTextReadFailed = 8463;       // path + text: a file could not be read
inline constexpr int kTextTooManyLanguages = 8470;  // more than 10 languages for one package
inline constexpr int kTextUnknownLanguage = 8471;  // name + text: not in the language file
inline constexpr int kTextLanguageTwice = 8472;    // name + text: a language given twice
inline constexpr int kTextNoPackage = 8473;        // path + text: an image holding no package
inline constexpr int kTextPackageTooLarge = 8480;  // a package or image does not fit the erased flash blocks
inline constexpr int kTextRadioSilent = 8481;      // the radio did not answer the radio information request
inline constexpr int kTextVerifyFailed = 8482;     // the flash read back differs from what was written
inline constexpr int kTextInterrupted = 8483;      // the user interrupted a transfer

// Preparing prompt files from other audio ("Operate" menu and parlo-cli prepare).
inline constexpr int kCaptionPrepareAudio = 8500;    // the menu command
inline constexpr int kCaptionPrepareFilter = 8501;   // open-file filter of audio files
inline constexpr int kCaptionPrepareFolder = 8502;   // title of the output folder dialog
inline constexpr int kTextNotDecodable = 8503;       // path + text (+ decoder's reason)
inline constexpr int kTextNoAudio = 8504;            // path + text
inline constexpr int kTextPromptTooLong = 8505;      // path + text
inline constexpr int kTextTooManyFiles = 8506;       // more than 16 files (or none)
inline constexpr int kTextWouldReplaceInput = 8507;  // path + text
inline constexpr int kTextPrepared = 8508;           // folder + text: all files written
inline constexpr int kTextAskNormalize = 8509;       // question before preparing

inline constexpr std::array<int, 47> kLanguageTextNumbers = {
    8400, 8401, 8402, 8403, 8404, 8405, 8406, 8407, 8408, 8409, 8410,
    8411, 8412, 8413, 8414, 8415, 8422, 8423, 8424, 8425, 8426, 8450,
    8451, 8452, 8456, 8457, 8458, 8459, kTextWriteFailed, kTextTransferRunning,
    kTextBadImage, kTextReadFailed, kTextTooManyLanguages, kTextUnknownLanguage,
    kTextLanguageTwice, kTextNoPackage, kTextPackageTooLarge, kTextRadioSilent, kTextVerifyFailed,
    kTextInterrupted, kTextNotDecodable, kTextNoAudio, kTextPromptTooLong, kTextTooManyFiles,
    kTextWouldReplaceInput, kTextPrepared, kTextAskNormalize};

// Window title, the captions of the buttons and static texts, the two
// top-level menus (8431 + position), the menu commands and the file filter of
// "Burn .Bin File".
inline constexpr std::array<int, 22> kCaptionTextNumbers = {
    8436, 8416, 8417, 8418, 8419, 8420, 8421, 8442, 8445, 8446, 8447,
    8431, 8432, 8427, 8428, 8429, 8430, 8454, 8455, kCaptionPrepareAudio,
    kCaptionPrepareFilter, kCaptionPrepareFolder};

}  // namespace parlo
