#pragma once
// What differs between the device models (Taldo, Merin) and the editions of
// each model's programs (debug, end-user), as plain data. A program's main()
// picks one profile with ModelProfile() and hands it to its session; code
// shared by both models reads the field it needs instead of asking which
// model it runs.
//
// Adding a field: give it a default that is the Taldo debug program's value
// and set the other profiles' values in Model.cpp.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vyr {

enum class DeviceModel { Taldo, Merin };
enum class Edition { Debug, EndUser };

// The one choice between the models' own rules tables: a model added to
// DeviceModel stops the build here (-Werror=switch) until each caller has
// its rules.
//
// A model difference is stated one way: a plain value is a field of the
// profile below; rules that only one file reads are a small table at the top
// of that file, one per model, chosen with ByModel; a procedure that differs
// throughout is an interface the model's folder implements (taldo/, merin/).
// Nothing else compares or switches over the model:
// Layering.NoModelComparisonOutsideTheProfile (cmake/CheckModelChoices.cmake)
// fails on a comparison, on a switch over DeviceModel outside ByModel, on a
// file that calls ByModel and is not listed here, and on a listed table its
// file does not name.
//
// Rules tables:
//   vyr/core/forms/SelectOption.cpp        SelectOptionDesign
//   vyr/core/forms/frmToSend.cpp           ToSendRules
//   vyr/debug/EditByType.cpp               EditRules
//   vyr/editors/forms/Look.cpp             LookDesign
//   vyr/editors/forms/LookEnterPoints.cpp  EnterPointsDesign
//   vyr/equation/EngInCal.cpp              CalDesign
//   vyr/equation/VerifyEquation.cpp        VerifyDesign
//   vyr/program/AnalogProgram.cpp          AnalogRules
//   vyr/program/FieldBusBlock.cpp          FieldBusRules
//   vyr/program/ProgramDriver.cpp          DriverRules
//   vyr/program/PulseInputs.cpp            PulseRules
//   vyr/program/ReadBack.cpp               ReadRules
//   vyr/program/RelayBlock.cpp             RelayRules
//   vyr/program/SystemBlock.cpp            SystemRules
//   vyr/program/TrimDialog.h               TrimLayout
//   vyr/records/ModuleDefinitionFile.cpp   FileRules
//   vyr/records/ModuleDiagram.cpp          RelayRules
//   vyr/records/forms/VYR.cpp              WindowRules
//   vyr/wizard/ControlInputs.cpp           Rule
//   vyr/wizard/OptionLists.cpp             RelayAction
//   vyr/wizard/WizardRules.h               WizardRules
template <class T>
const T& ByModel(DeviceModel device, const T& taldo, const T& merin) {
  switch (device) {
    case DeviceModel::Taldo: return taldo;
    case DeviceModel::Merin: return merin;
  }
  return taldo;
}

// A device byte-address range, both ends included.
struct AddressRange {
  int32_t first = 0;
  int32_t last = 0;
  bool Contains(int32_t address) const { return address >= first && address <= last; }
  friend bool operator==(const AddressRange&, const AddressRange&) = default;
};

// The fixed address ranges of a module's memory images.
struct MemoryRanges {
  // ImageClearRange: every row of the module's image here goes before
  // programming and before a read-back.
  AddressRange imageClear{3072, 12287};
  // ToGoRange: what programming turns into write rows and downloads.
  AddressRange toGo{3072, 10760};
  // DeviceReadBlocks, in the order the read-back passes them (reads required).
  std::vector<AddressRange> deviceReadBlocks{
      {3072, 3408}, {4096, 4176}, {7280, 7287}, {8448, 8848}, {9728, 10760}};
  // The data builder's range after a read-back.
  AddressRange readBackData{3072, 10760};
  // ProtectedArea: from here up; the script window's update of the to-go rows
  // stops at protectedStop unless the user includes the area.
  int32_t protectedAreaFirst = 11264;
  int32_t protectedStop = 11248;
  int32_t serialNumberAddress = 11312;
  // Programming that keeps the image (Model::keepsImage) clears these instead
  // of imageClear: rows of every kind in the first, "z" rows in the second.
  std::optional<AddressRange> keepImageClearAll;
  std::optional<AddressRange> keepImageClearToGo;
};

