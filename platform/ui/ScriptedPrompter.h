#pragma once
// A Prompter for headless tests of logic: the test scripts the answers in
// the order the boxes will come, and reads back what was asked. A box that
// comes unscripted, or an answer that the box does not offer, is a fault of
// the code under test and throws std::logic_error naming the prompt.
#include <deque>
#include <string>
#include <vector>

#include "platform/ui/Prompter.h"

namespace platform::ui {

class ScriptedPrompter : public Prompter {
 public:
  struct Asked {
    bool isInput = false;  // InputBox rather than MsgBox
    std::string prompt;
    std::string title;
    int style = 0;            // MsgBox only
    std::string defaultText;  // InputBox only
    int reply = 0;            // MsgBox: the reply given
    std::string typed;        // InputBox: the text returned
  };

  // The next MsgBox is answered with reply; it must be one of its buttons.
  void Answer(int reply);
  // The next MsgBox is answered as Enter would (its default button).
  void AnswerEnter();
  // The next MsgBox is answered as Escape would; the box must allow it.
  void AnswerEscape();
  // The next InputBox returns text (OK pressed).
  void Type(std::string text);
  // The next InputBox is cancelled (returns the empty text).
  void CancelInput();

  int MsgBox(const std::string& prompt, int style, const std::string& title) override;
  std::string InputBox(const std::string& prompt, const std::string& title,
                       const std::string& defaultText) override;

  const std::vector<Asked>& Calls() const { return calls_; }
  size_t Unanswered() const { return script_.size(); }

 private:
  enum class Kind { Reply, Enter, Escape, Text, CancelText };
  struct Step {
    Kind kind;
    int reply = 0;
    std::string text;
  };
  Step Next(bool input, const std::string& prompt);

  std::deque<Step> script_;
  std::vector<Asked> calls_;
};

}  // namespace platform::ui
