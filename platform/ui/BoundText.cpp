#include "platform/ui/BoundText.h"

#include <QLineEdit>
#include <QVariant>
#include <algorithm>

namespace platform::ui {

namespace {

constexpr const char* kLimit = "typingLimit";
constexpr int kNoLimit = 32767;

int LimitOf(const QLineEdit* box) {
  const QVariant limit = box->property(kLimit);
  return limit.isValid() ? limit.toInt() : kNoLimit;
}

// The box takes no more than the larger of its limit and what it holds.
void Fit(QLineEdit* box) { box->setMaxLength(std::max(LimitOf(box), static_cast<int>(box->text().size()))); }

}  // namespace

void LimitTyping(QLineEdit* box, int limit) {
  const bool first = !box->property(kLimit).isValid();
  box->setProperty(kLimit, limit > 0 ? std::min(limit, kNoLimit) : kNoLimit);
  Fit(box);
  if (first) QObject::connect(box, &QLineEdit::textEdited, box, [box] { Fit(box); });
}

void SetBoundText(QLineEdit* box, const QString& text) {
  box->setMaxLength(std::max(LimitOf(box), static_cast<int>(text.size())));
  box->setText(text);
}

}  // namespace platform::ui