// The DataType codes whose meaning differs between the models.
struct DataTypeTable {
  // Text codes 59 up to this one are 8 x (DT - 57) bytes; codes above it and
  // below 99 are unknown (size 0). 98 in Taldo, 73 in Merin.
  uint8_t lastSizedText = 98;
  // Whether code 25, a 32-bit delay, exists: the traffic decoder shows it and
  // the script file writes it as a whole number; Merin knows no code 25.
  bool hasType25 = true;
  // Whether the to-go builder writes a run shorter than 4 bytes as one whole
  // word ending at the run's end (Merin) instead of a short write (Taldo).
  bool shortRunAsWholeWord = false;

  bool IsSizedText(uint8_t dt) const { return (dt >= 51 && dt <= lastSizedText) || dt == 99; }
};

// Where the main window opens when nothing was saved (twips).
struct PlacementDefaults {
  int32_t left = 0;
  int32_t top = 100;
  bool fullScreenWidth = false;           // else half the screen's width
  std::optional<int32_t> heightTwips;     // unset: half the screen's height
};

// The texts of the image read builder where the models word them apart.
struct ReadBuilderTexts {
  std::string notEndAddress = "Not a end address";
  std::string notStartAddress = "Not a start address";
  bool boxesCriticalWithTitle = true;     // else OK only, no icon, no title
  std::string alignError = "Make Memory Block Read  Align template error";
  std::string headingNotFound = "Make Memory Block Read  heading not found at ";
  std::string addLabelError = "Make Memory Block Read  Add label error";
  std::string readFailed = "Make Memory Block Read  failed to read at";
  std::string alignAt = "Make Memory Block Read  Align template at";
  bool readFailedNamesAddress = true;     // readFailed and alignAt end in the address
};

// What the memory-image engine does beyond building and sending rows: the
// debug programs' made-up replies, heading rows and diagnostics, which the
// end-user programs leave out.
struct ImageEnginePolicy {
  // A failed optional read goes on with made-up data (off line).
  bool dummyData = true;
  // The read walk writes an "a" heading row at each memory group.
  bool headingRows = true;
  // The download stores each reply in its row's CmdRec.
  bool keepsDownloadReplies = true;
  // The download and the read walk report their failures to the trace.
  bool tracesDownload = true;
  bool tracesReadFailure = true;     // failed reads and gaps of the walk
  bool tracesAlignError = true;      // neither address in the map
  // A cell whose type has no size ends the walk (else it is passed over).
  bool unsizedCellFails = false;
};

// How long the link and the image engine wait, in milliseconds. The values
// are the modules' own; a test that only sits out a wait hands in short ones.
struct WaitTimes {
  // ReplyTimeout: how long a request waits for its reply.
  int32_t replyTimeout = 2000;
  // The mode wait after opening the port: rounds of one progress wait each,
  // ended early once the module has told its mode.
  int32_t modeWaitRound = 1000;
  int16_t modeWaitRoundsInterlocked = 5;
  int16_t modeWaitRoundsFree = 9;
  // The wait for a module to restart after "1Wd".
  int32_t reset = 5000;
};

struct Model {
  DeviceModel device = DeviceModel::Taldo;
  Edition edition = Edition::Debug;

  // ProgramTitle: settings application name, hand-over server name, splash.
  std::string programTitle = "VYR Debug";
  // The main window's caption before the version ("TALDO Debug 0105 r95").
  std::string mainCaptionPrefix = "TALDO Debug ";
  // Whether start-up replaces the caption by programTitle once loaded.
  bool captionIsTitleAfterLoad = false;
  // The file description, caption of the script window's range choosers.
  std::string fileDescription = "VYR configuration and debug utility.";

  // Data folder, relative to the XDG data folder.
  std::string dataFolder = "KORV/TALDO/Test";
  // The folder of the model's shipped databases below the program's data/.
  std::string shippedFolder = "taldo";
  // Base names of the databases (the layer adds ".db").
  std::string frontDbBaseName = "VyrEdit";
  std::string dataDbBaseName = "VyrData";
  std::string tmpDataDbBaseName = "tmpVyrData";
  std::string tmpFrontDbBaseName = "tmpVyrRun";
  std::string workgroupBaseName = "System";
  // MemMapRs: the stored query of the debug programs or the run table.
  std::string memMapSource = "MemMapEditQ";
  // The memory-map editor's "Make Multible Entries" steps by the size of the
  // DataType code in this field of the item (Merin: its own "Length").
  std::string memMapStepField = "DT";
  // The byte-address map the image builders walk.
  std::string byteMapTable = "MemMapLookEdit";

