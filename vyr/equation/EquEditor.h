#pragma once
// Window: vyr/equation/forms/Equation.h
// The equation editor's model (the window Equation binds to it): the
// program list and its selection, the labels, the symbolic step simulation,
// the keypad's faces, the item editor, the help box, the step mode and what
// Edit loads and OK writes. Nothing here draws: every control the window
// shows is a field below, and the window shows them again after each call.
// What a model's language puts on the keys and what each instruction
// simulates comes in as EditorRules (taldo/ and merin/ for the two
// languages), what else the models' editors do differently as its
// EditorProfile.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "vyr/equation/EquLanguage.h"
#include "vyr/equation/EquSettings.h"
#include "vyr/equation/EquSim.h"

namespace vyr::modEquShared {

inline constexpr int kEditorKeys = 26;
inline constexpr int kStepPositions = 200;  // StepAnswer, StepConditional: 0 to 199
inline constexpr int kMaxEditorLines = 239;  // OK refuses more ("EquLines")
inline constexpr int kMemInBoxes = 32;
inline constexpr int kConBoxes = 10;
// What the user may type into the description; a longer stored one is shown whole.
inline constexpr int kDescriptionLimit = 328;

class EquEditor;

// The dialogs the editor opens (the program's shared ones; tests script them).
struct EditorDialogs {
  // SelectOption.Run: True on OK with index the choice.
  std::function<bool(int16_t& index, const std::vector<std::string>& options, const std::string& caption,
                     const std::string& message)>
      run;
  // Ed.FldsEdit: True on OK with values edited.
  std::function<bool(const std::string& message, std::vector<std::string>& values,
                     const std::vector<std::string>& captions, const std::vector<int16_t>& lengths,
                     const std::string& formCaption)>
      fldsEdit;
  // Ed.FldOne (no password character).
  std::function<bool(const std::string& message, std::string& text, const std::string& fieldCaption,
                     int16_t maxLength, const std::string& formCaption)>
      fldOne;
  // Look.ViewUser: the chosen table code, code itself when cancelled.
  std::function<std::string(const std::string& code)> viewUser;
  // HK.GetCode: True on OK with code the new HotKeyCode.
  std::function<bool(std::string& code)> hotKeys;
  // frmMsg.ShowMsg.
  std::function<void(const std::string& text)> showMsg;
};

// One key of the keypad as the window shows it: its Tag, its caption and
// its picture (an imgList key, or the designed picture "face" of a key; empty: none).
struct KeyFace {
  std::string tag, caption, picture;
  bool highlighted = false;  // the yellow mark of the selected line's key
};

// A face change of the layer switch: the caption and the picture, each
// either left alone or set (an empty picture removes it).
struct FaceChange {
  enum class Caption { Keep, Set, Mnemonic } caption = Caption::Keep;  // Mnemonic: of the new Tag
  std::string text;
  bool setPicture = false;
  std::string picture;  // empty: removed

