#pragma once
// Window: vyr/debug/forms/StoreScript.h, vyr/debug/forms/ScriptCompareBar.h
// Compare mode of the script window without its widgets: the library rows'
// query, the verdict of one data cell against the library's cell of the
// same address, the decoding of two coded values by data type, the copy
// question, and the two-point correction calculator.
#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/Prompter.h"
#include "platform/vb/Value.h"

namespace vyr::debug {

// The library script's data rows joined with the byte map on their address
// (Add, DatSend, DT), in address order.
std::string LibrarySql(int32_t script);
// The caption of the compare label for the chosen script (-1: cancelled).
std::string CompareCaption(int32_t script);
// The verdict of a data row whose address the library lacks.
std::string NotInLibraryText(vb::Integer address);

// Decodes both coded values alike by data type into a and b. False for
// texts and codes that hold no number; an unknown code or a failed decode
// is told in a box first.
bool ConvertDataToSingle(platform::ui::Prompter& prompter, const std::string& current, const std::string& library,
                         vb::Byte dt, vb::Single& a, vb::Single& b);

// "Same", "OK" (within 5 % of the library value), "FAIL:" with the two
// values, or an arithmetic error's description and the two escaped texts.
std::string CompareBaseOnDT(platform::ui::Prompter& prompter, const std::string& current, const std::string& library,
                            vb::Byte dt);

// The question of Copy from Libary: the two values when they were decoded,
// else the two coded texts.
std::string CopyQuestion(bool converted, vb::Single a, vb::Single b, const std::string& current,
                         const std::string& library);

// Why Copy from Libary refuses the library's value of a single's cell (data
// type 4): an infinity or NaN, which no To Go run may write; "" to copy.
std::string CopyRefusal(bool converted, vb::Byte dt, vb::Single library, const std::string& coded);

// The correction calculator over its six input texts: IN zero and span, OUT
// zero and span, the old zero and span factors.
struct Correction {
  enum Outcome {
    NotNumbers,  // an input is empty or its design text: the results keep their texts
    Refused,     // an input holds a text not read whole as a number ("2,5"):
                 // the results are emptied and the message names the box
    Computed,    // zero and span hold the new factors
    FlatOutput,  // OUT span equals OUT zero: no factor can be computed
    OutOfRange,  // an input or a factor beyond the single-float range
  };
  Outcome outcome = NotNumbers;
  std::string zero;
  std::string span;
  // What the status line says for Refused, FlatOutput and OutOfRange.
  std::string message;
};
Correction CorrectionFactors(const std::array<std::string, 6>& inputs);

}  // namespace vyr::debug