  // Start-up and shut-down.
  bool startupHourglass = true;
  // Splash background as 0xRRGGBB; unset: the system's tooltip colour.
  std::optional<uint32_t> splashBackground;
  bool splashTakesFocusAtShutdown = true;
  // Shut-down ignores failures from the compaction on (Merin).
  bool shutdownIgnoresFailures = false;
  // Deletions of the front database tried before the copy takes its name.
  int32_t frontDbDeleteAttempts = 6;

  MemoryRanges ranges;
  DataTypeTable dataTypes;
  WaitTimes waits;

  // Shared helpers.
  int16_t nibbleValueCap = 256;           // NibbleTextToValue's upper cap
  bool hasSplitTrimmed = true;            // Merin callers split untrimmed text
  bool hasFormatMilliseconds = true;
  bool getMessageSelectsTextOnly = false; // the SQL of GetMessage
  PlacementDefaults placement;
  // ConvertSingleToAUStext's failure line writes its position as Str does,
  // with a leading blank (Merin), else without.
  bool auTextPositionAsStr = false;
  // CheckNumeric without a caption names " Value" for a number written with
  // a comma too (Merin), else only for a text that is no number.
  bool numericCheckNamesValueOnComma = false;

  // Source names: the equation memories are "M4 " (Taldo) or "m4 " (Merin).
  char memoryNameLetter = 'M';
  // The module's add-on has a hot key: source 115 has a name, the trim menu
  // a box for it.
  bool hasHotKey = true;
  std::string hotKeySourceName = "HotKey ";

  // Programming reuses the module's image (its protected and old write rows
  // removed) instead of clearing it, so blocks start from the image's own
  // configuration texts.
  bool keepsImage = false;
  // A record header keeps the time of day in its "Time" field, apart from
  // the date, when it is made and when its module window saves it; else
  // "Date" holds both.
  bool headerHasTime = false;
  // Hexadecimal byte cells (DataType 31) that do not convert fail the write
  // instead of writing 0.
  bool hexByteMustConvert = false;
  // ScriptWriteValueTo's refusal names the procedure.
  bool writeRefusalNamesProcedure = false;

  ReadBuilderTexts readBuilderTexts;
  ImageEnginePolicy engine;

  // Main window.
  std::vector<std::string> editMenu{"Lookup Tables", "Trim Constants", "About", "-", "&Copy",
                                    "&Delete", "-", "Mem Map", "Standards",
                                    "Wizard Add to list details", "Trim Memory"};
  // Edit items made invisible by the window's load, in that order.
  std::vector<int16_t> editItemsHiddenAtLoad;
  int16_t editCopyItem = 4;               // switched by UpdateClientMenu
  int16_t editDeleteItem = 5;
  std::string userGuideFile = "taldo-qz41822-manual-6.pdf";

  // What the model or edition has at all.
  bool hasReadingsLog = true;
  bool hasTrimWindows = true;             // TrimMde, TrimMem, PortWasClosed
  bool hasViaKeyDeviceAccess = true;      // ReadVyrViaKey, WriteVyrViaKey
  bool hasOffLineMode = true;             // debug editions only
  bool hasTrafficDecoders = true;
  bool hasChecksumUpdate = true;
  bool hasScriptRecords = true;
  bool hasHexToChars = true;
  bool hasTableEditors = true;            // memory map, standards, pick lists
  // The link traces malformed input and line errors (else drops them).
  bool tracesLinkFaults = true;
  // Start-up gives the main window the analog input's diagram as icon.
  bool hasMainWindowIcon = true;
  // Programming writes its diagnostic lines (kind 4, opening the trace).
  bool programmingDiagnostics = true;
  // A file handed over by a second start is imported (HandOver.h).
  bool importsHandOver = false;

  // Range editor: the longest "EquForm" its cell button edits, and whether
  // its diagrams printout asks for a group (else it prints every row).
  int16_t rangeEquFormLength = 256;
  bool rangePrintAsksGroup = true;
  // The add-to-list window edits list headers and their entries (else it
  // only shows the entries of the lists a typed name begins).
  bool addToListHasHeaders = false;

  // The relay editor's operations, by the digit each writes; the last one
  // also shows every code that has no option of its own.
  std::vector<std::string> relayOperationCaptions{
      "Direct Action", "Reverse Action", "Direct Latch", "Reverse Latch",
      "Direct Windiw",  "Reverse Window", "PWM",          "Reverse PWM",
      "Latch, Active below threshold", "Reverse Latch active below"};
};

// The profile of one program.
Model ModelProfile(DeviceModel device, Edition edition);

}  // namespace vyr