  static FaceChange Text(const char* text) { return {Caption::Set, text, false, ""}; }
  static FaceChange MnemonicText() { return {Caption::Mnemonic, "", false, ""}; }
  // The picture of key (empty: removed) with the caption set empty, or kept.
  static FaceChange Picture(const char* key, Caption caption = Caption::Set) { return {caption, "", true, key}; }
};

// One Tag pair of the layer switch.
struct LayerPair {
  std::string normal, inv;
  FaceChange toInv, toNormal;
};

// The keys of (Tag, caption) pairs in their order; the arithmetic keys 10 to
// 13 and the change sign 14 show their pictures, as on both keypads.
std::array<KeyFace, kEditorKeys> DesignFaces(std::initializer_list<std::pair<const char*, const char*>> tagAndCaption);

// The picture keys both keypads switch alike: ln and e^x, log and 10^x,
// 1/x and y^x, the square root and x^2.
void AddPictureLayers(std::vector<LayerPair>& pairs);

// What the item editor shows for a program line.
enum class ItemKind { None, Constant, Memory, Variable, HotKey, Table };
struct LineItem {
  ItemKind kind = ItemKind::None;
  int index = 0;  // constant, memory, variable or table slot
};

// What the models' editors do differently beyond their languages (the
// defaults are the Taldo editor's).
struct EditorProfile {
  int keyCount = kEditorKeys;           // keys in use: cmdCommands 0 to keyCount - 1
  int controlCount = 8;                 // "Control State" boxes; the eighth, "Hot Key", comes with SimHK
  bool confirmLeave = true;             // OK and Cancel ask first; OK refuses more than kMaxEditorLines
  bool trimInitialValues = true;        // FrmStepVar: loaded, saved, and Step mode evaluates with it
  bool retryEachStep = true;            // Edit's error box: Retry goes on; else one OK box ends Edit
  bool conditionalClearsEauto = true;   // "Eauto" is "Y" only while no conditional was simulated
  bool offerLastStepPosition = true;    // Step mode offers "Move To Last Step Position"
  bool stepClickEnablesForward = true;  // after each step "Step   >" is on again unless the program stopped
  bool externalEditor = true;           // "External Editor"
  bool modeFrame = true;                // "Select Mode" holds Edit, Step and Auto Evaluate (else "Simulation Options")
  bool inputRangesEditable = true;      // the item editor's Min/Max of Ch1 to P2
  // Selecting a Table line without a table opens the table chooser, which
  // starts on "Add Table"; its "Cancel" or "Add Table" answer means "None".
  bool chooseMissingTable = false;
  bool numberedResults = false;         // memory results "M(4)=" in place of the source name
  // A constant's value is taken over whatever its number check says (OK
  // warns of it); else a value that is no number as typed is kept out.
  bool constantTakenUnchecked = false;
  double shortestTimer = 0.005;         // the shortest evaluation period in seconds
};

// A model's language as the editor uses it: the keypad, the mnemonics, the
// formula table of the step simulation, the help key of a code, the key of
// the selected line, the chooser behind each key and the branch rules.
class EditorRules {
 public:
  virtual ~EditorRules() = default;
  virtual const EquLanguage& Language() const = 0;
  virtual EditorProfile Profile() const { return {}; }
  // The design faces of the 26 keys.
  virtual std::array<KeyFace, kEditorKeys> DesignKeys() const = 0;
  virtual const std::vector<LayerPair>& Layers() const = 0;
  // The About key of a code or key tag's help.
  virtual std::string HelpKey(const std::string& code) const = 0;
  // The key of a selected line: the layer to show (-1 keep, 0 normal, 1
  // INV), the key tag to mark, and whether "Delete from list" is off.
  struct KeyOfLine {
    int layer = -1;
    std::string tag;
    bool disableDelete = false;
  };
  virtual KeyOfLine KeyOf(const std::string& code) const = 0;
  virtual LineItem ItemOf(const std::string& code) const = 0;
  // Executes one line of the symbolic simulation (SimLine, its code).
  virtual void SimulateCode(EquEditor& editor, const std::string& code, bool replay) const = 0;
  // A key press with a line selected: inserts what the key's Tag says.
  virtual void PressKey(EquEditor& editor, const std::string& tag) const = 0;
  // The codes that branch on a value or a state (ThisCommandIsaBranch).
  virtual bool ThisCommandIsaBranch(const std::string& code) const = 0;
  // A line whose code starts so names a label at the end of its text.
  virtual bool RefersToLabel(const std::string& code) const = 0;
  // Where a table line's code names its slot (-1: not a table line).
  virtual int TableSlotOf(const std::string& code) const = 0;
  // The text of a branch line whose label was renamed to name.
  virtual std::string RenamedReference(const std::string& code, const std::string& name) const {
    return Language().EquCodeToText(code) + name;
  }
  // What OK warns of before the editor closes (nothing: it closes at once).
  virtual std::vector<std::string> OkWarnings(const EquEditor& /*editor*/) const { return {}; }
  // A problem of the save that OK's warnings already told the user of.
  virtual bool ToldAtOk(const EquEditor& /*editor*/, const std::string& /*problem*/) const { return false; }
};

class EquEditor {
 public:
  // sim: the numerical simulator of the evaluations; the prompter of
  // env.store asks the questions and shows the boxes.
  EquEditor(const EquEnv& env, const EditorRules& rules, EvalEquat::EquSimulator& sim, EditorDialogs dialogs);

  // --- Edit: load, show (the caller's), save --------------------------------
  // Steps 2 to 16 of Edit; False when the user chose Cancel in an error box.
  bool Load(Recordset& results);
  // What OK writes, in one transaction; False (nothing written) when the
  // user chose Cancel in an error box. What the build could not store as
  // the list means is told in one box once written. A period that is no
  // number as typed is not written.
  bool Save(Recordset& results, const std::string& moduleName);
  // OK: True when the window is to close accepted.
  bool OkClick();
  // Cancel: True when the window is to close (nothing is written).
  bool CancelClick();

  // --- The program list ---------------------------------------------------
  std::vector<std::string> lines;
  int selected = -1;
  // cmdsList Click on line index (-1: none).
  void ListClick(int index);
  void DeleteClick();
  void LookUpClick();
  // The list as another window (the External Editor) left it.
  void ReplaceLines(const std::vector<std::string>& newLines);
  void InsertLine(const std::string& line);  // at the selected position
  void InsertLineAt(int at, const std::string& line);
  std::string Code(int line) const;
  std::string Text(int line) const;
  bool IsLabelNameUnique(const std::string& name);
  void RenameLabelReferences(const std::string& oldName, const std::string& newName);
  bool ThisCommandIsaBranch(const std::string& code) const { return rules_.ThisCommandIsaBranch(code); }
  bool cmdDeleteEnabled = false, cmdDeleteVisible = true;
  std::string programListCaption = "Program List";

