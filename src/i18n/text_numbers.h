// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every text number the program looks up, named once. Language texts (key
// S01nnnnn) are messages and list texts; caption texts (S02nnnnn) label the
// window, its controls and its menu by their resource numbers. The lists at
// the end let `parlo-cli lang` check a language file for completeness.

#include <array>

namespace parlo {

// Language texts of the original program. A text shown after a path or a
// name starts with ": " in the language files.
inline constexpr int kTextUnnamedLanguage = 8400;    // "<<" on a language without a name
inline constexpr int kTextNoTargetLanguage = 8401;   // "..." or "Add Files" with no language shown
inline constexpr int kTextPromptRefused = 8402;      // the chosen file is not 8000 Hz, 16-bit
inline constexpr int kTextNoLanguages = 8403;        // Convert or Write without a language
inline constexpr int kTextPackageTooBig = 8404;      // the package would exceed 512 KiB
inline constexpr int kTextPromptWithoutFile = 8405;  // a prompt has no file
inline constexpr int kTextPackageNotSaved = 8406;    // Convert's save dialog was cancelled
inline constexpr int kTextPackageSaved = 8407;       // Convert saved the package
inline constexpr int kTextBadChannelCount = 8408;    // a prompt with neither one nor two channels
inline constexpr int kTextPromptFileRefused = 8409;  // path + text: not 8000 Hz, 16-bit
inline constexpr int kTextDataNotRead = 8410;    // a read failed; a project file cannot be opened
inline constexpr int kTextNoConnection = 8411;   // the port could not be opened
inline constexpr int kTextReadDone = 8412;       // the radio's package was read
inline constexpr int kTextWriteDone = 8413;      // the package was written to the radio
inline constexpr int kTextPromptMissing = 8414;  // path + text: the file does not exist
inline constexpr int kTextLanguageNames = 8415;  // "1.English;2.Chinese;..."
inline constexpr int kTextColumnNumber = 8422;   // column headers of the lists and the grid
inline constexpr int kTextColumnFile = 8423;
inline constexpr int kTextColumnSize = 8424;
inline constexpr int kTextColumnState = 8425;
inline constexpr int kTextColumnLanguage = 8426;
inline constexpr int kTextFileFound = 8450;         // state text of a prompt whose file exists
inline constexpr int kTextFileMissing = 8451;       // ... and of one whose file does not
inline constexpr int kTextFlashWriteFailed = 8452;  // an erase or a write failed
inline constexpr int kTextNotPackage = 8456;        // Burn .Bin File: not a voice package
inline constexpr int kTextOneFileMissing = 8457;    // "%s": the path of the one missing file
inline constexpr int kTextFilesMissing = 8458;      // "%s": the folder, then the names follow
inline constexpr int kTextModelRefused = 8459;      // the radio model is refused

// Texts added by Parlo.
inline constexpr int kTextWriteFailed = 8460;       // path + text: a file could not be written
inline constexpr int kTextTransferRunning = 8461;   // closing refused while a transfer runs
inline constexpr int kTextBadImage = 8462;          // path + text: image or project file unusable
inline constexpr int kTextReadFailed = 8463;        // path + text: a file could not be read
inline constexpr int kTextTooManyLanguages = 8470;  // more than 10 languages for one package
inline constexpr int kTextUnknownLanguage = 8471;   // name + text: not in the language file
inline constexpr int kTextLanguageTwice = 8472;     // name + text: a language given twice
inline constexpr int kTextNoPackage = 8473;         // path + text: an image holding no package
inline constexpr int kTextPackageTooLarge = 8480;  // a package does not fit the erased flash blocks
inline constexpr int kTextRadioSilent = 8481;   // the radio did not answer its information request
inline constexpr int kTextVerifyFailed = 8482;  // the flash read back differs from what was written
inline constexpr int kTextInterrupted = 8483;   // the user interrupted a transfer
// Why a transfer failed, where, and what the radio holds now: notes after
// the failure's own text.
inline constexpr int kTextCauseNoReply = 8484;      // the radio stopped answering
inline constexpr int kTextCauseDamaged = 8485;      // a reply was damaged
inline constexpr int kTextCauseRefused = 8486;      // the radio refused the command
inline constexpr int kTextCauseLinkLost = 8487;     // the port failed or the radio went away
inline constexpr int kTextAtEraseBlock = 8488;      // "%s": the block
inline constexpr int kTextAtWriteChunk = 8489;      // "%s": the chunk
inline constexpr int kTextAtReadChunk = 8490;       // "%s": the chunk
inline constexpr int kTextRadioUntouched = 8491;    // nothing in the radio was changed
inline constexpr int kTextRadioIncomplete = 8492;   // the prompts are broken: write again
inline constexpr int kTextRadioUnverified = 8493;   // written but not checked: write again
inline constexpr int kTextVerifyUnreadable = 8494;  // the written range could not be read back
inline constexpr int kTextStillWorking = 8495;      // closing refused while Convert or Prepare runs
inline constexpr int kTextPackageDamaged = 8496;    // path + text: a package cut short or damaged
inline constexpr int kTextDiffersAtChunk = 8497;  // "%s": the first chunk that read back different

// Preparing prompt files from other audio ("Operate" menu and parlo-cli prepare).
inline constexpr int kTextNotDecodable = 8503;       // path + text (+ decoder's reason)
inline constexpr int kTextNoAudio = 8504;            // path + text
inline constexpr int kTextPromptTooLong = 8505;      // path + text
inline constexpr int kTextTooManyFiles = 8506;       // more than 16 files (or none)
inline constexpr int kTextWouldReplaceInput = 8507;  // path + text
inline constexpr int kTextPrepared = 8508;           // folder + text: all files written
inline constexpr int kTextAskNormalize = 8509;       // question before preparing
// Outputs that would harm the user's files.
inline constexpr int kTextOutputIsInput = 8570;  // path + text: an output is one of the inputs
inline constexpr int kTextLinkInOutput = 8571;   // path + text: a symbolic link in an output tree
inline constexpr int kTextFilesInTheWay = 8572;  // folder + text; the files follow
inline constexpr int kTextGiveForce = 8573;      // parlo-cli: after the files in the way
inline constexpr int kTextAskReplacePrompts = 8574;  // "%s": the folder; question of the read-back
inline constexpr int kTextOutputIsFolder = 8575;     // path + text: -o names a folder
inline constexpr int kTextLanguagesCut = 8576;       // path + text: more than 10 languages
inline constexpr int kTextLeftBehind = 8577;         // path + text: not removed after a failure
inline constexpr int kTextNothingWritten = 8578;     // a failed multi-file output left nothing

// Backups taken before every write, and writing them back.
inline constexpr int kTextBackupTime = 8522;          // column header of the backup list
inline constexpr int kTextBackupModel = 8523;         // column header of the backup list
inline constexpr int kTextBackupLanguages = 8524;     // column header of the backup list
inline constexpr int kTextBackupNoPackage = 8525;     // a listed backup that cannot be written back
inline constexpr int kTextBackupFolderFailed = 8526;  // folder + text (+ reason)
inline constexpr int kTextBackupNotSaved = 8527;      // file + text (+ reason)
inline constexpr int kTextRestoreFromBackup = 8528;   // "%s": the backup after a failed write
inline constexpr int kTextBackupReadFailed = 8529;    // the radio could not be read before writing
inline constexpr int kTextNoBackups = 8530;           // folder + text: no backup in it
inline constexpr int kTextNoBackupOfModel = 8531;     // model + text: none of this radio model
// The phases of a transfer, shown with its progress.
inline constexpr int kTextPhaseRead = 8532;
inline constexpr int kTextPhaseBackup = 8533;
inline constexpr int kTextPhaseErase = 8534;
inline constexpr int kTextPhaseWrite = 8535;
inline constexpr int kTextPhaseVerify = 8536;

// A port the system would not let the user open, and the group to join
// (its name fills the "%s").
inline constexpr int kTextPortNotPermitted = 8680;
inline constexpr int kTextJoinDeviceGroup = 8681;     // the user is not in the group
inline constexpr int kTextGroupNeedsNewLogin = 8682;  // in it, but not in this login

// Measuring prompts and making them from text.
inline constexpr int kTextNotMeasurable = 8590;  // path + text: not 16-bit audio of 1 or 2 channels
inline constexpr int kTextWarnClipped = 8591;    // path + text: the warnings of a prompt
inline constexpr int kTextWarnNearSilent = 8592;
inline constexpr int kTextWarnLeadingSilence = 8593;
inline constexpr int kTextWarnTrailingSilence = 8594;
inline constexpr int kTextWarnDcOffset = 8595;
inline constexpr int kTextWarnTooLong = 8596;
inline constexpr int kTextSayLineCount = 8597;     // path + text (+ 8762, the number of lines)
inline constexpr int kTextSayEmptyLine = 8598;     // path:line + text
inline constexpr int kTextSayWrongScript = 8599;   // path:line + text (+ the characters)
inline constexpr int kTextNoVoice = 8600;          // language + text: no voice, another one speaks
inline constexpr int kTextSpeechFailed = 8601;     // the speech engine failed (+ its reason)
inline constexpr int kTextSaid = 8602;             // folder + text: the prompts were made
inline constexpr int kTextPlay = 8603;             // the play control
inline constexpr int kTextStop = 8604;             // the stop control
inline constexpr int kTextNoAudioOutput = 8605;    // why prompts cannot be played
inline constexpr int kTextPromptDuration = 8606;   // + seconds
inline constexpr int kTextPromptPeak = 8607;       // + dBFS
inline constexpr int kTextPromptRms = 8608;        // + dBFS
inline constexpr int kTextNoPromptFile = 8609;     // the prompt panel of a row without a file
inline constexpr int kTextBudget = 8610;           // + bytes used of the limit
inline constexpr int kTextBudgetOver = 8611;       // + bytes over the limit
inline constexpr int kTextBudgetTables = 8612;     // + bytes of tables and names
inline constexpr int kTextBudgetUncounted = 8613;  // + prompts not counted
inline constexpr int kTextPlayTip = 8614;          // tooltip of the play control
inline constexpr int kTextSayLabel = 8615;         // + language: what to type for prompts from text
inline constexpr int kTextCannotPlay = 8616;       // path + text: the prompt could not be played

// Texts that keep the user's files and tell what really happened.
inline constexpr int kTextSayTypedLineCount = 8650;  // language + text (+ 8762)
inline constexpr int kTextSayLineTooLong = 8651;     // path:line + text: longer than a prompt
inline constexpr int kTextFormatChunkLater = 8652;   // format of a WAV file, format chunk not first
inline constexpr int kTextPortAbsent = 8653;         // "%s": the chosen port, no longer connected
inline constexpr int kTextPhaseConnect = 8654;       // the bar before the first phase
inline constexpr int kTextInfoFailed = 8655;         // the radio information could not be read
inline constexpr int kTextLanguageRepeated = 8656;   // path + text (+ the language, its entries)
inline constexpr int kTextProjectFileKept = 8657;    // "%s": a project file left alone by extract
inline constexpr int kTextAskReplace = 8658;         // after the files in the way: replace them?
inline constexpr int kTextPromptsUnusable = 8659;    // "%s": the project file; its problems follow
inline constexpr int kTextUnexpectedError = 8720;    // a job stopped by an error nothing expected

// Radios known by their identity: the write journal and restores.
inline constexpr int kTextDeviceChanged = 8700;    // the device behind the port changed (+ how)
inline constexpr int kTextNoWorkingBackup = 8701;  // "%s": this write's backup, of a broken radio
inline constexpr int kTextBackupOfIncomplete = 8702;  // a listed backup of an incomplete radio
inline constexpr int kTextNoBackupOfRadio = 8703;     // radio + text: no good backup of this radio
inline constexpr int kTextRadioAmbiguous = 8704;      // radio + text: candidates follow
inline constexpr int kTextJournalNotWritten = 8705;   // journal file + text (+ reason)
inline constexpr int kTextBackupRadio = 8706;         // column header: the radio a backup is of

// The production line: `parlo-cli station` and the window's board.
inline constexpr int kTextStationPackage = 8782;         // label of the package to write
inline constexpr int kTextStationCurrentProject = 8783;  // the package: the project being edited
inline constexpr int kTextStationSkipped = 8784;         // result of a radio written before
inline constexpr int kTextStationLog = 8785;             // label of the log file
inline constexpr int kTextStationStart = 8786;           // buttons
inline constexpr int kTextStationStop = 8787;
inline constexpr int kTextStationPort = 8788;     // column header; the radio's is 8706
inline constexpr int kTextStationWaiting = 8789;  // the line waits for radios
inline constexpr int kTextStationPhase = 8790;    // column headers
inline constexpr int kTextStationProgress = 8791;
inline constexpr int kTextStationResult = 8792;
inline constexpr int kTextStationElapsed = 8793;
inline constexpr int kTextStationWritten = 8794;  // results and their counts
inline constexpr int kTextStationFailed = 8795;
inline constexpr int kTextStationSkipCount = 8796;
inline constexpr int kTextStationStopping = 8797;      // the line finishes what is under way
inline constexpr int kTextStationDone = 8798;          // "%s": the number of radios done
inline constexpr int kTextStationLogExtension = 8799;  // path + text: not .csv, .jsonl or .json

// Editing in the window: prompt formats, languages, the project document.
inline constexpr int kTextNotPromptFormat = 8540;  // path + text: "%s" is the file's format
inline constexpr int kTextFormatNotWav = 8541;     // format of a file too short for a header
inline constexpr int kTextFormatRate = 8542;       // "%s Hz"
inline constexpr int kTextFormatBits = 8543;       // "%s-bit"
inline constexpr int kTextFormatMono = 8544;
inline constexpr int kTextFormatStereo = 8545;
inline constexpr int kTextFormatChannels = 8546;     // "%s channels"
inline constexpr int kTextLanguageWithoutId = 8547;  // name + text: no language identifier
inline constexpr int kTextOwnLanguageName = 8548;    // the language file's name in its language
inline constexpr int kTextFolderRefused = 8549;      // "%s": the folder; refused files follow
inline constexpr int kTextPrepareHint = 8550;        // where prompt files are made
inline constexpr int kTextSizeOnScreen = 8551;       // "%s bytes": a size text as shown
inline constexpr int kTextVersionPane = 8552;        // label of the status bar's version pane
inline constexpr int kTextAskSaveChanges = 8553;     // "%s": the project's name
inline constexpr int kTextUntitled = 8554;           // name of a project never saved
inline constexpr int kTextAboutLine = 8555;          // what Parlo is, in the About box
inline constexpr int kTextAboutVersion = 8556;       // "%s": the program's version
inline constexpr int kTextNotDroppable = 8557;       // path + text: nothing Parlo takes by drop
inline constexpr int kTextDialogOpen = 8558;         // file dialogs: title and button
inline constexpr int kTextDialogSave = 8559;         // title of the save dialogs
inline constexpr int kTextDialogLookIn = 8560;
inline constexpr int kTextDialogFileName = 8561;
inline constexpr int kTextDialogFileType = 8562;

// What the window's controls are called for assistive technology, where
// their caption does not say it (or they have none).
inline constexpr int kTextNameKnownList = 8740;
inline constexpr int kTextNameChosenList = 8741;
inline constexpr int kTextNamePromptGrid = 8742;
inline constexpr int kTextNameLanguageTabs = 8743;
inline constexpr int kTextNameProgress = 8744;
inline constexpr int kTextNameWaveform = 8745;
inline constexpr int kTextNameBudget = 8746;
inline constexpr int kTextTellBrowse = 8747;          // what "..." does
inline constexpr int kTextTellAddLanguage = 8748;     // what ">>" does
inline constexpr int kTextTellRemoveLanguage = 8749;  // what "<<" does
inline constexpr int kTextNameAddLanguage = 8750;
inline constexpr int kTextNameRemoveLanguage = 8751;
inline constexpr int kTextNameBrowse = 8752;

// The locale of the language file's texts ("zh_CN"), so that Qt's own
// dialogs and buttons speak the same language; none for English.
inline constexpr int kTextQtLocale = 8760;
// A prompt of the language named in front of it has no file yet.
inline constexpr int kTextPromptNoFileYet = 8761;
// How many lines a text for the prompts has, when it has not 16.
inline constexpr int kTextLineCountFound = 8762;

// Caption texts: the window's title, and the controls and menu entries that
// carry a caption, each under its resource number.
inline constexpr int kCaptionWindowTitle = 8436;
inline constexpr int kCaptionRead = 8416;
inline constexpr int kCaptionWrite = 8417;
inline constexpr int kCaptionConvert = 8418;
inline constexpr int kCaptionExit = 8419;
inline constexpr int kCaptionAddFiles = 8420;
inline constexpr int kCaptionUsbPort = 8421;
inline constexpr int kCaptionBrowse = 8442;
inline constexpr int kCaptionAddLanguage = 8445;
inline constexpr int kCaptionRemoveLanguage = 8446;
inline constexpr int kCaptionPackVersion = 8447;

// Controls of the window without a caption of their own.
inline constexpr int kControlGrid = 8438;
inline constexpr int kControlPackVersion = 8439;
inline constexpr int kControlProgress = 8440;
inline constexpr int kControlPort = 8441;
inline constexpr int kControlKnownLanguages = 8443;
inline constexpr int kControlChosenLanguages = 8444;
inline constexpr int kControlLanguageTabs = 8448;
inline constexpr int kCaptionFirstMenu = 8431;  // top-level menu p is 8431 + p
inline constexpr int kCaptionMenuFile = kCaptionFirstMenu;
inline constexpr int kCaptionMenuOperate = kCaptionFirstMenu + 1;
inline constexpr int kCaptionNewFile = 8427;
inline constexpr int kCaptionImportFile = 8428;
inline constexpr int kCaptionExportFile = 8429;
inline constexpr int kCaptionClose = 8430;
inline constexpr int kCaptionBurnFile = 8454;
inline constexpr int kCaptionBurnFilter = 8455;     // open-file filter of "Burn .Bin File"
inline constexpr int kCaptionPrepareAudio = 8500;   // the menu command
inline constexpr int kCaptionPrepareFilter = 8501;  // open-file filter of audio files
inline constexpr int kCaptionPrepareFolder = 8502;  // title of the output folder dialog
inline constexpr int kCaptionMenuEdit = 8620;
inline constexpr int kCaptionUndo = 8621;
inline constexpr int kCaptionRedo = 8622;
inline constexpr int kCaptionMenuSettings = 8623;
inline constexpr int kCaptionLanguageMenu = 8624;
inline constexpr int kCaptionSave = 8625;
inline constexpr int kCaptionRecentFiles = 8626;
inline constexpr int kCaptionAbout = 8627;          // the menu entry of the About box
inline constexpr int kCaptionPackageFilter = 8628;  // file dialog filters
inline constexpr int kCaptionProjectFilter = 8629;
inline constexpr int kCaptionFlashFilter = 8630;
inline constexpr int kCaptionWavFilter = 8631;
inline constexpr int kCaptionPromptFolder = 8632;  // title of the Add Files folder dialog
inline constexpr int kCaptionButtonSave = 8633;    // buttons of questions and messages
inline constexpr int kCaptionButtonDiscard = 8634;
inline constexpr int kCaptionButtonCancel = 8635;
inline constexpr int kCaptionButtonOk = 8636;
inline constexpr int kCaptionButtonYes = 8637;
inline constexpr int kCaptionButtonNo = 8638;
inline constexpr int kCaptionAboutTitle = 8639;
inline constexpr int kCaptionRestoreMenu = 8520;   // the menu command "Restore Backup..."
inline constexpr int kCaptionRestoreTitle = 8521;  // title of the backup list
inline constexpr int kCaptionStationMenu = 8780;   // the menu command "Production Line..."
inline constexpr int kCaptionStationTitle = 8781;  // title of the production line's board
inline constexpr int kCaptionGeneratePrompts =
    8617;                                       // the menu command "Generate Prompts from Text..."
inline constexpr int kCaptionSayFolder = 8618;  // title of the folder dialog for generated prompts
inline constexpr int kCaptionSayTitle = 8619;   // title of the prompts-from-text dialog

// The lists hold one number a line, so that texts added side by side in
// different branches merge without conflicts.
inline constexpr std::array kLanguageTextNumbers = {
    // clang-format off
    kTextUnnamedLanguage,
    kTextNoTargetLanguage,
    kTextPromptRefused,
    kTextNoLanguages,
    kTextPackageTooBig,
    kTextPromptWithoutFile,
    kTextPackageNotSaved,
    kTextPackageSaved,
    kTextBadChannelCount,
    kTextPromptFileRefused,
    kTextDataNotRead,
    kTextNoConnection,
    kTextReadDone,
    kTextWriteDone,
    kTextPromptMissing,
    kTextLanguageNames,
    kTextColumnNumber,
    kTextColumnFile,
    kTextColumnSize,
    kTextColumnState,
    kTextColumnLanguage,
    kTextFileFound,
    kTextFileMissing,
    kTextFlashWriteFailed,
    kTextNotPackage,
    kTextOneFileMissing,
    kTextFilesMissing,
    kTextModelRefused,
    kTextWriteFailed,
    kTextTransferRunning,
    kTextBadImage,
    kTextReadFailed,
    kTextTooManyLanguages,
    kTextUnknownLanguage,
    kTextLanguageTwice,
    kTextNoPackage,
    kTextPackageTooLarge,
    kTextRadioSilent,
    kTextVerifyFailed,
    kTextInterrupted,
    kTextCauseNoReply,
    kTextCauseDamaged,
    kTextCauseRefused,
    kTextCauseLinkLost,
    kTextAtEraseBlock,
    kTextAtWriteChunk,
    kTextAtReadChunk,
    kTextRadioUntouched,
    kTextRadioIncomplete,
    kTextRadioUnverified,
    kTextVerifyUnreadable,
    kTextStillWorking,
    kTextPackageDamaged,
    kTextDiffersAtChunk,
    kTextNotDecodable,
    kTextNoAudio,
    kTextPromptTooLong,
    kTextTooManyFiles,
    kTextWouldReplaceInput,
    kTextPrepared,
    kTextAskNormalize,
    kTextOutputIsInput,
    kTextLinkInOutput,
    kTextFilesInTheWay,
    kTextGiveForce,
    kTextAskReplacePrompts,
    kTextOutputIsFolder,
    kTextLanguagesCut,
    kTextLeftBehind,
    kTextNothingWritten,
    kTextNotMeasurable,
    kTextWarnClipped,
    kTextWarnNearSilent,
    kTextWarnLeadingSilence,
    kTextWarnTrailingSilence,
    kTextWarnDcOffset,
    kTextWarnTooLong,
    kTextSayLineCount,
    kTextSayEmptyLine,
    kTextSayWrongScript,
    kTextNoVoice,
    kTextSpeechFailed,
    kTextSaid,
    kTextPlay,
    kTextStop,
    kTextNoAudioOutput,
    kTextPromptDuration,
    kTextPromptPeak,
    kTextPromptRms,
    kTextNoPromptFile,
    kTextBudget,
    kTextBudgetOver,
    kTextBudgetTables,
    kTextBudgetUncounted,
    kTextPlayTip,
    kTextSayLabel,
    kTextCannotPlay,
    kTextSayTypedLineCount,
    kTextSayLineTooLong,
    kTextFormatChunkLater,
    kTextPortAbsent,
    kTextPhaseConnect,
    kTextInfoFailed,
    kTextLanguageRepeated,
    kTextProjectFileKept,
    kTextAskReplace,
    kTextPromptsUnusable,
    kTextDeviceChanged,
    kTextNoWorkingBackup,
    kTextBackupOfIncomplete,
    kTextNoBackupOfRadio,
    kTextRadioAmbiguous,
    kTextJournalNotWritten,
    kTextBackupRadio,
    kTextStationPackage,
    kTextStationCurrentProject,
    kTextStationSkipped,
    kTextStationLog,
    kTextStationStart,
    kTextStationStop,
    kTextStationPort,
    kTextStationWaiting,
    kTextStationPhase,
    kTextStationProgress,
    kTextStationResult,
    kTextStationElapsed,
    kTextStationWritten,
    kTextStationFailed,
    kTextStationSkipCount,
    kTextStationStopping,
    kTextStationDone,
    kTextStationLogExtension,
    kTextUnexpectedError,
    kTextNotPromptFormat,
    kTextFormatNotWav,
    kTextFormatRate,
    kTextFormatBits,
    kTextFormatMono,
    kTextFormatStereo,
    kTextFormatChannels,
    kTextLanguageWithoutId,
    kTextOwnLanguageName,
    kTextFolderRefused,
    kTextPrepareHint,
    kTextSizeOnScreen,
    kTextVersionPane,
    kTextAskSaveChanges,
    kTextUntitled,
    kTextAboutLine,
    kTextAboutVersion,
    kTextNotDroppable,
    kTextDialogOpen,
    kTextDialogSave,
    kTextDialogLookIn,
    kTextDialogFileName,
    kTextDialogFileType,
    kTextBackupTime,
    kTextBackupModel,
    kTextBackupLanguages,
    kTextBackupNoPackage,
    kTextBackupFolderFailed,
    kTextBackupNotSaved,
    kTextRestoreFromBackup,
    kTextBackupReadFailed,
    kTextNoBackups,
    kTextNoBackupOfModel,
    kTextPhaseRead,
    kTextPhaseBackup,
    kTextPhaseErase,
    kTextPhaseWrite,
    kTextPhaseVerify,
    kTextPortNotPermitted,
    kTextJoinDeviceGroup,
    kTextGroupNeedsNewLogin,
    kTextNameKnownList,
    kTextNameChosenList,
    kTextNamePromptGrid,
    kTextNameLanguageTabs,
    kTextNameProgress,
    kTextNameWaveform,
    kTextNameBudget,
    kTextTellBrowse,
    kTextTellAddLanguage,
    kTextTellRemoveLanguage,
    kTextNameAddLanguage,
    kTextNameRemoveLanguage,
    kTextNameBrowse,
    kTextQtLocale,
    kTextPromptNoFileYet,
    kTextLineCountFound,
    // clang-format on
};

inline constexpr std::array kCaptionTextNumbers = {
    // clang-format off
    kCaptionWindowTitle,
    kCaptionRead,
    kCaptionWrite,
    kCaptionConvert,
    kCaptionExit,
    kCaptionAddFiles,
    kCaptionUsbPort,
    kCaptionBrowse,
    kCaptionAddLanguage,
    kCaptionRemoveLanguage,
    kCaptionPackVersion,
    kCaptionMenuFile,
    kCaptionMenuOperate,
    kCaptionNewFile,
    kCaptionImportFile,
    kCaptionExportFile,
    kCaptionClose,
    kCaptionBurnFile,
    kCaptionBurnFilter,
    kCaptionPrepareAudio,
    kCaptionPrepareFilter,
    kCaptionPrepareFolder,
    kCaptionMenuEdit,
    kCaptionUndo,
    kCaptionRedo,
    kCaptionMenuSettings,
    kCaptionLanguageMenu,
    kCaptionSave,
    kCaptionRecentFiles,
    kCaptionAbout,
    kCaptionPackageFilter,
    kCaptionProjectFilter,
    kCaptionFlashFilter,
    kCaptionWavFilter,
    kCaptionPromptFolder,
    kCaptionButtonSave,
    kCaptionButtonDiscard,
    kCaptionButtonCancel,
    kCaptionButtonOk,
    kCaptionButtonYes,
    kCaptionButtonNo,
    kCaptionAboutTitle,
    kCaptionRestoreMenu,
    kCaptionRestoreTitle,
    kCaptionStationMenu,
    kCaptionStationTitle,
    kCaptionGeneratePrompts,
    kCaptionSayFolder,
    kCaptionSayTitle,
    // clang-format on
};

// Every control of the window, which a disable flag (S00 + number, before the
// first section of a language file) may name.
inline constexpr std::array kWindowControlNumbers = {
    // clang-format off
    kCaptionRead,
    kCaptionWrite,
    kCaptionConvert,
    kCaptionExit,
    kCaptionAddFiles,
    kCaptionUsbPort,
    kControlGrid,
    kControlPackVersion,
    kControlProgress,
    kControlPort,
    kCaptionBrowse,
    kControlKnownLanguages,
    kControlChosenLanguages,
    kCaptionAddLanguage,
    kCaptionRemoveLanguage,
    kCaptionPackVersion,
    kControlLanguageTabs,
    // clang-format on
};

}  // namespace parlo
