#include "platform/ui/ScriptedPrompter.h"

#include <algorithm>
#include <stdexcept>

namespace platform::ui {

void ScriptedPrompter::Answer(int reply) { script_.push_back({Kind::Reply, reply, {}}); }
void ScriptedPrompter::AnswerEnter() { script_.push_back({Kind::Enter, 0, {}}); }
void ScriptedPrompter::AnswerEscape() { script_.push_back({Kind::Escape, 0, {}}); }
void ScriptedPrompter::Type(std::string text) { script_.push_back({Kind::Text, 0, std::move(text)}); }
void ScriptedPrompter::CancelInput() { script_.push_back({Kind::CancelText, 0, {}}); }

ScriptedPrompter::Step ScriptedPrompter::Next(bool input, const std::string& prompt) {
  const char* what = input ? "InputBox" : "MsgBox";
  if (script_.empty()) {
    throw std::logic_error(std::string("unscripted ") + what + ": \"" + prompt + "\"");
  }
  Step step = script_.front();
  const bool stepIsInput = step.kind == Kind::Text || step.kind == Kind::CancelText;
  if (stepIsInput != input) {
    throw std::logic_error(std::string("scripted answer does not fit the ") + what + ": \"" + prompt + "\"");
  }
  script_.pop_front();
  return step;
}

int ScriptedPrompter::MsgBox(const std::string& prompt, int style, const std::string& title) {
  const Step step = Next(false, prompt);
  int reply = 0;
  switch (step.kind) {
    case Kind::Enter: reply = DefaultReply(style); break;
    case Kind::Escape:
      reply = EscapeReply(style);
      if (reply == 0) throw std::logic_error("Escape does not close the box \"" + prompt + "\"");
      break;
    default: {
      const std::vector<int> buttons = BoxButtons(style);
      if (std::find(buttons.begin(), buttons.end(), step.reply) == buttons.end()) {
        throw std::logic_error("the box \"" + prompt + "\" has no " + ReplyName(step.reply) + " button");
      }
      reply = step.reply;
    }
  }
  calls_.push_back({false, prompt, title, style, {}, reply, {}});
  return reply;
}

std::string ScriptedPrompter::InputBox(const std::string& prompt, const std::string& title,
                                       const std::string& defaultText) {
  const Step step = Next(true, prompt);
  const std::string typed = step.kind == Kind::Text ? step.text : std::string();
  calls_.push_back({true, prompt, title, 0, defaultText, 0, typed});
  return typed;
}

}  // namespace platform::ui