  // --- Keypad -------------------------------------------------------------
  std::array<KeyFace, kEditorKeys> keys;
  bool inv = false;                       // chkINV
  bool keysEnabled = true;
  void SetInv(bool on);                   // chkINV Click when it changes
  void SetKeypadLayer();
  void KeyClick(int index);               // cmdCommands Click
  void ShowCommandHelp(const std::string& code);
  void HighlightCommandKey();
  std::string MemoryRangeText(int memory) const;
  // For the rules' key presses: SelectOption.Run with the program's title.
  bool Choose(int16_t& index, const std::vector<std::string>& options, const std::string& messageKey);
  bool ChooseText(int16_t& index, const std::vector<std::string>& options, const std::string& message);
  // A chooser of the codes' mnemonics; the chosen code is inserted with its text.
  bool ChooseAndInsert(const std::vector<std::string>& codes, const std::string& messageKey);
  // The Branch key's shared choices: a new label or, on a label line, its
  // new name (option is the chooser's first entry); an Exit with its filler;
  // a branch of code to a label the user picks. False: nothing changed.
  bool LabelChoice(const std::string& option);
  void InsertExit();
  // prepare may change the code before the label is picked (False: stop).
  bool InsertBranch(std::string code, const std::function<bool(std::string&)>& prepare = {});
  // The list after a change: its click and a simulation.
  void Refresh();
  // The constant edit of constant u (Constant and NV Save keys); True on OK.
  bool EditConstant(int u, const std::string& formCaption);
  const EditorDialogs& Dialogs() const { return dialogs_; }
  const EquEnv& Env() const { return env_; }
  std::string Message(const std::string& key) const;
  std::string Mnemonic(const std::string& code) const { return rules_.Language().EquCodeToText(code); }
  std::string Source(int sourceNo) const;
  std::string windowCaption = "Special Function Equation Editor";
  const EditorProfile profile;

  // --- Step simulation ------------------------------------------------------
  EquRegisters registers;  // ConValue, ConLabel, MemUnit, MemMax, MemMin, VarName
  std::array<std::string, 32> SimMem;
  std::array<std::string, 8> SimTareText;
  std::array<std::string, 10> SimStack;
  uint8_t SimDepth = 0;
  bool SimStopped = false;
  int16_t SimStep = 0;
  int16_t SimLine = 0;
  int16_t ReturnLine = -1;
  int16_t LastStepPos = 0;
  int16_t ReplayStopStep = 0;
  std::array<bool, kStepPositions> StepAnswer{}, StepConditional{};
  std::string SimMessages;
  bool HadConditional = false;
  bool AutoEvaluated = false;
  bool StepMode = false;
  bool Replaying = false;
  EvalEquat::SimOptions SimOptions;
  std::array<bool, 2> relayRed{};          // "RY1", "RY2" fore colours
  std::string simChkCaption = "HK Rst";   // SimCHK
  std::string simHkCaption = "K0101";     // SimHK

  void ResetSimulation();
  // op 0 check, 1 push, 2 pop; True when the stack holds an item to use.
  bool StackPushPop(uint8_t op, const std::string& code);
  void SimulateLine(bool replay);
  void SimulateAll();
  // The instructions both languages simulate alike: the two-operand and the
  // listed one-operand formulas, the reads of Ch1 to Mem9, constants, tables,
  // Del S, Return, Gosub, Goto, the input and relay tests, Exit, HOLD and
  // TARE. False: the code is none of them.
  bool SimulateShared(const std::string& code, bool replay);
  // For the rules: the top text, the operands, the conditional rules.
  std::string& Top() { return SimStack[static_cast<size_t>(SimDepth - 1)]; }
  // The stack's slots (10 or 5); a depth one above marks an overflow.
  uint8_t StackSlots() const { return stackSlots_; }
  bool Pop2(const std::string& code, std::string& a, std::string& b);
  void Push(const std::string& reportCode, const std::string& text);
  // The top text a question names; an empty or overflowed stack is reported and named "?".
  std::string TopForQuestion(const std::string& code);
  bool RuleA(bool flag, const std::string& question, bool replay);
  void RuleB(bool flag, const std::string& question, bool replay);
  void RuleC(bool flag, bool hotKeyJump, const std::string& question, const std::string& hotKeyCode, bool replay);
  void Jump();
  void ApplyTare(const std::string& code, bool active);
  void AppendMessage(const std::string& line) { SimMessages += line + "\r\n"; }
  bool stepForwardEnabled = false, stepBackEnabled = false, stepButtonsVisible = false;

