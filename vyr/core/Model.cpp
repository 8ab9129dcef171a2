#include "vyr/core/Model.h"

namespace vyr {
namespace {

// The older model differs from the Taldo defaults of Model.h in these.
void ApplyMerin(Model& m) {
  m.device = DeviceModel::Merin;
  m.programTitle = "VYR Debug Merin";
  m.captionIsTitleAfterLoad = true;
  m.fileDescription = "VYR Configuration.";
  m.dataFolder = "KORV/MERIN/Test";
  m.shippedFolder = "merin";

  m.startupHourglass = false;
  m.splashBackground = 0xFFE0C0;  // red 255, green 224, blue 192
  m.splashTakesFocusAtShutdown = false;
  m.shutdownIgnoresFailures = true;
  m.frontDbDeleteAttempts = 1;

  m.ranges.toGo = {3072, 10588};
  m.ranges.deviceReadBlocks.back() = {9728, 10588};
  m.ranges.readBackData = {3072, 10588};
  m.ranges.keepImageClearAll = AddressRange{11264, 12287};
  m.ranges.keepImageClearToGo = AddressRange{3072, 12287};

  m.dataTypes.lastSizedText = 73;
  m.memMapStepField = "Length";
  m.dataTypes.hasType25 = false;
  m.dataTypes.shortRunAsWholeWord = true;

  m.nibbleValueCap = 150;
  m.hasSplitTrimmed = false;
  m.hasFormatMilliseconds = false;
  m.getMessageSelectsTextOnly = true;
  m.placement.fullScreenWidth = true;
  m.placement.heightTwips = 6500;
  m.auTextPositionAsStr = true;
  m.numericCheckNamesValueOnComma = true;

  m.memoryNameLetter = 'm';
  m.hasHotKey = false;
  m.keepsImage = true;
  m.headerHasTime = true;
  m.hexByteMustConvert = true;
  m.writeRefusalNamesProcedure = true;

  m.readBuilderTexts = {
      .notEndAddress = "Not a end address",
      .notStartAddress = "Not a valid start address",
      .boxesCriticalWithTitle = false,
      .alignError = "MakeMemBlockRead Align memory template error",
      .headingNotFound = "Comment heading not found at ",
      .addLabelError = "MakeMemBlockRead All mem map label error",
      .readFailed = "MakeMemBlockRead Add data read command error",
      .alignAt = "MakeMemBlockRead Align memory template error",
      .readFailedNamesAddress = false,
  };

  m.editMenu = {"Lookup Tables", "-", "Mem Map", "Standards", "Wizard Add to list details",
                "About", "-", "Copy", "Delete"};
  m.editCopyItem = 7;
  m.editDeleteItem = 8;

  m.hasReadingsLog = false;
  m.hasTrimWindows = false;
  m.hasViaKeyDeviceAccess = false;

  m.rangeEquFormLength = 132;
  m.rangePrintAsksGroup = false;
  m.addToListHasHeaders = true;
  m.relayOperationCaptions = {"Direct Action", "Reverse Action", "Direct Latch", "Reverse Latch",
                              "Direct Windiw", "Reverse Window", "PWM",          "Out of range"};
}

// The end-user programs: run memory map, no editors, no off-line mode.
void ApplyEndUser(Model& m) {
  m.edition = Edition::EndUser;
  m.frontDbBaseName = "VyrRun";
  m.memMapSource = "MemMapRun";
  m.byteMapTable = "MemMapLookRun";
  // The end-user start-up always sets the hourglass and keeps the caption
  // that the main window's load wrote.
  m.startupHourglass = true;
  m.captionIsTitleAfterLoad = false;
  m.hasOffLineMode = false;
  m.hasTrafficDecoders = false;
  m.hasChecksumUpdate = false;
  m.hasScriptRecords = false;
  m.hasHexToChars = false;
  m.hasTableEditors = false;
  m.tracesLinkFaults = false;
  m.hasMainWindowIcon = false;
  m.programmingDiagnostics = false;
  m.importsHandOver = true;
  m.engine.dummyData = false;
  m.engine.headingRows = false;
  m.engine.keepsDownloadReplies = false;
  m.engine.tracesDownload = false;
  m.engine.tracesAlignError = false;
  // A type without a size would hold the walk on one cell for ever.
  m.engine.unsizedCellFails = true;
  if (m.device == DeviceModel::Taldo) {
    m.programTitle = "TALDO";
    m.mainCaptionPrefix = "TALDO Programmer ";
    m.dataFolder = "KORV/TALDO/Run";
    m.editItemsHiddenAtLoad = {6, 7, 8, 9};
  } else {
    m.programTitle = "VYR Config Merin";
    m.mainCaptionPrefix = "MERIN Programmer ";
    m.dataFolder = "KORV/MERIN/Run";
    m.editItemsHiddenAtLoad = {4, 3, 2, 1};
    m.engine.tracesReadFailure = false;
  }
}

}  // namespace

Model ModelProfile(DeviceModel device, Edition edition) {
  Model m;
  if (device == DeviceModel::Merin) ApplyMerin(m);
  if (edition == Edition::EndUser) ApplyEndUser(m);
  return m;
}

}  // namespace vyr
