#pragma once
// What the two live trim windows need of the program: the port and the
// module behind it, the trace, the main window's record menu and focus, and
// the user's message box. The program sets it from its main window and
// programmer; tests from theirs.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/Prompter.h"
#include "platform/vb/Value.h"
#include "vyr/core/Model.h"
#include "vyr/core/link/ReportKind.h"

namespace vyr::taldo {

struct TrimModule {
  const Model& model;
  platform::ui::Prompter& prompter;
  std::function<bool()> canReadComPort{};
  std::function<bool()> canProgramVyr{};
  std::function<bool()> portOpen{};
  std::function<int32_t()> readSerialNumber{};  // -1 on failure
  // ReadVyrViaKey and WriteVyrViaKey: by memory key, failures traced.
  std::function<bool(const std::string& key, vb::Value& value)> readKey{};
  std::function<bool(const vb::Value& value, const std::string& key)> writeKey{};
  std::function<bool(std::string& data, int16_t expectedAddress)> sendReceiveData{};
  std::function<void(ReportKind kind, const std::string& text)> report{};
  // The main window's flag set when it closes the port, and how often it did.
  std::function<bool()> portWasClosed{};
  std::function<void(bool)> setPortWasClosed{};
  std::function<int32_t()> portClosings{};
  std::function<void(const std::string& description, bool isActivate)> updateClientMenu{};
  std::function<void()> focusMainWindow{};
  std::function<void()> doEvents{};  // lets pending window events run
};

// The single a box's text stands for: a number as typed (vb::IsTypedNumber)
// that fits a single float; nullopt for any other text ("fail", "2,5").
std::optional<vb::Single> TrimValue(const std::string& text);

// The refusal of a box that cannot be written, naming it and its text.
std::string TrimValueRefused(const std::string& name, const std::string& text);

}  // namespace vyr::taldo