  // --- Step mode and results ----------------------------------------------
  void SetMode(bool step);                 // optMode Click
  void StepClick(int index);               // cmdStep Click: 0 "Step   >", 1 "<"
  void StepSimulation(bool back, bool forward, bool restart);
  void EnableEditKeys(bool enabled);
  void SetBranch(int index);               // OptBranch Click
  void SetControl(int index, bool ticked); // chkControl Click
  void SimHkClick();
  void EquShowResult();
  void CheckEvaluateMsg();
  // Step mode's initial values: each box's caption red where it holds no
  // number a single holds; True when one does, msg then saying why.
  bool MarkRefusedStepValues(std::string& msg);
  int branchOption = 0;
  std::array<bool, 8> control{};
  bool chkEauto = false;
  bool simulationOptionsEnabled = true;     // chkEauto and the three frames
  std::string stackText, memoryText;
  bool memoryResultsRed = false;
  std::array<std::string, kMemInBoxes> txtMemIn;
  std::array<bool, kMemInBoxes> Inthk{};
  std::array<std::string, kConBoxes> txtCon;
  std::array<bool, kConBoxes> InCon{};
  std::array<bool, kMemInBoxes> labMemRed{};
  std::array<bool, kConBoxes> labConRed{};
  std::array<std::string, kMemInBoxes> memInTip;
  std::array<std::string, kConBoxes> conTip;
  static std::string MemLabel(int i);  // "CH1".."P2", "M4".."M9", "V0".."V21"
  static std::string ConLabel(int i);  // "a".."i", "J"
  void SetMemIn(int i, const std::string& text);
  void SetMemInt(int i, bool ticked);
  void SetCon(int i, const std::string& text);
  void SetConInt(int i, bool ticked);

  // --- Item editor and entry checks (EquItemEditor.cpp, with the period and help box)
  struct ItemEditor {
    std::string labEdit, labEditTag;
    bool labEditRed = false;
    std::string txtEdit, txtEditTag, txtEditTip;
    bool txtEditLocked = true;
    int txtEditMaxLength = 8;
    std::array<std::string, 2> labRange{"Min:", "Max:"};
    std::array<bool, 2> labRangeVisible{}, labRangeRed{};
    std::array<std::string, 2> txtRange;
    std::array<bool, 2> txtRangeVisible{}, txtRangeEnabled{};
    std::array<int, 2> txtRangeMaxLength{8, 8};
    bool lookUpVisible = false;
    std::string lookUpTip;
  } item;
  void ShowSelectedItem();
  void EditChanged(const std::string& text);            // txtEdit Change
  void RangeChanged(int index, const std::string& text); // txtRange Change
  void RangeCheck(int index);
  // Whether leaving the item takes the text of txtRange(i) into the
  // equation; a refused one is kept out.
  bool ItemRangeTaken(size_t i) const;
  // A range box holds a text the user typed that leaving the item would
  // keep out (red: no number a single holds, or no span).
  bool ItemRangeRefused() const;

  // --- Evaluation period ----------------------------------------------------
  std::array<bool, 2> chkEval{};  // 0 "Timer (sec)", 1 "Measurement"
  std::string txtEval = "1";
  bool txtEvalEnabled = false;
  bool frmEvalRed = false;
  bool timerWarningEnabled = false;
  void UpdateTimerBox() { txtEvalEnabled = chkEval[0]; }
  void SetEval(int index, bool ticked);
  void EvalTextChanged(const std::string& text);
  void TimerWarningClick();

  // --- Help box -------------------------------------------------------------
  std::string EquDescription;
  std::string helpText;
  int helpOption = 0;  // 0 "Messages", 1 "Show/Edit user description"
  void ShowHelperText(const std::string& text, bool force, bool onlyWhenEditOk);
  void SetHelpOption(int index);           // optHelp Click
  void HelpBoxChanged(const std::string& text);  // txtEquation(0) Change
  // Mouse-over help by the control's About key (empty: none).
  void MouseOverHelp(const std::string& key);

  bool EditAccepted = false;

 private:
  // One step of Edit under the Retry/Cancel trap; False: Cancel chosen.
  bool Step(const std::function<void()>& body);
  // The box of what a save could not store as the list means (nothing: none).
  void TellProblems(const BuildProblems& problems);
  void DeleteLine(int index);
  bool LabelUsed(const std::string& name) const;

  const EquEnv& env_;
  const EditorRules& rules_;
  EvalEquat::EquSimulator& sim_;
  EditorDialogs dialogs_;
  uint8_t stackSlots_ = 10;
  bool cancelled_ = false;
  std::string lastResultError_;
  bool loopReported_ = false;
};

}  // namespace vyr::modEquShared
